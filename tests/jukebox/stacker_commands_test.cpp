#include "jukebox/stacker_commands.h"

#include "jukebox/audio_tag_stacker.h"
#include "jukebox/stacker_fixture.h"
#include "jukebox_fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using stackertest::Fill;
using stackertest::Titles;

// The commands on a real jukebox list with auto-save on; changes counts the jukebox's stacker
// change events, which its views follow.
struct StackerCommandsTest : JukeboxFixture {
    QTemporaryDir& dir = Dir;
    QString cartridges = dir.filePath(QStringLiteral("Cartridges"));
    TfakeDialogs& dialogs = Dialogs.Dialogs;
    TaudioTagStacker* stacker = nullptr;
    std::unique_ptr<TstackerCommands> commands;
    std::shared_ptr<TcustomJukeboxEvents> events = std::make_shared<TcustomJukeboxEvents>();
    int changes = 0;

    void SetUp() override {
        WriteLibrary(3);
        Load([](TlocalJukeboxList& l) { l.SetAutoSaveStacker(true); });
        stacker = &Jukebox().Stacker();
        commands = std::make_unique<TstackerCommands>(*List, cartridges);
        events->OnStackerChange = [this](TObject*) { ++changes; };
        Jukebox().SetJukeboxEvents(events);
    }
    QString StackerFile() { return Jukebox().StackerFile(); }

    QString Cartridge(const QString& name) const { return QDir(cartridges).filePath(name); }
    void MakeCartridge(const QString& name, const QString& titles) {
        TaudioTagStacker other;
        Fill(other, titles, 2);
        QDir().mkpath(cartridges);
        ASSERT_TRUE(other.SaveToFile(Cartridge(name)));
    }
};

TEST_F(StackerCommandsTest, SavesACartridgeAndLoadsItBack) {
    Fill(*stacker, QStringLiteral("XY"), 2);
    dialogs.FileAnswer = Cartridge(QStringLiteral("Friday"));  // the extension is added
    ASSERT_TRUE(commands->SaveCartridge());
    ASSERT_EQ(dialogs.Files.size(), 1u);
    const TfileChooser& chooser = dialogs.Files[0].Chooser;
    EXPECT_TRUE(dialogs.Files[0].Save);
    EXPECT_EQ(chooser.Filter, QStringLiteral("Stacker Cartridges (*.ctg)"));
    EXPECT_EQ(chooser.DefaultExt, QStringLiteral("ctg"));
    EXPECT_EQ(chooser.Folder, cartridges);
    EXPECT_TRUE(QFile::exists(Cartridge(QStringLiteral("Friday.ctg"))));

    MakeCartridge(QStringLiteral("saturday.CTG"), QStringLiteral("S"));
    vjtest::WriteFile(Cartridge(QStringLiteral("notes.txt")), "x");
    EXPECT_EQ(commands->CartridgeNames(), (QStringList{"Friday", "saturday"}));

    List->EmptyStacker();
    List->SetStackerActive(true);
    List->SetStackerRandom(false);
    ASSERT_TRUE(QFile::remove(StackerFile()));
    changes = 0;
    dialogs.FileAnswer = Cartridge(QStringLiteral("Friday.ctg"));
    ASSERT_TRUE(commands->LoadCartridge());
    EXPECT_FALSE(dialogs.Files.back().Save);
    EXPECT_EQ(Titles(*stacker), (QStringList{"X", "Y"}));
    // The jukebox follows: its views are told, "stacker.dat" is written, and it plays the
    // cartridge's first CD.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(QFile::exists(StackerFile()));
    EXPECT_EQ(stackertest::Files(Jukebox().StackerList()), (QStringList{"X/0", "X/1", "Y/0", "Y/1"}));
    ASSERT_TRUE(Jukebox().GetNextTag());
    EXPECT_EQ(Jukebox().NextSource(), srcStacker);
    ASSERT_TRUE(commands->AddCartridge());
    EXPECT_EQ(Titles(*stacker), (QStringList{"X", "Y", "X", "Y"}));

    // Chosen by name: the choice replaces the CDs.
    dialogs.ChoiceAnswer = QStringLiteral("saturday");
    changes = 0;
    ASSERT_TRUE(commands->SelectCartridge());
    EXPECT_EQ(dialogs.Choices.back().CaptionLine, QStringLiteral("Select a Cartridge..."));
    EXPECT_EQ(dialogs.Choices.back().Items, (QStringList{"Friday", "saturday"}));
    EXPECT_EQ(Titles(*stacker), QStringList{"S"});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dialogs.Boxes.empty());
}

