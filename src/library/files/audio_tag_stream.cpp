/*
 * Binary form of track records and list blocks. A record is "TPF0", the class name and an empty
 * record name, then name/typed-value property pairs, ended by a zero byte and a zero for an empty
 * child list. TbinaryWriter appends little-endian values to one buffer. TbinaryReader keeps a
 * sticky failure flag: after a short read every later read gives zero, so callers read several
 * fields and check Ok once. A list block is its magic, a counted title, active and mode bytes, a
 * counted playlist name and a record count, followed by that many records.
 */
#include "library/files/audio_tag_stream.h"

#include "common/date_time.h"
#include "common/my_string_list.h"
#include "common/text_codec.h"
#include "common/update_scope.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Value kinds of a property record.
enum : std::uint8_t {
    // One of these kind bytes comes before each value. The reader accepts the integer, string,
    // date and list kinds listed here.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaLString = 12,
    vaDate = 17,
    vaWString = 18,
    vaUTF8String = 20,
};

// Every record begins with these four bytes; ReadTag rejects anything else.
const QByteArray kSignature("TPF0");
const QByteArray kClassName("TaudioTag");
const QByteArray kExtraFieldsName("ExtraFields.Strings");

bool IsAscii(const QString& text) noexcept {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// The text cut at a character boundary so that its encoded form stays within the limit.
QString Fit(const QString& text, qsizetype bytesPerChar) {
    // Cuts to the character limit. If the last unit kept is a high surrogate, it is dropped too,
    // so the cut never splits a surrogate pair.
    const qsizetype maxChars = AudioTagStream::kMaxStringBytes / bytesPerChar;
    if (text.size() <= maxChars) return text;
    qsizetype n = maxChars;
    if (n > 0 && text[n - 1].isHighSurrogate()) --n;
    return text.left(n);
}

void WriteInteger(TbinaryWriter& out, std::int32_t v) {
    // Uses the smallest kind that holds the value. For example 100 gives vaInt8 plus 1 byte, 300
    // gives vaInt16 plus 2 bytes, and 70000 gives vaInt32 plus 4 bytes.
    if (v >= -128 && v <= 127) {
        out.U8(vaInt8);
        out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
    } else if (v >= -32768 && v <= 32767) {
        out.U8(vaInt16);
        out.I16(static_cast<std::int16_t>(v));
    } else {
        out.U8(vaInt32);
        out.I32(v);
    }
}

// Pure ASCII as a short or long string; otherwise UTF-8 when that is shorter than two bytes a
// character, else UTF-16.
void WriteString(TbinaryWriter& out, const QString& value) {
    if (IsAscii(value)) {
        const QString text = Fit(value, 1);
        // Under 256 characters, a one-byte length fits; longer ASCII text takes a 32-bit length.
        if (text.size() < 256) {
            out.U8(vaString);
            out.U8(static_cast<std::uint8_t>(text.size()));
        } else {
            out.U8(vaLString);
            out.I32(static_cast<std::int32_t>(text.size()));
        }
        out.Ascii(text);
        return;
    }
    QByteArray utf8 = value.toUtf8();
    // UTF-8 is used when it is shorter than UTF-16. For example "café" is 5 bytes against 8, so
    // UTF-8. Three CJK characters are 9 bytes against 6, so UTF-16.
    if (utf8.size() < 2 * value.size()) {
        if (utf8.size() > AudioTagStream::kMaxStringBytes) {
            QString cut = value;
            while (cut.toUtf8().size() > AudioTagStream::kMaxStringBytes)
                cut.chop(!cut.isEmpty() && cut.back().isLowSurrogate() ? 2 : 1);
            utf8 = cut.toUtf8();
        }
        out.U8(vaUTF8String);
        out.I32(static_cast<std::int32_t>(utf8.size()));
        out.Raw(utf8);
        return;
    }
    const QString wide = Fit(value, 2);
    out.U8(vaWString);
    out.I32(static_cast<std::int32_t>(wide.size()));
    // Each UTF-16 unit is written as a 16-bit little-endian value.
    for (const QChar c : wide) out.I16(static_cast<std::int16_t>(c.unicode()));
}

void StringProperty(TbinaryWriter& out, const char* name, const QString& value) {
    // Empty text is not written at all, so a record read back keeps that field's default. Integers
    // are always written, even when zero.
    if (value.isEmpty()) return;
    out.ShortString(QByteArrayView(name));
    WriteString(out, value);
}

void IntegerProperty(TbinaryWriter& out, const char* name, std::int32_t value) {
    out.ShortString(QByteArrayView(name));
    WriteInteger(out, value);
}

// --- reading ---

bool ReadInteger(TbinaryReader& in, std::int32_t* value) {
    // The cast sign-extends: an int8 byte 0xFF reads as -1. An unknown kind gives false. A value
    // cut short shows in Ok.
    switch (in.U8()) {
        case vaInt8:
            *value = static_cast<std::int8_t>(in.U8());
            break;
        case vaInt16:
            *value = in.I16();
            break;
        case vaInt32:
            *value = in.I32();
            break;
        default:
            return false;
    }
    return in.Ok();
}

// Bytes in the "ANSI" form: plain ASCII (all our writer puts there) without a detour.
QString DecodeAnsi(QByteArrayView bytes) {
    // Any byte at or above 0x80 sends the whole text through Windows-1252 decoding. Pure ASCII
    // reads through Latin-1, which gives the same characters.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return TextCodec::DecodeWindows1252(bytes.toByteArray());
    return QString::fromLatin1(bytes);
}

bool ReadStringValue(TbinaryReader& in, std::uint8_t kind, QString* value) {
    switch (kind) {
        case vaString: {
            const QByteArrayView bytes = in.ShortStringView();
            *value = DecodeAnsi(bytes);
            return in.Ok();
        }
        case vaLString:
        case vaUTF8String: {
            const std::int32_t n = in.I32();
            // The length is checked against the limit and against the bytes left before anything
            // is read. A damaged length then fails at once, without a huge allocation.
            if (!in.Ok() || n < 0 || n > AudioTagStream::kMaxStringBytes || n > in.Remaining()) return false;
            const QByteArrayView bytes = in.View(n);
            *value = kind == vaLString ? DecodeAnsi(bytes) : TextCodec::Decode(bytes.toByteArray());
            return in.Ok();
        }
        case vaWString: {
            const std::int32_t n = in.I32();
            // The byte count 2n is computed in 64 bits, so a large n cannot overflow the check.
            if (!in.Ok() || n < 0 || 2 * static_cast<qint64>(n) > AudioTagStream::kMaxStringBytes ||
                2 * static_cast<qint64>(n) > in.Remaining())
                return false;
            QString text(n, Qt::Uninitialized);
            for (std::int32_t i = 0; i < n; ++i) text[i] = QChar(static_cast<char16_t>(in.I16()));
            *value = text;
            return in.Ok();
        }
        default:
            return false;
    }
}

bool ReadString(TbinaryReader& in, QString* value) { return ReadStringValue(in, in.U8(), value); }

// vaExtended is a 10-byte value converted by DateTimeUtil::FromExtended; vaDate is an 8-byte
// double.
bool ReadDate(TbinaryReader& in, double* value) {
    double v = 0;
    switch (in.U8()) {
        case vaExtended: {
            const QByteArray bytes = in.Raw(10);
            if (!in.Ok()) return false;
            v = DateTimeUtil::FromExtended(reinterpret_cast<const std::uint8_t*>(bytes.constData()));
            break;
        }
        case vaDate:
            v = in.F64();
            break;
        default:
            return false;
    }
    // A value no date can have (infinite, not a number, beyond any calendar) reads as 0.
    *value = std::isfinite(v) && std::fabs(v) < 3e6 ? v : 0;
    return in.Ok();
}

// Text and Integer values go through the entry's setter. Date and Lines are handled directly in
// ReadTag, so their setters are null.
enum class Tkind { Integer, Text, Date, Lines };

struct Tproperty {
    QByteArrayView Name;
    Tkind Kind;
    void (*SetInt)(TaudioTag&, std::int32_t);
    void (*SetText)(TaudioTag&, const QString&);
};

// Typed null pointers for the setter slots that an entry's kind never uses.
constexpr auto kNoInt = static_cast<void (*)(TaudioTag&, std::int32_t)>(nullptr);
constexpr auto kNoText = static_cast<void (*)(TaudioTag&, const QString&)>(nullptr);

// In the order the writer puts them, so the search usually stops at once.
const Tproperty kProperties[] = {
    {"Filename", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetFilename(v); }},
    {"Artist", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetArtist(v); }},
    {"Title", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetTitle(v); }},
    {"Album", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetAlbum(v); }},
    {"Comment", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetComment(v); }},
    {"TrackNo", Tkind::Integer,
     [](TaudioTag& t, std::int32_t v) { t.SetTrackNo(static_cast<std::uint32_t>(v)); }, kNoText},
    {"Date", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetDate(v); }},
    {"GenreID", Tkind::Integer,
     [](TaudioTag& t, std::int32_t v) { t.SetGenreID(static_cast<std::uint32_t>(v)); }, kNoText},
    {"GenreString", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetGenreString(v); }},
    {"BitRate", Tkind::Integer,
     [](TaudioTag& t, std::int32_t v) { t.SetBitRate(static_cast<std::uint32_t>(v)); }, kNoText},
    {"Duration", Tkind::Integer, [](TaudioTag& t, std::int32_t v) { t.SetDuration(v); }, kNoText},
    {"SampleRate", Tkind::Integer,
     [](TaudioTag& t, std::int32_t v) { t.SetSampleRate(static_cast<std::uint32_t>(v)); }, kNoText},
    {"Channels", Tkind::Integer,
     [](TaudioTag& t, std::int32_t v) { t.SetChannels(static_cast<std::uint32_t>(v)); }, kNoText},
    {"TagType", Tkind::Text, kNoInt, [](TaudioTag& t, const QString& v) { t.SetTagType(v); }},
    {"ModDate", Tkind::Date, kNoInt, kNoText},
    {"MediaType", Tkind::Integer,
     [](TaudioTag& t, std::int32_t v) { t.SetMediaType(static_cast<std::uint32_t>(v)); }, kNoText},
    {"Data", Tkind::Integer, [](TaudioTag& t, std::int32_t v) { t.SetData(static_cast<std::uint32_t>(v)); },
     kNoText},
    {"ExtraFields.Strings", Tkind::Lines, kNoInt, kNoText},
    {"TrackIndex", Tkind::Integer, [](TaudioTag& t, std::int32_t v) { t.SetTrackIndex(v); }, kNoText},
};

