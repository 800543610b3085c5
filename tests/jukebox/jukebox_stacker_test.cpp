#include "jukebox_fixture.h"

#include "common/ini_file.h"
#include "jukebox/stacker_fixture.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// A jukebox list with auto-save on whose stacker and current-CD events are counted.
struct JukeboxStacker : JukeboxFixture {
    std::shared_ptr<TcustomJukeboxEvents> Events = std::make_shared<TcustomJukeboxEvents>();
    int StackerChanges = 0;
    int CurrentCDChanges = 0;

    void LoadWithEvents() {
        QFile::remove(Path(QStringLiteral("stacker.dat")));
        WriteLibrary(3);
        Load([](TlocalJukeboxList& l) { l.SetAutoSaveStacker(true); });
        Events->OnStackerChange = [this](TObject*) { ++StackerChanges; };
        Events->OnStackerCurrentCDChange = [this](TObject*) { ++CurrentCDChanges; };
        Jukebox().SetJukeboxEvents(Events);
    }

    // A CD as the stacker window adds it: copies of a group's tracks, through the list.
    void AddCD(const QString& title, const QStringList& files) {
        TaudioTagList group;
        group.SetTitle(title);
        for (const QString& f : files) group.Add(MakeTrack(QStringLiteral("/m/%1.mp3").arg(f), title, f));
        List->AddToStacker(group, -1);
    }

    // Starts the next track n times as the core does (it hands in its own copy when copy), and
    // gives "CD/track" of each with the current CD's index after it started.
    std::vector<std::pair<QString, int>> Play(int n, bool copy) {
        std::vector<std::pair<QString, int>> plays;
        for (int i = 0; i < n; ++i) {
            const TaudioTagPtr tag = Jukebox().GetNextTag();
            if (!tag || Jukebox().NextSource() != srcStacker) break;
            Jukebox().TrackStarted(copy ? tag->Clone() : tag);
            const TaudioTagStacker& stacker = Jukebox().Stacker();
            plays.emplace_back(tag->Filename().mid(3).chopped(4),
                               stacker.IndexOfList(stacker.CurrentCD().get()));
        }
        return plays;
    }
};

// Tracks started from the stacker carry the current CD along: at a CD's end the CD that holds
// the started track becomes current, which only the current-CD event tells; "stacker.dat" is not
// written, and no track plays twice.
TEST_F(JukeboxStacker, PlayingAcrossCDsMovesTheCurrentCDQuietly) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QStringList>> cds;
        int start;
        std::vector<std::pair<QString, int>> want;  // track played, current CD after it
        int crossings;
    };
    const Case cases[] = {
        {"sequential from B",
         {{"A", {"A/0", "A/1"}}, {"B", {"B/0", "B/1"}}, {"C", {"C/0", "C/1"}}},
         1,
         {{"B/0", 1}, {"B/1", 1}, {"C/0", 2}, {"C/1", 2}, {"A/0", 0}, {"A/1", 0}, {"B/0", 1}},
         3},
        {"an empty CD between is passed over",
         {{"A", {"A/0", "A/1"}}, {"E", {}}, {"B", {"B/0"}}},
         0,
         {{"A/0", 0}, {"A/1", 0}, {"B/0", 2}, {"A/0", 0}},
         2},
        // The same file on two CDs: the play list's own record says which CD plays.
        {"one file on two CDs",
         {{"A", {"A/0", "S/0"}}, {"C", {"S/0", "C/1"}}},
         0,
         {{"A/0", 0}, {"S/0", 0}, {"S/0", 1}, {"C/1", 1}, {"A/0", 0}},
         2},
    };
    for (const Case& c : cases)
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (copy ? ", a copy handed in" : ""));
            LoadWithEvents();
            for (const auto& [title, files] : c.cds) AddCD(title, files);
            List->SetStackerActive(true);
            List->SetStackerRandom(false);
            List->SelectCD(c.start);
            ASSERT_TRUE(QFile::remove(Jukebox().StackerFile()));
            StackerChanges = CurrentCDChanges = 0;

            EXPECT_EQ(Play(static_cast<int>(c.want.size()), copy), c.want);
            EXPECT_EQ(CurrentCDChanges, c.crossings);
            EXPECT_EQ(StackerChanges, 0);
            EXPECT_FALSE(QFile::exists(Jukebox().StackerFile()));

            // A change of the content is written at once.
            List->RemoveFromStacker(Jukebox().Stacker().Lists(0).get());
            EXPECT_TRUE(QFile::exists(Jukebox().StackerFile()));
            EXPECT_EQ(StackerChanges, 1);
        }
}

