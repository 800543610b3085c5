/*
 * Keeps an ordered list of shared audio tag records together with a play position, a random play
 * order, sort settings and change notification. Every mutating call changes FItems and then calls
 * Settle, which, outside an update, re-sorts a sorted list, drops the random order, resets the
 * position and notifies OnChange, the observers and the owning list-lists in that order. Sorting
 * first describes each record by a compact prefix of its sort key, so most comparisons never touch
 * the records; CompareAscending is the full comparison the compact keys must agree with. PeekNext
 * and TakeNext hand out tracks in list order or from the random order, and rarely set text fields
 * live in a block created on first write.
 */
#include "library/records/audio_tag_list.h"

#include "common/error_log.h"
#include "common/my_string_list.h"
#include "common/update_scope.h"
#include "library/files/audio_tag_list_xmler.h"
#include "library/records/audio_tag_list_list.h"
#include "library/scan/audio_tag_reader.h"
#include "library/scan/file_name_mask.h"
#include "platform/optical_drives.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <random>

namespace {

template <class T>
int Compare3(T a, T b) noexcept {
    // Yields -1, 0 or 1 without subtracting, so large values cannot overflow: Compare3(3, 7) is 0
    // - 1 = -1.
    return (a > b) - (a < b);
}

// Keys are upper-case already: a plain comparison orders them without regard to letter case.
int CompareKeys(const QString& a, const QString& b) noexcept { return Compare3(QString::compare(a, b), 0); }

inline char16_t UpperAscii(char16_t c) noexcept {
    // Only a to z are raised: 'q' (0x71) becomes 0x51, while accented letters stay as they are.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

// Title keys compare as the upper-case titles would, unit by unit, from the text a record keeps
// for them (TaudioTag::TitleKeyText): only its ASCII letters are still to be raised.
int CompareTitleKeys(QStringView a, QStringView b) noexcept {
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = UpperAscii(x[i]);
        const char16_t d = UpperAscii(y[i]);
        if (c != d) return c < d ? -1 : 1;
    }
    // All shared units equal: the shorter key sorts first, so "ABC" comes before "ABCD".
    return Compare3(a.size(), b.size());
}

int CompareTitleKeys(const TaudioTag& a, const TaudioTag& b) noexcept {
    return CompareTitleKeys(a.TitleKeyText(), b.TitleKeyText());
}

int CompareText(const QString& a, const QString& b) noexcept {
    // QString::compare may return any magnitude; reducing it to -1, 0 or 1 keeps the result safe
    // to negate for descending order.
    return Compare3(QString::compare(a, b, Qt::CaseInsensitive), 0);
}

// The comparison of one sort type in ascending order, tie-breakers included.
int CompareAscending(const TaudioTag& a, const TaudioTag& b, TaudioTagSortType type) noexcept {
    int c = 0;
    switch (type) {
        case tstTitle:
            // Title has no further tie-breaker; equal title keys compare equal.
            return CompareTitleKeys(a, b);
        case tstArtist:
            c = CompareKeys(a.ArtistKey(), b.ArtistKey());
            break;
        case tstAlbum:
            c = CompareText(a.Album(), b.Album());
            if (c == 0) c = Compare3(a.TrackNo(), b.TrackNo());
            break;
        case tstTrackTitle:
            c = Compare3(a.TrackNo(), b.TrackNo());
            break;
        case tstComment:
            c = CompareText(a.Comment(), b.Comment());
            break;
        case tstGenre:
            c = CompareText(a.GenreString(), b.GenreString());
            break;
        case tstYear:
            // Years compare as text, so "999" sorts after "1999".
            c = Compare3(a.YearText().compare(b.YearText(), Qt::CaseInsensitive), 0);
            break;
        case tstDuration:
            c = Compare3(a.Duration(), b.Duration());
            break;
        case tstSampleRate:
            c = Compare3(a.SampleRate(), b.SampleRate());
            break;
        case tstBitrate:
            c = Compare3(a.BitRate(), b.BitRate());
            break;
        case tstChannels:
            c = Compare3(a.Channels(), b.Channels());
            break;
        case tstTagType:
            c = CompareText(a.TagType(), b.TagType());
            break;
        case tstTrackFilename:
            c = Compare3(a.TrackNo(), b.TrackNo());
            // Track number, then file name; the title tie-breaker below is not used for this type.
            return c != 0 ? c : CompareText(a.Filename(), b.Filename());
        case tstCaption:
            return CompareText(a.Caption(), b.Caption());
    }
    // Any other primary tie falls back to the title keys.
    return c != 0 ? c : CompareTitleKeys(a, b);
}

// An item as the sort sees it: the first eight code units of its primary key, high unit first,
// so that integer order agrees with the full comparison (or the key's number); where the key's
// text lies; and the leading part of the next level.
struct TsortEntry {
    // The first four key units packed high unit first, or the whole number for number keys.
    std::uint64_t Hi = 0;
    // Units five to eight of the text key; zero for number keys and keys of four units or fewer.
    std::uint64_t Lo = 0;
    const QChar* Key = nullptr;  // null for number keys, which Hi holds whole
    // The full key length; zero for number keys, which makes EntryLess skip the text comparison.
    std::uint32_t KeyLength = 0;
    // The item's position in FItems before the sort, used to move the records into sorted order
    // afterwards.
    std::uint32_t Index = 0;
    // Up to four units or the number of the second level: album track number, file name, or title
    // key; zero for Title and Caption.
    std::uint64_t Next = 0;
    const TaudioTag* Tag = nullptr;
};

// Folds one code unit as the case-insensitive comparison does.
inline char16_t FoldUnit(char16_t c) noexcept {
    if (c < 128) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    // A surrogate half cannot be folded alone, so it is compared as it is.
    if (QChar::isSurrogate(c)) return c;
    return static_cast<char16_t>(QChar::toCaseFolded(static_cast<char32_t>(c)));
}

// How a key's code units compare: as they are (upper-case keys), folded (text compared with
// letter case ignored), or with ASCII letters raised (title keys, see CompareTitleKeys).
enum class Tunits { Exact, Folded, UpperAscii };

// Applies the same rule to each unit that the full comparison of that key type applies.
char16_t Unit(char16_t c, Tunits units) noexcept {
    switch (units) {
        case Tunits::Folded:
            return FoldUnit(c);
        case Tunits::UpperAscii:
            return UpperAscii(c);
        case Tunits::Exact:
            break;
    }
    return c;
}

// Packs up to `count` leading code units into 64-bit words, high unit first.
void Pack(QStringView text, Tunits units, std::uint64_t* words, int count) noexcept {
    // Words are only ORed into, so callers must pass them zeroed; units past the text stay zero,
    // which puts "AB" before "ABC".
    const char16_t* data = text.utf16();
    const qsizetype n = std::min<qsizetype>(text.size(), count);
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint64_t u = Unit(data[i], units);
        // Unit i goes to word i / 4 at bit 48 - 16 * (i % 4): unit 0 fills bits 48 to 63 of
        // words[0], unit 4 the top of words[1].
        words[i / 4] |= u << (48 - 16 * (i % 4));
    }
}

