/*
 * Tests for loading and saving skins. Each test builds windows of named skinnable controls, writes
 * a skin folder of pictures and a skin.usk INI file into a temporary directory, registers the
 * windows and any font containers with a TskinFile, and then checks what LoadSkin, ExportSkin,
 * SaveSkin and LoadFromSettings do to control sizes, pictures, colours, fonts and the files on
 * disk. A control finds its section and its default picture through its object name, so the names
 * given in the fixtures must match the section names and file names written beside them.
 * SetSkinsFolder and RegisterWindow come before each load. Problems collects the messages about
 * what failed to load, and the tests read it after each load.
 */
#include "skin/skin_file.h"

#include "common/errors.h"
#include "common/global_prefs.h"
#include "common/ini_file.h"
#include "skin/font_container.h"
#include "skin/keyboard.h"
#include "skin/markup.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_multi_button.h"
#include "skin/my_skin_panel.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/my_skin_splitter.h"
#include "skin/skin_list.h"
#include "skin/touch_list_box.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QTemporaryDir>

#include <memory>

namespace {

// A template with a recognisable pattern in every pixel, so a copy that is off by one shows.
QImage Pattern(int w, int h, int seed) {
    // RGB32 carries no alpha channel, so every pixel is fully opaque. Each channel wraps at 256
    // through the mask: with seed 1, pixel (2, 3) is red 15, green 40, blue 6, and at x = 40 the
    // red channel is 281 & 0xFF = 25.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 13 + seed) & 0xFF, (x + y + seed) & 0xFF));
    return img;
}

void SaveImage(const QString& path, const QImage& image) {
    // The skin folders do not exist yet, so the parent folders are created before the save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // ASSERT_TRUE needs a function returning void; a failed save ends only this helper, and the
    // calling test is marked failed but carries on.
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

bool SamePixels(const QImage& a, const QImage& b) {
    // Both sides are converted to one pixel format, so a picture read back from a file in another
    // format still compares by its colours. The size check comes first and skips the conversions
    // when the sizes differ.
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// A window with the controls a skin names.
struct SkinnedWindow {
    // Window is declared before the controls because the member initialisers below call Add, which
    // needs Window.get(). Each control is a Qt child of the window, so destroying the window
    // destroys them too.
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TmySkinButton* Play = Add<TmySkinButton>("btnPlay");
    TmySkinButton* Wide = Add<TmySkinButton>("btnWide");
    TmySkinButton* Check = Add<TmySkinButton>("btnCheck");
    TmySkinScrollBar* VBar = Add<TmySkinScrollBar>("sbList");
    TmySkinScrollBar* HBar = Add<TmySkinScrollBar>("sbVolume");
    TmySkinPanel* Panel = Add<TmySkinPanel>("pnlTop");
    TmySkinMultiButton* Multi = Add<TmySkinMultiButton>("mbTransport");

    SkinnedWindow() {
        // A stretch button is expected to keep the size set here rather than take the size of one
        // frame.
        Wide->SetIsStretchButton(true);
        Wide->resize(300, 50);
        Check->SetIsCheckButton(true);
        // A horizontal bar stacks its frames vertically, so the skin sets only its height.
        HBar->SetKind(msbHorizontal);
        // These lengths along each bar are what the skin is expected to leave alone: 200 tall for
        // the vertical bar, 200 wide for the horizontal one.
        VBar->resize(10, 200);
        HBar->resize(200, 10);
    }

    template <class T>
    T* Add(const char* name) {
        // The new control is owned by its Qt parent, the window, and not by the caller.
        auto* c = new T(Window.get());
        c->setObjectName(name);
        return c;
    }
};

QByteArray Jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded in memory, so a test can compare the exact bytes a saved skin writes
    // back against these.
    image.save(&buffer, "JPG");
    return bytes;
}

// A window with a control of every kind a skin reaches, some nested in others, and a skin folder
// "Every" that names them: pictures under the default names and under names the sections give,
// StretchDraw read for some and left to the default for others, pictures for two list boxes (a
// JPEG and a bitmap), the shared pictures and one list icon.
struct EveryControl {
    // The temporary directory and everything under it are removed when the fixture is destroyed.
    // Dir must be declared before Skin, which is built from its path.
    QTemporaryDir Dir;
    QString Skin = Dir.path() + "/Every";
    QByteArray BackJpeg = Jpeg(Pattern(64, 48, 40));
    // ARGB32 lets the icon keep a transparent background around its green diagonal.
    QImage Icon = QImage(16, 16, QImage::Format_ARGB32);

    // As in SkinnedWindow, Window is declared before the Add calls that use it.
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TmySkinButton* Play = Add<TmySkinButton>("btnPlay");
    TmySkinButton* Check = Add<TmySkinButton>("btnCheck");
    TmySkinButton* Wide = Add<TmySkinButton>("btnWide");
    TmySkinButton* Bare = Add<TmySkinButton>("btnBare");  // no picture: keeps its default
    TmySkinMultiButton* Multi = Add<TmySkinMultiButton>("mbTransport");
    TmySkinMultiButton* Narrow = Add<TmySkinMultiButton>("mbNarrow");
    TmySkinPanel* Panel = Add<TmySkinPanel>("pnlTop");
    // The splitter, the vertical bar, the track list and one plain frame sit inside the skinned
    // panel, so they are reached only as children of a child.
    TmySkinSplitter* Splitter = Add<TmySkinSplitter>("splMain", Panel);
    TmySkinScrollBar* VBar = Add<TmySkinScrollBar>("sbList", Panel);
    TmySkinScrollBar* HBar = Add<TmySkinScrollBar>("sbVolume");
    TmyKeyboard* Keys = Add<TmyKeyboard>("kbdSearch");
    TyorvListBox* Tracks = Add<TyorvListBox>("lstTracks", Panel);
    TyorvListBox* Albums = Add<TyorvListBox>("lstAlbums");
    QFrame* Plain = Add<QFrame>("pnlPlain");
    QFrame* Own = Add<QFrame>("pnlOwn");  // tag 99: keeps its own colour
    QFrame* InOwn = Add<QFrame>("pnlInOwn", Own);
    QFrame* InSkinPanel = Add<QFrame>("pnlInSkinPanel", Panel);
    // A keyboard registered as a window of its own.
    TmyKeyboard KeyboardWindow;

    EveryControl() {
        Wide->SetIsStretchButton(true);
        Wide->resize(300, 50);
        Check->SetIsCheckButton(true);
        HBar->SetKind(msbHorizontal);
        // The volume bar's section has no StretchDraw key, so the default set here is what the
        // test expects to find after loading.
        HBar->SetDefaultStretchDraw(false);
        VBar->resize(10, 200);
        HBar->resize(200, 10);
        // Tag 99 marks this frame as keeping its own background; the test expects it and its child
        // frame to stay red after the panel colour is applied.
        Own->setProperty(SkinTagProperty, 99);
        Own->setAutoFillBackground(true);
        QPalette pal = Own->palette();
        pal.setColor(QPalette::Window, QColor(250, 0, 0));
        Own->setPalette(pal);
        Icon.fill(Qt::transparent);
        // Pixels (4,4) to (11,11) are opaque green; the rest stays transparent.
        for (int i = 4; i < 12; ++i) Icon.setPixel(i, i, qRgb(0, 200, 0));

        // Pictures without a section entry are found by the default name, object name followed by
        // _image.bmp.
        SaveImage(Skin + "/btnPlay_image.bmp", Pattern(240, 40, 1));
        // This picture has no default name; the [btnCheck] section below names it.
        SaveImage(Skin + "/check.bmp", Pattern(250, 30, 2));
        SaveImage(Skin + "/btnWide_image.bmp", Pattern(240, 40, 3));
        SaveImage(Skin + "/mbTransport_image.bmp", Pattern(160, 25, 4));
        // Three pixels cannot hold the multi button's four frames, so the test expects the button
        // to keep its default picture and no problem to be reported.
        SaveImage(Skin + "/mbNarrow_image.bmp", Pattern(3, 25, 5));  // narrower than its four frames
        SaveImage(Skin + "/pnlTop_image.bmp", Pattern(33, 17, 6));
        SaveImage(Skin + "/splMain_image.bmp", Pattern(12, 50, 7));
        SaveImage(Skin + "/sbList_image.bmp", Pattern(60, 90, 8));
        SaveImage(Skin + "/sbVolume_image.bmp", Pattern(90, 60, 9));
        SaveImage(Skin + "/key.bmp", Pattern(30, 30, 10));
        SaveImage(Skin + "/frame.bmp", Pattern(20, 20, 11));
        SaveImage(Skin + "/stars.bmp", Pattern(48, 16, 12));
        SaveImage(Skin + "/albums.bmp", Pattern(40, 30, 13));
        SaveImage(Skin + "/icon.bmp", Pattern(16, 16, 14));
        // The JPEG is written as raw bytes, so the saved copy can be compared byte for byte with
        // BackJpeg.
        vjtest::WriteFile(Skin + "/back.jpg", BackJpeg);
        // The Keyboard, CoverFrame, SmallStars and btnCheck sections name their pictures; pnlTop
        // and splMain set StretchDraw to 0 and 1; the two list boxes name a JPEG and a bitmap;
        // sbVolume has no section at all.
        vjtest::WriteFile(Skin + "/skin.usk",
                          "[Info]\nTitle=Every\nCreator=Tests\n"
                          "[Colors]\nButtonColor=#102030\nPanelColor=#405060\n"
                          "[FormatStrings]\nQueue=%a - %t\n"
                          "[Keyboard]\nKeyImage=key.bmp\n"
                          "[CoverFrame]\nCoverFrameBitmap=frame.bmp\n"
                          "[SmallStars]\nImage=stars.bmp\n"
                          "[btnCheck]\nImage=check.bmp\n"
                          "[pnlTop]\nStretchDraw=0\n"
                          "[splMain]\nStretchDraw=1\n"
                          "[sbList]\nStretchDraw=1\n"
                          "[lstTracks]\nBackImage=back.jpg\n"
                          "[lstAlbums]\nBackImage=albums.bmp\n"
                          "[Icon0]\nFilename=icon.bmp\n");
    }
    // Loading a skin with small stars replaces the process-wide markup star image, so it is reset
    // here to keep one test's skin out of the next.
    ~EveryControl() { SetMarkupStarImage(DefaultMarkupStarImage()); }

    template <class T>
    T* Add(const char* name, QWidget* parent = nullptr) {
        // Without a parent argument a control goes straight into the main window.
        auto* c = new T(parent ? parent : Window.get());
        c->setObjectName(name);
        return c;
    }

    // The skins folder is set before any load, and both the main window and the parentless
    // keyboard are registered so that each of them takes the skin.
    void Register(TskinFile& file) {
        file.SetSkinsFolder(Dir.path());
        file.RegisterWindow(Window.get());
        file.RegisterWindow(&KeyboardWindow);
        file.BuiltInIcons = {Icon};
    }
};

// The background colour a plain widget takes from the skin is read from the Window role of its
// palette.
QColor Background(const QWidget* w) { return w->palette().color(QPalette::Window); }

}  // namespace

// The Default entry is expected first even when its folder is missing, and the other folders
// follow in title order without regard to letter case, so "alpha" comes before "Beta" and "Zeta".
TEST(SkinList, ScanListsSkinFoldersDefaultFirstThenByTitle) {
    QTemporaryDir dir;
    const QString root = dir.path();
    vjtest::WriteFile(root + "/zeta/skin.usk", "[Info]\nTitle=Zeta\nDescription=Dark\nCreator=Me\n");
    vjtest::WriteFile(root + "/one/skin.usk", "[Info]\nTitle=alpha\n");
    // A line outside any section and a file with no [Info] section are expected to be tolerated
    // rather than drop the folder.
    vjtest::WriteFile(root + "/Beta/skin.usk", "garbage line\n[Colors]\nButtonColor=#000000\n");
    vjtest::WriteFile(root + "/NoSkin/readme.txt", "not a skin");
    TskinRecList list;
    list.Scan(root);
    // Four entries: Default plus the three folders holding a skin.usk; the folder with only a text
    // file is left out.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0].Title, "Default");  // added although its folder is missing
    EXPECT_EQ(list[0].FileName, QDir(root).absolutePath() + "/Default/skin.usk");
    EXPECT_EQ(list[1].Title, "alpha");
    EXPECT_EQ(list[2].Title, "Beta");  // the folder name when the file gives no title
    EXPECT_EQ(list[3].Title, "Zeta");
    EXPECT_EQ(list[3].Description, "Dark");
    EXPECT_EQ(list[3].Creator, "Me");

    // Once the Default folder exists its title comes from its file, yet it stays first even though
    // "Zz Standard" would sort last.
    vjtest::WriteFile(root + "/Default/skin.usk", "[Info]\nTitle=Zz Standard\n");
    list.Scan(root);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0].Title, "Zz Standard");  // the Default folder leads whatever its title
    // The alpha skin's file is found at index 1, straight after Default.
    EXPECT_EQ(list.IndexOfFile(root + "/one/skin.usk"), 1);
}

