/*
 * Tests how a jukebox list loads and saves the files in its data folder. Loading writes nothing
 * back, and index files are reused only while their stamp still matches the library. Parallel and
 * serial loads agree, and a prefetch of another folder is dropped. Damaged or unwritable files are
 * reported in one message, and queue and statistics saves are batched. The tests also cover filter
 * folders, disc catalogues and settings round-trips. Writes are detected by dating files to 2001
 * with SetOldTime, and TheldSaves collects the queue-save timers so the test decides when each
 * save runs.
 */
#include "jukebox_fixture.h"

#include "common/ini_file.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace {

using JukeboxListLoad = JukeboxFixture;

// Sets the file's modification time to the start of 2001, so any later write shows up as a later
// year. The file must be open before setFileTime can change it.
void SetOldTime(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
}

TEST_F(JukeboxListLoad, LoadingWritesNothingBack) {
    WriteLibrary(6);
    WritePlaylists({QStringLiteral("Party")});
    WriteTrackList(QStringLiteral("playlist.dat"), {QStringLiteral("/music/t001.mp3")});
    WriteTrackList(QStringLiteral("queue.dat"), {QStringLiteral("/music/t002.mp3")});
    TaudioTagListList stacker;
    auto cd = std::make_shared<TaudioTagList>();
    cd->SetTitle(QStringLiteral("CD"));
    cd->Add(MakeTrack(QStringLiteral("/music/t003.mp3"), QStringLiteral("A"), QStringLiteral("T")));
    stacker.AddList(cd);
    ASSERT_TRUE(AudioTagListFiles::SaveLists(Path(QStringLiteral("stacker.dat")), stacker));
    const QStringList files = {QStringLiteral("jukebox.dat"), QStringLiteral("playlists.dat"),
                               QStringLiteral("playlist.dat"), QStringLiteral("queue.dat"),
                               QStringLiteral("stacker.dat")};
    for (const QString& f : files) SetOldTime(Path(f));
    // Every auto-save flag is turned on so that any write made during the load would be caught by
    // the date check below.
    Load([](TlocalJukeboxList& l) {
        l.AutoSaveGlobal = true;
        l.AutoSavePlaylists = true;
        l.SetAutoSavePlaylist(true);
        l.SetAutoSaveQueue(true);
        l.SetAutoSaveStacker(true);
    });
    EXPECT_EQ(List->GlobalList().Count(), 6);
    EXPECT_EQ(Jukebox().Queue().Count(), 1);
    EXPECT_EQ(Jukebox().Stacker().Count(), 1);
    EXPECT_EQ(Jukebox().Playlist().Count(), 1);
    for (const QString& f : files)
        EXPECT_EQ(QFileInfo(Path(f)).lastModified().date().year(), 2001) << f.toStdString();
    // Once loaded, a change is written by the queue's next save.
    List->QueueTrack(Track(QStringLiteral("/music/t004.mp3")));
    EXPECT_TRUE(Jukebox().QueueSavePending());
    Jukebox().FlushQueue();
    EXPECT_GT(QFileInfo(Path(QStringLiteral("queue.dat"))).lastModified().date().year(), 2001);
    // No message box was shown at any point in this test.
    EXPECT_TRUE(Dialogs.Dialogs.Boxes.empty());
}

// One index case: the change to apply after the first load, and whether the second load should
// read the index files instead of rebuilding them.
struct StampCase {
    const char* name;
    std::function<void(JukeboxListLoad&)> change;
    bool wantLoaded;
};

