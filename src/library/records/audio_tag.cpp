/*
 * Implements the track record. Its setters derive lookup data: the artist key, the main-artist cut
 * and an upper-case title key. Assign, Refresh, CopyReadValues and Clone copy values between
 * records, and ReloadFromFile re-reads a file through the process-wide tag reader. The record also
 * builds display lines, extracts lyrics and reads and writes CSV rows. Caption, extra fields and
 * the XML companion live in a Textras block created on first write. Const readers fall back to
 * shared empty statics instead of creating it, so most records carry only a null pointer.
 */
#include "library/records/audio_tag.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "common/my_string_list.h"
#include "common/paths.h"
#include "common/update_scope.h"
#include "library/files/audio_tag_xml.h"
#include "library/records/audio_tag_strings.h"
#include "library/scan/audio_tag_reader.h"
#include "library/stats/dynamic_tag_info.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>

// Created lazily by Extras(); destroyed together with the record through FExtras.
struct TaudioTag::Textras {
    QString Caption;
    std::unique_ptr<TXMLerStringList> ExtraFields;
    std::unique_ptr<TmyCustomXMLer> XMLer;
};

namespace {

// Lets Caption return a reference on a record without extras, without allocating any.
const QString& EmptyString() {
    static const QString empty;
    return empty;
}

// The const ExtraFields returns this shared empty list when the record has none of its own.
const TXMLerStringList& EmptyExtraFields() {
    static const TXMLerStringList empty;
    return empty;
}

// Guest-artist markers, tried in this order as plain substrings (so "vsop" cuts too).
constexpr std::array<QLatin1StringView, 4> kGuestMarkers = {
    QLatin1StringView(" VS"), QLatin1StringView(" VERSUS"), QLatin1StringView(" FEAT"),
    QLatin1StringView(" FEATURING")};

// Drops every code unit below 32, so "a\tb" becomes "ab". This keeps comments and extra fields on
// one CSV line.
QString WithoutControlChars(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c.unicode() >= 32) out += c;
    return out;
}

// Pads with zeros to at least three digits: 7 gives "007", while 1234 stays "1234".
QString ThreeDigits(std::uint32_t n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Text that is not an integer, or lies outside INT32_MIN..UINT32_MAX, gives 0. An in-range
// negative wraps in the cast, so "-1" becomes 4294967295.
std::uint32_t ColumnNumber(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > UINT32_MAX) return 0;
    return static_cast<std::uint32_t>(v);
}

// Produces the same layout as the "00000000_000000" placeholder CsvFields writes when a record has
// no statistics.
QString CsvDateTime(TDateTime d) {
    return DateTimeUtil::ToQDateTime(d).toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

}  // namespace

TaudioTag::TaudioTag() = default;
TaudioTag::~TaudioTag() = default;

// Allocates on the first call. Read-only paths test FExtras directly so that they never allocate.
TaudioTag::Textras& TaudioTag::Extras() {
    if (!FExtras) FExtras = std::make_unique<Textras>();
    return *FExtras;
}

// DisplayTrackNo follows every TrackNo change; SetDisplayTrackNo can later set it on its own.
void TaudioTag::SetTrackNo(std::uint32_t value) noexcept {
    FTrackNo = value;
    FDisplayTrackNo = static_cast<std::int32_t>(value);
}

// Only the first four characters must be ASCII digits: "2001-05-06" gives "2001", while "99" and
// "" come back whole.
QStringView TaudioTag::YearText() const noexcept {
    const QStringView date(FDate);
    if (date.size() >= 4 && std::all_of(date.begin(), date.begin() + 4, [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return date.first(4);
    return date;
}

// A text that is not a number fails toInt and gives 0; "99" gives 99.
int TaudioTag::Year() const {
    bool ok = false;
    const int v = YearText().toInt(&ok);
    return ok ? v : 0;
}

void TaudioTag::SetDate(const QString& value) { FDate = AudioTagStrings::Shared(value); }
void TaudioTag::SetAlbum(const QString& value) { FAlbum = AudioTagStrings::Album(value); }
void TaudioTag::SetTagType(const QString& value) { FTagType = AudioTagStrings::Shared(value); }
void TaudioTag::SetGenreString(const QString& value) { FGenreString = AudioTagStrings::Shared(value); }

// The cut is reset first, so an earlier artist's cut never survives a new value.
void TaudioTag::SetArtist(const QString& value) {
    AudioTagStrings::Artist(value, FArtist, FArtistKey);
    FMainArtistLength = -1;
    // Every marker begins with a space, so a key without one skips the search.
    if (!FArtistKey.contains(QLatin1Char(' '))) return;
    // Searched in Artist itself, letter case ignored, so the cut stays right even where the
    // upper-case form has another length.
    for (const QLatin1StringView marker : kGuestMarkers) {
        // " FEAT" is tried before " FEATURING" and matches at the same position. "Artist A feat.
        // B" finds " feat" at 8, so MainArtist is "Artist A".
        const qsizetype at = value.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            FMainArtistLength = static_cast<std::int32_t>(at);
            return;
        }
    }
}

// All-ASCII titles, including the empty one, keep a null key. TitleKey then upper-cases them on
// demand, and TitleKeyText hands back the title itself.
void TaudioTag::SetTitle(const QString& value) {
    FTitle = value;
    const bool ascii = std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 128; });
    FTitleKey = ascii ? QString() : value.toUpper();
}

