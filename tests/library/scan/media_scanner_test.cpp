// The media scanner over trees of tagged files made at test time: first scans, masks, events,
// folder caches, incremental rescans, abort, link loops, bad files, merging and removal.
#include "library/scan/media_scanner.h"

#include "common/my_string_list.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/audio_tag_reader.h"
#include "library/scan/library_scan.h"
#include "library/scan/tagger_loader.h"
#include "library/stats/dynamic_tag_info.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace {

class MediaScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        vjtest::LoadShippedReaders(loader);
        for (const char* ext : {"mp3", "ogg", "flac"})
            ASSERT_FALSE(vjtest::TemplateMedia(ext).isEmpty()) << ext;
        root = dir.path() + "/Music";
        list.SetAlbumFromParentFolder(false);
        list.SetArtistFromParentFolder(false);
        list.OnTagFound = [this](TObject*, bool modified, TaudioTag* tag) {
            (modified ? refreshed : added).append(tag->Filename().mid(root.size() + 1));
        };
        list.OnDirProcess = [this](TObject*, const QString& folder) { folders.append(folder); };
    }

    QString Track(const QString& relative, const QString& title, const QString& artist = "Artist") {
        const QString path = root + '/' + relative;
        EXPECT_TRUE(vjtest::CopyTagged(vjtest::TemplateMedia(QFileInfo(path).suffix()), path,
                                       {{"TITLE", title}, {"ARTIST", artist}}));
        vjtest::SetFileTime(path, 1500000000);  // well in the past, so later touches are newer
        return path;
    }
    void MakeTree() {
        Track("Alpha/One.mp3", "One");
        Track("Alpha/Two.ogg", "Two");
        Track("Beta/Deep/Three.flac", "Three");
        Track("Beta/Four.mp3", "Four");
        vjtest::WriteFile(root + "/Beta/notes.txt", "not music");
        Track("Beta/.hidden.mp3", "Hidden");
    }
    QStringList Titles() const {
        QStringList t;
        for (const auto& tag : list) t << tag->Title();
        t.sort();
        return t;
    }
    // File-system clocks tick coarsely: changes made right after a scan can share the cache's
    // time. Dating the caches back makes every later change newer, as it is outside a test.
    void AgeCaches() {
        QDirIterator it(root, {"velmora.ubf"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) vjtest::SetFileTime(it.next(), 1550000000);
    }
    void ClearEvents() { added.clear(), refreshed.clear(), folders.clear(); }

    QTemporaryDir dir;
    QString root;
    TtaggerLoader loader;
    TaudioTagList list;
    QStringList added, refreshed, folders;
};

TEST_F(MediaScannerTest, ScansATreeOnceWithEventsAndSkipsWhatIsNotMusic) {
    MakeTree();
    TmediaScanner scanner(list, &loader);
    scanner.ScanFolders({root}, false, nullptr);
    EXPECT_EQ(Titles(), QStringList({"Four", "One", "Three", "Two"}));
    added.sort();
    EXPECT_EQ(added,
              QStringList({"Alpha/One.mp3", "Alpha/Two.ogg", "Beta/Deep/Three.flac", "Beta/Four.mp3"}));
    EXPECT_EQ(folders.size(), 4);  // Music, Alpha, Beta, Beta/Deep
    EXPECT_EQ(scanner.Counts().Added, 4);
    EXPECT_EQ(scanner.Counts().FilesSeen, 5);  // four tracks and the notes; hidden files are not looked at
    EXPECT_FALSE(list.ScanRunning());
    const auto one =
        std::find_if(list.begin(), list.end(), [](const auto& t) { return t->Title() == "One"; });
    ASSERT_NE(one, list.end());
    EXPECT_EQ((*one)->ModDate(), DateTimeUtil::FromQDateTime(QDateTime::fromSecsSinceEpoch(1500000000)));
    EXPECT_EQ((*one)->Artist(), "Artist");
}

TEST_F(MediaScannerTest, UntaggedFilesTakeTheMaskAndFolderNames) {
    const QString file = root + "/Singer/Best Of/Song - Nobody - 03.mp3";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(QFile::copy(vjtest::TemplateMedia("mp3"), file));
    list.SetAlbumFromParentFolder(true);
    list.SetArtistFromParentFolder(true);
    TmediaScanner scanner(list, &loader);
    ASSERT_NE(scanner.AddFromFile(file), nullptr);
    const auto tag = list.Items(0);
    EXPECT_EQ(tag->Title(), "Song");
    EXPECT_EQ(tag->TrackNo(), 3u);
    EXPECT_EQ(tag->Album(), "Best Of");
    EXPECT_EQ(tag->Artist(), "Singer");
    EXPECT_EQ(scanner.AddFromFile(root + "/Singer/none.mp3"), nullptr);
}