TEST_F(JukeboxListLoad, IndexFilesCountOnlyWhileTheirStampMatchesTheLibrary) {
    const StampCase cases[] = {
        {"unchanged", [](JukeboxListLoad&) {}, true},
        {"one index missing", [](JukeboxListLoad& t) { QFile::remove(t.Path(QStringLiteral("genres.idx"))); },
         false},
        {"stamp missing", [](JukeboxListLoad& t) { QFile::remove(t.Path(QStringLiteral("indexes.stamp"))); },
         false},
        {"stamp garbage",
         [](JukeboxListLoad& t) { vjtest::WriteFile(t.Path(QStringLiteral("indexes.stamp")), "x"); }, false},
        {"library rewritten", [](JukeboxListLoad& t) { t.WriteLibrary(13, 3); }, false},
        {"library touched", [](JukeboxListLoad& t) { SetOldTime(t.Path(QStringLiteral("jukebox.dat"))); },
         false},
        {"index damaged",
         [](JukeboxListLoad& t) {
             const QString f = t.Path(QStringLiteral("albums.idx"));
             QByteArray bytes = vjtest::ReadFile(f);
             // Cutting six bytes leaves albums.idx unable to read whole.
             bytes.chop(6);
             vjtest::WriteFile(f, bytes);
         },
         false},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty folder so that one case's files cannot leak into the
        // next.
        QDir(Data()).removeRecursively();
        WriteLibrary(12);
        Load();  // the first start groups and writes the indexes
        for (const char* f : {"albums.idx", "artists.idx", "titles.idx", "genres.idx", "years.idx"})
            ASSERT_TRUE(QFileInfo::exists(Path(QString::fromLatin1(f)))) << f;
        c.change(*this);
        // The index files that remain are dated 2001 again, so any index the second load writes
        // shows a later year.
        for (const char* f : {"albums.idx", "artists.idx", "titles.idx", "genres.idx", "years.idx"})
            if (QFileInfo::exists(Path(QString::fromLatin1(f)))) SetOldTime(Path(QString::fromLatin1(f)));
        QStringList texts;
        auto events = std::make_shared<TcustomJukeboxListEvents>();
        events->OnListProcessStart = [&](TObject*, const QString& text) { texts << text; };
        Load([&](TlocalJukeboxList& l) { l.SetEvents(events); });
        // The "Loading Year Index" progress text appears only when the indexes were read from
        // their files.
        EXPECT_EQ(texts.contains(QStringLiteral("Loading Year Index")), c.wantLoaded) << c.name;
        int rewritten = 0;
        for (const char* f : {"albums.idx", "artists.idx", "titles.idx", "genres.idx", "years.idx"})
            rewritten += QFileInfo(Path(QString::fromLatin1(f))).lastModified().date().year() > 2001;
        // The indexes are rebuilt as a set: either all five files are rewritten or none is.
        EXPECT_EQ(rewritten, c.wantLoaded ? 0 : 5) << c.name;
        // Either way the groupings are whole.
        EXPECT_EQ(List->ArtistList().FindList(QStringLiteral("Artist 4")) != nullptr,
                  List->GlobalList().Count() == 12)
            << c.name;
        EXPECT_EQ(List->ArtistList().TrackCount(), List->GlobalList().Count()) << c.name;
        EXPECT_EQ(List->AudioFileList()->Count(), List->GlobalList().Count()) << c.name;
    }
}

TEST_F(JukeboxListLoad, AParallelLoadEqualsASerialOne) {
    auto write = [this] {
        // 200 tracks spread over 7 artists, plus two videos listed out of name order and one
        // rating.
        WriteLibrary(200, 7);
        WriteTrackList(QStringLiteral("vidlist.dat"),
                       {QStringLiteral("/video/b.mkv"), QStringLiteral("/video/a.mkv")});
        TdynamicTagInfoList stats;
        stats.SetRating(QStringLiteral("/music/t005.mp3"), 4);
        stats.SaveToFile(Path(QStringLiteral("dyninfo.dat")));
    };
    write();
    // Collects the progress texts, the video order, the video genre count, each track as "file
    // artist recordId rating" (-2 when it has no statistics) and the group counts. Equal results
    // mean both load modes built the same lists.
    auto describe = [this](bool parallel) {
        QStringList texts;
        auto events = std::make_shared<TcustomJukeboxListEvents>();
        events->OnListProcessStart = [&](TObject*, const QString& text) { texts << text; };
        Load(
            [&](TlocalJukeboxList& l) {
                l.SetEvents(events);
                l.SetVideoSupport(true);
            },
            parallel);
        QStringList lines = texts;
        for (const auto& tag : List->VideoList()) lines << tag->Filename();
        lines << QString::number(List->VideoGenreList().Count());
        for (const auto& tag : List->GlobalList())
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(tag->Filename(), tag->Artist())
                         .arg(tag->RecordId())
                         .arg(tag->Statistics() ? tag->Statistics()->Rating() : -2);
        lines << QString::number(List->ArtistList().Count()) << QString::number(List->AlbumList().Count())
              << QString::number(Jukebox().CustomGlobal().Count());
        return lines;
    };
    const QStringList serial = describe(false);
    // The folder is rebuilt so the parallel load cannot reuse index files written by the serial
    // one.
    QDir(Data()).removeRecursively();
    write();
    EXPECT_EQ(describe(true), serial);
    // Track 5 has artist 5 % 7 = 5, record id 5 and the rating 4 set above.
    EXPECT_TRUE(serial.contains(QStringLiteral("/music/t005.mp3 Artist 5 5 4")));
    EXPECT_TRUE(serial.contains(QStringLiteral("/video/a.mkv")));
    EXPECT_TRUE(serial.contains(QStringLiteral("Processing Video File Information")));
}