// The sort types whose primary key is text, and how its units compare (Title and Artist compare
// through their upper-case keys, the rest with letter case ignored). False for number keys.
bool PrimaryText(const TaudioTag& tag, TaudioTagSortType type, Tunits* units, QStringView* text) noexcept {
    *units = Tunits::Folded;
    // Units default to Folded, so most text types set only the text.
    switch (type) {
        case tstTitle:
            *units = Tunits::UpperAscii;
            *text = tag.TitleKeyText();
            return true;
        case tstArtist:
            *units = Tunits::Exact;
            *text = tag.ArtistKey();
            return true;
        case tstAlbum:
            *text = tag.Album();
            return true;
        case tstComment:
            *text = tag.Comment();
            return true;
        case tstGenre:
            *text = tag.GenreString();
            return true;
        case tstYear:
            *text = tag.YearText();
            return true;
        case tstTagType:
            *text = tag.TagType();
            return true;
        case tstCaption:
            *text = tag.Caption();
            return true;
        default:
            return false;
    }
}

std::uint64_t PrimaryNumber(const TaudioTag& tag, TaudioTagSortType type) noexcept {
    switch (type) {
        case tstTrackTitle:
        case tstTrackFilename:
            // Track numbers are the number key both for Track-Title and Track-Filename.
            return tag.TrackNo();
        // Shifted so that negative durations order below positive ones.
        case tstDuration:
            // Adding 2^31 keeps signed order in unsigned form: a duration of -1 maps to 2147483647
            // and 0 to 2147483648.
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(tag.Duration()) + INT32_MAX + 1);
        case tstSampleRate:
            return tag.SampleRate();
        case tstBitrate:
            return tag.BitRate();
        case tstChannels:
            return tag.Channels();
        default:
            return 0;
    }
}