TEST_F(MediaScannerTest, IncrementalRescanAddsRefreshesAndRemovesWithoutDuplicates) {
    for (bool caches : {false, true}) {
        SCOPED_TRACE(caches ? "with folder caches" : "without folder caches");
        QDir(root).removeRecursively();
        list.SetOwnsObjects(true);
        list.Clear();
        list.SetSaveDataFiles(caches);
        MakeTree();
        TmediaScanner scanner(list, &loader);
        scanner.ScanFolders({root}, false, nullptr);
        ASSERT_EQ(list.Count(), 4);
        EXPECT_EQ(QFile::exists(root + "/Alpha/velmora.ubf"), caches);
        AgeCaches();

        // Changed: new tags and a new time. Added: a new file, and one copied in with an old time.
        Track("Alpha/One.mp3", "One (remastered)");
        vjtest::SetFileTime(root + "/Alpha/One.mp3", 1600000000);
        Track("Beta/Five.ogg", "Five");
        vjtest::SetFileTime(root + "/Beta/Five.ogg", QDateTime::currentSecsSinceEpoch());
        Track("Beta/Deep/Old.mp3", "Old");  // keeps its time of 2017
        ASSERT_TRUE(QFile::remove(root + "/Beta/Four.mp3"));

        ClearEvents();
        TaudioTagList found;
        found.SetAlbumFromParentFolder(false);
        found.SetArtistFromParentFolder(false);
        found.SetSaveDataFiles(caches);
        found.OnTagFound = list.OnTagFound;
        const auto index = TlibraryScan::MakeIndex(list);
        const auto at =
            std::find_if(list.begin(), list.end(), [](const auto& t) { return t->Title() == "Two"; });
        ASSERT_NE(at, list.end());
        const auto two = *at;
        const int twoNumber = two->DisplayTrackNo(), twoIndex = two->TrackIndex();
        TmediaScanner search(found, &loader);
        search.ScanFolders({root}, false, index.get());
        TmediaScanner library(list, &loader);
        library.RemoveMissingFiles();
        for (const auto& t : found) list.AddCopy(*t);

        added.sort();
        EXPECT_EQ(added, QStringList({"Beta/Deep/Old.mp3", "Beta/Five.ogg"}));
        EXPECT_EQ(refreshed, QStringList({"Alpha/One.mp3"}));
        EXPECT_EQ(Titles(), QStringList({"Five", "Old", "One (remastered)", "Three", "Two"}));
        EXPECT_EQ(library.Counts().Removed, 1);
        EXPECT_EQ(two->DisplayTrackNo(), twoNumber);  // a known record written to a cache keeps its numbers
        EXPECT_EQ(two->TrackIndex(), twoIndex);

        // Nothing changed: nothing found, nothing refreshed, nothing added twice.
        ClearEvents();
        found.Clear();
        TmediaScanner again(found, &loader);
        again.ScanFolders({root}, false, TlibraryScan::MakeIndex(list).get());
        EXPECT_TRUE(added.isEmpty()) << added.join(',').toStdString();
        EXPECT_TRUE(refreshed.isEmpty()) << refreshed.join(',').toStdString();
        EXPECT_EQ(found.Count(), 0);
        if (caches) {
            EXPECT_EQ(again.Counts().FromCache, 5);
        }
    }
}