TEST(SkinFile, ControlsTakeTheSizeOfOneFrame) {
    QTemporaryDir dir;
    const QString skin = dir.path() + "/Test";
    SaveImage(skin + "/btnPlay_image.bmp", Pattern(240, 40, 1));
    SaveImage(skin + "/btnWide_image.bmp", Pattern(240, 40, 2));
    SaveImage(skin + "/btnCheck_image.bmp", Pattern(250, 30, 3));
    SaveImage(skin + "/sbList_image.bmp", Pattern(60, 90, 4));
    SaveImage(skin + "/sbVolume_image.bmp", Pattern(90, 60, 5));
    SaveImage(skin + "/pnlTop_image.bmp", Pattern(33, 17, 6));
    SaveImage(skin + "/mbTransport_image.bmp", Pattern(160, 25, 7));
    // The file gives only a title, so every picture here is found by its default name.
    vjtest::WriteFile(skin + "/skin.usk", "[Info]\nTitle=Test\n");

    SkinnedWindow w;
    TskinFile file;
    file.SetSkinsFolder(dir.path());
    file.RegisterWindow(w.Window.get());
    // Each control is resized to one frame of its picture: the picture's width divided by the
    // frame count for a button, panel or multi button, and one side of it for a scroll bar.
    file.LoadSkin(skin + "/skin.usk");
    EXPECT_TRUE(file.Problems.isEmpty()) << file.Problems.join("\n").toStdString();

    struct SizeCase {
        QWidget* control;
        QSize want;
    };
    // Worked sizes: 240 / 3 = 80 for the play button, 250 / 5 = 50 for the check button, 160 / 4 =
    // 40 for the multi button, and 60 / 3 = 20 for either bar along its thickness.
    const SizeCase cases[] = {
        {w.Play, {80, 40}},   // 3 frames
        {w.Wide, {300, 50}},  // a stretch button keeps its size
        {w.Check, {50, 30}},  // 5 frames
        {w.VBar, {20, 200}},  // vertical: the frame width only
        {w.HBar, {200, 20}},  // horizontal: frames stacked, the frame height only
        {w.Panel, {33, 17}},  // one frame
        {w.Multi, {40, 25}},  // 4 frames
    };
    for (const auto& c : cases) EXPECT_EQ(c.control->size(), c.want) << c.control->objectName().toStdString();
}