TsortEntry SortEntry(const TaudioTag& tag, TaudioTagSortType type) noexcept {
    TsortEntry e;
    e.Tag = &tag;
    Tunits units = Tunits::Folded;
    // Text keys fill Hi and Lo with their first eight units; number keys put their value in Hi
    // alone.
    if (QStringView text; PrimaryText(tag, type, &units, &text)) {
        std::uint64_t words[2] = {0, 0};
        Pack(text, units, words, 8);
        e.Hi = words[0];
        e.Lo = words[1];
        // The key's address lets EntryLess compare full texts when prefixes tie and treat two
        // views of the same text as equal.
        e.Key = text.data();
        e.KeyLength = static_cast<std::uint32_t>(text.size());
    } else {
        e.Hi = PrimaryNumber(tag, type);
    }
    // The second level mirrors CompareAscending: none for Title and Caption, the track number for
    // Album, the file name for Track-Filename and the title key otherwise.
    switch (type) {
        case tstTitle:
        case tstCaption:
            break;
        case tstAlbum:
            e.Next = tag.TrackNo();
            break;
        case tstTrackFilename:
            Pack(tag.Filename(), Tunits::Folded, &e.Next, 4);
            break;
        default:
            Pack(tag.TitleKeyText(), Tunits::UpperAscii, &e.Next, 4);
            break;
    }
    return e;
}

// Orders two entries as CompareAscending orders their records, touching the records only when
// the compact parts tie.
bool EntryLess(const TsortEntry& a, const TsortEntry& b, TaudioTagSortType type) noexcept {
    // Packed prefixes order as the full texts would, so differing words settle the comparison
    // without reading the records.
    if (a.Hi != b.Hi) return a.Hi < b.Hi;
    if (a.Lo != b.Lo) return a.Lo < b.Lo;
    // Equal prefixes: texts of up to eight units and equal length are equal; so is shared text.
    const bool sameText = a.KeyLength == b.KeyLength && (a.Key == b.Key || a.KeyLength <= 8);
    if (!sameText) {
        const QStringView x(a.Key, a.KeyLength);
        const QStringView y(b.Key, b.KeyLength);
        // Full key texts compare with the same unit rule used for packing them.
        const int c = type == tstTitle    ? CompareTitleKeys(x, y)
                      : type == tstArtist ? x.compare(y, Qt::CaseSensitive)
                                          : x.compare(y, Qt::CaseInsensitive);
        if (c != 0) return c < 0;
    }
    // Equal Next values still leave the records to be compared in full, which repeats the primary
    // comparison and applies the tie-breakers.
    if (a.Next != b.Next) return a.Next < b.Next;
    return CompareAscending(*a.Tag, *b.Tag, type) < 0;
}

bool MatchesMedia(const TaudioTag& tag, std::uint32_t mediaMask) noexcept {
    // A record with media type 0 matches any mask; otherwise it needs a bit in common with the
    // mask.
    return tag.MediaType() == 0 || (tag.MediaType() & mediaMask) != 0;
}

// The title key (from its TitleKeyText) starts with the upper-case key or, with anyWord, holds it
// right after a space.
bool TitleMatches(QStringView titleKey, const QString& key, bool anyWord) noexcept {
    // An empty key matches every title, since matchesAt(0) then checks nothing.
    const qsizetype n = titleKey.size();
    const qsizetype k = key.size();
    if (k > n) return false;
    const char16_t* title = titleKey.utf16();
    const char16_t* wanted = QStringView(key).utf16();
    // Keys are a few letters: a plain loop beats a library call per position.
    auto matchesAt = [&](qsizetype at) {
        for (qsizetype j = 0; j < k; ++j)
            if (UpperAscii(title[at + j]) != wanted[j]) return false;
        return true;
    };
    if (matchesAt(0)) return true;
    if (!anyWord) return false;
    // The bound i + k < n keeps the key inside the title after the space at i: with n = 5 and k =
    // 3, spaces at 0 or 1 are checked.
    for (qsizetype i = 0; i + k < n; ++i)
        if (title[i] == u' ' && matchesAt(i + 1)) return true;
    return false;
}

QString FirstLetter(const QString& s) {
    if (s.isEmpty()) return QStringLiteral("#");
    // A high surrogate takes its partner along so the letter is not split; an empty text gives
    // "#".
    return s.left(s.front().isHighSurrogate() ? 2 : 1);
}

}  // namespace

TaudioTagList::TaudioTagList() = default;
TaudioTagList::~TaudioTagList() = default;

const TaudioTagList::Ttext& TaudioTagList::DefaultText() noexcept {
    // A shared empty block read while a list has not yet created its own.
    static const Ttext text;
    return text;
}

TaudioTagList::Ttext& TaudioTagList::EditText() {
    // The text block is created on the first write only.
    if (!FText) FText = std::make_unique<Ttext>();
    return *FText;
}

