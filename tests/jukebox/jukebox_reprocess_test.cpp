// Processing the library again after tracks were appended (a scan found new files): only the new
// tracks are grouped, linked and encoded, and the result must be what regrouping the whole
// library gives; any other change regroups it whole.
#include "jukebox_fixture.h"

#include "common/update_scope.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// The index files whose bytes State hashes and whose modification times the rewrite test ages.
constexpr const char* kIndexFiles[] = {"albums.idx", "artists.idx", "titles.idx", "genres.idx", "years.idx"};

// The title comes from the file name without its extension, so "/m/ann/blue/01 Sea.mp3" gets the
// title "01 Sea". A media type of 2 is passed only for the video case.
TaudioTagPtr Song(const QString& file, const QString& artist, const QString& album, const QString& genre,
                  const QString& date, int trackNo, int mediaType = 1) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetTitle(QFileInfo(file).completeBaseName());
    tag->SetAlbum(album);
    tag->SetGenreString(genre);
    tag->SetDate(date);
    tag->SetTrackNo(static_cast<std::uint32_t>(trackNo));
    tag->SetDuration(200);
    tag->SetMediaType(mediaType);
    return tag;
}

class JukeboxReprocess : public JukeboxFixture {
public:
    // Two artists with an album each, Ann's own "Hits" and a compilation "Hits" in another folder
    // (grouped in that order), tracks without a year or genre, and one without any tags.
    void WriteSmallLibrary() {
        QDir().mkpath(Data());
        TaudioTagList library;
        const auto add = [&](const char* file, const char* artist, const char* album, const char* genre,
                             const char* date, int no) {
            library.Add(Song(QString::fromUtf8(file), QString::fromUtf8(artist), QString::fromUtf8(album),
                             QString::fromUtf8(genre), QString::fromUtf8(date), no));
        };
        add("/m/ann/blue/01 Sea.mp3", "Ann", "Blue", "Pop", "1999", 1);
        add("/m/ann/blue/02 Sky.mp3", "Ann", "Blue", "Pop", "1999", 2);
        add("/m/bob/red/01 Fire.mp3", "Bob", "Red", "Rock", "2001-05-06", 1);
        add("/m/bob/red/02 Ash.mp3", "Bob", "Red", "Rock", "", 2);
        add("/m/ann/hits/01 Old.mp3", "Ann", "Hits", "", "1990", 1);
        add("/m/c1/hits/01 One.mp3", "Ann", "Hits", "Pop", "2005", 1);
        add("/m/c1/hits/02 Two.mp3", "Bob", "Hits", "Pop", "2005", 2);
        add("/m/loose/untagged.mp3", "", "", "", "", 0);
        // Index 7 is the untagged track; its title is cleared because Song would otherwise give it
        // "untagged" from its file name.
        library.Items(7)->SetTitle(QString());
        // The library is written as jukebox.dat in the data directory, which the fixture's Load
        // then reads.
        ASSERT_TRUE(library.SaveToFile(Path(QStringLiteral("jukebox.dat"))));
    }

    void LoadSaving() {
        // The rewrite test checks index files on disk right after each append, through their
        // modification times.
        Load([](TlocalJukeboxList& l) { l.AutoSaveGlobal = true; });
    }

    // Where processing reported progress since Watch: the whole library starts at 0, the new
    // tracks at the old count.
    void Watch() {
        Progress.clear();
        // A fresh events object replaces the previous one each time. Keeping it in Events holds
        // the shared pointer for the life of the fixture.
        auto events = std::make_shared<TcustomJukeboxListEvents>();
        events->OnListProcess = [this](TObject*, int index, int, TaudioTag*) { Progress << index; };
        Events = events;
        List->SetEvents(events);
    }
    // Appending to the eight-track library should report progress from index 8 onward, so an index
    // of 0 shows that the whole library was processed again.
    bool RegroupedWhole() const { return Progress.contains(0); }