TEST_F(MediaScannerTest, UpToDateCacheIsUsedInsteadOfTheReaders) {
    list.SetSaveDataFiles(true);
    const QString one = Track("Alpha/One.mp3", "One");
    Track("Alpha/Two.mp3", "Two");
    TmediaScanner scanner(list, &loader);
    scanner.ScanFolder(root + "/Alpha", false, nullptr);
    ASSERT_EQ(list.Count(), 2);
    int count = -1;
    EXPECT_TRUE(scanner.IsFolderCacheCurrent(root + "/Alpha/velmora.ubf", &count));
    EXPECT_EQ(count, 2);

    // New tags but the old time, in place: the folder and the file look unchanged, so the cache
    // answers and the readers are not asked.
    ASSERT_TRUE(vjtest::WriteTags(one, {{"TITLE", "Changed"}}));
    vjtest::SetFileTime(one, 1500000000);
    list.Clear();
    scanner.ScanFolder(root + "/Alpha", false, nullptr);
    EXPECT_EQ(Titles(), QStringList({"One", "Two"}));
    EXPECT_EQ(scanner.Counts().FromCache, 2);

    // A file copied in with an old time: the folder's own time, and with that set back too, the
    // file count tell the cache is stale.
    const QString cache = root + "/Alpha/velmora.ubf";
    const auto setFolderTime = [&](qint64 seconds) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(root + "/Alpha").constData(), times, 0), 0);
    };
    vjtest::SetFileTime(cache, 1550000000);
    setFolderTime(1550000000);
    ASSERT_TRUE(scanner.IsFolderCacheCurrent(cache));
    Track("Alpha/Three.mp3", "Three");  // dated 2017, older than the cache
    EXPECT_FALSE(scanner.IsFolderCacheCurrent(cache));
    setFolderTime(1550000000);
    int now = 0;
    EXPECT_FALSE(scanner.IsFolderCacheCurrent(cache, &now));
    EXPECT_EQ(now, 3);
    list.Clear();
    scanner.ScanFolder(root + "/Alpha", false, nullptr);
    EXPECT_EQ(list.Count(), 3);
    ASSERT_TRUE(QFile::remove(root + "/Alpha/Three.mp3"));

    // forceRead, or one file newer than the cache, reads the folder again.
    list.Clear();
    scanner.ScanFolder(root + "/Alpha", false, nullptr, true);
    EXPECT_EQ(Titles(), QStringList({"Changed", "Two"}));
    vjtest::SetFileTime(one, QDateTime::currentSecsSinceEpoch() + 60);
    EXPECT_FALSE(scanner.IsFolderCacheCurrent(root + "/Alpha/velmora.ubf"));

    // Without SaveDataFiles no cache is read or written.
    QFile::remove(root + "/Alpha/velmora.ubf");
    list.SetSaveDataFiles(false);
    list.Clear();
    scanner.ScanFolder(root + "/Alpha", false, nullptr);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(QFile::exists(root + "/Alpha/velmora.ubf"));
}

// A library record that a folder cache refreshes is the same track: it keeps its play statistics,
// or exports and reports show no plays until the next relink.
TEST_F(MediaScannerTest, CacheRefreshKeepsTheRecordsStatistics) {
    list.SetOwnsObjects(true);
    list.SetSaveDataFiles(true);
    Track("Alpha/One.mp3", "One");
    TmediaScanner scanner(list, &loader);
    scanner.ScanFolder(root + "/Alpha", false, nullptr);
    ASSERT_EQ(list.Count(), 1);
    const auto known = list.Items(0);
    const TDateTime fileTime = known->ModDate();
    known->SetModDate(fileTime - 1);  // the library saw an older version of the file
    known->SetTitle("Old");
    const auto stats = std::make_shared<TdynamicTagInfo>();
    stats->TimesPlayed = 7;
    known->SetStatistics(stats);

    scanner.ScanFolder(root + "/Alpha", true, TlibraryScan::MakeIndex(list).get());
    ASSERT_EQ(scanner.Counts().FromCache, 1);
    ASSERT_EQ(refreshed, QStringList({"Alpha/One.mp3"}));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(known->Title(), "One");
    EXPECT_EQ(known->ModDate(), fileTime);
    EXPECT_EQ(known->Statistics(), stats);
}