// Setting a default value needs no block of its own.
void TaudioTagList::SetFilename(const QString& value) {
    // Once the block exists every write goes to it, so an empty name can still replace an earlier
    // one.
    if (FText || !value.isEmpty()) EditText().Filename = value;
}

void TaudioTagList::SetLastFileSize(std::int64_t value) {
    if (FText || value != 0) EditText().LastFileSize = value;
}

void TaudioTagList::SetLibraryIndex(std::shared_ptr<TmyStringList> index) {
    if (FText || index) EditText().LibraryIndex = std::move(index);
}

void TaudioTagList::SetFileNameIndex(std::shared_ptr<TmyStringList> index) {
    if (FText || index) EditText().FileNameIndex = std::move(index);
}

// Observers are created on the first subscription.
TnotifyEventList& TaudioTagList::ChangeObservers() {
    if (!FChangeObservers) FChangeObservers = std::make_unique<TnotifyEventList>();
    return *FChangeObservers;
}

TaudioTagList::TtagPtr TaudioTagList::Items(int index) const {
    // Out-of-range indexes give null rather than throwing.
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(index)];
}

// Finds the first slot holding this exact record by pointer, in linear time.
int TaudioTagList::IndexOf(const TaudioTag* tag) const noexcept {
    if (!tag) return -1;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == tag) return static_cast<int>(i);
    return -1;
}

void TaudioTagList::EndUpdate() {
    // Calls at a count of zero are ignored; only the close of the outermost update settles.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Settle();
}

void TaudioTagList::Settle() {
    // Inside an update each change waits for the final EndUpdate.
    if (FUpdateCount > 0) return;
    // A list DoSort has just sorted is not sorted again.
    if (FSorted && !FJustSorted && !FItems.empty()) SortItems(FSortType, FSortOrder);
    // With FNoRandomOrder set the random order is kept as it is.
    if (!FNoRandomOrder) {
        FRandomOrder.Clear();
        FRandomStale = true;
    }
    FPosition = 0;
    NotifyChange();
    // Cleared after the notifications so the next change sorts again.
    FJustSorted = false;
}

void TaudioTagList::Changed() {
    // Notifies without re-sorting, rebuilding the random order or moving the position.
    FOnlyAppended = false;
    NotifyChange();
}

void TaudioTagList::NotifyChange() {
    if (OnChange) OnChange(this);
    if (FChangeObservers) FChangeObservers->Fire(this);
    NotifyOwners();
}

void TaudioTagList::NotifyOwners() {
    // Owners fill the front places first and Remove keeps them filled, so a null First means no
    // owners.
    if (!FOwners.First()) return;
    FOwners.ForEach([this](TaudioTagListList* owner) { owner->MemberChanged(this); });
}

bool TaudioTagList::Towners::Contains(const TaudioTagListList* owner) const noexcept {
    // Null is never an owner.
    if (!owner) return false;
    if (FInline[0] == owner || FInline[1] == owner) return true;
    return FMore && std::find(FMore->begin(), FMore->end(), owner) != FMore->end();
}

void TaudioTagList::Towners::Add(TaudioTagListList* owner) {
    // The first two owners are held inline; more go to a vector created on demand; adding the same
    // owner twice holds it twice.
    if (!FInline[0]) {
        FInline[0] = owner;
    } else if (!FInline[1]) {
        FInline[1] = owner;
    } else {
        if (!FMore) FMore = std::make_unique<std::vector<TaudioTagListList*>>();
        FMore->push_back(owner);
    }
}

void TaudioTagList::Towners::Remove(const TaudioTagListList* owner) {
    // The places in front fill up again in order: First stays the earliest owner left.
    if (FMore) std::erase(*FMore, owner);
    TaudioTagListList* kept[2] = {nullptr, nullptr};
    int n = 0;
    for (TaudioTagListList* o : FInline)
        if (o && o != owner) kept[n++] = o;
    // Owners move forward from the vector to refill the inline places.
    while (n < 2 && FMore && !FMore->empty()) {
        kept[n++] = FMore->front();
        FMore->erase(FMore->begin());
    }
    FInline[0] = kept[0];
    FInline[1] = kept[1];
    // The vector is freed once empty.
    if (FMore && FMore->empty()) FMore.reset();
}

