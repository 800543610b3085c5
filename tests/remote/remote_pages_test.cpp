// The phone remote's JSON pages, run from the source tree against a small jukebox.
#include "remote/jukebox_automation.h"
#include "remote/qzs_scripter.h"

#include "fake_automation.h"
#include "support/tracks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Fixture that fills the fake bridge's library with four tagged tracks and its queue with 25
// entries, then calls Next and points the scripter at a jukebox built on that bridge, so each test
// starts with a track playing.
class RemotePages : public ::testing::Test {
protected:
    void SetUp() override {
        const struct {
            const char* artist;
            const char* album;
            const char* title;
        } tracks[] = {{"Air", "Moon Safari", "La femme d'argent"},
                      {"Air", "Moon Safari", "Sexy Boy"},
                      {"Air", "Talkie Walkie", "Venus"},
                      {"Moby", "Play", "Porcelain"}};
        // n is raised before use, so the tracks become /m/1.mp3 to /m/4.mp3 with durations 201 to
        // 204; the library test relies on "Sexy Boy" being /m/2.mp3.
        int n = 0;
        for (const auto& t : tracks) {
            auto tag = vjtest::Track(QStringLiteral("/m/%1.mp3").arg(++n), QString::fromUtf8(t.artist),
                                     QString::fromUtf8(t.title));
            tag->SetAlbum(QString::fromUtf8(t.album));
            tag->SetDuration(200 + n);
            FBridge.FLibrary.Add(tag);
        }
        // The status test expects "Title 0" as the current track and 24 entries left after the
        // single Next, so Next takes the first of these 25 off the queue.
        for (int i = 0; i < 25; ++i)
            FBridge.AddToQueue(QStringLiteral("/q/%1.mp3").arg(i), QStringLiteral("Artist %1").arg(i),
                               QStringLiteral("Title %1").arg(i));
        FBridge.Next();
        // FJukebox is declared after FBridge and built from it, so the bridge exists first; the
        // scripter only holds a pointer, and the jukebox is a member that outlives every Page
        // call.
        FScripter.SetAutomationObject(&FJukebox);
    }

    // Runs a page from the remote data folder as a web caller on a LAN address, with owner set
    // only when asked, and keeps the response in FLast for status and header checks. A body that
    // is not JSON fails the test, prints the body and yields a null document.
    QJsonDocument Page(const char* page, QMap<QString, QString> params = {}, bool owner = false) {
        TqzsPageRequest request;
        request.Params = std::move(params);
        request.Caller = TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, owner);
        FLast = FScripter.Run(QStringLiteral(VJ_WEB_DATA_DIR "/remote/") + QLatin1String(page), request);
        QJsonParseError error{};
        const QJsonDocument json = QJsonDocument::fromJson(FLast.Body, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << FLast.Body.constData();
        return json;
    }

    vjtest::TfakeAutomation FBridge;
    TjukeboxAutomation FJukebox{FBridge};
    TqzsScripter FScripter;
    TwebResponse FLast;
};

TEST_F(RemotePages, StatusShowsTrackQueueAndWhatTheCallerMayDo) {
    FBridge.FPartyPlay = true;
    FBridge.FCredits = 0;
    const QJsonObject guest = Page("status.qzs").object();
    EXPECT_EQ(FLast.Status, 200);
    EXPECT_EQ(FLast.Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(guest["state"].toString(), "Playing");
    EXPECT_EQ(guest["track"]["Title"].toString(), "Title 0");
    EXPECT_EQ(guest["queueCount"].toInt(), 24);
    const QJsonArray queue = guest["queue"].toArray();
    // 24 entries are queued but the page sends at most 20, starting after the current track: index
    // 0 is Title 1 and index 19 is Artist 20.
    ASSERT_EQ(queue.size(), 20);  // the first 20 entries only
    EXPECT_EQ(queue[0]["Title"].toString(), "Title 1");
    EXPECT_EQ(queue[19]["Artist"].toString(), "Artist 20");
    EXPECT_TRUE(guest["partyPlay"].toBool());
    EXPECT_FALSE(guest["owner"].toBool());
    EXPECT_FALSE(guest["may"]["TRACKNEXT"].toBool());
    EXPECT_TRUE(guest["may"]["QUEUEFILE"].toBool());

    const QJsonObject owner = Page("status.qzs", {}, true).object();
    EXPECT_TRUE(owner["owner"].toBool());
    EXPECT_TRUE(owner["may"]["TRACKNEXT"].toBool());

    // A second fake with nothing playing or queued; the scripter is switched to its jukebox, which
    // lives until the test ends, and then "track" is null and "queue" is empty.
    vjtest::TfakeAutomation idle;
    TjukeboxAutomation idleJukebox(idle);
    FScripter.SetAutomationObject(&idleJukebox);
    const QJsonObject nothing = Page("status.qzs").object();
    EXPECT_TRUE(nothing["track"].isNull()) << FLast.Body.constData();
    EXPECT_EQ(nothing["queue"].toArray().size(), 0);
}

TEST_F(RemotePages, LibraryListsArtistsAlbumsTracksAndSearches) {
    using Params = QMap<QString, QString>;
    // the library's own artists, not the artist list's grouping nodes
    auto tagless = vjtest::Track(QStringLiteral("/m/x.mp3"), QString(), QStringLiteral("No artist"));
    // The tagless track gives no artist entry, and "AIR" folds into "Air", so the expected list
    // holds just two names.
    FBridge.FLibrary.Add(tagless);
    auto lower = vjtest::Track(QStringLiteral("/m/y.mp3"), QStringLiteral("AIR"), QStringLiteral("Shouting"));
    lower->SetAlbum(QStringLiteral("Talkie Walkie"));
    FBridge.FLibrary.Add(lower);
    EXPECT_EQ(Page("library.qzs", {{"list", "artists"}}).array(), QJsonArray({"Air", "Moby"}));
    // The artist is matched without case, and "Talkie Walkie" is listed once although both "Air"
    // and "AIR" tracks are on it.
    EXPECT_EQ(Page("library.qzs", {{"list", "albums"}, {"artist", "air"}}).array(),
              QJsonArray({"Moon Safari", "Talkie Walkie"}));
    const QJsonArray tracks =
        Page("library.qzs", Params{{"list", "tracks"}, {"artist", "Air"}, {"album", "Moon Safari"}}).array();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[1]["Title"].toString(), "Sexy Boy");
    EXPECT_EQ(tracks[1]["Filename"].toString(), "/m/2.mp3");
    const QJsonArray found = Page("library.qzs", {{"list", "search"}, {"q", "porce"}}).array();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]["Artist"].toString(), "Moby");

    // An unknown list name returns a JSON object with an "error" member and status 400 instead of
    // an array.
    EXPECT_TRUE(Page("library.qzs", {{"list", "everything"}}).object().contains("error"));
    EXPECT_EQ(FLast.Status, 400);
}

}  // namespace