    // The groupings as a reader sees them, the file-name index, and the bytes of every index
    // file.
    QStringList State() {
        // Each track prints as file#record-id@playlist-name. Each album line adds its album artist
        // and a 0/1 compilation flag. Each artist lists its albums with their index in AlbumList,
        // so an artist linked to a different album object changes the text.
        QStringList lines;
        const auto tracks = [](const TaudioTagList& list) {
            QStringList names;
            for (const auto& tag : list)
                names << QStringLiteral("%1#%2@%3")
                             .arg(tag->Filename())
                             .arg(tag->RecordId())
                             .arg(tag->PlaylistName());
            return names.join(QLatin1Char(','));
        };
        const auto groups = [&](const char* name, const TaudioTagListList& grouping) {
            for (int i = 0; i < grouping.Count(); ++i)
                lines << QStringLiteral("%1 %2: %3")
                             .arg(QLatin1String(name), grouping.ListAt(i).Title(),
                                  tracks(grouping.ListAt(i)));
        };
        groups("artist", List->ArtistList());
        groups("title", List->TitleList());
        groups("genre", List->GenreList());
        groups("year", List->YearList());
        for (int i = 0; i < List->AlbumList().Count(); ++i) {
            const TaudioTagAlbum* album = List->AlbumList().Albums(i);
            lines << QStringLiteral("album %1 by %2 (%3): %4")
                         .arg(album->Title(), album->AlbumArtist())
                         .arg(album->Compilation() ? 1 : 0)
                         .arg(tracks(*album));
        }
        for (int i = 0; i < List->ArtistList().Count(); ++i) {
            const TaudioTagArtist* artist = List->ArtistList().Artists(i);
            QStringList albums;
            for (int j = 0; j < artist->Albums().Count(); ++j)
                albums << artist->Albums().ListAt(j).Title() + QLatin1Char('/') +
                              QString::number(List->AlbumList().IndexOfList(&artist->Albums().ListAt(j)));
            lines << QStringLiteral("albums of %1: %2").arg(artist->Title(), albums.join(QLatin1Char(',')));
        }
        for (int i = 0; i < List->ArtistList().DisplayNameIndex().Count(); ++i)
            lines << QStringLiteral("shown ") + List->ArtistList().DisplayNameIndex().Strings(i);
        for (int i = 0; i < List->GenreList().Count(); ++i) {
            const TaudioTagCategory* genre = List->GenreList().Categories(i);
            lines << QStringLiteral("genre %1 inner %2 artists %3 albums")
                         .arg(genre->Title())
                         .arg(genre->Artists().Count())
                         .arg(genre->Albums().Count());
        }
        for (int i = 0; i < List->AudioFileList()->Count(); ++i)
            lines << QStringLiteral("name ") + List->AudioFileList()->Strings(i);
        // Hashing the file bytes, or printing "missing", makes differences on disk visible, not
        // only differences in memory.
        for (const char* f : kIndexFiles) {
            QFile file(Path(QString::fromLatin1(f)));
            lines << QStringLiteral("%1 %2").arg(
                QLatin1String(f),
                file.open(QIODevice::ReadOnly)
                    ? QString::fromLatin1(
                          QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())
                    : QStringLiteral("missing"));
        }
        return lines;
    }

    // The state after regrouping the whole library from scratch.
    QStringList RegroupedState() {
        // Deleting and recreating the indexes regroups from scratch, so the state taken before
        // this call can be compared with a full regroup.
        List->DeleteIndexes();
        List->RecreateIndexes();
        return State();
    }

    QList<int> Progress;
    std::shared_ptr<TcustomJukeboxListEvents> Events;
};

struct AppendCase {
    const char* name;
    std::function<void(TaudioTagList&)> append;
};