void TaudioTagList::AppendTrack(const TtagPtr& tag) {
    // A track index of 0 means unset: it becomes 1 in an empty list, or the last item's index plus
    // one, so after 7 comes 8.
    if (tag->TrackIndex() == 0) tag->SetTrackIndex(FItems.empty() ? 1 : FItems.back()->TrackIndex() + 1);
    FItems.push_back(tag);
    if (const auto& index = FileNameIndex()) index->AddObject(tag->Filename(), tag);
    // The display number comes from a counter that only rises, one per added record.
    tag->SetDisplayTrackNo(++FAddCounter);
}

bool TaudioTagList::Add(const TtagPtr& tag) {
    if (!tag) return false;
    // A duplicate is a record with equal artist key and equal title key.
    if (FNoDuplicates && ContainsTitleArtist(*tag)) return false;
    if (FMax > 0 && Count() >= FMax) {
        // A full list refuses the record but still settles and notifies.
        Settle();
        return false;
    }
    // Lets Settle re-sort a sorted list with the new record in it.
    FJustSorted = false;
    AppendTrack(tag);
    Settle();
    return true;
}

TaudioTagList::TtagPtr TaudioTagList::AddCopy(const TaudioTag& tag) {
    TtagPtr copy = tag.Clone();
    // Gives the copy when it was added and null when it was refused.
    return Add(copy) ? copy : nullptr;
}

bool TaudioTagList::Insert(const TtagPtr& tag, int index) {
    if (!tag) return false;
    // Unlike Add, Insert makes no duplicate check.
    if (FMax > 0 && Count() >= FMax) {
        Settle();
        return false;
    }
    // Out-of-range positions are clamped: -3 becomes 0 and 99 becomes Count(); a sorted list
    // re-sorts in Settle anyway.
    index = std::clamp(index, 0, Count());
    FJustSorted = false;
    FOnlyAppended = false;
    FItems.insert(FItems.begin() + index, tag);
    if (FileNameIndex()) FileNameIndex()->AddObject(tag->Filename(), tag);
    tag->SetDisplayTrackNo(++FAddCounter);
    Settle();
    return true;
}

TaudioTagList::TtagPtr TaudioTagList::AddFromFile(const QString& fileName) {
    TaudioTagReader* reader = AudioTagReader::Current();
    // Null when there is no reader, the read fails or it throws; a throw is logged.
    if (!reader) return nullptr;
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(fileName);
    try {
        if (!reader->ReadFile(fileName, *tag)) return nullptr;
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Reading the tags of %1").arg(fileName));
        return nullptr;
    }
    // Set again after reading so the record keeps the name it was asked for, whatever ReadFile
    // left.
    tag->SetFilename(fileName);
    const QDateTime time = QFileInfo(fileName).lastModified();
    // The file's modification time becomes ModDate, only when it could be read.
    if (time.isValid()) tag->SetModDate(DateTimeUtil::FromQDateTime(time));
    // The list's file name masks may fill fields from the file name.
    FileNameMask::ApplyListMasks(*this, *tag);
    return Add(tag) ? tag : nullptr;
}

void TaudioTagList::Clear() {
    FOnlyAppended = false;
    FItems.clear();
    FRandomOrder.Clear();
    FJustSorted = false;
    // The file name index empties with the list so it names no records that left it.
    if (FileNameIndex()) FileNameIndex()->Clear();
    Settle();
}

void TaudioTagList::DropFromFileNameIndex(const TaudioTag& gone) {
    if (!FileNameIndex()) return;
    TmyStringList& index = *FileNameIndex();
    const QString& name = gone.Filename();
    int at = -1;
    // An unsorted index is searched by record; a sorted one by name and then walked to this
    // record.
    if (!index.Sorted()) {
        at = index.IndexOfObject(&gone);
    } else if (index.Find(name, &at)) {
        // Equal names lie together; an index that takes duplicates has one per record.
        auto sameName = [&](int i) { return index.Strings(i).compare(name, Qt::CaseInsensitive) == 0; };
        while (at < index.Count() && sameName(at) && index.Objects(at).get() != &gone) ++at;
        // The walk ran past the equal names without meeting the record, so nothing is deleted.
        if (at < index.Count() && !sameName(at)) at = -1;
    } else {
        at = -1;
    }
    // Not found, or the walk reached the end of the index.
    if (at < 0 || at >= index.Count()) return;
    index.Delete(at);
    // An index that ignores duplicates held only the first record of a file: another record of
    // that file still in the list takes its place.
    if (index.Find(name, &at)) return;
    for (const TtagPtr& tag : FItems) {
        // The first record in list order with exactly this file name is indexed instead.
        if (tag->Filename() == name) {
            index.AddObject(name, tag);
            return;
        }
    }
}

