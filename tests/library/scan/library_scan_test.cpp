// A scan run over the library: first run, incremental runs with removal, full rescan, stop and
// importers, with the status and progress texts the search window shows.
#include "library/scan/library_scan.h"

#include "common/my_string_list.h"
#include "library/groupings/artist_grouping.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/tagger_loader.h"
#include "support/media_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TscanRunOptions Folders(const QString& folder) {
    TscanRunOptions options;
    options.Folders = QStringList{folder};
    return options;
}

class LibraryScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        vjtest::LoadShippedReaders(loader);
        root = dir.path() + "/Music";
        for (const char* name : {"A/one.mp3", "A/two.ogg", "B/three.flac", "B/C/four.mp3"}) Track(name);
        library.SetOwnsObjects(true);
    }
    void Track(const QString& relative) {
        const QString path = root + '/' + relative;
        ASSERT_TRUE(vjtest::CopyTagged(vjtest::TemplateMedia(QFileInfo(path).suffix()), path,
                                       {{"TITLE", QFileInfo(path).baseName()}, {"ARTIST", "Artist"}}));
    }
    QStringList Titles() const {
        QStringList t;
        for (const auto& tag : library) t << tag->Title();
        t.sort();
        return t;
    }

    QTemporaryDir dir;
    QString root;
    TtaggerLoader loader;
    TaudioTagList library;
};

TEST_F(LibraryScanTest, RunsFirstIncrementalAndFullScans) {
    TlibraryScan run(library, TlibraryScan::MakeIndex(library), &loader);
    QStringList statuses, progress;
    run.OnStatus = [&](const QString& s) { statuses << s; };
    run.OnProgress = [&](const QString& p) { progress << p; };

    TscanRunResult r = run.Run(Folders(root));
    EXPECT_EQ(r.Added, 4);
    EXPECT_EQ(Titles(), QStringList({"four", "one", "three", "two"}));
    EXPECT_TRUE(statuses.contains("Action : Scanning Folder..."));
    EXPECT_TRUE(progress.contains("2/2"));

    ASSERT_TRUE(QFile::remove(root + "/A/one.mp3"));
    Track("B/five.mp3");
    TscanRunOptions options = Folders(root);
    options.RemoveMissingFiles = true;
    statuses.clear();
    r = run.Run(options);
    EXPECT_EQ(r.Removed, 1);
    EXPECT_EQ(r.Added, 1);
    EXPECT_TRUE(statuses.contains("Action : Removing Missing Files..."));
    EXPECT_EQ(Titles(), QStringList({"five", "four", "three", "two"}));

    r = run.Run(options);
    EXPECT_EQ(r.Added + r.Refreshed + r.Removed, 0);
    EXPECT_EQ(library.Count(), 4);

    options.FullRescan = true;
    r = run.Run(options);
    EXPECT_EQ(r.Added, 4);
    EXPECT_EQ(Titles(), QStringList({"five", "four", "three", "two"}));
}

// Each group with the titles of its tracks.
QStringList GroupTitles(const TaudioTagListList& groups) {
    QStringList lines;
    for (int i = 0; i < groups.Count(); ++i) {
        QString line = groups.Lists(i)->Title() + ':';
        for (const auto& tag : *groups.Lists(i)) line += ' ' + tag->Title();
        lines << line;
    }
    return lines;
}

// A library kept sorted by title is written in another order than the scan found its files in.
// Index files written after the save must bring every group back with its own tracks.
TEST_F(LibraryScanTest, RecordIdsFollowTheSavedOrderSoIndexesSurviveARestart) {
    library.SetSorted(true);
    TlibraryScan(library, nullptr, &loader).Run(Folders(root));
    ASSERT_EQ(library.Count(), 4);
    const QString file = dir.filePath("jukebox.dat"), index = dir.filePath("titles.idx");
    ASSERT_TRUE(library.SaveToFile(file));
    for (int i = 0; i < library.Count(); ++i) EXPECT_EQ(library.Items(i)->RecordId(), i);
    TaudioTagArtistList titles;
    titles.SetIsAlphaList(true);
    for (const auto& tag : library) titles.AddTrack(tag);
    ASSERT_EQ(GroupTitles(titles), QStringList({"F: four", "O: one", "T: three two"}));
    ASSERT_TRUE(titles.SaveToIndexFile(index, library));

    TaudioTagList restarted;
    restarted.SetSorted(true);
    ASSERT_TRUE(restarted.LoadFromFile(file));
    TaudioTagArtistList loaded;
    loaded.SetIsAlphaList(true);
    ASSERT_TRUE(loaded.LoadFromIndexFile(index, restarted));
    EXPECT_EQ(GroupTitles(loaded), GroupTitles(titles));
}