TEST(SkinFile, SavedSkinLoadsBackPixelForPixel) {
    QTemporaryDir dir;
    const QImage play = Pattern(240, 40, 11), bar = Pattern(60, 90, 12), key = Pattern(30, 30, 13);
    const QImage stars = Pattern(48, 16, 14), frame = Pattern(20, 20, 15);
    QImage cover = Pattern(64, 64, 16);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int i = 4; i < 12; ++i) icon.setPixel(i, i, qRgb(0, 200, 0));

    // The container name becomes the INI section; the item names lose their spaces in the keys, so
    // "Track Title" is saved as TrackTitleSize and "Odd Row" as colorOddRow.
    TfontContainer fonts("MainFonts", "Main window");
    // The colour's nice name "Back ground" is saved under the key TrackTitleBackground, as the
    // checks at the end of this test read back.
    fonts.AddFont("Track Title", QFont("DejaVu Sans", 14), QColor(1, 2, 3)).ColorNiceName = "Back ground";
    fonts.AddColor("Odd Row", QColor(40, 50, 60));

    QString saved;
    {
        // The first window and TskinFile live only in this block, so the reload below starts from
        // fresh controls.
        SkinnedWindow w;
        w.Play->SetSkinBitmap(play);
        w.VBar->SetSkinBitmap(bar);
        w.VBar->SetStretchDraw(true);
        w.Panel->SetSkinBitmap(Pattern(30, 30, 17));
        w.Panel->SetStretchDraw(false);
        TskinFile file;
        file.SetSkinsFolder(dir.path());
        file.RegisterWindow(w.Window.get());
        file.RegisterFontContainer(&fonts);
        file.ButtonColor = QColor(10, 20, 30);
        file.PanelColor = QColor(200, 100, 0);
        file.FontShadows = true;
        file.FormatStrings = {"Queue=%a - %t"};
        file.KeyImage.Image = key;
        file.CoverFrameBitmap.Image = frame;
        QByteArray jpeg;
        {
            QBuffer b(&jpeg);
            b.open(QIODevice::WriteOnly);
            cover.save(&b, "JPG");
        }
        // NoCoverImage keeps the decoded image, the original bytes and their format side by side.
        file.NoCoverImage = {QImage::fromData(jpeg), jpeg, "jpeg"};
        file.SmallStars = stars;
        file.BuiltInIcons = {icon};
        file.Icons = {icon};
        // These changes are made after AddFont, so the saved file must reflect the container's
        // current items and not what was first added.
        fonts.Items[0].font.setBold(true);
        fonts.Items[0].Color = QColor(7, 8, 9);
        // ExportSkin creates a folder named after the skin under the skins folder and returns the
        // path of the skin file it wrote there.
        saved = file.ExportSkin("Round Trip");
        EXPECT_EQ(QFileInfo(saved).absolutePath(), dir.path() + "/Round Trip");
        // The JPEG is kept as it was, not re-encoded.
        EXPECT_EQ(vjtest::ReadFile(dir.path() + "/Round Trip/NoCover_image.jpg"), jpeg);
    }

    // Every font value is overwritten before the reload, so each one checked below can only have
    // come back from the saved file.
    fonts.Items[0].font = QFont("Liberation Serif", 9);
    fonts.Items[0].FontColor = Qt::black;
    fonts.Items[0].Color = Qt::black;
    fonts.Colors[0].color = Qt::black;
    SkinnedWindow w;
    TskinFile file;
    file.SetSkinsFolder(dir.path());
    file.RegisterWindow(w.Window.get());
    file.RegisterFontContainer(&fonts);
    QImage otherIcon(16, 16, QImage::Format_ARGB32);
    otherIcon.fill(Qt::red);
    // The built-in icon is red here, so finding green in Icons after the load shows the icon came
    // from the saved file.
    file.BuiltInIcons = {otherIcon};
    file.LoadSkin(saved);
    EXPECT_TRUE(file.Problems.isEmpty()) << file.Problems.join("\n").toStdString();

    EXPECT_TRUE(SamePixels(w.Play->SkinBitmap(), play));
    EXPECT_TRUE(SamePixels(w.VBar->SkinBitmap(), bar));
    EXPECT_TRUE(w.VBar->StretchDraw());
    EXPECT_TRUE(SamePixels(w.Panel->SkinBitmap(), Pattern(30, 30, 17)));
    EXPECT_FALSE(w.Panel->StretchDraw());
    EXPECT_FALSE(w.Check->UsesSkinBitmap());  // had no skin bitmap: keeps its default
    EXPECT_TRUE(SamePixels(file.KeyImage.Image, key));
    EXPECT_TRUE(SamePixels(file.CoverFrameBitmap.Image, frame));
    EXPECT_TRUE(SamePixels(file.SmallStars, stars));
    EXPECT_EQ(file.NoCoverImage.Format, "jpeg");
    EXPECT_EQ(file.Title, "Round Trip");
    EXPECT_EQ(file.ButtonColor, QColor(10, 20, 30));
    EXPECT_EQ(file.PanelColor, QColor(200, 100, 0));
    EXPECT_TRUE(file.FontShadows);
    EXPECT_EQ(file.FormatStrings, QStringList{"Queue=%a - %t"});
    ASSERT_EQ(file.Icons.size(), 1);
    EXPECT_EQ(file.Icons[0].pixelColor(5, 5), QColor(0, 200, 0));
    EXPECT_EQ(file.Icons[0].pixelColor(0, 0).alpha(), 0);  // magenta came back transparent
    EXPECT_EQ(fonts.Items[0].font.family(), "DejaVu Sans");
    EXPECT_EQ(fonts.Items[0].font.pointSize(), 14);
    EXPECT_TRUE(fonts.Items[0].font.bold());
    EXPECT_EQ(fonts.Items[0].FontColor, QColor(1, 2, 3));
    EXPECT_EQ(fonts.Items[0].Color, QColor(7, 8, 9));
    EXPECT_EQ(fonts.Colors[0].color, QColor(40, 50, 60));
    // The colours reached the controls and the shared preferences.
    EXPECT_EQ(w.Play->ButtonSkinColors().Color1(), QColor(10, 20, 30));
    EXPECT_EQ(w.Play->ButtonSkinColors().Color3(), QColor(200, 100, 0));
    EXPECT_EQ(w.Play->OuterSkinColors().Color2(), QColor(10, 20, 30));
    EXPECT_EQ(w.VBar->OuterSkinColors().Color1(), QColor(200, 100, 0));
    EXPECT_EQ(w.Panel->SkinColors().Color1(), QColor(200, 100, 0));
    EXPECT_EQ(w.Panel->SkinColors().Color2(), QColor(10, 20, 30));
    EXPECT_EQ(w.Multi->ButtonSkinColors().Color1(), QColor(10, 20, 30));
    EXPECT_EQ(TglobalPrefs::Instance().ButtonColor(), QColor(10, 20, 30));
    // Each control takes both colour sets in one update: one rebuild of its bitmap.
    const int before = w.Play->ProcessCount();
    file.ApplySkinColours(QColor(1, 1, 1), QColor(2, 2, 2));
    EXPECT_EQ(w.Play->ProcessCount(), before + 1);
    EXPECT_EQ(MarkupStarImage().size(), stars.size());  // the stars tag draws the skin's picture
    EXPECT_EQ(MarkupStarImage().pixel(5, 5), stars.pixel(5, 5));
    // The markup star image is process-wide, so it is reset before the test ends.
    SetMarkupStarImage(DefaultMarkupStarImage());

    const TiniFile ini(saved);
    // Colours are saved as uppercase hex: 10, 20, 30 becomes #0A141E, and 40, 50, 60 becomes
    // #28323C.
    EXPECT_EQ(ini.ReadString("Colors", "ButtonColor"), "#0A141E");
    EXPECT_EQ(ini.ReadString("MainFonts", "TrackTitleSize"), "14");
    EXPECT_EQ(ini.ReadString("MainFonts", "TrackTitleBackground"), "#070809");
    EXPECT_EQ(ini.ReadString("MainFonts", "colorOddRow"), "#28323C");
}

