/*
 * Checks TjukeboxCore in three areas: putting the playing track back on the queue, which engine
 * CreatePlayer makes for each player type word, and what every player step does when no engine
 * could be made. CoreFixture sets the core up in a fixed order: the jukebox, the event and loader
 * connections, then folders inside a temporary folder. Unless told not to, it then creates and
 * configures the player. PlayNext stands in for the engine by asking the core's player events for
 * the next track and then reporting that it started.
 */
#include "core/jukebox_core.h"

#include "common/errors.h"
#include "core/fake_dialogs.h"
#include "players/dshow_player.h"
#include "support/media_fixtures.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

struct CoreFixture {
    QTemporaryDir Dir;
    TjukeboxCore Core;
    explicit CoreFixture(bool withEngine = true) {
        // Called before any player is created.
        vjtest::ForceTestSinks();
        Core.CreateJukebox(QString());
        Core.ConnectEvents();
        Core.ConnectLoader();
        Core.ConfigureFolders(Dir.path() + QStringLiteral("/Data/"),
                              Dir.path() + QStringLiteral("/mappings.txt"),
                              Dir.path() + QStringLiteral("/DBFilters/"));
        // Without an engine, the tests create the player themselves.
        if (!withEngine) return;
        TfakeDialogs dialogs;
        Core.CreatePlayer(QString(), dialogs, QStringLiteral("T"));
        Core.ConfigurePlayer();
    }
    TaudioTagPtr AddTrack(const QString& name) {
        auto tag = vjtest::Track(Dir.path() + QStringLiteral("/") + name + QStringLiteral(".mp3"),
                                 QStringLiteral("A"), name);
        Core.JukeboxList().GlobalList().Add(tag);
        return tag;
    }
    // What the engine does when it starts the next track.
    TaudioTagPtr PlayNext() {
        TaudioTagPtr tag;
        // The next track comes back through the reference and stays null when nothing can be
        // played.
        Core.PlayerEvents().OnGetNextTagger(nullptr, tag);
        // The start event gets a clone, not the tag taken from the queue or library.
        if (tag) Core.PlayerEvents().OnPlaybackStart(nullptr, tag->Clone());
        return tag;
    }
    QStringList QueueTitles() {
        QStringList titles;
        TaudioTagList& q = Core.JukeboxList().Jukebox().Queue();
        for (int i = 0; i < q.Count(); ++i) titles << q.Items(i)->Title();
        return titles;
    }
};

TEST(TjukeboxCore, ClosingWithALoopingQueueRemovesTheLoopsOwnEntryOnly) {
    const struct {
        bool userQueuedAgain;
        QStringList want;
    } cases[] = {
        {false, {QStringLiteral("one"), QStringLiteral("two")}},
        // The user queued "one" again after it started: that copy stays at the end.
        {true, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("one")}},
    };
    for (const auto& c : cases) {
        CoreFixture f;
        const TaudioTagPtr one = f.AddTrack(QStringLiteral("one")), two = f.AddTrack(QStringLiteral("two"));
        TlocalJukeboxList& list = f.Core.JukeboxList();
        // With looping on, starting "one" moves it to the end of the queue, so the queue reads
        // two, one.
        list.SetLoopQueue(true);
        list.QueueTrack(one);
        list.QueueTrack(two);
        ASSERT_EQ(f.PlayNext()->Title(), QStringLiteral("one"));
        EXPECT_EQ(f.QueueTitles(), (QStringList{QStringLiteral("two"), QStringLiteral("one")}));
        if (c.userQueuedAgain) list.QueueTrack(one);
        const auto info = list.DynamicInfo().Find(one->Filename());
        ASSERT_TRUE(info);
        // TimesQueued is read now to show that the requeue below does not raise it.
        const int requests = info->TimesQueued;

        // Puts the playing track back at the front and removes only the copy the loop appended. So
        // two, one becomes one, two, and with the user's extra copy, two, one, one becomes one,
        // two, one.
        f.Core.RequeueCurrentTrack(true);
        EXPECT_EQ(f.QueueTitles(), c.want);
        // Putting the playing track back is not a new request.
        EXPECT_EQ(info->TimesQueued, requests);
    }
}

