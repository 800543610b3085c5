/*
 * Turns a track template into display text in stages that share one scanner. ExpandFormat rewrites
 * % placeholders into markup tags. FillTrackTags replaces the first occurrence of each field tag
 * with the track's escaped value, then gives <X:name> tags the extra field's value. ApplyFontTags
 * swaps font tags for what the lookup returns and <CR> for a carriage return, copying every other
 * tag unchanged. RenderTrackText chains the last two, or runs only the font pass when there is no
 * track. Each scanner finds tag ends through TagEnd, so escaped brackets inside values never close
 * a tag early.
 */
#include "core/track_text.h"

#include "common/markup_escape.h"
#include "common/my_string_list.h"
#include "library/records/audio_tag.h"
#include "library/stats/dynamic_tag_info.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace {

// The end (index of ">") of the tag that opens at start, or -1 when it is unclosed. The escapes
// "<lt>" and "<gt>" of a filled value are stepped over, so a value inside a tag's text
// (<X:a<gt>b>) cannot end the tag early.
qsizetype TagEnd(QStringView text, qsizetype start) {
    // Scanning starts after the opening "<" and stops at the first ">" that is not part of an
    // escape.
    for (qsizetype j = start + 1; j < text.size(); ++j) {
        const QChar c = text[j];
        if (c == u'>') return j;
        if (c == u'<') {
            const QStringView rest = text.mid(j);
            // The skip of 3, plus the loop's step, passes all four characters. Example: in
            // "<X:a<gt>b>", j jumps from 4 to 8 and the tag ends at 9.
            if (rest.startsWith(u"<lt>") || rest.startsWith(u"<gt>")) j += 3;
        }
    }
    // Every caller copies the rest of the text unchanged when a tag is unclosed.
    return -1;
}

// A tag's body (between the brackets) split at its first colon.
struct Ttag {
    QStringView Name;
    QStringView After;  // the text after the colon
    bool HasColon = false;
};

Ttag SplitTag(QStringView body) {
    Ttag t;
    // Only the first colon splits the body, so in "X:a:b" Name is "X" and After is "a:b".
    const qsizetype colon = body.indexOf(u':');
    if (colon < 0) {
        t.Name = body;
    } else {
        t.Name = body.left(colon);
        t.After = body.mid(colon + 1);
        t.HasColon = true;
    }
    return t;
}

bool SameName(QStringView a, const char16_t* b) {
    return a.compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

// The sign goes in front of the padding. Example: -5 at width 3 gives "-005", and a width of 0 or
// less adds no zeros.
QString NumberText(qint64 n, int width) {
    const QString digits = QString::number(n < 0 ? -n : n);
    QString s = width > 0 ? digits.rightJustified(width, u'0') : digits;
    return n < 0 ? QLatin1Char('-') + s : s;
}

// The enum's order must match kFieldNames, because FillTrackTags turns an index in that array
// straight into a field.
enum TfieldTag { ftTI, ftAR, ftDU, ftTN, ftAL, ftGE, ftCO, ftCR, ftRA, ftYR, ftCount };
constexpr std::array<const char16_t*, ftCount> kFieldNames = {u"TI", u"AR", u"DU", u"TN", u"AL",
                                                              u"GE", u"CO", u"CR", u"RA", u"YR"};

QString FieldValue(const TaudioTag& track, int field, bool useDisplayNumber, int numberWidth,
                   const QString& unknownArtist) {
    switch (field) {
        case ftTI:
            return EscapeMarkup(track.Title());
        case ftAR:
            // An empty artist takes unknownArtist, which is escaped like any tag value.
            return EscapeMarkup(track.Artist().isEmpty() ? unknownArtist : track.Artist());
        case ftDU:
            // The duration text holds only digits and a colon, so it is not escaped.
            return MinutesSecondsText(track.Duration());
        case ftTN:
            return NumberText(useDisplayNumber ? track.DisplayTrackNo() : qint64(track.TrackNo()),
                              numberWidth);
        case ftAL:
            return EscapeMarkup(track.Album());
        case ftGE:
            return EscapeMarkup(track.GenreString());
        case ftCO:
            return EscapeMarkup(track.Comment());
        case ftCR:
            return QStringLiteral("\r");
        case ftRA: {
            const auto& stats = track.Statistics();
            // A negative rating and missing statistics both give "<stars:x>". These stars tags
            // match no font prefix and are not CR, so they pass through ApplyFontTags unchanged.
            if (stats && stats->Rating() >= 0) return QStringLiteral("<stars:%1>").arg(stats->Rating());
            return QStringLiteral("<stars:x>");
        }
        case ftYR:
            return EscapeMarkup(track.YearText().toString());
        default:
            // An index outside the enum yields empty text.
            return QString();
    }
}

// Mask is the key handed to the font lookup. FYR borrows the duration font, and X matches any tag
// name starting with X.
struct TfontPrefix {
    const char16_t* Prefix;
    const char16_t* Mask;  // the font the tag takes
};
// In the order they are tried: FCOM starts with FCO and takes the comment font; a filled extra
// field (X) takes the extra-fields font.
constexpr TfontPrefix kFontPrefixes[] = {
    {u"FTI", u"FTI"}, {u"FAR", u"FAR"}, {u"FCH", u"FCH"}, {u"FDU", u"FDU"},
    {u"FTN", u"FTN"}, {u"FAL", u"FAL"}, {u"FGE", u"FGE"}, {u"FCO", u"FCO"},
    {u"X", u"FXT"},   {u"FXT", u"FXT"}, {u"FYR", u"FDU"},
};

}  // namespace