QString TaudioTag::TitleKey() const { return FTitleKey.isNull() ? FTitle.toUpper() : FTitleKey; }

// With a cut of 8, "Artist A feat. B" gives "Artist A"; with -1 it gives the whole artist.
QString TaudioTag::MainArtist() const {
    return FMainArtistLength < 0 ? FArtist : FArtist.left(FMainArtistLength);
}

// The non-const overload creates both Textras and the list. The const overload below never does.
TXMLerStringList& TaudioTag::ExtraFields() {
    Textras& x = Extras();
    if (!x.ExtraFields) x.ExtraFields = std::make_unique<TXMLerStringList>();
    return *x.ExtraFields;
}

const TXMLerStringList& TaudioTag::ExtraFields() const {
    return FExtras && FExtras->ExtraFields ? *FExtras->ExtraFields : EmptyExtraFields();
}

bool TaudioTag::HasExtraFields() const noexcept {
    return FExtras && FExtras->ExtraFields && !FExtras->ExtraFields->IsEmpty();
}

const QString& TaudioTag::Caption() const noexcept { return FExtras ? FExtras->Caption : EmptyString(); }

// An empty caption on a record without extras creates nothing, because the caption reads as empty
// already.
void TaudioTag::SetCaption(const QString& value) {
    if (value.isEmpty() && !FExtras) return;
    Extras().Caption = value;
}

// 0 gives "Unknown", 1 "Mono", 2 "Stereo", and any other count "Multi".
QString TaudioTag::ChannelMode() const {
    switch (FChannels) {
        case 0:
            return QStringLiteral("Unknown");
        case 1:
            return QStringLiteral("Mono");
        case 2:
            return QStringLiteral("Stereo");
        default:
            return QStringLiteral("Multi");
    }
}

bool TaudioTag::HasTagInfo() const noexcept {
    return FMediaType == mtVideo ? !FTitle.isEmpty() : !FArtist.isEmpty();
}

// Artist and title go through their setters so their keys and the main-artist cut are reset too.
// The extra-field list is emptied but kept, and Caption is left alone. Statistics are reset in
// place, so every record sharing that object sees the reset.
void TaudioTag::Clear() {
    SetFilename(QString());
    SetArtist(QString());
    SetTitle(QString());
    FAlbum.clear();
    FComment.clear();
    FDate.clear();
    FGenreString.clear();
    FTagType.clear();
    FModDate = 0;
    FGenreID = FTrackNo = FBitRate = FChannels = FSampleRate = FMediaType = FData = 0;
    FDuration = 0;
    FTrackIndex = 0;
    FDisplayTrackNo = 0;
    if (FExtras && FExtras->ExtraFields) FExtras->ExtraFields->Clear();
    if (FStatistics) FStatistics->Reset();
}

// Without the self check, copying would still work, but clearing our own extra fields would empty
// the source before its lines were copied.
void TaudioTag::Assign(const TaudioTag& source) {
    if (&source == this) return;
    FFilename = source.FFilename;
    // The keys are the setters' results for the same text, so they are shared, not recomputed.
    FArtist = source.FArtist;
    FArtistKey = source.FArtistKey;
    FMainArtistLength = source.FMainArtistLength;
    FTitle = source.FTitle;
    FTitleKey = source.FTitleKey;
    FAlbum = source.FAlbum;
    FComment = source.FComment;
    // Goes through the setter, so DisplayTrackNo takes the source's TrackNo, not its
    // DisplayTrackNo.
    SetTrackNo(source.FTrackNo);
    FDate = source.FDate;
    FGenreID = source.FGenreID;
    FGenreString = source.FGenreString;
    FBitRate = source.FBitRate;
    FDuration = source.FDuration;
    FSampleRate = source.FSampleRate;
    FChannels = source.FChannels;
    FTagType = source.FTagType;
    FModDate = source.FModDate;
    FMediaType = source.FMediaType;
    FData = source.FData;
    FStatistics = source.FStatistics;
    // Lines are copied one by one into our own list. A source without fields empties our list but
    // keeps it allocated.
    if (source.HasExtraFields()) {
        TXMLerStringList& mine = ExtraFields();
        const TXMLerStringList& theirs = source.ExtraFields();
        const TupdateScope mineUpdating(mine);
        mine.Clear();
        for (int i = 0; i < theirs.Count(); ++i) mine.Add(theirs.Strings(i));
    } else if (FExtras && FExtras->ExtraFields) {
        FExtras->ExtraFields->Clear();
    }
}