void TaudioTagList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    const TtagPtr gone = FItems[static_cast<std::size_t>(index)];
    FItems.erase(FItems.begin() + index);
    FOnlyAppended = false;
    // A rescan or a playlist load given the index must not find a record that left the list.
    DropFromFileNameIndex(*gone);
    // Inside an update the order is dealt afresh only at the end; until then it must not hand
    // out a track that has left the list.
    if (!FRandomOrder.IsEmpty() && IndexOf(gone.get()) < 0) FRandomOrder.RemoveAll(gone.get());
    FJustSorted = false;
    Settle();
}

bool TaudioTagList::Remove(const TaudioTag* tag) {
    // Removes the first slot holding the record.
    const int index = IndexOf(tag);
    if (index < 0) return false;
    Delete(index);
    return true;
}

void TaudioTagList::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    TtagPtr tag = std::move(FItems[static_cast<std::size_t>(from)]);
    FItems.erase(FItems.begin() + from);
    // Inserting into the shortened vector leaves the item at index to: moving 1 to 3 turns A B C D
    // E into A C D B E; a sorted list re-sorts in Settle.
    FItems.insert(FItems.begin() + to, std::move(tag));
    FOnlyAppended = false;
    FJustSorted = false;
    Settle();
}

void TaudioTagList::MoveUp(int index) {
    if (index > 0) Move(index, index - 1);
}

void TaudioTagList::MoveDown(int index) {
    if (index >= 0 && index < Count() - 1) Move(index, index + 1);
}

void TaudioTagList::AddList(const TaudioTagList& other, bool copy, bool append) {
    // The items and name are copied first because other may be this list, which Clear would empty.
    const std::vector<TtagPtr> items = other.FItems;  // other may be this list
    const QString fileName = other.Filename();
    // Inside the update each Add's Settle returns early; the list settles once when the scope
    // ends.
    const TupdateScope updating(*this);
    if (!append) Clear();
    for (const TtagPtr& tag : items) {
        if (copy)
            AddCopy(*tag);
        else
            Add(tag);
    }
    // The other list's file name is taken over once all items are in.
    SetFilename(fileName);
}

void TaudioTagList::AddComponents(const std::vector<std::shared_ptr<TObject>>& components, bool copy) {
    DoListProcessStart(QStringLiteral("Adding Files..."));
    // The finish event runs even if adding throws.
    const TscopeExit finished([this] { DoListProcessFinished(); });
    const TupdateScope updating(*this);
    const int count = static_cast<int>(components.size());
    for (int i = 0; i < count; ++i) {
        auto tag = std::dynamic_pointer_cast<TaudioTag>(components[static_cast<std::size_t>(i)]);
        // Components that are not audio tags are skipped and get no progress call.
        if (!tag) continue;
        if (copy)
            AddCopy(*tag);
        else
            Add(tag);
        DoListProcess(i, count, tag.get());
    }
}