// The library and statistics start decoding as soon as a data folder is known; when the folder
// changes before the load, the load reads the new folder's files, not the prefetched ones.
TEST_F(JukeboxListLoad, APrefetchOfAnotherFolderIsNotHandedOver) {
    WriteLibrary(20);
    TdynamicTagInfoList stats;
    stats.SetRating(QStringLiteral("/music/t005.mp3"), 4);
    stats.SaveToFile(Path(QStringLiteral("dyninfo.dat")));
    const QString other = Dir.path() + QStringLiteral("/Other/");
    QDir().mkpath(other);
    WriteLibrary(3, 5, other + QStringLiteral("jukebox.dat"));
    TdynamicTagInfoList otherStats;
    otherStats.SetRating(QStringLiteral("/music/t001.mp3"), 1);
    otherStats.SaveToFile(other + QStringLiteral("dyninfo.dat"));
    Load([&](TlocalJukeboxList& l) {
        // A prefetch starts for the other folder, and then the folder is switched back before the
        // load runs.
        l.SetDataFolder(other);
        l.PrefetchGlobalList();
        l.SetDataFolder(Data());
    });
    EXPECT_EQ(List->GlobalList().Count(), 20);
    ASSERT_TRUE(Track(QStringLiteral("/music/t005.mp3"))->Statistics());
    EXPECT_EQ(Track(QStringLiteral("/music/t005.mp3"))->Statistics()->Rating(), 4);
    // Only the other folder's statistics rate t001, so here it has none.
    EXPECT_FALSE(Track(QStringLiteral("/music/t001.mp3"))->Statistics());
}

TEST_F(JukeboxListLoad, DamagedFilesLoadWhatWasReadAndAreToldOnce) {
    WriteLibrary(20);
    QByteArray bytes = vjtest::ReadFile(Path(QStringLiteral("jukebox.dat")));
    // Cutting 30 bytes loses the last of the 20 tracks, so 19 are read.
    bytes.chop(30);
    vjtest::WriteFile(Path(QStringLiteral("jukebox.dat")), bytes);
    WriteTrackList(QStringLiteral("queue.dat"),
                   {QStringLiteral("/music/t001.mp3"), QStringLiteral("/music/t002.mp3")});
    QByteArray queue = vjtest::ReadFile(Path(QStringLiteral("queue.dat")));
    // Cutting 10 bytes loses the second queued track.
    queue.chop(10);
    vjtest::WriteFile(Path(QStringLiteral("queue.dat")), queue);
    Load([](TlocalJukeboxList& l) { l.AutoSaveGlobal = true; });
    EXPECT_EQ(List->GlobalList().Count(), 19);
    EXPECT_EQ(Jukebox().Queue().Count(), 1);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("jukebox.dat.damaged"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("queue.dat.damaged"))));
    // Both damaged files are named in a single message box, and each is kept beside the original
    // with a ".damaged" suffix.
    ASSERT_EQ(Dialogs.Dialogs.Boxes.size(), 1u);
    EXPECT_TRUE(Dialogs.Dialogs.Boxes[0].Text.contains(QStringLiteral("jukebox.dat")));
    EXPECT_TRUE(Dialogs.Dialogs.Boxes[0].Text.contains(QStringLiteral("queue.dat")));
}