TEST_F(MediaScannerTest, DamagedCacheIsRebuiltWithoutCopiesInTheMusicFolder) {
    list.SetSaveDataFiles(true);
    Track("Alpha/One.mp3", "One");
    Track("Alpha/Two.mp3", "Two");
    TmediaScanner scanner(list, &loader);
    scanner.ScanFolder(root + "/Alpha", false, nullptr);
    const QString cache = root + "/Alpha/velmora.ubf";
    ASSERT_TRUE(scanner.IsFolderCacheCurrent(cache));
    // Cut in place: the cache stays newer than the files and the folder, only its last record
    // is broken.
    ASSERT_TRUE(QFile::resize(cache, QFileInfo(cache).size() - 3));
    EXPECT_FALSE(scanner.IsFolderCacheCurrent(cache));

    list.Clear();
    scanner.ScanFolder(root + "/Alpha", false, nullptr);
    EXPECT_EQ(Titles(), QStringList({"One", "Two"}));
    EXPECT_EQ(scanner.Counts().FromCache, 0);
    EXPECT_EQ(QDir(root + "/Alpha").entryList({"*damaged*"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(scanner.IsFolderCacheCurrent(cache));  // written again whole
}

TEST_F(MediaScannerTest, AbortStopsTheScanAndLeavesNoPartialCache) {
    list.SetSaveDataFiles(true);
    for (int i = 0; i < 6; ++i) Track(QStringLiteral("Alpha/%1.mp3").arg(i), QString::number(i));
    Track("Beta/Late.mp3", "Late");
    list.OnTagFound = [this](TObject*, bool, TaudioTag*) { list.AbortScan(); };
    TmediaScanner scanner(list, &loader);
    scanner.ScanFolders({root}, false, nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(QFile::exists(root + "/Alpha/velmora.ubf"));
    EXPECT_FALSE(list.ScanRunning());
    EXPECT_FALSE(list.ScanAborted());
    list.AbortScan();  // no scan running: nothing to stop
    EXPECT_FALSE(list.ScanAborted());
}

TEST_F(MediaScannerTest, ParallelScanGivesTheSameTracksAndEventsAsOneByOne) {
    for (int i = 0; i < 7; ++i) {
        Track(QStringLiteral("A/%1.mp3").arg(i), QStringLiteral("a%1").arg(i));
        Track(QStringLiteral("A/B/%1.ogg").arg(i), QStringLiteral("b%1").arg(i));
        Track(QStringLiteral("C/%1.flac").arg(i), QStringLiteral("c%1").arg(i));
    }
    vjtest::WriteFile(root + "/A/junk.mp3", "not audio");
    const auto scan = [&](bool parallel) {
        added.clear();
        TaudioTagList out;
        out.SetAlbumFromParentFolder(false);
        out.SetArtistFromParentFolder(false);
        out.OnTagFound = list.OnTagFound;
        TmediaScanner scanner(out, &loader);
        scanner.SetParallel(parallel);
        scanner.ScanFolders({root}, false, nullptr);
        QStringList tracks;
        for (const auto& t : out)
            tracks << t->Filename() + '|' + t->Title() + '|' + QString::number(t->SampleRate());
        return std::make_pair(tracks, added);
    };
    const auto serial = scan(false);
    const auto parallel = scan(true);
    EXPECT_EQ(serial.first.size(), 21);
    EXPECT_EQ(parallel.first, serial.first);
    EXPECT_EQ(parallel.second, serial.second);  // events in the same order
}

TEST_F(MediaScannerTest, VideosWithoutATagReaderEnterTheVideoListWithLengthAndFrameSize) {
    const char* const kinds[] = {"mkv", "webm", "avi", "mpg", "ts", "flv"};
    for (const char* ext : kinds) {
        const QString path = root + "/Videos/clip." + ext;
        ASSERT_TRUE(vjtest::EncodeMedia(path, 2.0)) << "no encoder for " << ext;
    }
    vjtest::WriteFile(root + "/Videos/broken.mkv", QByteArray("not a video\n").repeated(100));
    Track("Videos/song.mp3", "Song");
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "one by one");
        TaudioTagList videos;
        videos.SetMediaSupportLevel(2);
        videos.SetAlbumFromParentFolder(false);
        TmediaScanner scanner(videos, &loader);
        scanner.SetParallel(parallel);
        scanner.ScanFolders({root}, false, nullptr);
        QStringList found;
        for (const auto& t : videos) {
            const QString name = QFileInfo(t->Filename()).fileName();
            found << name;
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(t->MediaType(), mtVideo);
            EXPECT_EQ(t->ExtraFields().Values(QStringLiteral("FRAMESIZE")), "64x48");
            // The program-stream muxer available here stamps only the first frame of the test
            // file, so it has no length to find.
            if (name == "clip.mpg") continue;
            EXPECT_EQ(t->Duration(), 2);
            EXPECT_GT(t->BitRate(), 0u);
        }
        found.sort();
        EXPECT_EQ(found,
                  QStringList({"clip.avi", "clip.flv", "clip.mkv", "clip.mpg", "clip.ts", "clip.webm"}));
    }
    // An audio list leaves them alone.
    list.SetMediaSupportLevel(1);
    TmediaScanner scanner(list, &loader);
    scanner.ScanFolders({root}, false, nullptr);
    EXPECT_EQ(Titles(), QStringList({"Song"}));
}

TEST_F(MediaScannerTest, FollowsLinkLoopsOnce) {
    Track("A/B/song.mp3", "Song");
    ASSERT_TRUE(QFile::link(root, root + "/A/B/back-to-top"));
    ASSERT_TRUE(QFile::link(root + "/A", root + "/A/again"));
    TmediaScanner scanner(list, &loader);
    scanner.ScanFolders({root, root + "/A"}, false, nullptr);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(MediaScannerTest, BadFilesAreSkippedAndTheScanGoesOn) {
    Track("Bad/Good.mp3", "Good");
    Track("Bad/Vanishing.mp3", "Vanishing");
    vjtest::WriteFile(root + "/Bad/Empty.mp3", "");
    vjtest::WriteFile(root + "/Bad/Text.mp3", QByteArray("plain text, not audio\n").repeated(50));
    vjtest::WriteFile(root + "/Bad/Short.flac", vjtest::ReadFile(vjtest::TemplateMedia("flac")).left(40));
    const QByteArray badName = QFile::encodeName(root + "/Bad/") + "\xff\xfe-name.mp3";
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/Bad/dangling.mp3"));
    // The first file found makes a later one vanish before it is read (read one by one: a
    // parallel scan reads a folder's files before it reports them).
    list.OnTagFound = [this](TObject*, bool, TaudioTag*) { QFile::remove(root + "/Bad/Vanishing.mp3"); };
    TmediaScanner scanner(list, &loader);
    scanner.SetParallel(false);
    scanner.ScanFolders({root, root + "/missing-folder"}, false, nullptr);
    EXPECT_EQ(Titles(), QStringList({"Good"}));
}

TEST(MediaScannerTime, FileTimesMatchTheDateTimeConversionToTheMillisecond) {
    for (const qint64 ms : {0LL, 1LL, 86399999LL, 1500000000123LL, 1711846799999LL, 1711846800000LL,
                            1729990800500LL, 4102444800000LL, -86400001LL}) {
        SCOPED_TRACE(ms);
        const TDateTime slow = DateTimeUtil::FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms));
        EXPECT_TRUE(TmediaScanner::SameFileTime(TmediaScanner::FileTime(ms), slow));
        EXPECT_FALSE(TmediaScanner::SameFileTime(TmediaScanner::FileTime(ms + 1), slow));
    }
}

TEST_F(MediaScannerTest, MergeUpdatesKnownTracksAndCopiesNewOnes) {
    auto known = std::make_shared<TaudioTag>();
    known->SetFilename("/m/known.mp3");
    known->SetTitle("Old");
    list.Add(known);
    TaudioTagList other;
    for (const char* name : {"/m/known.mp3", "/m/new.mp3"}) {
        auto t = std::make_shared<TaudioTag>();
        t->SetFilename(name);
        t->SetTitle("Imported");
        other.Add(t);
    }
    int foundEvents = 0;
    list.OnTagFound = [&](TObject*, bool modified, TaudioTag*) { foundEvents += modified ? 100 : 1; };
    const auto stats = std::make_shared<TdynamicTagInfo>();
    known->SetStatistics(stats);
    TmediaScanner scanner(list, &loader);
    scanner.Merge(other, TlibraryScan::MakeIndex(list).get());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).get(), known.get());
    EXPECT_EQ(known->Title(), "Imported");
    EXPECT_EQ(known->Statistics(), stats);  // the imported track has none; the record keeps its own
    EXPECT_EQ(list.Items(1)->Filename(), "/m/new.mp3");
    EXPECT_NE(list.Items(1).get(), other.Items(1).get());  // a copy
    EXPECT_EQ(foundEvents, 2);
}