void TaudioTagList::Shuffle() {
    std::random_device device;
    // Two 32-bit draws make the 64-bit seed.
    Shuffle((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

void TaudioTagList::Shuffle(std::uint64_t seed) {
    // Draws each next item uniformly from those not yet drawn.
    std::mt19937_64 rng(seed);
    // Each slot i takes a uniformly chosen item from i to the end: with three items, slot 0 draws
    // from 0 to 2 and slot 1 from 1 to 2.
    for (std::size_t i = 0; i + 1 < FItems.size(); ++i) {
        const std::size_t j = std::uniform_int_distribution<std::size_t>(i, FItems.size() - 1)(rng);
        FItems[i].swap(FItems[j]);
    }
    FOnlyAppended = false;
    FJustSorted = false;
    Settle();
}

void TaudioTagList::SetSorted(bool value) {
    if (FSorted == value) return;
    FSorted = value;
    // Turning sorting on sorts now; turning it off keeps the order as it is.
    if (value) Sort();
}

void TaudioTagList::SetSortType(TaudioTagSortType value) {
    if (FSortType == value) return;
    FSortType = value;
    // A new sort type re-sorts only a sorted list.
    if (FSorted) Sort();
}

void TaudioTagList::SetSortOrder(TaudioTagSortOrder value) {
    if (FSortOrder == value) return;
    FSortOrder = value;
    // A new order sorts the list even when sorting is off.
    Sort();
}

void TaudioTagList::Sort() { DoSort(FSortType); }

void TaudioTagList::SortOnce(TaudioTagSortType sortType) { DoSort(sortType); }

// Shared by Sort and SortOnce; SortOnce sorts by another type without changing FSortType.
void TaudioTagList::DoSort(TaudioTagSortType type) {
    if (FItems.empty()) return;
    SortItems(type, FSortOrder);
    // Tells Settle the list is already in order.
    FJustSorted = true;
    // With FNoChangeOnSort there is no Settle: no notification, and the position and random order
    // stay.
    if (!FNoChangeOnSort) Settle();
}

int TaudioTagList::CompareTags(const TaudioTag& a, const TaudioTag& b, TaudioTagSortType type,
                               TaudioTagSortOrder order) {
    const int c = CompareAscending(a, b, type);
    // Descending order negates the whole comparison, tie-breakers included.
    return order == tsoDescending ? -c : c;
}

void TaudioTagList::SortItems(TaudioTagSortType type, TaudioTagSortOrder order) {
    // Records lie all over the heap, so comparing them directly is bound by memory latency.
    // Each item is first described by the leading part of its sort key in a compact array;
    // only items whose leading parts tie are compared in full.
    if (FItems.size() < 2) return;
    // Each entry is built from its record once, so the sort itself reads the records only on ties.
    std::vector<TsortEntry> entries(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        entries[i] = SortEntry(*FItems[i], type);
        entries[i].Index = static_cast<std::uint32_t>(i);
    }
    // Every level, tie-breakers included, turns round for descending order, so descending is the
    // ascending comparison with its operands swapped.
    const bool descending = order == tsoDescending;
    auto less = [type, descending](const TsortEntry& a, const TsortEntry& b) {
        return descending ? EntryLess(b, a, type) : EntryLess(a, b, type);
    };
    // Lists read back from a file arrive in order. Items in strictly rising order have only one
    // sorted order, the one they are in; with ties the sort decides as always.
    if (std::adjacent_find(entries.begin(), entries.end(), [&](const TsortEntry& a, const TsortEntry& b) {
            // A pair not strictly ascending shows the list is out of order or has ties, so it is
            // sorted.
            return !less(a, b);
        }) == entries.end())
        return;
    // std::sort is not stable; records equal at every level may change places.
    std::sort(entries.begin(), entries.end(), less);
    std::vector<TtagPtr> sorted;
    sorted.reserve(FItems.size());
    // Records move from their old slots by Index into the new order.
    for (const TsortEntry& e : entries) sorted.push_back(std::move(FItems[e.Index]));
    FItems.swap(sorted);
    FOnlyAppended = false;
}

// Activating resets the position only when ResetOnActivate() is set.
void TaudioTagList::SetActive(bool value) {
    if (FActive == value) return;
    FActive = value;
    if (value && ResetOnActivate()) FPosition = 0;
    if (OnActiveChanged) OnActiveChanged(this);
}

void TaudioTagList::SetPlayMode(TaudioTagListMode value) {
    if (FPlayMode == value) return;
    FPlayMode = value;
    // OnModeChanged takes precedence; without it only the first owner hears of the new mode.
    if (OnModeChanged)
        OnModeChanged(this);
    else if (TaudioTagListList* owner = FOwners.First())
        owner->MemberChanged(this);
}

const TrandomPointerList& TaudioTagList::RandomOrder() {
    // The random order is rebuilt lazily, on the first read after Settle dropped it.
    if (FRandomStale) {
        FRandomOrder.Rebuild(FItems);
        FRandomStale = false;
    }
    return FRandomOrder;
}

TrandomPointerList& TaudioTagList::EditRandomOrder() {
    // Makes sure the order is built before it is handed out for editing.
    RandomOrder();
    return FRandomOrder;
}

TaudioTagList::TtagPtr TaudioTagList::PeekNext() {
    if (!FActive || FItems.empty()) return nullptr;
    if (Random()) {
        // An order emptied by TakeNext is dealt afresh, so random play goes on without Loop.
        if (FRandomStale || FRandomOrder.IsEmpty()) {
            FRandomOrder.Rebuild(FItems);
            FRandomStale = false;
        }
        return FRandomOrder.Items(0);
    }
    // Plain order wraps to the start only with Loop; otherwise Items returns null past the end.
    if (FPosition >= Count() && Loop()) FPosition = 0;
    return Items(FPosition);
}

TaudioTagList::TtagPtr TaudioTagList::TakeNext() {
    TtagPtr tag = PeekNext();
    if (!tag) return nullptr;
    // Taking a track removes the front of the random order or advances the position.
    if (Random())
        FRandomOrder.Extract(0);
    else
        ++FPosition;
    return tag;
}

std::int64_t TaudioTagList::TotalDuration() const noexcept {
    std::int64_t total = 0;
    // Summed in 64 bits so long lists cannot overflow the total.
    for (const TtagPtr& tag : FItems) total += tag->Duration();
    return total;
}

int TaudioTagList::ArtistCount() const {
    QSet<QString> artists;
    artists.reserve(static_cast<qsizetype>(FItems.size()));
    // Artists count by their upper-case keys, so spellings that differ only in letter case count
    // once.
    for (const TtagPtr& tag : FItems) artists.insert(tag->ArtistKey());
    return static_cast<int>(artists.size());
}

bool TaudioTagList::ContainsTitleArtist(const TaudioTag& tag) const {
    // Same artist key and same title key, the test Add uses to refuse duplicates.
    for (const TtagPtr& item : FItems)
        if (item->ArtistKey() == tag.ArtistKey() && CompareTitleKeys(*item, tag) == 0) return true;
    return false;
}

QString TaudioTagList::Hash() const {
    // An empty list hashes to "0"; otherwise first letters and durations of the first and last
    // record are joined, so different lists can share a hash.
    if (FItems.empty()) return QStringLiteral("0");
    const TaudioTag& first = *FItems.front();
    const TaudioTag& last = *FItems.back();
    return FirstLetter(first.Artist()) + FirstLetter(first.Title()) + FirstLetter(first.Album()) +
           FirstLetter(last.Artist()) + FirstLetter(last.Title()) + FirstLetter(last.Album()) +
           QString::number(first.Duration()) + QString::number(last.Duration());
}

void TaudioTagList::DisplayLines(TmyStringList& lines, bool numbered, std::uint32_t mediaMask,
                                 bool hideCdTracks, TtagDisplayFormat format) const {
    const TupdateScope linesUpdating(lines);
    lines.Clear();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TtagPtr& tag = FItems[i];
        if (!MatchesMedia(*tag, mediaMask)) continue;
        if (hideCdTracks && OpticalDrives::IsOnOpticalDrive(tag->Filename())) continue;
        QString line = tag->DisplayText(format);
        // The number is the position in the whole list plus one, so filtered lists keep gaps: the
        // fifth item shows as "005 : ".
        if (numbered) line.prepend(QStringLiteral("%1 : ").arg(i + 1, 3, 10, QLatin1Char('0')));
        lines.AddObject(line, tag);
    }
}

void TaudioTagList::TitlesByTrackIndex(const QString& text, TmyStringList& lines,
                                       std::uint32_t mediaMask) const {
    const TupdateScope linesUpdating(lines);
    lines.Clear();
    bool ok = false;
    // Text that is not a whole number leaves the lines empty.
    const int wanted = text.trimmed().toInt(&ok);
    if (ok) {
        for (const TtagPtr& tag : FItems)
            if (tag->TrackIndex() == wanted && MatchesMedia(*tag, mediaMask))
                lines.AddObject(tag->Title() + QStringLiteral(" - ") + tag->Artist(), tag);
    }
}

void TaudioTagList::SearchTitles(const QString& text, TmyStringList& lines, TmyStringList* exclude,
                                 bool append, std::uint32_t mediaMask, bool anyWord) const {
    // Raised to upper case to match title keys, whose ASCII letters TitleMatches raises.
    const QString key = text.toUpper();
    const TupdateScope linesUpdating(lines);
    if (!append) lines.Clear();
    const TupdateScope<TmyStringList> excludeUpdating(exclude);
    for (const TtagPtr& tag : FItems) {
        if (!MatchesMedia(*tag, mediaMask)) continue;
        if (!TitleMatches(tag->TitleKeyText(), key, anyWord)) continue;
        if (exclude) {
            // A file name already in exclude is skipped; new ones are added, so one file appears
            // once across repeated searches.
            int at = 0;
            if (exclude->Find(tag->Filename(), &at)) continue;
            exclude->Add(tag->Filename());
        }
        lines.AddObject(tag->Title() + QStringLiteral(" - ") + tag->Artist(), tag);
    }
}

void TaudioTagList::DoListProcessStart(const QString& text) {
    if (OnListProcessStart) OnListProcessStart(this, text);
}

void TaudioTagList::DoListProcess(int index, int count, TaudioTag* tag) {
    // Progress is reported only every FListProcessFactor-th index, index 0 included.
    if (OnListProcess && index % FListProcessFactor == 0) OnListProcess(this, index, count, tag);
}

void TaudioTagList::DoListProcessFinished() {
    if (OnListProcessFinished) OnListProcessFinished(this);
}

TmyCustomXMLer& TaudioTagList::XMLer() {
    // The XML reader and writer is created on first use and bound to this list.
    if (!FXMLer) FXMLer = std::make_unique<TaudioTagListXMLer>(this);
    return *FXMLer;
}