TEST_F(JukeboxListLoad, AFailingSaveIsToldOnceAndTheMusicGoesOn) {
    WriteLibrary(5);
    Load([](TlocalJukeboxList& l) { l.SetAutoSaveQueue(true); });
    // The data folder vanished and a file took its name: nothing can be written there.
    QDir(Data()).removeRecursively();
    // A plain file now sits where the data folder was, so nothing can be written inside it.
    vjtest::WriteFile(Dir.path() + QStringLiteral("/Data"), "not a folder");
    EXPECT_EQ(List->QueueTrack(Track(QStringLiteral("/music/t001.mp3"))), 1);
    Jukebox().FlushQueue();
    EXPECT_EQ(List->QueueTrack(Track(QStringLiteral("/music/t002.mp3"))), 1);
    Jukebox().FlushQueue();
    // Two saves fail, but only one message box is shown.
    EXPECT_EQ(Dialogs.Dialogs.Boxes.size(), 1u);
    // The queue in memory still works and plays t001 first.
    EXPECT_EQ(Jukebox().GetNextTag()->Filename(), QStringLiteral("/music/t001.mp3"));
}

TEST_F(JukeboxListLoad, StatisticsAreSavedOnceAfterABurstOfRequests) {
    WriteLibrary(5);
    Load([](TlocalJukeboxList& l) { l.AutoSaveDynamicInfo = true; });
    List->QueueTrack(Track(QStringLiteral("/music/t001.mp3")));
    List->QueueTrack(Track(QStringLiteral("/music/t001.mp3")));
    // t001 is queued twice and started once.
    Jukebox().TrackStarted(Jukebox().GetNextTag());
    EXPECT_TRUE(List->StatisticsPending());
    // Nothing is written until the flush, even with AutoSaveDynamicInfo on.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("dyninfo.dat"))));
    List->FlushStatistics();
    EXPECT_FALSE(List->StatisticsPending());
    TdynamicTagInfoList saved;
    ASSERT_TRUE(saved.LoadFromFile(Path(QStringLiteral("dyninfo.dat"))));
    EXPECT_EQ(saved.Find(QStringLiteral("/music/t001.mp3"))->TimesQueued, 2);
    EXPECT_EQ(saved.Find(QStringLiteral("/music/t001.mp3"))->TimesPlayed, 1);
    TpopularityTagList popularity;
    ASSERT_TRUE(popularity.LoadFromFile(Path(QStringLiteral("poplist.dat"))));
    EXPECT_EQ(popularity.Find(QStringLiteral("/music/t001.mp3"))->Data(), 2u);
}

// The queue file as a later start reads it: file names in order, and whether it read whole.
QStringList SavedQueue(const QString& file, bool* whole = nullptr) {
    TaudioTagList saved;
    const bool read = saved.LoadFromFile(file);
    // The file counts as whole only when it loaded and reported no damage.
    if (whole) *whole = read && saved.LoadDamage().isEmpty();
    QStringList files;
    for (const auto& tag : saved) files << tag->Filename();
    return files;
}

// Queue saves are timed by the test: each started timer's save waits here until run.
struct TheldSaves {
    std::vector<std::function<void()>> Waiting;
    // Replaces the jukebox's timer so each delayed save waits in Waiting, and checks that every
    // save uses the queue-save delay.
    void Attach(TlocalJukebox& jukebox) {
        jukebox.SingleShot = [this](int ms, std::function<void()> save) {
            EXPECT_EQ(ms, TcustomJukebox::QueueSaveDelayMs);
            Waiting.push_back(std::move(save));
        };
    }
    void RunAll() {
        // The waiting saves are moved out before any runs, so a save that starts a new timer adds
        // to a fresh list rather than to the one being walked.
        auto saves = std::move(Waiting);
        Waiting.clear();
        for (auto& save : saves) save();
    }
};