QString MinutesSecondsText(qint64 seconds) {
    // Negative input shows as 0:00. Example: 125 gives "2:05".
    seconds = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString HoursMinutesSecondsText(qint64 seconds) {
    // Example: 3725 gives "1:02:05"; the hours are not padded.
    seconds = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ExpandFormat(const QString& format, bool noStars) {
    static const std::pair<const char16_t*, const char16_t*> kPlaceholders[] = {
        {u"%1", u"<FAR><AR><FCH>"},  {u"%2", u"<FTI><TI><FCH>"}, {u"%3", u"<FAL><AL><FCH>"},
        {u"%4", u"<FYR><YR><FCH>"},  {u"%5", u"<FGE><GE><FCH>"}, {u"%6", u"<FTN><TN><FCH>"},
        {u"%9", u"<FCOM><CO><FCH>"}, {u"%c", u"\r\n"},           {u"%t", u"<FDU><DU><FCH>"},
    };
    // Each replacement is case-sensitive and runs in table order. Example: "%1 - %2" becomes
    // "<FAR><AR><FCH> - <FTI><TI><FCH>", and %c becomes "\r\n".
    QString out = format;
    for (const auto& [from, to] : kPlaceholders)
        out.replace(QString::fromUtf16(from), QString::fromUtf16(to), Qt::CaseSensitive);
    // "%*" becomes the rating tag, or vanishes when noStars is set.
    out.replace(QStringLiteral("%*"), noStars ? QString() : QStringLiteral("<RA>"), Qt::CaseSensitive);
    return out;
}

QString FillTrackTags(const TaudioTag& track, const QString& tmpl, bool useDisplayNumber, int numberWidth,
                      const QString& unknownArtist) {
    // Field pass: the first occurrence of each field tag is replaced by its value and the text
    // after its colon; the scan goes on after what was inserted, so values are never read as tags.
    QString out;
    out.reserve(tmpl.size() + 64);
    // Tracks which fields were used. A second <TI>, for instance, is copied as a literal tag, and
    // ApplyFontTags later leaves it as it is.
    std::array<bool, ftCount> filled{};
    qsizetype i = 0;
    const QStringView in(tmpl);
    while (i < in.size()) {
        const qsizetype open = in.indexOf(u'<', i);
        if (open < 0) {
            out += in.mid(i);
            break;
        }
        out += in.mid(i, open - i);
        const qsizetype close = TagEnd(in, open);
        if (close < 0) {
            out += in.mid(open);
            break;
        }
        const Ttag tag = SplitTag(in.mid(open + 1, close - open - 1));
        int field = -1;
        for (int f = 0; f < ftCount; ++f)
            if (SameName(tag.Name, kFieldNames[static_cast<size_t>(f)])) field = f;
        if (field >= 0 && !filled[static_cast<size_t>(field)]) {
            filled[static_cast<size_t>(field)] = true;
            out += FieldValue(track, field, useDisplayNumber, numberWidth, unknownArtist);
            // Text after the colon follows the value. Example: "<TI: - >" gives the title followed
            // by " - ".
            out += tag.After;
        } else {
            // Unknown and repeated tags are kept whole so the later passes can still read them.
            out += in.mid(open, close - open + 1);
        }
        i = close + 1;
    }

    // Extra-field pass: <X:name> becomes <X:value>, one <FCH> added at the end for each.
    if (!out.contains(u'<')) return out;
    QString result;
    result.reserve(out.size());
    int extras = 0;
    const QStringView text(out);
    i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0) {
            result += text.mid(i);
            break;
        }
        result += text.mid(i, open - i);
        const qsizetype close = TagEnd(text, open);
        if (close < 0) {
            result += text.mid(open);
            break;
        }
        const Ttag tag = SplitTag(text.mid(open + 1, close - open - 1));
        // Only a tag named X with a colon counts, so "<X>" is copied unchanged. A track without
        // extra fields gets an empty value.
        if (tag.HasColon && SameName(tag.Name, u"X")) {
            const QString value =
                track.HasExtraFields() ? track.ExtraFields().Values(tag.After.toString()) : QString();
            result += QStringLiteral("<X:") + EscapeMarkup(value) + QLatin1Char('>');
            ++extras;
        } else {
            result += text.mid(open, close - open + 1);
        }
        i = close + 1;
    }
    // Example: two <X:...> tags add "<FCH><FCH>" at the very end of the text.
    for (int k = 0; k < extras; ++k) result += QStringLiteral("<FCH>");
    return result;
}