TEST_F(MediaScannerTest, RemoveMissingFilesKeepsStreamsAndPresentFiles) {
    const QString present = Track("Alpha/One.mp3", "One");
    const QString stream = "http://radio.example/stream";
    // A file is gone when the nearest folder above it that exists can be listed and holds
    // something. An empty folder where its folders were is a mount point with nothing mounted.
    ASSERT_TRUE(QDir().mkpath(root + "/Share"));
    const QString onShare = root + "/Share/Album/song.mp3";
    const QString keptFolder = root + "/Away";  // a scan folder found unreachable
    for (const QString& name : {present, root + "/gone.mp3", stream, onShare, root + "/Deleted/song.mp3",
                                keptFolder + "/song.mp3"}) {
        auto t = std::make_shared<TaudioTag>();
        t->SetFilename(name);
        list.Add(t);
    }
    TmediaScanner scanner(list, &loader);
    scanner.RemoveMissingFiles({keptFolder});
    QStringList names;
    for (const auto& t : list) names << t->Filename();
    EXPECT_EQ(names, QStringList({present, stream, onShare, keptFolder + "/song.mp3"}));
    EXPECT_EQ(scanner.Counts().Removed, 2);

    // A playlist's list is read again from its file.
    const QString playlist = root + "/list.m3u";
    vjtest::WriteFile(playlist, (present + "\n" + root + "/gone.mp3\n").toUtf8());
    list.SetFilename(playlist);
    list.Clear();
    AudioTagReader::SetCurrent(&loader);  // the playlist reads its files through the current reader
    scanner.RemoveMissingFiles();
    AudioTagReader::SetCurrent(nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Filename(), present);
}

}  // namespace