TEST_F(JukeboxListLoad, ABurstOfQueueChangesIsWrittenOnceAndTheFileEndsAsTheQueue) {
    WriteLibrary(10);
    WriteTrackList(QStringLiteral("queue.dat"), {QStringLiteral("/music/t009.mp3")});
    TheldSaves saves;
    Load([&](TlocalJukeboxList& l) {
        l.SetAutoSaveQueue(true);
        saves.Attach(l.Jukebox());
    });
    EXPECT_TRUE(saves.Waiting.empty());  // loading writes nothing back
    // A hundred adds and the deletes that keep the queue short, as a busy web remote sends them.
    for (int i = 0; i < 100; ++i) {
        // Files cycle t000 to t009, and every odd i removes the head: 1 loaded + 100 added - 50
        // deleted = 51 entries.
        List->QueueTrack(Track(QStringLiteral("/music/t%1.mp3").arg(i % 10, 3, 10, QLatin1Char('0'))));
        if (i % 2) List->DeleteQueueItem(0);
    }
    QStringList want;
    for (const auto& tag : Jukebox().Queue()) want << tag->Filename();
    ASSERT_EQ(want.size(), 51);
    // The whole burst started a single timer; changes made while a save is pending start no new
    // ones.
    EXPECT_EQ(saves.Waiting.size(), 1u);
    // Until the save runs, the file is the whole queue as last written, as a kill would leave it.
    bool whole = false;
    EXPECT_EQ(SavedQueue(Path(QStringLiteral("queue.dat")), &whole),
              QStringList{QStringLiteral("/music/t009.mp3")});
    EXPECT_TRUE(whole);
    saves.RunAll();
    EXPECT_FALSE(Jukebox().QueueSavePending());
    EXPECT_EQ(SavedQueue(Path(QStringLiteral("queue.dat")), &whole), want);
    EXPECT_TRUE(whole);
    // After the save only queue.dat matches "queue*", so no temporary or backup file is left
    // behind.
    EXPECT_EQ(QDir(Data()).entryList({QStringLiteral("queue*")}, QDir::Files),
              QStringList{QStringLiteral("queue.dat")});
    // The next change starts the next timer.
    List->DeleteQueueItem(0);
    EXPECT_EQ(saves.Waiting.size(), 1u);
}

TEST_F(JukeboxListLoad, AWaitingQueueChangeIsWrittenBeforeTheFileIsReadAndWhenTheListGoes) {
    WriteLibrary(5);
    TheldSaves saves;
    const auto load = [&] {
        Load([&](TlocalJukeboxList& l) {
            l.SetAutoSaveQueue(true);
            saves.Attach(l.Jukebox());
        });
    };
    load();
    List->QueueTrack(Track(QStringLiteral("/music/t001.mp3")));
    List->QueueTrack(Track(QStringLiteral("/music/t002.mp3")));
    // Read back, the queue is what it was, not the file's older state.
    Jukebox().LoadQueue();
    ASSERT_EQ(Jukebox().Queue().Count(), 2);
    EXPECT_FALSE(Jukebox().QueueSavePending());

    List->DeleteQueueItem(0);
    ASSERT_EQ(saves.Waiting.size(), 2u);  // the first timer finds nothing left; this change started another
    // Destroying the list writes the waiting deletion to the file right away.
    List.reset();
    EXPECT_EQ(SavedQueue(Path(QStringLiteral("queue.dat"))), QStringList{QStringLiteral("/music/t002.mp3")});
    saves.RunAll();  // timers firing after the list went do nothing
    load();
    EXPECT_EQ(Jukebox().Queue().Count(), 1);
}

TEST_F(JukeboxListLoad, UnderAFilterTheLibraryIsSavedIntoTheFilterFolderOnly) {
    WriteLibrary(5);
    const QByteArray dataLibrary = vjtest::ReadFile(Path(QStringLiteral("jukebox.dat")));
    const QString filters = Dir.path() + QStringLiteral("/DBFilters/");
    QDir().mkpath(filters + QStringLiteral("Rock"));
    // The "Rock" filter folder holds its own library of 2 tracks.
    WriteLibrary(2, 2, filters + QStringLiteral("Rock/jukebox.dat"));
    TiniFile ini;
    // Naming the filter in the settings makes the load read the library from that filter's folder.
    ini.WriteString(QStringLiteral("Jukebox"), QStringLiteral("DBFilterName"), QStringLiteral("Rock"));
    Load([&](TlocalJukeboxList& l) {
        l.SetFiltersFolder(filters);
        l.LoadSettings(ini, QStringLiteral("Jukebox"));
        l.AutoSaveGlobal = true;
    });
    ASSERT_EQ(List->GlobalList().Count(), 2);
    // With AutoSaveGlobal on, the addition reaches the file without an explicit save call, as the
    // read right after it shows.
    List->GlobalList().Add(
        MakeTrack(QStringLiteral("/music/new.mp3"), QStringLiteral("N"), QStringLiteral("N")));
    TaudioTagList filtered;
    ASSERT_TRUE(filtered.LoadFromFile(filters + QStringLiteral("Rock/jukebox.dat")));
    EXPECT_EQ(filtered.Count(), 3);
    // The data folder's library is unchanged byte for byte.
    EXPECT_EQ(vjtest::ReadFile(Path(QStringLiteral("jukebox.dat"))), dataLibrary);
    EXPECT_TRUE(QFileInfo::exists(filters + QStringLiteral("Rock/albums.idx")));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("albums.idx"))));
}