TEST(SkinFile, EveryKindOfControlTakesItsPartOfTheSkin) {
    EveryControl e;
    TskinFile file;
    e.Register(file);
    file.LoadSkin(e.Skin + "/skin.usk");
    // The skin's colours are ButtonColor #102030 and PanelColor #405060, which the checks below
    // spell out as RGB values.
    EXPECT_TRUE(file.Problems.isEmpty()) << file.Problems.join("\n").toStdString();

    const QColor button(0x10, 0x20, 0x30), panel(0x40, 0x50, 0x60);
    struct SkinnedCase {
        TmyCustomSkinControl* control;
        bool usesSkin;
        QSize size;
    };
    const SkinnedCase skinned[] = {
        {e.Play, true, {80, 40}},  {e.Check, true, {50, 30}},  // its section names the picture
        {e.Wide, true, {300, 50}},                             // a stretch button keeps its size
        {e.Multi, true, {40, 25}}, {e.Panel, true, {33, 17}}, {e.Splitter, true, {12, 50}},
        {e.VBar, true, {20, 200}}, {e.HBar, true, {200, 20}},
    };
    for (const auto& c : skinned) {
        const std::string name = c.control->objectName().toStdString();
        EXPECT_EQ(c.control->UsesSkinBitmap(), c.usesSkin) << name;
        EXPECT_EQ(c.control->size(), c.size) << name;
    }
    EXPECT_FALSE(e.Bare->UsesSkinBitmap());
    // The bare button has no picture at all; the narrow multi button's picture holds fewer pixels
    // than its frames.
    EXPECT_FALSE(e.Narrow->UsesSkinBitmap());  // too narrow counts as missing, without a complaint

    EXPECT_FALSE(e.Panel->StretchDraw());
    EXPECT_TRUE(e.Splitter->StretchDraw());
    EXPECT_TRUE(e.VBar->StretchDraw());
    EXPECT_FALSE(e.HBar->StretchDraw());  // no key: the bar's default

    EXPECT_EQ(e.Keys->KeyImage(), file.KeyImage.Image);
    EXPECT_EQ(e.KeyboardWindow.KeyImage(), file.KeyImage.Image);
    EXPECT_EQ(e.Tracks->BackgroundImage().size(), QSize(64, 48));
    EXPECT_TRUE(SamePixels(e.Albums->BackgroundImage().toImage(), Pattern(40, 30, 13)));

    // The colours, set by set.
    for (TmySkinButton* b : {e.Play, e.Check, e.Wide, e.Bare}) {
        EXPECT_EQ(b->ButtonSkinColors().Color1(), button);
        // Of the button set, Color1 takes the button colour and indexes 1 to 3 take the panel
        // colour.
        for (int i = 1; i < 4; ++i) EXPECT_EQ(b->ButtonSkinColors().Color(i), panel) << i;
        EXPECT_EQ(b->OuterSkinColors().Color1(), panel);
        EXPECT_EQ(b->OuterSkinColors().Color2(), button);
    }
    for (TskinColors* inner : {&e.Multi->ButtonSkinColors(), &e.VBar->ButtonSkinColors()}) {
        EXPECT_EQ(inner->Color1(), button);
        // The inner sets of a multi button and a scroll bar take only Color1 from the skin; the
        // rest keep their grey.
        EXPECT_EQ(inner->Color2(), QColor(128, 128, 128));  // the rest of the inner set stays
    }
    // These two-colour sets take the panel colour first and the button colour second, leaving
    // Color3 grey.
    for (TskinColors* two : {&e.Multi->OuterSkinColors(), &e.HBar->OuterSkinColors(), &e.Panel->SkinColors(),
                             &e.Splitter->SkinColors()}) {
        EXPECT_EQ(two->Color1(), panel);
        EXPECT_EQ(two->Color2(), button);
        EXPECT_EQ(two->Color3(), QColor(128, 128, 128));
    }
    for (TmyKeyboard* k : {e.Keys, &e.KeyboardWindow}) {
        EXPECT_EQ(k->Color(), button);
        EXPECT_EQ(k->PanelColor(), panel);
    }
    // The window, a plain frame in it and a plain frame inside the skinned panel all take the
    // panel colour as their background.
    EXPECT_EQ(Background(e.Window.get()), panel);
    EXPECT_EQ(Background(e.Plain), panel);
    EXPECT_EQ(Background(e.InSkinPanel), panel);
    EXPECT_EQ(Background(e.Own), QColor(250, 0, 0));
    EXPECT_EQ(Background(e.InOwn), QColor(250, 0, 0));  // a plain panel in a plain panel takes its colour

    // New colours reach every skinned control in one update: one rebuild each.
    std::vector<int> before;
    // The counts are taken just before the update, so loading the skin earlier does not count.
    for (const auto& c : skinned) before.push_back(c.control->ProcessCount());
    file.ApplySkinColours(QColor(1, 2, 3), QColor(4, 5, 6));
    for (size_t i = 0; i < std::size(skinned); ++i)
        EXPECT_EQ(skinned[i].control->ProcessCount(), before[i] + 1)
            << skinned[i].control->objectName().toStdString();
}

