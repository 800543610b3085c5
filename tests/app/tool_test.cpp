// velmora-tool run as a program: the command table and make-demo.
#include "app/tool_run.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/tagger_loader.h"
#include "support/media_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vjtest::RunTool;
using vjtest::ToolRun;

// Each row pairs an argument list with the exit status it must give: 2 for an unknown or missing
// command, a missing or unparsable argument, or a scan target that is a file. Only help ends with
// 0, and its usage on standard output must name make-demo. Every refused row must also write
// something to standard error, so a failure with the right status but no message still fails.
TEST(VelmoraTool, UnknownCommandsAndBadArgumentsAreRefusedWithUsage) {
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"no-such-command"}, 2},
        {{"make-demo"}, 2},
        {{"make-demo", "/tmp/x", "zero"}, 2},
        {{"make-demo", "--seconds", "-1", "/tmp/x"}, 2},
        {{"scan"}, 2},
        {{"scan", "--data"}, 2},
        {{"scan", QStringLiteral(VJ_TOOL_PATH)}, 2},  // a file, not a folder
        {{"help"}, 0},
    };
    for (const auto& c : cases) {
        // The joined arguments label any failure, so a bad row can be told apart from the others
        // in the loop.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.Out.contains("make-demo")) << run.Out.constData();
        } else {
            EXPECT_FALSE(run.Err.trimmed().isEmpty());
        }
    }
}

TEST(VelmoraTool, MakeDemoWritesTaggedTracksInArtistAlbumFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Asks for 8 tracks of 2 seconds each, with covers, in an empty temporary folder. The checks
    // below read each file back through the tagger plugins and compare its tags with the folder it
    // sits in.
    const ToolRun run = RunTool({"make-demo", "--seconds", "2", "--covers", dir.path(), "8"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();

    // The loader gets its support levels and the default plugin folder before any file is read,
    // because ReaderForFile below opens every track through it.
    TtaggerLoader loader;
    loader.SetSupportLevel(2);
    loader.SetMediaSupportLevel(1);
    loader.SetPluginFolder(TtaggerLoader::DefaultPluginFolder());
    QStringList files;
    QSet<QString> albums;
    // Walks every file below the target. Folder.bmp files stay out of the track list, but every
    // file's folder goes into the album set, the covers' folders included.
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).fileName() != QStringLiteral("Folder.bmp")) files << file;
        albums << QFileInfo(file).path();
    }
    ASSERT_EQ(files.size(), 8);
    // With --covers each album folder has its cover, a picture the window can show.
    ASSERT_EQ(albums.size(), 2);  // six tracks to an album
    // A missing or unreadable Folder.bmp loads as a null image of size 0x0, which fails the
    // 240x240 check.
    for (const QString& album : albums) {
        const QImage cover(album + QStringLiteral("/Folder.bmp"));
        EXPECT_EQ(cover.size(), QSize(240, 240)) << album.toStdString();
    }
    QSet<QString> extensions;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TtagReadResult tag;
        // This is an ASSERT inside a loop, so a file no plugin can read ends the whole test, not
        // just this file. The trace above names the file.
        ASSERT_TRUE(loader.ReaderForFile(file, tag));
        // The path relative to the target, split on '/', gives artist, album and file name. For
        // example, "Artist/Album/01.mp3" gives three parts, and the tag's artist and album must
        // equal the first two.
        const QStringList parts = QDir(dir.path()).relativeFilePath(file).split('/');
        ASSERT_EQ(parts.size(), 3);  // artist/album/track
        EXPECT_EQ(tag.Artist, parts[0]);
        EXPECT_EQ(tag.Album, parts[1]);
        EXPECT_FALSE(tag.Title.isEmpty());
        EXPECT_GE(tag.TrackNo, 1u);
        EXPECT_GT(tag.SampleRate, 0u);
        // Every format shows the length it was made with; MP3s are constant-rate at the stated
        // bit rate.
        EXPECT_EQ(tag.Duration, 2);
        if (file.endsWith(".mp3")) {
            EXPECT_NEAR(tag.BitRate, 96, 1);  // the Xing header's average
        }
        extensions << QFileInfo(file).suffix();
    }
    // Make-demo must spread the eight tracks over exactly these three suffixes; a missing or extra
    // format fails.
    EXPECT_EQ(extensions, QSet<QString>({"mp3", "ogg", "flac"}));
}

