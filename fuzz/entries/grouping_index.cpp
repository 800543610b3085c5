// Feeds arbitrary bytes to the grouping index readers: the listing the dump tool prints, and the
// loads of every grouping against a small numbered library, through a file as at start-up.
// Whatever the bytes, reading must end cleanly, and a grouping that loads holds only tracks of
// the library.
#include "fuzz_entries.h"

#include "library/files/grouping_index_file.h"
#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"
#include "library/groupings/genre_grouping.h"
#include "library/groupings/year_grouping.h"
#include "library/records/audio_tag_list.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

const TaudioTagList& Master() {
    static TaudioTagList master;
    if (master.IsEmpty()) {
        for (int i = 0; i < 8; ++i) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(QStringLiteral("/m/%1/%2.mp3").arg(i / 3).arg(i));
            tag->SetArtist(QStringLiteral("Artist %1").arg(i % 3));
            tag->SetTitle(QStringLiteral("Title %1").arg(i));
            tag->SetRecordId(i);
            master.Add(tag);
        }
    }
    return master;
}

void CheckTracks(const TaudioTagListList& groups) {
    static const std::set<const TaudioTag*> known = [] {
        std::set<const TaudioTag*> s;
        for (const auto& tag : Master()) s.insert(tag.get());
        return s;
    }();
    for (int i = 0; i < groups.Count(); ++i)
        for (const auto& tag : *groups.Lists(i))
            if (!known.count(tag.get())) std::abort();
}

}  // namespace

int FuzzGroupingIndex(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    GroupingIndexFile::Describe(bytes);

    static const QString file = FuzzScratchFolder() + QStringLiteral("/grouping.idx");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::abort();
    }
    const TaudioTagList& master = Master();
    TaudioTagAlbumList albums;
    if (albums.LoadFromIndexFile(file, master)) CheckTracks(albums);
    TaudioTagArtistList artists;
    if (artists.LoadFromIndexFile(file, master)) CheckTracks(artists);
    TaudioTagGenreList genres;
    if (genres.LoadFromIndexFile(file, master)) CheckTracks(genres);
    TaudioTagYearList years;
    if (years.LoadFromIndexFile(file, master)) CheckTracks(years);
    return 0;
}