TEST(SkinFile, SavedSkinKeepsItsExactBytes) {
    EveryControl e;
    TskinFile file;
    e.Register(file);
    file.LoadSkin(e.Skin + "/skin.usk");
    ASSERT_TRUE(file.Problems.isEmpty()) << file.Problems.join("\n").toStdString();
    // The font container is registered after the load and still appears in the saved file.
    TfontContainer fonts("MainFonts", "Main window");
    fonts.AddFont("Track Title", QFont("DejaVu Sans", 14), QColor(1, 2, 3));
    fonts.AddColor("Odd Row", QColor(40, 50, 60));
    file.RegisterFontContainer(&fonts);
    const QString copy = e.Dir.path() + "/Copy";
    // The expected text shows that every picture is renamed after its section and key, so
    // check.bmp becomes btnCheck_Image.bmp and key.bmp becomes KeyboardKey_Image.bmp, and that a
    // [Settings] section is written although the source file had none.
    file.SaveSkin(copy + "/skin.usk", true);

    // The whole file byte for byte, the order of its sections and keys included.
    EXPECT_EQ(vjtest::ReadFile(copy + "/skin.usk").toStdString(), R"([Info]
Title=Every

[Colors]
ButtonColor=#102030
PanelColor=#405060

[Settings]
MenuSize=60
UseFontHeightForItemHeight=1
CustomItemHeight=40
FontShadows=0

[FormatStrings]
Queue=%a - %t

[MainFonts]
TrackTitleColor=#010203
TrackTitleSize=14
TrackTitleName=DejaVu Sans
TrackTitleBold=0
TrackTitleItalic=0
colorOddRow=#28323C

[Keyboard]
KeyImage=KeyboardKey_Image.bmp

[CoverFrame]
CoverFrameBitmap=CoverFrame_Image.bmp

[SmallStars]
Image=SmallStars_Image.bmp

[btnPlay]
Image=btnPlay_Image.bmp

[btnCheck]
Image=btnCheck_Image.bmp

[btnWide]
Image=btnWide_Image.bmp

[mbTransport]
Image=mbTransport_Image.bmp

[pnlTop]
Image=pnlTop_Image.bmp
StretchDraw=0

[splMain]
Image=splMain_Image.bmp
StretchDraw=1

[sbList]
Image=sbList_Image.bmp
StretchDraw=1

[lstTracks]
BackImage=lstTracks_BackImage.jpg

[sbVolume]
Image=sbVolume_Image.bmp
StretchDraw=0

[lstAlbums]
BackImage=lstAlbums_BackImage.bmp

[Icon0]
Filename=icons0_image.bmp
TransparentColor=#FF00FF
)");
    // The list box's JPEG is written as it was read.
    EXPECT_EQ(vjtest::ReadFile(copy + "/lstTracks_BackImage.jpg"), e.BackJpeg);
    // The bitmaps are listed in name order and each is paired with the SHA-1 of its bytes, so any
    // change to a single pixel or to the file header changes the expected text.
    QStringList bitmaps;
    for (const QString& name : QDir(copy).entryList({"*.bmp"}, QDir::Files, QDir::Name))
        bitmaps << name + " " +
                       QCryptographicHash::hash(vjtest::ReadFile(copy + "/" + name), QCryptographicHash::Sha1)
                           .toHex();
    // 24-bit bitmaps of the pictures as they were read, each written once under its own name.
    EXPECT_EQ(bitmaps.join("\n").toStdString(),
              R"(CoverFrame_Image.bmp c798ef13e3276fc4910b05b1b33f95b51114451e
KeyboardKey_Image.bmp 5f8c520640e168a0e26ba4f5b51c6f928e654be7
SmallStars_Image.bmp 96dfae30e2a229eccfe2ad70de4b5f5796e6d836
btnCheck_Image.bmp 8b0ba285fb6c39d6dc13966143b2d5ef3253bcef
btnPlay_Image.bmp f192f2fa69721caf7885617203356b9717a413a9
btnWide_Image.bmp fc74feead019525106ded81fb8cddd43e98abeec
icons0_image.bmp cbbf9ab6b44dce5b63e0df599c9e46663a52e2af
lstAlbums_BackImage.bmp c2ccf66965a206280d088b560c1b34dfc8a2f0d1
mbTransport_Image.bmp 29e44289ff27976fbf6c71eedd52c68c06679def
pnlTop_Image.bmp 929726d7f6525d206bc49f2c892f912ed2a43f01
sbList_Image.bmp 85a74642585f42fd78ea9efa142d5784a7016f31
sbVolume_Image.bmp 901dd5bcec4d3084e1ffd830aca4d471b456c982
splMain_Image.bmp 5e32e3e4e3a2a3a95c005f6de286378b68a5d15f)");
}

