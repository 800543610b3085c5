/*
 * Checks TcoverArtView and TcoverImageCache. The view groups a read-only jukebox list into album
 * tiles sorted by artist, then title, with compilations and then playlists after them. It applies
 * search text only once a debounce timer fires, splits tiles into pages by a cover matrix, and
 * fills tile captions from a format. The fixture gives the view a fake timer it fires by hand. The
 * cache decodes images on a thread pool, answers on the UI thread, refuses huge or broken files
 * and keeps only its most recent results.
 */
#include "core/cover_art_view.h"
#include "core/cover_image_cache.h"

#include "common/my_string_list.h"
#include "jukebox/jukebox_list.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Runs the pending action only when the test says the time has come.
class TfakeTimer : public IdebounceTimer {
public:
    // Holds the latest pending action; each Start replaces it, so Fire runs only the last search
    // typed.
    std::function<void()> Action;
    int Starts = 0;
    void Start(int ms, std::function<void()> action) override {
        // Every debounce in these tests asks for 250 ms.
        EXPECT_EQ(ms, 250);
        Action = std::move(action);
        ++Starts;
    }
    void Stop() override { Action = nullptr; }
    void Fire() {
        // The action is moved out and cleared before it runs, so an action that starts the timer
        // again keeps its new pending action.
        auto a = std::move(Action);
        Action = nullptr;
        if (a) a();
    }
};

class CoverViewFixture : public ::testing::Test {
public:
    TcustomJukeboxList List;
    // The view owns the timer through its unique_ptr; the raw pointer stays for the tests, and
    // Timer is declared before View so it exists when View is built.
    TfakeTimer* Timer = new TfakeTimer;
    TcoverArtView View{std::unique_ptr<IdebounceTimer>(Timer)};

    void SetUp() override {
        List.ReadOnly = true;
        int n = 0;
        // Each track gets a file under its album's folder and title T<n>, with n counting across
        // every album from 1 to 10.
        auto add = [&](const char* artist, const char* album, int tracks) {
            for (int i = 0; i < tracks; ++i) {
                ++n;
                auto t = vjtest::Track(QStringLiteral("/m/%1/%2.mp3").arg(QString::fromUtf8(album)).arg(n),
                                       QString::fromUtf8(artist), QStringLiteral("T%1").arg(n));
                t->SetAlbum(QString::fromUtf8(album));
                Tracks.push_back(t);
            }
        };
        add("beck", "Odelay", 2);
        add("Air", "Talkie Walkie", 2);
        add("Air", "Moon Safari", 3);
        add("Aimee", "Single", 1);
        add("Zed", "Hits", 1);
        // Hits now has two artists, so it becomes a single compilation tile.
        add("Yann", "Hits", 1);  // with Zed: a compilation
        List.GlobalList().BeginUpdate();
        for (const auto& t : Tracks) List.GlobalList().Add(t);
        List.GlobalList().EndUpdate();
        auto playlist = std::make_shared<TaudioTagList>();
        playlist->SetTitle(QStringLiteral("Party"));
        List.Playlists().AddList(playlist);
        View.SetStoredKind(vsCoverArt);
        View.SetSearchSource(&List);
    }
    // Renders each tile as "Artist/Title" so a whole list can be compared at once.
    QStringList Tiles() const {
        QStringList out;
        for (const auto& t : View.Items()) out << t.Artist + "/" + t.Title;
        return out;
    }
    std::vector<TaudioTagPtr> Tracks;
};

TEST(TcoverArtView, StoredKindIsKeptButDatabaseStylesShowTheTree) {
    // Each row holds the stored value, the expected Kind and the expected StoredKind: 3 and 4 are
    // stored but show as 0, while 9 and -1 fall back to 0 for both.
    const int cases[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 0, 3}, {4, 0, 4}, {9, 0, 0}, {-1, 0, 0}};
    TcoverArtView view(nullptr);
    for (const auto& c : cases) {
        view.SetStoredKind(c[0]);
        EXPECT_EQ(view.Kind(), c[1]) << c[0];
        EXPECT_EQ(view.StoredKind(), c[2]) << c[0];
    }
    EXPECT_EQ(TcoverArtView::AvailableStyles().size(), 3u);
    // At the ends tested, 0 maps to 1 and 250 maps to 100.
    EXPECT_EQ(TcoverArtView::ImagePercentage(0), 1);
    EXPECT_EQ(TcoverArtView::ImagePercentage(250), 100);
}

TEST_F(CoverViewFixture, AlbumsByArtistThenTitleCompilationsLastThenPlaylists) {
    View.BuildCoverArtItems(List);
    EXPECT_EQ(Tiles(), (QStringList{"Aimee/Single", "Air/Moon Safari", "Air/Talkie Walkie", "beck/Odelay",
                                    "[Compilations]/Hits", "[Playlist]/Party"}));
    // With a minimum of 1, the one-track album Aimee/Single drops out while two-track albums, the
    // compilation and the playlist stay.
    View.MinTracksInAlbum = 1;
    View.BuildCoverArtItems(List);
    EXPECT_EQ(Tiles(), (QStringList{"Air/Moon Safari", "Air/Talkie Walkie", "beck/Odelay",
                                    "[Compilations]/Hits", "[Playlist]/Party"}));
}