// The link is saved before Assign overwrites it, then put back.
void TaudioTag::Refresh(const TaudioTag& source) {
    std::shared_ptr<TdynamicTagInfo> statistics = FStatistics;
    Assign(source);
    FStatistics = std::move(statistics);
}

// The copy keeps its default TrackIndex, RecordId, Caption and PlaylistName, since Assign leaves
// those untouched.
std::shared_ptr<TaudioTag> TaudioTag::Clone() const {
    auto copy = std::make_shared<TaudioTag>();
    copy->Assign(*this);
    return copy;
}

// Unlike Assign, this goes through the setters, so the artist and title keys are recomputed.
// Filename, ModDate, Data and statistics stay as they are.
void TaudioTag::CopyReadValues(const TaudioTag& read) {
    SetArtist(read.FArtist);
    SetTitle(read.FTitle);
    FAlbum = read.FAlbum;
    FComment = read.FComment;
    SetTrackNo(read.FTrackNo);
    FDate = read.FDate;
    FGenreID = read.FGenreID;
    FGenreString = read.FGenreString;
    FBitRate = read.FBitRate;
    FDuration = read.FDuration;
    FSampleRate = read.FSampleRate;
    FChannels = read.FChannels;
    FMediaType = read.FMediaType;
    FTagType = read.FTagType;
    // Old fields are replaced even by an empty reading. A record with no list, given an empty
    // reading, allocates nothing.
    if (read.HasExtraFields() || (FExtras && FExtras->ExtraFields)) {
        TXMLerStringList& mine = ExtraFields();
        const TXMLerStringList& theirs = read.ExtraFields();
        const TupdateScope mineUpdating(mine);
        mine.Clear();
        for (int i = 0; i < theirs.Count(); ++i) mine.Add(theirs.Strings(i));
    }
}

// The file is read into a temporary, so a failed read leaves this record untouched. A
// std::exception from the reader is logged and reported as false.
bool TaudioTag::ReloadFromFile() {
    TaudioTagReader* reader = AudioTagReader::Current();
    if (!reader) return false;
    TaudioTag read;
    read.SetFilename(FFilename);
    bool ok = false;
    try {
        ok = reader->ReadFile(FFilename, read);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Reading the tags of %1").arg(FFilename));
        ok = false;
    }
    if (!ok) return false;
    CopyReadValues(read);
    // The file time is read after the values are taken over. A throw here therefore leaves the new
    // values in place with the old ModDate.
    const QDateTime time = QFileInfo(FFilename).lastModified();
    if (!time.isValid())
        throw EvjError(QStringLiteral("Cannot read the modification time of %1").arg(FFilename));
    FModDate = DateTimeUtil::FromQDateTime(time);
    return true;
}

