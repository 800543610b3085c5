// The cover grid in the real main window, on a library made at test time: the view styles, taps
// and double taps on tiles, paging and the letter jump, and covers that cannot be shown.
#include "core/ui/cover_grid_panel.h"
#include "core/ui/frm_main.h"
#include "core/ui/touch_layout.h"
#include "skin/keyboard.h"
#include "skin/my_skin_button.h"
#include "skin/touch_tree_view.h"

#include "common/ini_file.h"
#include "common/paths.h"
#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "support/media_fixtures.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"
#include "synthetic_tracks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 80 tracks: 4 artists of 2 albums of 10 tracks.
class CoverGrid : public ::testing::Test {
protected:
    void SetUp() override {
        vjtest::ForceTestSinks();
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(Root() + QStringLiteral("Data"));
        TaudioTagList library;
        for (const auto& tag : benchdata::ScanOrderTracks(kTracks, 11, Music())) {
            vjtest::MakeWav(tag->Filename(), 0.2);
            library.Add(tag);
        }
        ASSERT_TRUE(library.SaveToFile(Root() + QStringLiteral("Data/jukebox.dat")));
    }
    QString Root() const { return FDir.path() + QStringLiteral("/prog/"); }
    QString Music() const { return FDir.path() + QStringLiteral("/music/"); }
    // The first of two equal keys counts, so AutoPlay is a flag here, not a line in prefs.
    void WriteSettings(const QByteArray& view, const QByteArray& prefs = {}, bool autoPlay = false) {
        vjtest::WriteFile(Root() + QStringLiteral("Settings/settings.ini"),
                          "[Jukebox]\nCSVChar=,\nAudioFolders=" + Music().toUtf8() +
                              "\n[Geometry]\nFullScreen=0\nWidth=1024\nHeight=768\n[Preferences]\nAutoPlay=" +
                              (autoPlay ? "1" : "0") + "\n" + prefs + "[View]\n" + view);
    }
    std::unique_ptr<TfrmMain> Start() {
        const TcommandLine cl;
        auto frm = std::make_unique<TfrmMain>(cl, TjukeboxFolders(cl, Tregistry(QString(), QString()), Root(),
                                                                  FDir.path() + QStringLiteral("/home")));
        EXPECT_TRUE(frm->FormCreate());
        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        hooks.ReadyWaitTurns = 100;
        RunStartupPhases(*frm, FDialogs.Dialogs, hooks);
        frm->resize(1024, 768);
        QCoreApplication::processEvents();
        return frm;
    }
    static void Tap(QWidget* w, const QPoint& at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    // As the window system delivers one: press, release, then the second press as a double click,
    // and its release.
    static void DoubleTap(QWidget* w, const QPoint& at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
    static void Swipe(QWidget* w, const QPoint& from, const QPoint& to) {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }
    static constexpr int kTracks = 80;
    QTemporaryDir FDir;
    TscopedDialogs FDialogs;
};

TEST_F(CoverGrid, TheStyleChooserSwitchesTreeCoversAndArtistCoversAndTheStyleIsSaved) {
    WriteSettings("Kind=0\n");
    auto frm = Start();
    TtouchLayout& layout = *frm->Layout();
    TcoverGridPanel& grid = *layout.CoverGrid();
    auto* button = frm->findChild<TmySkinButton*>(QStringLiteral("ViewStyleButton"));
    ASSERT_TRUE(button);
    auto checked = [&](const char* name) {
        auto* action = frm->findChild<QAction*>(QString::fromLatin1(name));
        return action && action->isChecked();
    };
    EXPECT_TRUE(layout.Tree()->isVisible());
    EXPECT_FALSE(grid.isVisible());
    EXPECT_TRUE(checked("actnViewJukeboxList"));

    // The button opens the chooser with the shown styles and the current one preselected; a
    // cancel changes nothing.
    FDialogs.Dialogs.ChoiceAnswer = QStringLiteral("<cancel>");
    Tap(button, button->rect().center());
    ASSERT_EQ(FDialogs.Dialogs.Choices.size(), 1u);
    EXPECT_EQ(FDialogs.Dialogs.Choices[0].CaptionLine, QStringLiteral("Choose a View Style..."));
    EXPECT_EQ(FDialogs.Dialogs.Choices[0].Items,
              (QStringList{"Jukebox List View", "Cover Art View", "Artists and Cover Art View"}));
    EXPECT_EQ(FDialogs.Dialogs.Choices[0].Preselected, 0);
    EXPECT_TRUE(layout.Tree()->isVisible());

    FDialogs.Dialogs.ChoiceAnswer = QStringLiteral("Cover Art View");
    Tap(button, button->rect().center());
    EXPECT_FALSE(layout.Tree()->isVisible());
    ASSERT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.View().Items().size(), 8u);  // every album; no playlists in this library
    EXPECT_TRUE(checked("actnViewCoverArt"));
    EXPECT_FALSE(checked("actnViewJukeboxList"));

    FDialogs.Dialogs.ChoiceAnswer = QStringLiteral("Artists and Cover Art View");
    Tap(button, button->rect().center());
    EXPECT_EQ(FDialogs.Dialogs.Choices.back().Preselected, 1);
    EXPECT_TRUE(layout.Tree()->isVisible());
    EXPECT_FALSE(grid.isVisible());
    TcoverGridPanel& artist = *layout.ArtistCovers();
    ASSERT_TRUE(artist.isVisible());
    EXPECT_TRUE(checked("actnViewArtistsCovers"));
    // An artist chosen in the tree shows its two albums.
    TmyNode* letter = nullptr;
    for (int i = 0; i < layout.Tree()->Items().Count() && !letter; ++i)
        if (layout.Tree()->Items().Items(i)->HasChildren()) letter = layout.Tree()->Items().Items(i);
    ASSERT_TRUE(letter);
    layout.Tree()->SelectNode(letter, true);
    TmyNode* artistNode = letter->Children().Items(0);
    layout.Tree()->SelectNode(artistNode, true);
    ASSERT_EQ(artist.View().Items().size(), 2u);
    EXPECT_EQ(artist.View().Items()[0].Artist, dynamic_cast<TaudioTagList*>(artistNode->Data())->Title());

    frm->CloseForTermination();
    EXPECT_EQ(TiniFile(Root() + QStringLiteral("Settings/settings.ini"))
                  .ReadInteger(QStringLiteral("View"), QStringLiteral("Kind"), -1),
              2);
}

// A stored style the window cannot show yet (the database views) opens the tree and is kept.
TEST_F(CoverGrid, AStoredDatabaseStyleOpensTheTreeAndStaysStored) {
    WriteSettings("Kind=3\n");
    auto frm = Start();
    EXPECT_TRUE(frm->Layout()->Tree()->isVisible());
    EXPECT_FALSE(frm->Layout()->CoverGrid()->isVisible());
    // The chooser offers the shown tree; leaving it keeps the stored style.
    FDialogs.Dialogs.ChoiceAnswer = QStringLiteral("<cancel>");
    frm->Layout()->ChooseViewStyle();
    ASSERT_EQ(FDialogs.Dialogs.Choices.size(), 1u);
    EXPECT_EQ(FDialogs.Dialogs.Choices[0].Preselected, 0);
    frm->CloseForTermination();
    EXPECT_EQ(TiniFile(Root() + QStringLiteral("Settings/settings.ini"))
                  .ReadInteger(QStringLiteral("View"), QStringLiteral("Kind"), -1),
              3);
}

// A tap fills the track list with the tile's album; a double tap queues it through "&Add All",
// so the queue's rules and credits apply.
TEST_F(CoverGrid, ATapFillsTheTrackListAndADoubleTapQueuesTheAlbum) {
    WriteSettings("Kind=1\n");
    auto frm = Start();
    TtouchLayout& layout = *frm->Layout();
    TcoverGridPanel& grid = *layout.CoverGrid();
    ASSERT_EQ(grid.View().Items().size(), 8u);
    const TcoverTile first = grid.View().Items()[0];
    Tap(&grid, grid.TileRect(0).center());
    EXPECT_EQ(layout.ShownTracks().List, first.List);
    EXPECT_EQ(layout.TrackList()->Items().Count(), first.List->Count());
    TaudioTagList& queue = frm->Core().JukeboxList().Jukebox().Queue();
    EXPECT_EQ(queue.Count(), 0);  // a single tap queues nothing

    const TcoverTile second = grid.View().Items()[1];
    DoubleTap(&grid, grid.TileRect(1).center());
    EXPECT_EQ(layout.ShownTracks().List, second.List);
    ASSERT_EQ(queue.Count(), second.List->Count());
    for (int i = 0; i < queue.Count(); ++i) EXPECT_EQ(queue.Items(i)->Album(), second.Title);
    frm->CloseForTermination();
}

TEST_F(CoverGrid, PagesTurnBySwipeWheelButtonsAndTheLetterJump) {
    WriteSettings("Kind=1\nCoverArtMatrixHorizontal=2\nCoverArtMatrixVertical=1\n");
    auto frm = Start();
    TcoverGridPanel& grid = *frm->Layout()->CoverGrid();
    ASSERT_EQ(grid.View().PageCount(), 4);
    EXPECT_EQ(grid.PageText(), QStringLiteral("Page 1 of 4"));
    auto* down = grid.findChild<TmySkinButton*>(QStringLiteral("CoverGridPageDown"));
    auto* up = grid.findChild<TmySkinButton*>(QStringLiteral("CoverGridPageUp"));
    ASSERT_TRUE(down && up);
    EXPECT_FALSE(up->isEnabled());

    Tap(down, down->rect().center());
    EXPECT_EQ(grid.View().Page(), 1);
    const QPoint mid = grid.TileRect(0).center();
    Swipe(&grid, mid, mid - QPoint(120, 0));  // towards the left: forward
    EXPECT_EQ(grid.View().Page(), 2);
    Swipe(&grid, mid, mid + QPoint(0, 120));  // downwards: back
    EXPECT_EQ(grid.View().Page(), 1);
    EXPECT_EQ(frm->Core().JukeboxList().Jukebox().Queue().Count(), 0);  // swipes are no taps
    QWheelEvent wheel(QPointF(mid), grid.mapToGlobal(QPointF(mid)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&grid, &wheel);
    EXPECT_EQ(grid.View().Page(), 2);
    Tap(down, down->rect().center());
    Tap(down, down->rect().center());  // past the last page: stays
    EXPECT_EQ(grid.View().Page(), 3);
    EXPECT_FALSE(down->isEnabled());

    // A letter jumps to the page of the first album of an artist with that letter.
    const auto& items = grid.View().Items();
    const QChar firstLetter = items.front().Artist.front();
    int target = -1;
    for (size_t i = 0; i < items.size() && target < 0; ++i)
        if (items[i].Artist.front() != firstLetter) target = static_cast<int>(i);
    ASSERT_GT(target, 0);
    QTest::keyClick(&grid, items[size_t(target)].Artist.front().toLower().toLatin1());
    EXPECT_EQ(grid.View().Page(), target / 2);
    QTest::keyClick(&grid, firstLetter.toLatin1());
    EXPECT_EQ(grid.View().Page(), 0);
    frm->CloseForTermination();
}

// The grid's search box keeps the albums of artists whose name starts with the typed text, once
// the typing pauses; closing it brings every album back. Only the grid of all albums has it.
TEST_F(CoverGrid, TheSearchBoxKeepsTheArtistsStartingWithTheText) {
    WriteSettings("Kind=1\n");
    auto frm = Start();
    TcoverGridPanel& grid = *frm->Layout()->CoverGrid();
    EXPECT_FALSE(frm->Layout()->ArtistCovers()->HasSearch());
    ASSERT_TRUE(grid.HasSearch());
    const std::vector<TcoverTile> all = grid.View().Items();
    ASSERT_EQ(all.size(), 8u);
    const QString artist = all.back().Artist;
    const QString typed = artist.left(2).toUpper();
    std::vector<QString> want;
    for (const TcoverTile& tile : all)
        if (tile.Artist.startsWith(typed, Qt::CaseInsensitive)) want.push_back(tile.Title);
    ASSERT_LT(want.size(), all.size());
    auto shown = [&] {
        std::vector<QString> titles;
        for (const TcoverTile& tile : grid.View().Items()) titles.push_back(tile.Title);
        return titles;
    };

    const int tileHeight = grid.TileRect(0).height();
    const int gridWidth = grid.width();
    Tap(grid.SearchButton(), grid.SearchButton()->rect().center());
    ASSERT_TRUE(grid.SearchOpen());
    EXPECT_LT(grid.TileRect(0).height(), tileHeight);       // the keyboard takes room from the tiles
    EXPECT_FALSE(frm->Layout()->TrackList()->isVisible());  // and the track list its width
    QCoreApplication::processEvents();
    EXPECT_GT(grid.width(), gridWidth);
    TmyKeyboard& keys = *grid.SearchKeyboard();
    for (const QChar c : typed) {
        const TmyKeyboardKey* key = keys.FindKey(c.unicode());
        ASSERT_TRUE(key) << c.toLatin1();
        EXPECT_TRUE(grid.rect().contains(keys.mapTo(&grid, key->Rect.center())));
        Tap(&keys, key->Rect.center());
    }
    EXPECT_EQ(grid.View().Items().size(), all.size());  // not before the typing pause
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.View().Items().size() == want.size(); }, 5000));
    EXPECT_EQ(shown(), want);
    EXPECT_EQ(grid.View().SearchText(), typed);

    // A plugged-in keyboard types into the box instead of jumping: "<" finds nobody.
    QTest::keyClick(&grid, '<');
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.View().Items().empty(); }, 5000));
    EXPECT_EQ(grid.PageText(), QStringLiteral("No Albums"));
    QTest::keyClick(&grid, Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.View().Items().size() == want.size(); }, 5000));

    Tap(grid.SearchButton(), grid.SearchButton()->rect().center());
    EXPECT_FALSE(grid.SearchOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.View().Items().size() == all.size(); }, 5000));
    EXPECT_EQ(grid.TileRect(0).height(), tileHeight);
    EXPECT_TRUE(frm->Layout()->TrackList()->isVisible());
    // Leaving the grid closes the search.
    Tap(grid.SearchButton(), grid.SearchButton()->rect().center());
    frm->SetViewStyle(0);
    EXPECT_FALSE(grid.SearchOpen());
    EXPECT_TRUE(frm->Layout()->TrackList()->isVisible());
    frm->CloseForTermination();
}