TEST(VelmoraTool, ScanWritesTheLibraryAndRescansIncrementally) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString music = dir.filePath("music"), data = dir.filePath("data");
    // Nine short tracks; make-demo accepts a fractional --seconds value.
    ASSERT_EQ(RunTool({"make-demo", "--seconds", "0.3", music, "9"}).ExitCode, 0);

    ToolRun run = RunTool({"scan", "--data", data, music});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    // Only the text up to "seconds: " is matched, because the elapsed time differs from run to
    // run.
    EXPECT_TRUE(run.Out.startsWith("files seen: 9, added: 9, refreshed: 0, removed: 0, seconds: "))
        << run.Out.constData();
    TaudioTagList library;
    ASSERT_TRUE(library.LoadFromFile(data + "/jukebox.dat"));
    ASSERT_EQ(library.Count(), 9);
    // Every stored record must point into the music folder and carry a title, an artist and a
    // modification date above zero.
    for (const auto& tag : library) {
        EXPECT_TRUE(tag->Filename().startsWith(music));
        EXPECT_FALSE(tag->Title().isEmpty());
        EXPECT_FALSE(tag->Artist().isEmpty());
        EXPECT_GT(tag->ModDate(), 0);
    }

    // The library file as velmora-tool dump shows it: every track with its tags.
    run = RunTool({"dump", data + "/jukebox.dat"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    // Output that is not JSON gives a null document and an empty object, so the kind check fails
    // rather than the test crashing.
    const QJsonObject dump = QJsonDocument::fromJson(run.Out).object();
    EXPECT_EQ(dump.value("kind").toString(), "VATL");
    const QJsonArray records = dump.value("records").toArray();
    ASSERT_EQ(records.size(), 9);
    for (const QJsonValue& r : records) {
        EXPECT_TRUE(r["Filename"].toString().startsWith(music));
        EXPECT_FALSE(r["Title"].toString().isEmpty());
        EXPECT_EQ(r["SampleRate"].toInt(), 44100);
    }

    // A rescan of unchanged files must see all nine but neither add nor refresh any of them.
    run = RunTool({"scan", "--data", data, music});
    EXPECT_TRUE(run.Out.startsWith("files seen: 9, added: 0, refreshed: 0, removed: 0"))
        << run.Out.constData();
    // Grouping index files name tracks by their place in the library file: once the library is
    // written anew they would point groups at other tracks, so they go with the old file.
    const char* const indexFiles[] = {"albums.idx", "artists.idx", "titles.idx", "genres.idx", "years.idx"};
    for (const char* name : indexFiles) {
        QFile index(data + '/' + name);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // The length is passed because the literal holds zero bytes; the one-argument write would
        // stop at the first of them. The content does not matter, only that the file exists before
        // the next scan.
        index.write("IXAR\0\0\0\0", 8);
    }
    // Deletes the first track of the first load, so the next scan must see 8 files and remove 1.
    ASSERT_TRUE(QFile::remove(library.Items(0)->Filename()));
    run = RunTool({"scan", "--data", data, music});
    EXPECT_TRUE(run.Out.startsWith("files seen: 8, added: 0, refreshed: 0, removed: 1"))
        << run.Out.constData();
    TaudioTagList after;
    ASSERT_TRUE(after.LoadFromFile(data + "/jukebox.dat"));
    EXPECT_EQ(after.Count(), 8);
    // The scan rewrote the library file, so none of the index files may still exist.
    for (const char* name : indexFiles) EXPECT_FALSE(QFile::exists(data + '/' + name)) << name;
}

// A scan folder that is gone (an unmounted share, here moved away) keeps its tracks in the
// library; the run says which folder it could not read and ends with status 1.
TEST(VelmoraTool, ScanKeepsTheTracksOfAFolderItCannotRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString music = dir.filePath("music"), data = dir.filePath("data");
    ASSERT_EQ(RunTool({"make-demo", "--seconds", "0.3", music, "8"}).ExitCode, 0);  // two artists
    QStringList folders;
    // Each artist folder is passed as its own scan folder, so renaming one leaves exactly one
    // listed folder unreadable.
    for (const QString& artist : QDir(music).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << music + '/' + artist;
    ASSERT_GE(folders.size(), 2);
    ToolRun run = RunTool(QStringList{"scan", "--data", data} + folders);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    TaudioTagList before;
    ASSERT_TRUE(before.LoadFromFile(data + "/jukebox.dat"));
    ASSERT_EQ(before.Count(), 8);

    // The first artist folder is moved within the temporary folder, while the next scan still
    // lists its old path.
    ASSERT_TRUE(QDir().rename(folders[0], dir.filePath("away")));
    run = RunTool(QStringList{"scan", "--data", data} + folders);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(folders[0].toUtf8())) << run.Err.constData();
    // Nothing is removed, and the library still holds all 8 tracks, those of the missing folder
    // included.
    EXPECT_TRUE(run.Out.contains("removed: 0")) << run.Out.constData();
    TaudioTagList after;
    ASSERT_TRUE(after.LoadFromFile(data + "/jukebox.dat"));
    EXPECT_EQ(after.Count(), 8);
}

TEST(VelmoraTool, ALibraryOfTaggerWrittenFilesShowsYearsCoversAndVideos) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString music = dir.filePath("music"), data = dir.filePath("data");
    // The 8x6 size is what the dump must report for each embedded cover, as "embedded 8x6".
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray exifCover = vjtest::ExifJpeg(red);
    // Full dates as taggers write them; an Exif JPEG in an ID3v2 tag; a FLAC picture block.
    const struct {
        const char* file;
        const char* date;
        bool cover;
        int year;
    } tracks[] = {
        {"Band/Album/One.mp3", "2001-05-06", true, 2001},
        {"Band/Album/Two.flac", "1999-12", true, 1999},
        {"Band/Album/Three.ogg", "2010", false, 2010},
    };
    for (const auto& t : tracks) {
        const QString path = music + '/' + t.file;
        ASSERT_TRUE(vjtest::EncodeMedia(path, 1.0)) << t.file;
        // The title is the file's base name, for example "One" for "Band/Album/One.mp3"; the dump
        // records are found by it below.
        ASSERT_TRUE(vjtest::WriteTags(path, {{"TITLE", QFileInfo(path).baseName()}, {"DATE", t.date}}));
        if (t.cover) {
            ASSERT_TRUE(vjtest::EmbedPicture(path, exifCover)) << t.file;
        }
    }
    // A two-second video in its own folder. The audio library must still hold only the three
    // tracks, while the --video scan writes it to vidlist.dat.
    ASSERT_TRUE(vjtest::EncodeMedia(music + "/Videos/Concert.mkv", 2.0));

    ASSERT_EQ(RunTool({"scan", "--data", data, music}).ExitCode, 0);
    const ToolRun videoScan = RunTool({"scan", "--data", data, "--video", music});
    ASSERT_EQ(videoScan.ExitCode, 0) << videoScan.Err.constData();

    ToolRun run = RunTool({"dump", "--covers", data + "/jukebox.dat"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    QJsonArray records = QJsonDocument::fromJson(run.Out).object().value("records").toArray();
    ASSERT_EQ(records.size(), 3);
    for (const auto& t : tracks) {
        const QString title = QFileInfo(t.file).baseName();
        // Records are found by title, so the test does not rely on the dump's order.
        const auto r = std::find_if(records.begin(), records.end(),
                                    [&](const QJsonValue& v) { return v["Title"].toString() == title; });
        ASSERT_NE(r, records.end()) << t.file;
        const QJsonObject record = r->toObject();
        EXPECT_EQ(record["Date"].toString(), t.date);  // as the tag holds it
        // The year comes from the start of the date text, for example "1999-12" gives 1999, while
        // Date keeps the text unchanged.
        EXPECT_EQ(record["Year"].toInt(), t.year) << t.file;
        EXPECT_EQ(record["Cover"].toString(), t.cover ? "embedded 8x6" : "") << t.file;
    }

    run = RunTool({"dump", data + "/vidlist.dat"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    records = QJsonDocument::fromJson(run.Out).object().value("records").toArray();
    ASSERT_EQ(records.size(), 1);
    const QJsonObject video = records[0].toObject();
    EXPECT_EQ(video["Filename"].toString(), music + "/Videos/Concert.mkv");
    EXPECT_EQ(video["MediaType"].toInt(), 2);
    // The duration matches the 2.0 seconds the video was encoded with.
    EXPECT_EQ(video["Duration"].toInt(), 2);
}

}  // namespace