TEST_F(StackerCommandsTest, AMissingOrUnreadableCartridgeChangesNothing) {
    Fill(*stacker, QStringLiteral("AB"), 2);
    const QByteArray saved = vjtest::ReadFile(StackerFile());
    changes = 0;
    QDir().mkpath(cartridges);
    vjtest::WriteFile(Cartridge(QStringLiteral("broken.ctg")), "garbage");
    const QString cases[] = {Cartridge(QStringLiteral("gone.ctg")), Cartridge(QStringLiteral("broken.ctg"))};
    for (const QString& file : cases) {
        dialogs.Boxes.clear();
        dialogs.FileAnswer = file;
        EXPECT_FALSE(commands->LoadCartridge()) << file.toStdString();
        EXPECT_EQ(Titles(*stacker), (QStringList{"A", "B"})) << file.toStdString();
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(vjtest::ReadFile(StackerFile()), saved);
        ASSERT_EQ(dialogs.Boxes.size(), 1u) << file.toStdString();
        EXPECT_TRUE(dialogs.Boxes[0].Text.contains(file)) << dialogs.Boxes[0].Text.toStdString();
    }

    // Cancelling a chooser asks nothing more.
    dialogs.Boxes.clear();
    dialogs.FileAnswer.clear();
    EXPECT_FALSE(commands->LoadCartridge());
    EXPECT_FALSE(commands->SaveCartridge());
    dialogs.ChoiceAnswer = QStringLiteral("<cancel>");
    EXPECT_FALSE(commands->SelectCartridge());
    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_EQ(Titles(*stacker), (QStringList{"A", "B"}));

    // A save that fails says so.
    dialogs.FileAnswer = dir.filePath(QStringLiteral("no/such/folder/x.ctg"));
    EXPECT_FALSE(commands->SaveCartridge());
    ASSERT_EQ(dialogs.Boxes.size(), 1u);
    EXPECT_EQ(dialogs.Boxes[0].Icon, TdialogIcon::Error);
}

TEST_F(StackerCommandsTest, StepsCDsOnlyWhileEnabledAndSequentialAndRestartsPlay) {
    Fill(*stacker, QStringLiteral("ABC"), 1);
    bool playing = false;
    int skips = 0;
    commands->IsPlaying = [&] { return playing; };
    commands->PlayNext = [&] { ++skips; };

    EXPECT_FALSE(commands->NextCD());  // not enabled
    commands->ToggleEnabled();
    EXPECT_TRUE(stacker->Active());
    EXPECT_FALSE(commands->NextCD());  // random mode
    commands->ToggleRandom();
    EXPECT_FALSE(stacker->Random());
    EXPECT_EQ(stacker->CurrentCDIndex(), 0);

    EXPECT_TRUE(commands->PreviousCD());
    EXPECT_EQ(stacker->CurrentCDIndex(), 2);
    EXPECT_EQ(skips, 0);
    playing = true;
    EXPECT_TRUE(commands->NextCD());
    EXPECT_EQ(stacker->CurrentCDIndex(), 0);
    EXPECT_EQ(skips, 1);

    commands->ToggleRandom();
    EXPECT_EQ(stacker->CurrentCD(), nullptr);
    EXPECT_FALSE(commands->PreviousCD());
    EXPECT_EQ(skips, 1);
}

}  // namespace