TEST(SkinFile, ExportRefusesNamesThatAreNotPlainFileNames) {
    QTemporaryDir dir;
    TskinFile file;
    file.SetSkinsFolder(dir.path() + "/Skins");
    // Empty and blank names, dot names, path separators of either kind, a drive colon and wildcard
    // characters are all expected to throw with InvalidSkinNameText.
    for (const char* name : {"", " ", ".", "..", "a/b", "../Evil", "a\\b", "a:b", "what?", "x*y"}) {
        try {
            file.ExportSkin(QString::fromUtf8(name));
            ADD_FAILURE() << "accepted \"" << name << "\"";
        } catch (const EvjError& e) {
            EXPECT_EQ(e.Message(), InvalidSkinNameText) << name;
        }
    }
    // No refused name may create anything, not even the skins folder itself, and "../Evil" must
    // not escape to a sibling folder.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/Skins"));  // nothing was created
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/Evil"));
    // A name with a space and a digit is accepted, and the returned skin file exists on disk.
    EXPECT_TRUE(QFileInfo::exists(file.ExportSkin("Night Club 2")));
}

TEST(SkinFile, BadSkinFallsBackPerControlAndSaysWhatWasWrong) {
    QTemporaryDir dir;
    const QString skin = dir.path() + "/Bad";
    // Files placed next to the skin folder stand outside it; the skin below tries to reach them.
    vjtest::WriteFile(dir.path() + "/secret.bmp", "outside");
    SaveImage(dir.path() + "/outside.bmp", Pattern(240, 40, 20));
    SaveImage(skin + "/good.bmp", Pattern(240, 40, 21));
    // The section-less check button finds this file by its default name although the letters
    // differ in case.
    SaveImage(skin + "/BTNCHECK_IMAGE.BMP", Pattern(250, 30, 22));  // found whatever its letter case
    // 241 pixels do not divide into three frames, so this picture is expected to be refused for
    // btnOdd.
    SaveImage(skin + "/odd.bmp", Pattern(241, 40, 23));
    // The test expects a 9000 by 2 picture to be refused for the volume bar and reported under
    // sbVolume.
    SaveImage(skin + "/huge.png", QImage(9000, 2, QImage::Format_RGB32));
    vjtest::WriteFile(skin + "/broken.bmp", "BM this is not a bitmap");
    // Expected outcomes: the stray line and the unknown section are ignored, a bad ButtonColor
    // leaves the default, a PanelColor without '#' still reads as hex 102030, and paths leaving
    // the folder, an absolute path, a missing file and a broken bitmap each fall back and are
    // reported.
    vjtest::WriteFile(skin + "/skin.usk",
                      "this line means nothing\n"
                      "[Unknown Section]\nfoo=bar\n"
                      "[Colors]\nButtonColor=not a colour\nPanelColor=102030\n"
                      "[btnPlay]\nImage=../outside.bmp\n"
                      "[btnWide]\nImage=good.bmp\n"
                      "[sbList]\nImage=broken.bmp\n"
                      "[sbVolume]\nImage=huge.png\n"
                      "[Keyboard]\nKeyImage=/etc/passwd\n"
                      "[NoCover]\nNoCoverImage=missing.jpg\n"
                      "[CoverFrame]\nCoverFrameBitmap=link.bmp\n");
    // A link inside the folder that points out of it is refused as well.
    ASSERT_TRUE(QFile::link(dir.path() + "/outside.bmp", skin + "/link.bmp"));
    SkinnedWindow w;
    // A control whose frames do not divide its bitmap.
    auto* odd = w.Add<TmySkinButton>("btnOdd");
    // The btnOdd section is added by rewriting the skin file before LoadSkin runs, since the
    // control did not exist when the file was first written.
    TiniFile extra(skin + "/skin.usk");
    extra.WriteString("btnOdd", "Image", "odd.bmp");
    extra.UpdateFile();

    TskinFile file;
    file.SetSkinsFolder(dir.path());
    file.RegisterWindow(w.Window.get());
    file.LoadSkin(skin + "/skin.usk");

    // Each bad entry leaves only its own control on the default picture, while good entries such
    // as btnWide still load.
    EXPECT_FALSE(w.Play->UsesSkinBitmap());
    EXPECT_TRUE(w.Wide->UsesSkinBitmap());  // the rest of the skin still applies
    EXPECT_TRUE(w.Check->UsesSkinBitmap());
    EXPECT_FALSE(w.VBar->UsesSkinBitmap());
    EXPECT_FALSE(w.HBar->UsesSkinBitmap());
    EXPECT_FALSE(odd->UsesSkinBitmap());
    EXPECT_TRUE(file.KeyImage.IsNull());
    EXPECT_TRUE(file.CoverFrameBitmap.IsNull());
    // An unreadable colour keeps the default of 240, 240, 240 rather than turning black.
    EXPECT_EQ(file.ButtonColor, QColor(240, 240, 240));  // the default, not black
    EXPECT_EQ(file.PanelColor, QColor(0x10, 0x20, 0x30));

    const QString report = file.Problems.join("\n");
    for (const char* what :
         {"btnPlay", "sbList", "sbVolume", "btnOdd", "Keyboard", "NoCover", "CoverFrame", "ButtonColor"})
        EXPECT_TRUE(report.contains(what)) << what << " missing from:\n" << report.toStdString();
    EXPECT_FALSE(report.contains("btnWide")) << report.toStdString();
    // The refused path for btnPlay is reported once, not once per check it failed.
    EXPECT_EQ(file.Problems.filter("btnPlay").size(), 1) << report.toStdString();
}