// Each case wipes the data directory and reloads the same eight tracks, so cases do not leak into
// each other. It then requires progress that skips index 0 and a state equal to a full regroup.
TEST_F(JukeboxReprocess, AppendedTracksGroupAsARegroupOfTheWholeLibraryWould) {
    const AppendCase cases[] = {
        {"a new artist with a new album",
         [](TaudioTagList& l) { l.Add(Song("/m/cy/green/01 Leaf.mp3", "Cy", "Green", "Jazz", "1970", 1)); }},
        {"a track into an existing album",
         [](TaudioTagList& l) { l.Add(Song("/m/bob/red/00 Spark.mp3", "Bob", "Red", "Rock", "2001", 3)); }},
        {"an album turning into a compilation (one of that title already listed there)",
         [](TaudioTagList& l) { l.Add(Song("/m/ann/hits/02 Guest.mp3", "Bob", "Hits", "", "1990", 2)); }},
        {"an album turning into a compilation",
         [](TaudioTagList& l) { l.Add(Song("/m/ann/blue/03 Duet.mp3", "Cy", "Blue", "Pop", "1999", 3)); }},
        {"a new genre and a new year",
         [](TaudioTagList& l) {
             l.Add(Song("/m/ann/blue/04 Waltz.mp3", "Ann", "Blue", "Polka", "2024", 4));
         }},
        {"a video", [](TaudioTagList& l) { l.Add(Song("/v/concert.mkv", "Bob", "", "Live", "2010", 0, 2)); }},
        {"an untagged track", [](TaudioTagList& l) { l.Add(Song("/m/loose/x.mp3", "", "", "", "", 0)); }},
        {"a scan adding several at once",
         [](TaudioTagList& l) {
             // The scope joins the three adds into one update, so they reach the list as a single
             // append of three tracks.
             const TupdateScope updating(l);
             l.Add(Song("/m/dee/one/01 A.mp3", "Dee", "One", "Pop", "1999", 1));
             l.Add(Song("/m/dee/one/02 B.mp3", "Dee", "One", "Pop", "1999", 2));
             l.Add(Song("/m/c1/hits/03 Three.mp3", "Dee", "Hits", "Pop", "2005", 3));
         }},
    };
    for (const auto& c : cases) {
        QDir(Data()).removeRecursively();
        WriteSmallLibrary();
        LoadSaving();
        Watch();
        c.append(List->GlobalList());
        EXPECT_FALSE(RegroupedWhole()) << c.name;
        EXPECT_FALSE(Progress.isEmpty()) << c.name;
        const QStringList appended = State();
        EXPECT_EQ(appended, RegroupedState()) << c.name;
        // A second append goes on from there.
        Watch();
        // The list under test has been regrouped by RegroupedState at this point, so the second
        // append starts from that state.
        List->GlobalList().Add(Song("/m/zed/last.mp3", "Zed", "Last", "Pop", "1999", 1));
        EXPECT_FALSE(RegroupedWhole()) << c.name;
        const QStringList again = State();
        EXPECT_EQ(again, RegroupedState()) << c.name;
    }
}