// The page strip of a narrow grid with a skin's large button font: buttons as wide as their
// captions, none over another, and a page label that says what fits ("2/4").
TEST_F(CoverGrid, ThePageStripFitsANarrowGridWithLargeCaptions) {
    WriteSettings("Kind=1\nCoverArtMatrixHorizontal=2\nCoverArtMatrixVertical=1\n");
    auto frm = Start();
    TcoverGridPanel& grid = *frm->Layout()->CoverGrid();
    QFont big = grid.Buttons()[0]->font();
    big.setPixelSize(24);
    big.setBold(true);
    for (TmySkinButton* b : grid.Buttons()) b->setFont(big);
    grid.PageDown();
    grid.resize(420, grid.height());
    auto* label = grid.findChild<QLabel*>(QStringLiteral("CoverGridPage"));
    ASSERT_TRUE(label);
    std::vector<QWidget*> parts{label};
    for (TmySkinButton* b : grid.Buttons()) {
        EXPECT_GE(b->width(), QFontMetrics(big).horizontalAdvance(b->Caption()))
            << b->Caption().toStdString();
        parts.push_back(b);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(grid.rect().contains(parts[i]->geometry().translated(parts[i]->parentWidget()->pos())))
            << parts[i]->objectName().toStdString();
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                << parts[i]->objectName().toStdString() << " " << parts[j]->objectName().toStdString();
    }
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_TRUE(label->text() == QStringLiteral("Page 2 of 4") || label->text() == QStringLiteral("2/4"))
        << label->text().toStdString();
    frm->CloseForTermination();
}