TEST_F(JukeboxListLoad, DiscCataloguesJoinAtTheDiscsMountPointAndAreNeverStored) {
    WriteLibrary(3);
    const QString mount = Dir.path() + QStringLiteral("/cd/");
    TaudioTagList catalogue;
    // The title is the mount point the catalogue was made under; tracks below it are moved to the
    // disc's current mount point.
    catalogue.SetTitle(QStringLiteral("/media/old/"));
    catalogue.Add(MakeTrack(QStringLiteral("/media/old/x.mp3"), QStringLiteral("X"), QStringLiteral("X")));
    // A drive-letter path with backslashes joins as mount + "sub/y.mp3".
    catalogue.Add(MakeTrack(QStringLiteral("E:\\sub\\y.mp3"), QStringLiteral("Y"), QStringLiteral("Y")));
    // t001 is already in the library, and the library's tag wins: its artist stays "Artist 1", not
    // "Z", and the total is 3 + 2 = 5.
    catalogue.Add(MakeTrack(QStringLiteral("/music/t001.mp3"), QStringLiteral("Z"), QStringLiteral("Z")));
    ASSERT_TRUE(catalogue.SaveToFile(Path(QStringLiteral("0000ABCD.dat"))));
    // No drive reports this disc id, so this catalogue is not loaded.
    ASSERT_TRUE(catalogue.SaveToFile(Path(QStringLiteral("DEADBEEF.dat"))));  // not in a drive
    // The disc id matches the catalogue's file name without ".dat".
    Discs.Discs = {{mount, QStringLiteral("0000ABCD")}};
    Load([](TlocalJukeboxList& l) {
        l.LoadCDs = true;
        l.AutoSaveGlobal = true;
    });
    EXPECT_EQ(List->GlobalList().Count(), 5);
    EXPECT_NE(Track(mount + QStringLiteral("x.mp3")), nullptr);
    EXPECT_NE(Track(mount + QStringLiteral("sub/y.mp3")), nullptr);
    EXPECT_EQ(Track(QStringLiteral("/music/t001.mp3"))->Artist(), QStringLiteral("Artist 1"));
    List->SaveGlobalList();
    TaudioTagList stored;
    ASSERT_TRUE(stored.LoadFromFile(Path(QStringLiteral("jukebox.dat"))));
    // The save writes only the three library tracks, none of the disc tracks.
    EXPECT_EQ(stored.Count(), 3);
}