// 125 seconds gives "2:05", and 3600 gives "60:00", since minutes do not roll into hours.
QString TaudioTag::DurationText(std::int32_t seconds) {
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TaudioTag::DisplayText(TtagDisplayFormat format) const {
    static const QString dash = QStringLiteral(" - ");
    static const QString colon = QStringLiteral(" : ");
    // A video tagged by title alone shows just its title, whatever was asked.
    if (FArtist.isEmpty() && HasTagInfo()) format = tdfTitle;
    switch (format) {
        case tdfArtistTitle:
            return FArtist + dash + FTitle;
        case tdfTitleArtist:
            return FTitle + dash + FArtist;
        case tdfArtistTitleDuration:
            return FArtist + dash + FTitle + QStringLiteral(" [") + DurationText(FDuration) +
                   QLatin1Char(']');
        case tdfTitleArtistDuration:
            return FTitle + dash + FArtist + QStringLiteral(" [") + DurationText(FDuration) +
                   QLatin1Char(']');
        case tdfTitleDuration:
            return FTitle + QStringLiteral(" [") + DurationText(FDuration) + QLatin1Char(']');
        case tdfTrackTitleDuration:
            return ThreeDigits(FTrackNo) + colon + FTitle + QStringLiteral(" [") + DurationText(FDuration) +
                   QLatin1Char(']');
        case tdfTrackArtistTitleDuration:
            return ThreeDigits(FTrackNo) + colon + FArtist + dash + FTitle + QStringLiteral(" [") +
                   DurationText(FDuration) + QLatin1Char(']');
        case tdfTrackArtistTitle:
            return ThreeDigits(FTrackNo) + colon + FArtist + dash + FTitle;
        case tdfTracktitle:
            return ThreeDigits(FTrackNo) + colon + FTitle;
        case tdfArtistTitleAlbumTrack:
            // Without an album it falls back to artist and title. A track number of 0 leaves out
            // the " - Track" part: "A - T [Album]".
            if (FAlbum.isEmpty()) return FArtist + dash + FTitle;
            if (FTrackNo != 0)
                return FArtist + dash + FTitle + QStringLiteral(" [") + FAlbum + QStringLiteral(" - Track ") +
                       QString::number(FTrackNo) + QLatin1Char(']');
            return FArtist + dash + FTitle + QStringLiteral(" [") + FAlbum + QLatin1Char(']');
        case tdfTimeArtistTitleFilename:
            return QLocale().toString(DateTimeUtil::ToQDateTime(FModDate), QLocale::ShortFormat) + colon +
                   FArtist + dash + FTitle + QStringLiteral(" (") + FFilename + QLatin1Char(')');
        case tdfTitle:
            return FTitle;
    }
    // Reached only by a format value outside the enum.
    return FArtist + dash + FTitle;
}

// HasLyrics is const, so it goes through the const ExtraFields and never allocates.
bool TaudioTag::HasLyrics() const { return ExtraFields().IndexOfName(QStringLiteral("USLT")) >= 0; }

QStringList TaudioTag::GetLyrics() const {
    const TXMLerStringList& extra = ExtraFields();
    const int i = extra.IndexOfName(QStringLiteral("USLT"));
    if (i < 0) return {};
    QString text = extra.ValueFromIndex(i);
    // CRLF is replaced before lone CR. Otherwise "a\r\nb" would split into three lines instead of
    // two.
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // a closing line break adds no line
    return lines;
}

bool TaudioTag::LoadFromColumns(const QStringList& values, const std::vector<int>& columnIndexes) {
    // The count is checked before any setter runs, so a wrong mapping leaves the record unchanged.
    if (columnIndexes.size() != 14) return false;
    auto column = [&](int n) -> QString {
        const int c = columnIndexes[static_cast<std::size_t>(n)];
        // A negative or out-of-range index gives an empty text, so the corresponding field is
        // cleared.
        return c >= 0 && c < values.size() ? values[c] : QString();
    };
    SetFilename(column(0));
    SetArtist(column(1));
    SetTitle(column(2));
    SetAlbum(column(3));
    SetComment(column(4));
    SetTrackNo(ColumnNumber(column(5)));
    SetDate(column(6));
    SetGenreString(column(7));
    SetBitRate(ColumnNumber(column(8)));
    SetDuration(static_cast<std::int32_t>(ColumnNumber(column(9))));
    SetSampleRate(ColumnNumber(column(10)));
    SetChannels(ColumnNumber(column(11)));
    SetTagType(column(12));
    // Compared after trimming and ignoring case. Anything unmatched, empty text included, becomes
    // mtOther.
    const QString media = column(13).trimmed();
    if (media.compare(QLatin1String("Audio"), Qt::CaseInsensitive) == 0)
        SetMediaType(mtAudio);
    else if (media.compare(QLatin1String("Video"), Qt::CaseInsensitive) == 0)
        SetMediaType(mtVideo);
    else if (media.compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0)
        SetMediaType(mtURL);
    else if (media.compare(QLatin1String("Karaoke"), Qt::CaseInsensitive) == 0)
        SetMediaType(mtKaraoke);
    else
        SetMediaType(mtOther);
    return true;
}

QStringList TaudioTag::CsvHeader(bool withStatistics) {
    // There are 23 fixed columns, then six statistics columns when asked for, then PlaylistName.
    // The order must match CsvFields.
    QStringList h{QStringLiteral("Filename"),   QStringLiteral("PathPart"),   QStringLiteral("FilePart"),
                  QStringLiteral("ExtPart"),    QStringLiteral("AlbumPath"),  QStringLiteral("Title"),
                  QStringLiteral("Artist"),     QStringLiteral("Album"),      QStringLiteral("Comment"),
                  QStringLiteral("TagDate"),    QStringLiteral("GenreID"),    QStringLiteral("GenreString"),
                  QStringLiteral("TrackNo"),    QStringLiteral("BitRate"),    QStringLiteral("Duration"),
                  QStringLiteral("SampleRate"), QStringLiteral("Channels"),   QStringLiteral("ChannelMode"),
                  QStringLiteral("MediaType"),  QStringLiteral("TagType"),    QStringLiteral("TrackIndex"),
                  QStringLiteral("ModDate"),    QStringLiteral("ExtraFields")};
    if (withStatistics)
        h << QStringLiteral("Rating") << QStringLiteral("LastPlayed") << QStringLiteral("TimesPlayed")
          << QStringLiteral("TimesPlayedSession") << QStringLiteral("LastQueued")
          << QStringLiteral("TimesQueued");
    h << QStringLiteral("PlaylistName");
    return h;
}

QStringList TaudioTag::CsvFields(bool withStatistics, const QString& playlistName) const {
    const QString folder = Paths::ExtractFilePath(FFilename);
    QString ext = Paths::ExtractFileExt(FFilename);
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    QStringList extra;
    const TXMLerStringList& fields = ExtraFields();
    for (int i = 0; i < fields.Count(); ++i) {
        // Lyrics are left out of the export; the other extra lines are joined into one
        // comma-separated field.
        if (fields.Names(i).compare(QLatin1String("USLT"), Qt::CaseInsensitive) == 0) continue;
        extra << WithoutControlChars(fields.Strings(i));
    }
    QStringList row;
    row.reserve(30);
    // TagDate holds Year(), not the date text: "2001-05-06" gives "2001", and no year gives "0".
    // Duration is exported in milliseconds after widening to 64 bits, so 125 gives "125000".
    row << FFilename << folder << Paths::ExtractFileName(FFilename) << ext
        << folder + (FAlbum.isEmpty() ? QStringLiteral("[No Album]") : FAlbum) << FTitle << FArtist << FAlbum
        << WithoutControlChars(FComment) << QString::number(Year()) << QString::number(FGenreID)
        << FGenreString << QString::number(FTrackNo) << QString::number(FBitRate)
        << QString::number(static_cast<qint64>(FDuration) * 1000) << QString::number(FSampleRate)
        << QString::number(FChannels) << ChannelMode() << QString::number(FMediaType) << FTagType
        << QString::number(FTrackIndex)
        << QLocale().toString(DateTimeUtil::ToQDateTime(FModDate).date(), QLocale::ShortFormat)
        << CsvLine(extra, QLatin1Char(','));
    if (withStatistics) {
        if (FStatistics) {
            row << QString::number(FStatistics->Rating()) << CsvDateTime(FStatistics->LastPlayed)
                << QString::number(FStatistics->TimesPlayed)
                << QString::number(FStatistics->TimesPlayedSession) << CsvDateTime(FStatistics->LastQueued)
                << QString::number(FStatistics->TimesQueued);
        } else {
            // Placeholders keep the column count the same when the record has no statistics link.
            row << QStringLiteral("-1") << QStringLiteral("00000000_000000") << QStringLiteral("0")
                << QStringLiteral("0") << QStringLiteral("00000000_000000") << QStringLiteral("0");
        }
    }
    row << playlistName;
    return row;
}

// Quotes are doubled before enclosing: with ',' as separator, a"b,c becomes "a""b,c". A value
// holding only a quote is doubled but not enclosed.
QString TaudioTag::CsvQuote(const QString& value, QChar separator) {
    QString v = value;
    const bool hasQuote = v.contains(QLatin1Char('"'));
    if (hasQuote) v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // A line break inside a value would split the row, so it is quoted like a separator.
    if (v.contains(separator) || v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')))
        v = QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

// The separator goes only between fields, never at the end; an empty list gives an empty line.
QString TaudioTag::CsvLine(const QStringList& fields, QChar separator) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += CsvQuote(fields[i], separator);
    }
    return line;
}

TmyCustomXMLer& TaudioTag::XMLer() {
    Textras& x = Extras();
    // The companion is created with this record and lives in Textras, so it is destroyed along
    // with the record.
    if (!x.XMLer) x.XMLer = std::make_unique<TaudioTagXML>(this);
    return *x.XMLer;
}

namespace AudioTagReader {

namespace {
// Null until SetCurrent is called, and while null ReloadFromFile returns false. The pointer is
// only stored and handed out here, never deleted.
TaudioTagReader* gReader = nullptr;
}

TaudioTagReader* Current() noexcept { return gReader; }
void SetCurrent(TaudioTagReader* reader) noexcept { gReader = reader; }

}  // namespace AudioTagReader