// Covers in the albums' folders: a good one, a corrupt one, a 50000 x 50000 one and none. Only the
// good one is drawn; the others end as the placeholder, and the window keeps answering.
TEST_F(CoverGrid, CorruptAndHugeCoversShowThePlaceholderWithoutHanging) {
    WriteSettings("Kind=1\nCoverArtMatrixHorizontal=2\nCoverArtMatrixVertical=2\n");
    auto frm = Start();
    TcoverGridPanel& grid = *frm->Layout()->CoverGrid();
    const auto& items = grid.View().Items();
    ASSERT_GE(items.size(), 4u);
    auto folderOf = [&](int i) {
        return Paths::ExtractFilePath(items[size_t(i)].List->Items(0)->Filename());
    };
    QImage good(300, 300, QImage::Format_RGB32);
    good.fill(Qt::darkCyan);
    ASSERT_TRUE(good.save(folderOf(0) + QStringLiteral("Folder.bmp"), "BMP"));  // lossless
    vjtest::WriteFile(folderOf(1) + QStringLiteral("Folder.jpg"), QByteArray("\xFF\xD8\xFF\xE0 broken"));
    vjtest::WriteFile(folderOf(2) + QStringLiteral("Folder.bmp"), vjtest::BmpHeader(50000, 50000));
    grid.ItemsChanged();  // covers are looked up afresh

    const TcoverGridPanel::TtileState want[] = {TcoverGridPanel::tsCover, TcoverGridPanel::tsNoCover,
                                                TcoverGridPanel::tsNoCover, TcoverGridPanel::tsNoCover};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.TileState(i) != TcoverGridPanel::tsLoading; }, 10000))
            << "tile " << i;
        EXPECT_EQ(grid.TileState(i), want[i]) << "tile " << i;
    }
    // The good cover is drawn in its tile, the placeholder elsewhere.
    const QImage shot = grid.grab().toImage();
    EXPECT_EQ(shot.pixelColor(grid.TileRect(0).center() - QPoint(0, 20)), QColor(Qt::darkCyan));
    EXPECT_NE(shot.pixelColor(grid.TileRect(2).center() - QPoint(0, 20)), QColor(Qt::darkCyan));
    frm->CloseForTermination();
}

}  // namespace