// All index files are back-dated to one fixed time, so any file written later shows a different
// modification time.
TEST_F(JukeboxReprocess, IndexFilesAreRewrittenOnlyWhenTheirBytesChangeAndWholeWhenTheyCannotBeTrusted) {
    WriteSmallLibrary();
    LoadSaving();
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    for (const char* f : kIndexFiles) {
        QFile file(Path(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // No album: the album file keeps its bytes and is not written.
    List->GlobalList().Add(Song("/m/solo/single.mp3", "Solo", "", "Pop", "1999", 1));
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("albums.idx"))).lastModified(), old);
    EXPECT_NE(QFileInfo(Path(QStringLiteral("artists.idx"))).lastModified(), old);

    // Files changed behind the list's back are not taken as blocks: written whole again.
    QFile::remove(Path(QStringLiteral("genres.idx")));
    QFile damaged(Path(QStringLiteral("years.idx")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("IXYR\x01\0\0\0", 8);
    damaged.close();
    Watch();
    List->GlobalList().Add(Song("/m/solo/second.mp3", "Solo", "Two", "Pop", "1999", 2));
    // Even with damaged files, only the new track is processed; the files themselves must still
    // end as a full regroup writes them.
    EXPECT_FALSE(RegroupedWhole());
    const QStringList appended = State();
    EXPECT_EQ(appended, RegroupedState());

    // A rebuild of the indexes by hand, then an append, still ends equal.
    List->DeleteIndexes();
    List->GlobalList().Add(Song("/m/solo/third.mp3", "Solo", "Two", "Pop", "1999", 3));
    const QStringList afterDelete = State();
    EXPECT_EQ(afterDelete, RegroupedState());
}

struct OtherChangeCase {
    const char* name;
    std::function<void(TlocalJukeboxList&)> change;
    // Checked only for the edit cases, where "Edited" must exist as a genre after the regroup.
    const char* genreAfter;  // a genre the change brings in, or null
};

// Every change here must process the whole library from index 0 and end equal to a full regroup.
TEST_F(JukeboxReprocess, AnyOtherChangeRegroupsTheWholeLibrary) {
    const auto newTrack = [] { return Song("/m/new/n.mp3", "New", "Newer", "Pop", "1999", 1); };
    const OtherChangeCase cases[] = {
        {"a track deleted", [](TlocalJukeboxList& l) { l.GlobalList().Delete(2); }, nullptr},
        {"a track inserted in front", [&](TlocalJukeboxList& l) { l.GlobalList().Insert(newTrack(), 0); },
         nullptr},
        {"a track moved", [](TlocalJukeboxList& l) { l.GlobalList().Move(0, 3); }, nullptr},
        {"the library sorted", [](TlocalJukeboxList& l) { l.GlobalList().SortOnce(tstArtist); }, nullptr},
        {"the library shuffled", [](TlocalJukeboxList& l) { l.GlobalList().Shuffle(7); }, nullptr},
        {"a record edited, then Changed",
         [](TlocalJukeboxList& l) {
             l.GlobalList().Items(0)->SetGenreString(QStringLiteral("Edited"));
             l.GlobalList().Changed();
         },
         "Edited"},
        {"a record refreshed by a scan, then an append",
         [&](TlocalJukeboxList& l) {
             // Editing a record inside the same update as an append makes the update count as more
             // than an append.
             const TupdateScope updating(l.GlobalList());
             l.GlobalList().Items(1)->SetGenreString(QStringLiteral("Edited"));
             l.GlobalList().RecordsEdited();
             l.GlobalList().Add(newTrack());
         },
         "Edited"},
        {"an append and a delete in one update",
         [&](TlocalJukeboxList& l) {
             const TupdateScope updating(l.GlobalList());
             l.GlobalList().Add(newTrack());
             l.GlobalList().Delete(0);
         },
         nullptr},
        {"the list cleared and filled again",
         [](TlocalJukeboxList& l) {
             // Shared pointers to every track are copied out first, so the tracks can be added
             // back after Clear.
             std::vector<TaudioTagPtr> all(l.GlobalList().begin(), l.GlobalList().end());
             const TupdateScope updating(l.GlobalList());
             l.GlobalList().Clear();
             for (const auto& tag : all) l.GlobalList().Add(tag);
         },
         nullptr},
        {"genres switched off, then an append",
         [&](TlocalJukeboxList& l) {
             // Turning genres off before the append means the append no longer matches the earlier
             // settings.
             l.LoadGenres = false;
             l.GlobalList().Add(newTrack());
         },
         nullptr},
    };
    for (const auto& c : cases) {
        QDir(Data()).removeRecursively();
        WriteSmallLibrary();
        LoadSaving();
        Watch();
        c.change(*List);
        EXPECT_TRUE(RegroupedWhole()) << c.name;
        const QStringList changed = State();
        EXPECT_EQ(changed, RegroupedState()) << c.name;
        if (c.genreAfter) {
            EXPECT_NE(List->GenreList().FindList(QString::fromLatin1(c.genreAfter)), nullptr) << c.name;
        }
    }
}

}  // namespace