// Names as written match exactly; other letter cases are accepted too.
const Tproperty* FindProperty(QByteArrayView name) {
    // An exact byte match is tried over the whole table first. Only if none matches is a
    // case-insensitive pass made. A name found by neither gives nullptr, and ReadTag then stops
    // the record.
    for (const auto& p : kProperties)
        if (name.size() == p.Name.size() && std::memcmp(name.data(), p.Name.data(), name.size()) == 0)
            return &p;
    for (const auto& p : kProperties)
        if (name.compare(p.Name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

bool Fail(QString* error, const TbinaryReader& in, const QString& what) {
    // The message carries the reader's position at the time of failure. It returns false so
    // callers can write "return Fail(...)".
    if (error) *error = QStringLiteral("%1 at byte %2").arg(what).arg(in.Position());
    return false;
}

}  // namespace

// --- TbinaryWriter ---

void TbinaryWriter::I16(std::int16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    FBytes.append(b, 2);
}

void TbinaryWriter::I32(std::int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    FBytes.append(b, 4);
}

// Writes a length byte, then at most 255 bytes. For example, a 300-byte name is cut to 255.
void TbinaryWriter::ShortString(QByteArrayView bytes) {
    const qsizetype n = std::min<qsizetype>(bytes.size(), 255);
    U8(static_cast<std::uint8_t>(n));
    FBytes.append(bytes.data(), n);
}

void TbinaryWriter::Ascii(const QString& text) {
    // Resizes once, then stores the low byte of each character. WriteString passes only text that
    // IsAscii accepted.
    const qsizetype at = FBytes.size();
    FBytes.resize(at + text.size());
    char* out = FBytes.data() + at;
    for (const QChar c : text) *out++ = static_cast<char>(c.unicode());
}

void TbinaryWriter::CountedString(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > AudioTagStream::kMaxStringBytes) {
        qsizetype n = AudioTagStream::kMaxStringBytes;
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;  // keep whole characters
        bytes.truncate(n);
    }
    I32(static_cast<std::int32_t>(bytes.size()));
    FBytes.append(bytes);
}

// --- TbinaryReader ---

std::uint8_t TbinaryReader::U8() {
    // After any failure FOk stays false, and every read returns 0 without moving the position.
    if (!FOk || Remaining() < 1) {
        FOk = false;
        return 0;
    }
    // Read through constData: a non-const access would copy a mapped file whole.
    return static_cast<std::uint8_t>(FBytes.constData()[FPos++]);
}

std::int16_t TbinaryReader::I16() {
    if (!FOk || Remaining() < 2) {
        FOk = false;
        return 0;
    }
    const auto v = qFromLittleEndian<std::int16_t>(FBytes.constData() + FPos);
    FPos += 2;
    return v;
}

std::int32_t TbinaryReader::I32() {
    if (!FOk || Remaining() < 4) {
        FOk = false;
        return 0;
    }
    const auto v = qFromLittleEndian<std::int32_t>(FBytes.constData() + FPos);
    FPos += 4;
    return v;
}

double TbinaryReader::F64() {
    if (!FOk || Remaining() < 8) {
        FOk = false;
        return 0;
    }
    const auto bits = qFromLittleEndian<quint64>(FBytes.constData() + FPos);
    FPos += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Copies the bytes. View below does not copy; its result points into the reader's buffer and must
// not outlive it.
QByteArray TbinaryReader::Raw(qsizetype n) {
    if (!FOk || n < 0 || Remaining() < n) {
        FOk = false;
        return {};
    }
    const QByteArray bytes = FBytes.mid(FPos, n);
    FPos += n;
    return bytes;
}

QByteArrayView TbinaryReader::View(qsizetype n) {
    if (!FOk || n < 0 || Remaining() < n) {
        FOk = false;
        return {};
    }
    const QByteArrayView bytes(FBytes.constData() + FPos, n);
    FPos += n;
    return bytes;
}

// If the length byte fails, Raw(0) fails too because FOk is already false.
QByteArray TbinaryReader::ShortString() { return Raw(U8()); }

// Applies the same length checks as CountedString in the writer, before reading any bytes.
QString TbinaryReader::CountedString() {
    const std::int32_t n = I32();
    if (!FOk || n < 0 || n > AudioTagStream::kMaxStringBytes || n > Remaining()) {
        FOk = false;
        return {};
    }
    return TextCodec::Decode(Raw(n));
}

// --- records and blocks ---

namespace AudioTagStream {

void WriteTag(TbinaryWriter& out, const TaudioTag& tag) {
    // Properties are written in a fixed order that matches kProperties. ModDate, ExtraFields and
    // TrackIndex are left out when they are empty or zero.
    out.Raw(kSignature);
    out.ShortString(kClassName);
    out.U8(0);  // the record's name: always empty
    StringProperty(out, "Filename", tag.Filename());
    StringProperty(out, "Artist", tag.Artist());
    StringProperty(out, "Title", tag.Title());
    StringProperty(out, "Album", tag.Album());
    StringProperty(out, "Comment", tag.Comment());
    IntegerProperty(out, "TrackNo", static_cast<std::int32_t>(tag.TrackNo()));
    StringProperty(out, "Date", tag.Date());
    IntegerProperty(out, "GenreID", static_cast<std::int32_t>(tag.GenreID()));
    StringProperty(out, "GenreString", tag.GenreString());
    IntegerProperty(out, "BitRate", static_cast<std::int32_t>(tag.BitRate()));
    IntegerProperty(out, "Duration", tag.Duration());
    IntegerProperty(out, "SampleRate", static_cast<std::int32_t>(tag.SampleRate()));
    IntegerProperty(out, "Channels", static_cast<std::int32_t>(tag.Channels()));
    StringProperty(out, "TagType", tag.TagType());
    if (tag.ModDate() != 0) {
        out.ShortString(QByteArrayView("ModDate"));
        out.U8(vaExtended);
        const auto bytes = DateTimeUtil::ToExtended(tag.ModDate());
        out.Raw(reinterpret_cast<const char*>(bytes.data()), 10);
    }
    IntegerProperty(out, "MediaType", static_cast<std::int32_t>(tag.MediaType()));
    IntegerProperty(out, "Data", static_cast<std::int32_t>(tag.Data()));
    if (tag.HasExtraFields()) {
        out.ShortString(kExtraFieldsName);
        // The list holds each line as its own typed string and ends with vaNull.
        out.U8(vaList);
        const TXMLerStringList& lines = tag.ExtraFields();
        for (int i = 0; i < lines.Count(); ++i) WriteString(out, lines.Strings(i));
        out.U8(vaNull);
    }
    if (tag.TrackIndex() != 0) IntegerProperty(out, "TrackIndex", tag.TrackIndex());
    // ReadTag reads this first zero as the empty property name that ends its loop, then checks the
    // second.
    out.U8(0);  // end of properties
    out.U8(0);  // end of the (empty) list of child records
}

// Encodes one record on its own, outside any list block.
QByteArray EncodeTag(const TaudioTag& tag) {
    TbinaryWriter out;
    WriteTag(out, tag);
    return out.Bytes();
}

// A false result carries the reader position in error. Properties read before a failure are
// already set on tag.
bool ReadTag(TbinaryReader& in, TaudioTag& tag, QString* error) {
    if (in.View(4) != QByteArrayView(kSignature))
        return Fail(error, in, QStringLiteral("No record signature"));
    if (in.ShortStringView() != QByteArrayView(kClassName) || !in.Ok())
        return Fail(error, in, QStringLiteral("Not a track record"));
    // Advances past the record name; a failure here shows in the next Ok check.
    in.ShortStringView();  // the record's name, unused
    for (;;) {
        const QByteArrayView name = in.ShortStringView();
        if (!in.Ok()) return Fail(error, in, QStringLiteral("Record cut short"));
        if (name.isEmpty()) break;
        const Tproperty* p = FindProperty(name);
        if (!p)
            return Fail(error, in, QStringLiteral("Unknown property \"%1\"").arg(QString::fromLatin1(name)));
        switch (p->Kind) {
            case Tkind::Text: {
                QString value;
                if (!ReadString(in, &value))
                    return Fail(error, in,
                                QStringLiteral("Bad text value of %1").arg(QString::fromLatin1(p->Name)));
                p->SetText(tag, value);
                break;
            }
            case Tkind::Integer: {
                std::int32_t value = 0;
                if (!ReadInteger(in, &value))
                    return Fail(error, in,
                                QStringLiteral("Bad number value of %1").arg(QString::fromLatin1(p->Name)));
                p->SetInt(tag, value);
                break;
            }
            case Tkind::Date: {
                double value = 0;
                if (!ReadDate(in, &value))
                    return Fail(error, in, QStringLiteral("Bad date value of ModDate"));
                tag.SetModDate(value);
                break;
            }
            case Tkind::Lines: {
                // Existing lines are cleared first. A bad value marks the reader as failed, so the
                // record fails and every later read stops.
                if (in.U8() != vaList) return Fail(error, in, QStringLiteral("ExtraFields is not a list"));
                TXMLerStringList& lines = tag.ExtraFields();
                {
                    const TupdateScope linesUpdating(lines);
                    lines.Clear();
                    for (;;) {
                        const std::uint8_t kind = in.U8();
                        if (!in.Ok() || kind == vaNull) break;
                        QString line;
                        if (!ReadStringValue(in, kind, &line)) {
                            in.Fail();
                            break;
                        }
                        lines.Add(line);
                    }
                }
                if (!in.Ok()) return Fail(error, in, QStringLiteral("Bad ExtraFields list"));
                break;
            }
        }
    }
    // A non-zero byte here would start child records, which this format does not allow.
    if (in.U8() != 0 || !in.Ok()) return Fail(error, in, QStringLiteral("Record has no end"));
    return true;
}

// The fields must stay in the order ReadBlock reads them. The count is written before the records,
// so the caller must then write exactly Count records.
void WriteListHeader(TbinaryWriter& out, const TaudioTagList& list) {
    out.Raw(kListMagic, 4);
    out.CountedString(list.Title());
    out.U8(list.Active() ? 1 : 0);
    out.U8(list.PlayMode().ToByte());
    out.CountedString(list.Filename());
    out.I32(list.Count());
}

// The header and every record go into one writer; SaveLists uses this for each list.
void WriteList(TbinaryWriter& out, const TaudioTagList& list) {
    WriteListHeader(out, list);
    for (const auto& tag : list) WriteTag(out, *tag);
}

// After its own magic come the record count and each record's RecordId as a 32-bit value, in list
// order.
void WriteRecordNumbers(TbinaryWriter& out, const TaudioTagList& list) {
    out.Raw(kRecordsMagic, 4);
    out.I32(list.Count());
    for (const auto& tag : list) out.I32(tag->RecordId());
}

}  // namespace AudioTagStream