QString ApplyFontTags(const QString& text, const TfontTagLookup& fonts) {
    QString out;
    out.reserve(text.size() + 256);
    const QStringView in(text);
    qsizetype i = 0;
    while (i < in.size()) {
        const qsizetype open = in.indexOf(u'<', i);
        if (open < 0) {
            out += in.mid(i);
            break;
        }
        out += in.mid(i, open - i);
        const qsizetype close = TagEnd(in, open);
        if (close < 0) {
            out += in.mid(open);
            break;
        }
        const Ttag tag = SplitTag(in.mid(open + 1, close - open - 1));
        bool done = false;
        for (const auto& p : kFontPrefixes) {
            // The match is a case-insensitive prefix, so "<fcom>" uses the comment font. Without a
            // lookup the tag is dropped but its After text is kept.
            if (tag.Name.startsWith(QStringView(p.Prefix), Qt::CaseInsensitive)) {
                if (fonts) out += fonts(QString::fromUtf16(p.Mask));
                out += tag.After;
                done = true;
                break;
            }
        }
        // A CR tag with a colon, such as "<CR:x>", is not converted and is copied as it is.
        if (!done && !tag.HasColon && SameName(tag.Name, u"CR")) {
            out += QLatin1Char('\r');
            done = true;
        }
        if (!done) out += in.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

QString RenderTrackText(const TaudioTag* track, const QString& tmpl, const TfontTagLookup& fonts,
                        bool useDisplayNumber, int numberWidth, const QString& unknownArtist) {
    // Without a track, field tags stay in the output unchanged; only font tags and CR are
    // converted.
    if (!track) return ApplyFontTags(tmpl, fonts);
    return ApplyFontTags(FillTrackTags(*track, tmpl, useDisplayNumber, numberWidth, unknownArtist), fonts);
}

// Maps a display name, matched case-insensitively, to its font mask. Example: "duration/details"
// gives "FDU", and an unknown name gives an empty string.
QString TrackFontMask(const QString& niceName) {
    static const std::pair<const char16_t*, const char16_t*> kMasks[] = {
        {u"Artist", u"FAR"},  {u"Album", u"FAL"},       {u"Duration/Details", u"FDU"},
        {u"Genre", u"FGE"},   {u"Track Index", u"FTN"}, {u"Title", u"FTI"},
        {u"Comment", u"FCO"}, {u"Characters", u"FCH"},  {u"Extra Fields", u"FXT"},
    };
    for (const auto& [name, mask] : kMasks)
        if (niceName.compare(QStringView(name), Qt::CaseInsensitive) == 0) return QString::fromUtf16(mask);
    return QString();
}
