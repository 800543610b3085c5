/*
 * Maps genre numbers to names and names back to numbers. The names sit in a fixed array in number
 * order, which answers number lookups and name lists directly. The constructor builds a second,
 * case-folded index sorted by key, which GenreNumber binary-searches. GenresList hands out one
 * function-local static instance, built on its first call and only read afterwards.
 */
#include "library/groupings/genre_table.h"

#include "common/my_string_list.h"
#include "common/update_scope.h"
#include "library/records/audio_tag.h"

#include <algorithm>
#include <array>

namespace {

// Spelled as the table is spread among taggers, odd spellings included, so that names read from
// older tags and files find their numbers.
constexpr std::array<const char*, TgenresList::kCount> kGenres = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethinic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rocky",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    // 80 onwards: the extensions.
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychadelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "Synthpop",
};

}  // namespace

// Each index entry pairs the folded name with its array position, because sorting would otherwise
// lose the number.
TgenresList::TgenresList() {
    FIndex.reserve(kGenres.size());
    for (int i = 0; i < kCount; ++i)
        FIndex.push_back({QString::fromLatin1(kGenres[static_cast<std::size_t>(i)]).toCaseFolded(), i});
    // GenreNumber's lower_bound is only correct while FIndex stays sorted by this same ordering of
    // Key.
    std::sort(FIndex.begin(), FIndex.end(), [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
}

// Folding makes "jazz", "JAZZ" and "Jazz" share one key, so each of them finds number 8.
std::uint32_t TgenresList::GenreNumber(const QString& name) const {
    const QString key = name.toCaseFolded();
    const auto it = std::lower_bound(FIndex.begin(), FIndex.end(), key,
                                     [](const Entry& e, const QString& k) { return e.Key < k; });
    // lower_bound returns the first key not below the search key, so an exact check is still
    // needed: "jaz" lands on "jazz" but does not equal it, and yields kNoGenre.
    if (it == FIndex.end() || it->Key != key) return kNoGenre;
    return static_cast<std::uint32_t>(it->Number);
}

// Bounds are checked before indexing the array, so 148 or -1 gives an empty string.
QString TgenresList::GenreByNumber(int number) const {
    if (number < 0 || number >= kCount) return QString();
    return QString::fromLatin1(kGenres[static_cast<std::size_t>(number)]);
}

// Reads the array rather than FIndex, so the names come back in number order, not in sorted order.
QStringList TgenresList::Names() const {
    QStringList out;
    out.reserve(kCount);
    for (const char* name : kGenres) out << QString::fromLatin1(name);
    return out;
}

// The update scope is held across the Clear and every Add of the refill.
void TgenresList::Names(TmyStringList& strings) const {
    const TupdateScope stringsUpdating(strings);
    strings.Clear();
    for (const char* name : kGenres) strings.Add(QString::fromLatin1(name));
}

// Being a function-local static, the table is built once, on first use, under the language's
// guarantee of one-time initialization.
const TgenresList& GenresList() {
    static const TgenresList list;
    return list;
}