// In random mode every track of every CD plays before any repeats, with no current CD to follow.
TEST_F(JukeboxStacker, RandomModePlaysEveryTrackOnceFirst) {
    LoadWithEvents();
    AddCD(QStringLiteral("A"), {"A/0", "A/1", "A/2"});
    AddCD(QStringLiteral("B"), {"B/0", "B/1"});
    List->SetStackerActive(true);
    ASSERT_TRUE(Jukebox().Stacker().Random());
    ASSERT_TRUE(QFile::remove(Jukebox().StackerFile()));
    StackerChanges = 0;
    QStringList played;
    for (const auto& [file, current] : Play(5, false)) {
        played << file;
        EXPECT_EQ(current, -1);
    }
    played.sort();
    EXPECT_EQ(played, (QStringList{"A/0", "A/1", "A/2", "B/0", "B/1"}));
    EXPECT_EQ(CurrentCDChanges, 0);
    EXPECT_EQ(StackerChanges, 0);
    EXPECT_FALSE(QFile::exists(Jukebox().StackerFile()));
}

// A restart goes on with the CD that was playing, in the mode it was in.
TEST_F(JukeboxStacker, ARestartBringsBackCDsModeAndCurrentCD) {
    struct Case {
        const char* settings;
        int wantCurrent;
        const char* wantFirst;  // the first track played, "" in random mode
    };
    const Case cases[] = {
        {"StackerRandom=0\nStackerCurrentCD=1\n", 1, "/m/B/0.mp3"},
        {"StackerRandom=0\nStackerCurrentCD=7\n", 0, "/m/A/0.mp3"},  // past the CDs: the first
        {"StackerCurrentCD=2\n", -1, ""},                            // random mode by default
    };
    for (const Case& c : cases) {
        WriteLibrary(3);
        TaudioTagStacker saved;
        stackertest::Fill(saved, QStringLiteral("ABC"), 2);
        ASSERT_TRUE(saved.SaveToFile(Path(QStringLiteral("stacker.dat"))));
        TiniFile ini;
        ini.LoadFromText(QStringLiteral("[Jukebox]\n") + QString::fromUtf8(c.settings));
        Load([&](TlocalJukeboxList& l) { l.LoadSettings(ini, QStringLiteral("Jukebox")); });
        List->SetStackerActive(true);
        TaudioTagStacker& stacker = Jukebox().Stacker();
        EXPECT_EQ(stackertest::Titles(stacker), (QStringList{"A", "B", "C"})) << c.settings;
        EXPECT_EQ(stacker.Random(), c.wantCurrent < 0) << c.settings;
        EXPECT_EQ(stacker.IndexOfList(stacker.CurrentCD().get()), c.wantCurrent) << c.settings;
        const TaudioTagPtr next = Jukebox().GetNextTag();
        ASSERT_TRUE(next) << c.settings;
        EXPECT_EQ(Jukebox().NextSource(), srcStacker);
        if (*c.wantFirst) {
            EXPECT_EQ(next->Filename(), QString::fromUtf8(c.wantFirst)) << c.settings;
        }

        TiniFile out;
        List->SaveSettings(out, QStringLiteral("Jukebox"));
        EXPECT_EQ(out.ReadBool(QStringLiteral("Jukebox"), QStringLiteral("StackerRandom"), true),
                  c.wantCurrent < 0);
        EXPECT_EQ(out.ReadInteger(QStringLiteral("Jukebox"), QStringLiteral("StackerCurrentCD"), -9),
                  std::max(0, c.wantCurrent))
            << c.settings;
    }
}

// The list's navigation reaches the play list the jukebox draws from.
TEST_F(JukeboxStacker, TheListsCDNavigationMovesThePlayList) {
    WriteLibrary(3);
    Load([](TlocalJukeboxList&) {});
    TaudioTagStacker& stacker = Jukebox().Stacker();
    stackertest::Fill(stacker, QStringLiteral("ABC"), 2);
    List->SetStackerActive(true);
    List->SetStackerRandom(false);
    List->PreviousCD();
    EXPECT_EQ(Jukebox().GetNextTag()->Filename(), QStringLiteral("/m/C/0.mp3"));
    List->NextCD();
    EXPECT_EQ(Jukebox().GetNextTag()->Filename(), QStringLiteral("/m/A/0.mp3"));
    List->SelectCD(-1);
    EXPECT_EQ(Jukebox().GetNextTag()->Filename(), QStringLiteral("/m/C/0.mp3"));
}

}  // namespace