// Not a check: pictures of the window for a person to look at, made only when VJ_SHOTS_DIR names
// a folder: both shipped skins at 1024 x 768 and 1920 x 1080, in the tree, the cover grid and
// the artists with covers, with a track playing. Covers are drawn here.
TEST_F(CoverGrid, PicturesOfTheWindowForReview) {
    const QString shots = qEnvironmentVariable("VJ_SHOTS_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VJ_SHOTS_DIR not set";
    for (const char* skin : {"Default", "Dark"}) {
        const QString folder = Root() + QStringLiteral("Skins/") + QString::fromLatin1(skin);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::remove(folder + QStringLiteral("/skin.usk"));
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(VJ_SHIPPED_SKINS "/") + QString::fromLatin1(skin) + QStringLiteral("/skin.usk"),
            folder + QStringLiteral("/skin.usk")));
    }
    TaudioTagList library;
    ASSERT_TRUE(library.LoadFromFile(Root() + QStringLiteral("Data/jukebox.dat")));
    int n = 0;
    for (int i = 0; i < library.Count(); ++i) {
        const QString file = library.Items(i)->Filename();
        vjtest::MakeWav(file, 30);
        const QString cover = Paths::ExtractFilePath(file) + QStringLiteral("Folder.bmp");
        if (i % 10 != 0 || i % 30 == 20) continue;  // every third album has no cover
        QImage picture(240, 240, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient g(0, 0, 240, 240);
        g.setColorAt(0, QColor::fromHsv((n * 47) % 360, 160, 230));
        g.setColorAt(1, QColor::fromHsv((n * 47 + 120) % 360, 200, 90));
        p.fillRect(picture.rect(), g);
        p.setPen(QColor(255, 255, 255, 200));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 90, QFont::Bold));
        p.drawText(picture.rect(), Qt::AlignCenter, library.Items(i)->Album().left(1));
        p.end();
        ASSERT_TRUE(picture.save(cover, "BMP"));
        ++n;
    }
    for (const char* skin : {"Default", "Dark"}) {
        WriteSettings("Kind=0\n", "[Skins]\nSkinFile=" + Root().toUtf8() + "Skins/" + skin + "/skin.usk\n",
                      true);
        auto frm = Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frm->Core().CurrentTrack() != nullptr; }, 10000));
        TtouchLayout& layout = *frm->Layout();
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            frm->resize(size);
            const QString stem = shots + QStringLiteral("/grid-%1-%2x%3-")
                                             .arg(QString::fromLatin1(skin).toLower())
                                             .arg(size.width())
                                             .arg(size.height());
            auto keep = [&](const char* view) {
                for (TcoverGridPanel* grid : {layout.CoverGrid(), layout.ArtistCovers()})
                    for (int i = 0; i < grid->View().CountOnPage(); ++i)
                        EXPECT_TRUE(QTest::qWaitFor(
                            [&] {
                                return grid->TileState(grid->View().FirstOnPage() + i) !=
                                       TcoverGridPanel::tsLoading;
                            },
                            5000));
                QTest::qWait(100);
                EXPECT_TRUE(frm->grab().save(stem + QString::fromLatin1(view) + QStringLiteral(".png")));
            };
            frm->SetViewStyle(0);
            TmyNode* letter = nullptr;
            for (int i = 0; i < layout.Tree()->Items().Count() && !letter; ++i)
                if (layout.Tree()->Items().Items(i)->HasChildren()) letter = layout.Tree()->Items().Items(i);
            ASSERT_TRUE(letter);
            layout.Tree()->SelectNode(letter, true);
            layout.Tree()->SelectNode(letter->Children().Items(0), true);
            keep("tree");
            frm->SetViewStyle(1);
            QTest::mouseClick(layout.CoverGrid(), Qt::LeftButton, {},
                              layout.CoverGrid()->TileRect(1).center());
            keep("covers");
            // The search box open with a letter typed, after the typing pause.
            TcoverGridPanel& grid = *layout.CoverGrid();
            grid.SetSearchOpen(true);
            grid.TypeSearchKey(grid.View().Items().back().Artist.front().toUpper().unicode());
            EXPECT_TRUE(QTest::qWaitFor([&] { return grid.View().SearchText().size() == 1; }, 5000));
            keep("covers-search");
            grid.SetSearchOpen(false);
            EXPECT_TRUE(QTest::qWaitFor([&] { return grid.View().SearchText().isEmpty(); }, 5000));
            frm->SetViewStyle(2);
            layout.Tree()->SelectNode(letter->Children().Items(0), true);
            keep("artists");
        }
        frm->CloseForTermination();
    }
}
