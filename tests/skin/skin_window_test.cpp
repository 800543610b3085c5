/*
 * Tests of the skins window TfrmSkins against a temporary skins folder holding two skins, one of
 * which names an image file that does not exist. The fixture registers a window with one skinned
 * button and a font container with one font and one colour, then loads the Default skin, so every
 * test opens the window with Default in use. Open sends the window's message boxes into Messages,
 * so tests read them instead of waiting on a dialog. The tests cover choosing and using a skin,
 * colour and font pickers replaced by lambdas, and exporting a new skin.
 */
#include "skin/skin_window.h"

#include "skin/font_container.h"
#include "skin/my_skin_button.h"
#include "skin/skin_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

struct WindowFixture {
    QTemporaryDir Dir;
    QWidget Main;
    TmySkinButton* Play = new TmySkinButton(&Main);
    TfontContainer Fonts{"MainFonts", "Main window", "Jukebox"};
    TskinFile Skin;
    QStringList Messages;

    WindowFixture() {
        // The name ties this button to the [btnPlay] section of the Neon skin, whose Image entry
        // names a missing file.
        Play->setObjectName("btnPlay");
        Fonts.AddFont("Title", QFont("DejaVu Sans", 12), Qt::white);
        Fonts.AddColor("Odd Row", Qt::gray);
        vjtest::WriteFile(Dir.path() + "/Default/skin.usk", "[Info]\nTitle=Default\n");
        // Neon sets ButtonColor to pure green, which the first test later finds in the button's
        // colours after switching skins.
        vjtest::WriteFile(
            Dir.path() + "/Neon/skin.usk",
            "[Info]\nTitle=Neon\nDescription=Bright\nCreator=Velmora\n[Colors]\nButtonColor=#00FF00\n"
            "[btnPlay]\nImage=gone.bmp\n");
        Skin.SetSkinsFolder(Dir.path());
        Skin.RegisterWindow(&Main);
        Skin.RegisterFontContainer(&Fonts);
        // Loading Default before the window opens makes it the skin in use, which the window then
        // selects as row 0.
        Skin.LoadSkin(Dir.path() + "/Default/skin.usk");
    }

    std::unique_ptr<TfrmSkins> Open() {
        auto w = std::make_unique<TfrmSkins>(Skin);
        // Each message is kept as "caption: text", the form the export test compares against.
        w->ShowMessage = [this](const QString& text, const QString& caption) {
            Messages << caption + ": " + text;
        };
        return w;
    }
};

}  // namespace

TEST(SkinWindow, ListsSkinsAndUsesTheChosenOneShowingItsProblems) {
    WindowFixture f;
    auto w = f.Open();
    ASSERT_EQ(w->SkinListBox()->count(), 2);
    EXPECT_EQ(w->SkinListBox()->item(0)->text(), "Default");
    EXPECT_EQ(w->SelectedSkin(), 0);  // the skin in use
    w->SelectSkin(1);
    EXPECT_EQ(w->DescriptionLabel()->text(), "Description : Bright");
    w->UseSelectedSkin();
    // Using the selected skin switches the skin file to Neon's absolute path.
    EXPECT_EQ(f.Skin.SkinFile(), QDir(f.Dir.path()).absoluteFilePath("Neon/skin.usk"));
    EXPECT_EQ(f.Play->ButtonSkinColors().Color1(), QColor(0, 255, 0));
    EXPECT_TRUE(w->ProblemsBox()->toPlainText().contains("gone.bmp"));
}

TEST(SkinWindow, ColourAndFontChoicesReachControlsAndContainers) {
    WindowFixture f;
    auto w = f.Open();
    // Returning true reports the choice as accepted, with the colour written through the
    // reference.
    w->ChooseColour = [](QColor& c, const QString&) {
        c = QColor(1, 2, 3);
        return true;
    };
    w->ChooseFont = [](QFont& font, const QString&) {
        font = QFont("Liberation Sans", 20);
        font.setBold(true);
        return true;
    };
    w->ChoosePanelColour();
    EXPECT_EQ(f.Skin.PanelColor, QColor(1, 2, 3));
    // The panel colour goes both to the skin and to the outer colours of the registered button.
    EXPECT_EQ(f.Play->OuterSkinColors().Color1(), QColor(1, 2, 3));

    QTreeWidgetItem* container = w->FontTree()->topLevelItem(0);
    ASSERT_NE(container, nullptr);
    // The container's row joins its third and second constructor arguments.
    EXPECT_EQ(container->text(0), "Jukebox / Main window");
    ASSERT_EQ(container->childCount(), 2);
    // Child 0 is the container's one font and child 1 its one colour, in that order.
    w->FontTree()->setCurrentItem(w->FontTree()->topLevelItem(0)->child(0));
    w->ChooseFontOfSelectedItem();
    EXPECT_EQ(f.Fonts.Items[0].font.family(), "Liberation Sans");
    EXPECT_EQ(f.Fonts.Items[0].font.pointSize(), 20);
    EXPECT_TRUE(f.Fonts.Items[0].font.bold());
    w->FontTree()->setCurrentItem(w->FontTree()->topLevelItem(0)->child(1));
    w->ChooseColourOfSelectedItem();
    EXPECT_EQ(f.Fonts.Colors[0].color, QColor(1, 2, 3));
}

TEST(SkinWindow, ExportChecksTheNameAndListsTheNewSkin) {
    WindowFixture f;
    auto w = f.Open();
    w->ExportNameEdit()->setText("bad/name");
    // A name with a slash is refused with one message and no folder is created for it.
    EXPECT_FALSE(w->ExportSkin());
    ASSERT_EQ(f.Messages.size(), 1);
    EXPECT_EQ(f.Messages[0], "Invalid Filename: The name you have entered is not valid for filenames.");
    EXPECT_FALSE(QFileInfo::exists(f.Dir.path() + "/bad"));

    w->ExportNameEdit()->setText("Mine");
    w->FontShadowsBox()->setChecked(true);
    EXPECT_TRUE(w->ExportSkin());
    EXPECT_EQ(w->SkinListBox()->count(), 3);
    // The Font Shadows box decides the FontShadows entry written into the exported skin.
    EXPECT_TRUE(vjtest::ReadFile(f.Dir.path() + "/Mine/skin.usk").contains("FontShadows=1"));
}