TEST_F(CoverViewFixture, SearchTakesEffectOnceTheTypingPauses) {
    View.BuildCoverArtItems(List);
    int changes = 0;
    View.OnItemsChanged = [&] { ++changes; };
    View.SetSearchText(QStringLiteral("A"));
    View.SetSearchText(QStringLiteral("aiR"));
    // Each keystroke restarts the timer, and nothing changes until it fires.
    EXPECT_EQ(Timer->Starts, 2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(View.Items().size(), 6u);
    Timer->Fire();
    EXPECT_EQ(changes, 1);
    // Only artist groups starting with the text; no playlists while searching.
    EXPECT_EQ(Tiles(), (QStringList{"Air/Moon Safari", "Air/Talkie Walkie"}));
    // Clearing the search waits for the timer too; after it fires all 6 tiles return.
    View.SetSearchText(QString());
    Timer->Fire();
    EXPECT_EQ(View.Items().size(), 6u);
}

TEST_F(CoverViewFixture, PagesHoldOneGridAndLettersJumpToTheirPage) {
    View.SetCoverMatrix(0, 100000);  // held to 1 x 16
    EXPECT_EQ(View.PageSize(), TcoverArtView::kMaxMatrix);
    // A 2 by 1 matrix holds 2 tiles a page, so 6 tiles make 3 pages.
    View.SetCoverMatrix(2, 1);
    View.BuildCoverArtItems(List);
    EXPECT_EQ(View.PageCount(), 3);
    // Paging down stops at the last page, 2, which holds the last 2 tiles.
    View.PageDown();
    View.PageDown();
    View.PageDown();
    EXPECT_EQ(View.Page(), 2);
    EXPECT_EQ(View.CountOnPage(), 2);
    // beck is at index 3, and 3 / 2 gives page 1; a letter with no tile leaves the page unchanged.
    EXPECT_TRUE(View.JumpToLetter(U'b'));
    EXPECT_EQ(View.Page(), 1);  // beck is the 4th item
    EXPECT_FALSE(View.JumpToLetter(U'q'));
    EXPECT_EQ(View.Page(), 1);
    // Paging up stops at page 0.
    View.PageUp();
    View.PageUp();
    EXPECT_EQ(View.Page(), 0);
}

TEST_F(CoverViewFixture, TileCaptionsFillTheCoverArtFormat) {
    const TcoverTile album{nullptr, QStringLiteral("AC<DC"), QStringLiteral("High %1 Voltage"), false, false};
    const TcoverTile playlist{nullptr, QString(), QStringLiteral("Party"), true, false};
    // "<" in the artist becomes "<lt>", "%1" inside the title is not expanded again, and %c yields
    // CRLF; a playlist tile yields "[Playlist]", a CRLF and its title.
    EXPECT_EQ(View.TileCaption(album, QStringLiteral("%1%c%2")),
              QStringLiteral("AC<lt>DC\r\nHigh %1 Voltage"));
    EXPECT_EQ(View.TileCaption(playlist, QStringLiteral("%1%C%3")), QStringLiteral("[Playlist]\r\nParty"));
    View.SetStoredKind(vsArtistsAndCoverArt);
    // In the artists-and-cover-art kind the caption drops the artist line.
    EXPECT_EQ(View.TileCaption(album, QStringLiteral("%1%c%2")), QStringLiteral("High %1 Voltage"));
}

TEST(TcoverImageCache, DecodesOffTheUiThreadAndRefusesHugeOrBrokenFiles) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("cover.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(good));
    const QString corrupt = dir.filePath(QStringLiteral("corrupt.jpg"));
    vjtest::WriteFile(corrupt, QByteArray("\xFF\xD8\xFF\xE0 not really a picture"));
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    // A bitmap header claiming 50000 by 50000 pixels.
    vjtest::WriteFile(huge, vjtest::BmpHeader(50000, 50000));

    // Decode refuses both files directly, without the cache.
    EXPECT_TRUE(TcoverImageCache::Decode(huge, QSize(100, 100)).isNull());
    EXPECT_TRUE(TcoverImageCache::Decode(corrupt, QSize(100, 100)).isNull());

    // The cache holds two results.
    TcoverImageCache cache(2);
    QHash<QString, QImage> got;
    bool onUiThread = true;
    // One at a time, so the cache's age order is the request order whatever the pool's timing.
    for (const QString& file : {good, corrupt, huge}) {
        // Request returns false when nothing is cached and a decode is queued; the callback notes
        // whether it ran on the application's main thread.
        EXPECT_FALSE(cache.Request(file, QSize(100, 100), [&, file](const QImage& image) {
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            got.insert(file, image);
        }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.contains(file); }, 10000));
    }
    EXPECT_TRUE(onUiThread);
    // 400 by 300 scaled to fit 100 by 100 with its shape kept gives 100 by 75.
    EXPECT_EQ(got[good].size(), QSize(100, 75));
    EXPECT_TRUE(got[corrupt].isNull());
    EXPECT_TRUE(got[huge].isNull());

    // The two most recent stay cached; the oldest is decoded again.
    EXPECT_TRUE(cache.Request(huge, QSize(100, 100), nullptr));
    EXPECT_FALSE(cache.Request(good, QSize(100, 100), nullptr));

    // A result that arrives after Clear is dropped.
    bool late = false;
    // The decode is queued, then Clear runs; even after the pool finishes and events are
    // processed, the callback is never called.
    cache.Request(dir.filePath(QStringLiteral("cover.png")), QSize(50, 50),
                  [&](const QImage&) { late = true; });
    cache.Clear();
    QTest::qWait(0);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(late);
}

}  // namespace
