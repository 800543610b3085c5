/*
 * Turns a track record into name=value lines and back, and hands its ExtraFields companion on as
 * the one child element. GetValues writes one line per field. SetValues first puts the lines in a
 * table keyed by lowercased name, then calls every setter, so a field whose line is missing is
 * reset rather than kept. Numbers and the ModDate are parsed leniently: bad text gives a fallback
 * instead of an error.
 */
#include "library/files/audio_tag_xml.h"

#include "common/date_time.h"
#include "common/my_string_list.h"
#include "library/records/audio_tag.h"

#include <QHash>

namespace {

// name=value lines by name, letter case ignored; the first line of a name wins.
QHash<QString, QString> ValueMap(const QStringList& lines) {
    QHash<QString, QString> map;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=' or with an empty name are skipped; only the first '=' splits, so
        // "Title=a=b" gives the title "a=b".
        if (eq <= 0) continue;
        const QString name = line.left(eq).toLower();
        if (!map.contains(name)) map.insert(name, line.mid(eq + 1));
    }
    return map;
}

// The accepted range runs from INT32_MIN to UINT32_MAX, so negative numbers wrap in the cast: "-1"
// becomes 4294967295. Setters that cast back to int32 recover -1 from it.
std::uint32_t Number(const QHash<QString, QString>& map, const char* name, std::uint32_t fallback = 0) {
    const auto it = map.constFind(QString::fromLatin1(name).toLower());
    if (it == map.constEnd()) return fallback;
    bool ok = false;
    // Surrounding spaces are allowed; text that is empty, not a whole number or out of range gives
    // the fallback.
    const qlonglong v = it->trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > UINT32_MAX) return fallback;
    return static_cast<std::uint32_t>(v);
}

QString Text(const QHash<QString, QString>& map, const char* name) {
    return map.value(QString::fromLatin1(name).toLower());
}

// Exactly 17 digits: year at 0–3, month 4–5, day 6–7, hour 8–9, minute 10–11, second 12–13,
// milliseconds 14–16. This is the form GetValues writes. Any other length, a non-digit, or an
// impossible date or time gives 0.
TDateTime ParseModDate(const QString& text) {
    if (text.size() != 17) return 0;
    for (const QChar c : text)
        if (!c.isDigit()) return 0;
    auto part = [&](int at, int len) { return text.mid(at, len).toInt(); };
    const QDate d(part(0, 4), part(4, 2), part(6, 2));
    const QTime t(part(8, 2), part(10, 2), part(12, 2), part(14, 3));
    if (!d.isValid() || !t.isValid()) return 0;
    return DateTimeUtil::FromQDateTime(QDateTime(d, t));
}

}  // namespace

TaudioTagXML::TaudioTagXML(TaudioTag* tag) : TmyCustomXMLer(QStringLiteral("TaudioTag")), FTag(tag) {}

void TaudioTagXML::GetValues(QStringList& lines) const {
    const TaudioTag& t = *FTag;
    lines << QStringLiteral("Filename=") + t.Filename() << QStringLiteral("Artist=") + t.Artist()
          << QStringLiteral("Title=") + t.Title() << QStringLiteral("Album=") + t.Album()
          << QStringLiteral("Comment=") + t.Comment()
          << QStringLiteral("TrackNo=") + QString::number(t.TrackNo()) << QStringLiteral("Date=") + t.Date()
          << QStringLiteral("GenreID=") + QString::number(t.GenreID())
          << QStringLiteral("GenreString=") + t.GenreString()
          << QStringLiteral("BitRate=") + QString::number(t.BitRate())
          << QStringLiteral("Duration=") + QString::number(t.Duration())
          << QStringLiteral("SampleRate=") + QString::number(t.SampleRate())
          << QStringLiteral("Channels=") + QString::number(t.Channels())
          << QStringLiteral("TagType=") + t.TagType()
          << QStringLiteral("ModDate=") +
                 DateTimeUtil::ToQDateTime(t.ModDate()).toString(QStringLiteral("yyyyMMddHHmmsszzz"))
          << QStringLiteral("MediaType=") + QString::number(t.MediaType())
          << QStringLiteral("Data=") + QString::number(t.Data())
          << QStringLiteral("TrackIndex=") + QString::number(t.TrackIndex());
}

// Fields absent from the lines end up empty or 0, and GenreID ends up kNoGenre.
void TaudioTagXML::SetValues(const QStringList& lines) {
    const QHash<QString, QString> map = ValueMap(lines);
    TaudioTag& t = *FTag;
    t.SetFilename(Text(map, "Filename"));
    t.SetArtist(Text(map, "Artist"));
    t.SetTitle(Text(map, "Title"));
    t.SetAlbum(Text(map, "Album"));
    t.SetComment(Text(map, "Comment"));
    t.SetTrackNo(Number(map, "TrackNo"));
    t.SetDate(Text(map, "Date"));
    t.SetGenreID(Number(map, "GenreID", kNoGenre));
    t.SetGenreString(Text(map, "GenreString"));
    t.SetBitRate(Number(map, "BitRate"));
    // Duration and TrackIndex pass through the unsigned parse and are cast back, so a negative
    // value that was written comes back unchanged.
    t.SetDuration(static_cast<std::int32_t>(Number(map, "Duration")));
    t.SetSampleRate(Number(map, "SampleRate"));
    t.SetChannels(Number(map, "Channels"));
    t.SetTagType(Text(map, "TagType"));
    t.SetModDate(ParseModDate(Text(map, "ModDate")));
    t.SetMediaType(Number(map, "MediaType"));
    t.SetData(Number(map, "Data"));
    t.SetTrackIndex(static_cast<std::int32_t>(Number(map, "TrackIndex")));
}

void TaudioTagXML::GetChildren(std::vector<TmyCustomXMLer*>& children) const {
    children.push_back(&FTag->ExtraFields().XMLer());
}

// Each child element is handed to the ExtraFields companion, the same one GetChildren lists.
void TaudioTagXML::LoadChild(const QDomElement& element) {
    FTag->ExtraFields().XMLer().LoadFromElement(element);
}