TEST_F(JukeboxListLoad, SettingsRoundTripKeepingNamesNotYetResolvable) {
    WriteLibrary(3);
    WritePlaylists({QStringLiteral("Party")});
    TiniFile ini;
    ini.LoadFromText(
        QStringLiteral("[Jukebox]\n"
                       "AudioFolders=/music,\"/more music\"\n"
                       "YearMode=1\n"
                       "EnableIndexes=0\n"
                       "ActivePlaylist=Not loaded yet\n"
                       "UseDBQueryRule=1\n"
                       "DBQueryRule=Top 40\n"
                       "LoopQueue=1\n"
                       "StackerRandom=0\n"
                       "RandomUpNextCount=-5\n"
                       "RandomPlayURL=http://radio.example/stream\n"
                       "AutoRatingsEnabled=1\n"
                       "[JukeboxRules]\nUseArtists=1\nArtists=Artist 1\n"
                       "[JukeboxDynamicRules]\nEnabled=1\nTrackMinutes=30\n"
                       "[JukeboxRatingWeights]\nActive=1\nSelectedIndex=7\n"
                       "[JukeboxAlarms]\nCount=1\n"
                       "[Slots]\nSlot1=Playlist:Party\n"));
    Load([&](TlocalJukeboxList& l) { l.LoadSettings(ini, QStringLiteral("Jukebox")); });
    // "Not loaded yet" matches no playlist, so nothing is preloaded, yet the name is saved back
    // unchanged.
    EXPECT_EQ(Jukebox().PreloadedList(), nullptr);
    // YearMode 1 reads as ymDecades.
    EXPECT_EQ(List->YearList().Mode(), ymDecades);
    EXPECT_FALSE(List->EnableIndexes());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("albums.idx"))));
    // -5 is read as 0 and saved as 0.
    EXPECT_EQ(Jukebox().RandomUpNextCount(), 0);
    EXPECT_EQ(Jukebox().CustomGlobal().Count(), 1) << "the rules built the pool";

    TiniFile saved;
    List->SaveSettings(saved, QStringLiteral("Jukebox"));
    const std::pair<const char*, const char*> want[] = {
        {"AudioFolders", "/music,\"/more music\""},
        {"YearMode", "1"},
        {"EnableIndexes", "0"},
        {"ActivePlaylist", "Not loaded yet"},
        {"UseDBQueryRule", "1"},
        {"DBQueryRule", "Top 40"},
        {"LoopQueue", "1"},
        {"StackerRandom", "0"},
        {"RandomUpNextCount", "0"},
        {"RandomPlayURL", "http://radio.example/stream"},
        {"AutoRatingsEnabled", "1"},
    };
    for (const auto& [key, value] : want)
        EXPECT_EQ(saved.ReadString(QStringLiteral("Jukebox"), QString::fromLatin1(key)),
                  QString::fromUtf8(value))
            << key;
    EXPECT_EQ(TfilenameList::FromCommaText(
                  saved.ReadString(QStringLiteral("JukeboxRules"), QStringLiteral("Artists"))),
              QStringList{QStringLiteral("Artist 1")});
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("JukeboxDynamicRules"), QStringLiteral("TrackMinutes"), 0),
              30);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("JukeboxRatingWeights"), QStringLiteral("SelectedIndex"), 0),
              7);
    // The jukebox writes its keys in a fixed order.
    const QStringList keys = saved.ReadSection(QStringLiteral("Jukebox"));
    // Only the relative order of these keys is checked; other keys may appear between them.
    const QStringList order = {QStringLiteral("UseDBQueryRule"),    QStringLiteral("DBQueryRule"),
                               QStringLiteral("ActivePlaylist"),    QStringLiteral("LoopQueue"),
                               QStringLiteral("StackerRandom"),     QStringLiteral("KeepSessionHistoryFiles"),
                               QStringLiteral("RandomUpNextCount"), QStringLiteral("RandomPlayURL")};
    for (int i = 1; i < order.size(); ++i) EXPECT_LT(keys.indexOf(order[i - 1]), keys.indexOf(order[i])) << i;
    // Saved into the file it came from, the alarms' keys stay; the slots are the jukebox's and are
    // numbered afresh.
    List->SaveSettings(ini, QStringLiteral("Jukebox"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("JukeboxAlarms"), QStringLiteral("Count")), QStringLiteral("1"));
    // The single slot, read as Slot1, is written back as Slot0.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Slots")), QStringList{QStringLiteral("Slot0")});
    EXPECT_EQ(ini.ReadString(QStringLiteral("Slots"), QStringLiteral("Slot0")),
              QStringLiteral("Playlist:Party"));

    // A name that resolves after the load activates its playlist.
    ini.WriteString(QStringLiteral("Jukebox"), QStringLiteral("ActivePlaylist"), QStringLiteral("party"));
    Load([&](TlocalJukeboxList& l) { l.LoadSettings(ini, QStringLiteral("Jukebox")); });
    ASSERT_NE(Jukebox().PreloadedList(), nullptr);
    EXPECT_EQ(Jukebox().PreloadedList()->Title(), QStringLiteral("Party"));
}

TEST_F(JukeboxListLoad, GarbageSettingsFallBackToDefaults) {
    WriteLibrary(3);
    TiniFile ini;
    ini.LoadFromText(
        QStringLiteral("[Jukebox]\nYearMode=banana\nRandomUpNextCount=1e9\nLoopQueue=maybe\n"
                       "EnableIndexes=\n"));
    Load([&](TlocalJukeboxList& l) { l.LoadSettings(ini, QStringLiteral("Jukebox")); });
    // "banana" is no year mode and gives ymYears.
    EXPECT_EQ(List->YearList().Mode(), ymYears);
    // 1e9 is not accepted, so the count falls back to 2.
    EXPECT_EQ(Jukebox().RandomUpNextCount(), 2);
    EXPECT_FALSE(Jukebox().LoopQueue());
    // An empty value leaves the indexes enabled.
    EXPECT_TRUE(List->EnableIndexes());
}

}  // namespace