// A scan folder that cannot be read (an unmounted share, a disc that is out; here the folder is
// moved away, or an empty folder stands where it was) is reported, and its tracks stay as they
// were: neither the removal of missing files nor a full rescan drops them.
TEST_F(LibraryScanTest, AnUnreachableFolderKeepsItsTracks) {
    const QString a = root + "/A", b = root + "/B";
    TlibraryScan run(library, nullptr, &loader);
    TscanRunOptions options;
    options.Folders = QStringList{a, b};
    ASSERT_TRUE(run.Run(options).Unreachable.isEmpty());
    const QStringList all{"four", "one", "three", "two"};
    ASSERT_EQ(Titles(), all);
    const auto three =
        *std::find_if(library.begin(), library.end(), [](const auto& t) { return t->Title() == "three"; });

    ASSERT_TRUE(QDir().rename(b, root + "/B.away"));
    options.RemoveMissingFiles = true;
    for (const bool emptyInPlace : {false, true}) {
        SCOPED_TRACE(emptyInPlace ? "an empty folder in its place" : "moved away");
        if (emptyInPlace) {
            ASSERT_TRUE(QDir().mkdir(b));
        }
        for (const bool full : {false, true}) {
            options.FullRescan = full;
            const TscanRunResult r = run.Run(options);
            EXPECT_EQ(r.Removed, 0);
            EXPECT_EQ(r.Unreachable, QStringList{b});
            EXPECT_EQ(Titles(), all);
            EXPECT_NE(std::find(library.begin(), library.end(), three), library.end());
        }
    }

    // Back again: the folder is read as before, and a file gone from a folder that can be read
    // is dropped.
    ASSERT_TRUE(QDir().rmdir(b));
    ASSERT_TRUE(QDir().rename(root + "/B.away", b));
    ASSERT_TRUE(QFile::remove(a + "/one.mp3"));
    options.FullRescan = false;
    const TscanRunResult r = run.Run(options);
    EXPECT_TRUE(r.Unreachable.isEmpty());
    EXPECT_EQ(r.Removed, 1);
    EXPECT_EQ(Titles(), QStringList({"four", "three", "two"}));
}

// A full rescan builds the new library beside the old one: stopped, it leaves the library as it was.
TEST_F(LibraryScanTest, AStoppedFullRescanLeavesTheLibraryAlone) {
    TlibraryScan run(library, nullptr, &loader);
    run.Run(Folders(root));
    const std::vector<TaudioTagPtr> before(library.begin(), library.end());
    TscanRunOptions options = Folders(root);
    options.FullRescan = true;
    run.OnFolder = [&](const QString& folder) {
        if (folder.endsWith("/B/")) run.Stop();
    };
    EXPECT_TRUE(run.Run(options).Stopped);
    EXPECT_EQ(std::vector<TaudioTagPtr>(library.begin(), library.end()), before);
}

TEST_F(LibraryScanTest, StoppedRunKeepsWhatWasFoundAndSkipsImporters) {
    TlibraryScan run(library, nullptr, &loader);
    bool imported = false;
    TscanRunOptions options = Folders(root);
    options.Importers = [&](TaudioTagList&) { imported = true; };
    run.OnFolder = [&](const QString& folder) {
        if (folder.endsWith("/B/")) run.Stop();
    };
    const TscanRunResult r = run.Run(options);
    EXPECT_TRUE(r.Stopped);
    EXPECT_FALSE(imported);
    EXPECT_EQ(Titles(), QStringList({"one", "two"}));
}

TEST_F(LibraryScanTest, ImportedListsAreMergedThroughTheIndex) {
    TlibraryScan run(library, nullptr, &loader);
    TscanRunOptions options = Folders(root);
    options.Importers = [&](TaudioTagList& into) {
        for (const QString& name : {root + "/A/one.mp3", QStringLiteral("/elsewhere/imported.mp3")}) {
            auto t = std::make_shared<TaudioTag>();
            t->SetFilename(name);
            t->SetTitle("Imported");
            into.Add(t);
        }
    };
    run.Run(options);
    EXPECT_EQ(Titles(), QStringList({"Imported", "Imported", "four", "three", "two"}));
    EXPECT_EQ(library.Count(), 5);
}

}  // namespace