TEST(SkinFile, MissingSkinFileSelectsTheDefault) {
    QTemporaryDir dir;
    SaveImage(dir.path() + "/Default/btnPlay_image.bmp", Pattern(90, 30, 30));
    vjtest::WriteFile(dir.path() + "/Default/skin.usk", "[Colors]\nButtonColor=#FF0000\n");
    SkinnedWindow w;
    TskinFile file;
    file.SetSkinsFolder(dir.path());
    file.RegisterWindow(w.Window.get());
    // The settings file lives only in memory and points at a skin folder that does not exist.
    TiniFile settings;
    settings.WriteString("Skins", "SkinFile", dir.path() + "/Gone/skin.usk");
    file.LoadFromSettings(settings);
    // The missing skin is replaced by the Default skin in the same skins folder, whose colour and
    // picture then apply.
    EXPECT_EQ(file.SkinFile(), dir.path() + "/Default/skin.usk");
    EXPECT_EQ(file.ButtonColor, QColor(255, 0, 0));
    // The Default picture is 90 wide with three frames, so the play button becomes 30 wide.
    EXPECT_EQ(w.Play->width(), 30);
}

TEST(FontContainer, ReadsItsSectionAndKeepsWhatDoesNotParse) {
    TfontContainer fonts("ListFonts", "Lists");
    fonts.AddFont("Row 1", QFont("DejaVu Sans", 10), Qt::white);
    TiniFile ini;
    // Of the four keys for "Row 1", the colour "zz" and the size -4 do not parse and keep their
    // values, while the name and the bold flag apply.
    ini.LoadFromText("[ListFonts]\nRow1Color=zz\nRow1Size=-4\nRow1Name=Liberation Sans\nRow1Bold=1\n");
    QStringList problems;
    int changes = 0;
    // The handler counts change notifications; one is expected for the whole load, not one per
    // key.
    fonts.OnChange.Add(&fonts, [&](TObject*) { ++changes; });
    fonts.LoadFromIni(ini, &problems);
    EXPECT_EQ(fonts.Items[0].FontColor, QColor(Qt::white));
    EXPECT_EQ(fonts.Items[0].font.pointSize(), 10);
    EXPECT_EQ(fonts.Items[0].font.family(), "Liberation Sans");
    EXPECT_TRUE(fonts.Items[0].font.bold());
    // One problem each for the colour and the size.
    EXPECT_EQ(problems.size(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fonts.HTMLTag(0), "<font name=\"Liberation Sans\" color=#FFFFFF size=10><b></i></u>");
    // Index 1 is past the single item, and an empty tag is expected there.
    EXPECT_EQ(fonts.HTMLTag(1), "");
}
