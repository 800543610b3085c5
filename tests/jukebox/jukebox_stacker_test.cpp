#include "jukebox_fixture.h"

#include "common/ini_file.h"
#include "jukebox/stacker_fixture.h"

namespace {

using JukeboxStacker = JukeboxFixture;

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