TEST(TjukeboxCore, RequeueNeedsTheSettingAndAPlayingFile) {
    CoreFixture f;
    f.AddTrack(QStringLiteral("one"));
    // Nothing has started yet, so there is nothing to put back.
    f.Core.RequeueCurrentTrack(true);  // nothing plays
    EXPECT_TRUE(f.QueueTitles().isEmpty());
    // The one track in the library is the only possible random pick.
    ASSERT_TRUE(f.PlayNext());  // from the random pool
    // With the setting off, the playing track is not put back.
    f.Core.RequeueCurrentTrack(false);
    EXPECT_TRUE(f.QueueTitles().isEmpty());
    f.Core.RequeueCurrentTrack(true);
    EXPECT_EQ(f.QueueTitles(), QStringList{QStringLiteral("one")});
}

TEST(TjukeboxCore, CreatePlayerMakesTheInProcessEngineWhateverTheTypeWord) {
    const struct {
        const char* type;
        const char* box;  // nullptr: none
    } cases[] = {
        {"", nullptr},
        {"dshow", nullptr},
        {"Winamp", "The Winamp Player could not be created"},
        {"ITUNES", "The iTunes Player could not be created"},
        {"vlc", nullptr},
    };
    for (const auto& c : cases) {
        CoreFixture f(false);
        TfakeDialogs dialogs;
        // Every type word yields the in-process engine. The Winamp and iTunes words, in any case,
        // also raise one error box.
        EXPECT_EQ(f.Core.CreatePlayer(QString::fromLatin1(c.type), dialogs, QStringLiteral("T")),
                  PlayerType::DShow);
        EXPECT_NE(dynamic_cast<TdshowPlayer*>(f.Core.Player()), nullptr) << c.type;
        if (c.box) {
            ASSERT_EQ(dialogs.Boxes.size(), 1u) << c.type;
            EXPECT_EQ(dialogs.Boxes[0].Text, QString::fromLatin1(c.box));
            EXPECT_EQ(dialogs.Boxes[0].Caption, QStringLiteral("Player Error"));
        } else {
            EXPECT_TRUE(dialogs.Boxes.empty()) << c.type;
        }
        f.Core.ConfigurePlayer();
        // ConfigurePlayer hands the created player to the jukebox.
        EXPECT_EQ(f.Core.JukeboxList().Jukebox().Player(), f.Core.Player());
    }
}

TEST(TjukeboxCore, WithoutAnEngineEveryPlayerStepSaysSo) {
    CoreFixture f(false);
    // A factory that throws, so no engine can be made.
    f.Core.PlayerFactory = []() -> std::unique_ptr<TcustomMediaPlayer> { throw EvjError("no audio device"); };
    TfakeDialogs dialogs;
    f.Core.CreatePlayer(QString(), dialogs, QStringLiteral("T"));
    // Two boxes: the factory's error, then the message for the engine that could not be created.
    ASSERT_EQ(dialogs.Boxes.size(), 2u);
    EXPECT_EQ(dialogs.Boxes[0].Text, QStringLiteral("Error creating player:\n\nno audio device"));
    EXPECT_EQ(dialogs.Boxes[1].Text, QStringLiteral("The DirectShow Player could not be created"));
    EXPECT_EQ(f.Core.Player(), nullptr);
    for (const auto& step :
         std::vector<std::function<void()>>{[&] { f.Core.ConfigurePlayer(); }, [&] { f.Core.PlayIfIdle(); },
                                            [&] { f.Core.PlayerInit(0); }}) {
        try {
            step();
            // Reached only when the step did not throw.
            ADD_FAILURE() << "no error";
        } catch (const EvjError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No Player has been assigned."));
        }
    }
    f.Core.Shutdown();  // nothing to stop, nothing thrown
}

}  // namespace
