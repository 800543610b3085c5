// The binary forms of track records and track lists: a record as a self-describing property
// record ("TPF0"), a list as a "VATL" block, a list of lists as a "VALL" file. All integers are
// little-endian. Readers check every count and length against the bytes left and never read
// past the end; a record they cannot decode stops the block, keeping what was read before.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

class TaudioTag;
class TaudioTagList;
class TaudioTagListList;

// Appends little-endian values to a byte array.
class TbinaryWriter {
public:
    void U8(std::uint8_t v) { FBytes.append(static_cast<char>(v)); }
    void I16(std::int16_t v);
    void I32(std::int32_t v);
    void Raw(const QByteArray& bytes) { FBytes.append(bytes); }
    void Raw(const char* bytes, qsizetype n) { FBytes.append(bytes, n); }
    // One length byte, then the bytes (cut to 255).
    void ShortString(QByteArrayView bytes);
    // Text known to be ASCII, one byte a character, without a length.
    void Ascii(const QString& text);
    void Reserve(qsizetype n) { FBytes.reserve(n); }
    // i32 byte length, then the text in UTF-8, cut at a character boundary to 8192 bytes.
    void CountedString(const QString& text);
    const QByteArray& Bytes() const noexcept { return FBytes; }
    QByteArray& Bytes() noexcept { return FBytes; }

private:
    QByteArray FBytes;
};

// Reads little-endian values; any read past the end fails and leaves the reader failed.
class TbinaryReader {
public:
    // Keeps its own (shared) copy of the bytes, so a temporary may be passed.
    explicit TbinaryReader(QByteArray bytes) : FBytes(std::move(bytes)) {}
    bool Ok() const noexcept { return FOk; }
    qsizetype Position() const noexcept { return FPos; }
    qsizetype Remaining() const noexcept { return FBytes.size() - FPos; }
    bool AtEnd() const noexcept { return FPos >= FBytes.size(); }
    void Fail() noexcept { FOk = false; }

    std::uint8_t U8();
    std::int16_t I16();
    std::int32_t I32();
    double F64();
    QByteArray Raw(qsizetype n);
    // The next n bytes without copying them; valid while the reader's bytes live.
    QByteArrayView View(qsizetype n);
    QByteArray ShortString();
    QByteArrayView ShortStringView() { return View(U8()); }
    // Longer than 8192 bytes, negative, or past the end: fails. Not UTF-8: read as Windows-1252.
    QString CountedString();

private:
    QByteArray FBytes;
    qsizetype FPos = 0;
    bool FOk = true;
};

namespace AudioTagStream {

inline constexpr int kMaxStringBytes = 8192;
inline constexpr char kListMagic[] = "VATL";
inline constexpr char kListListMagic[] = "VALL";
inline constexpr char kRecordsMagic[] = "IXTL";

// The property record of one track.
void WriteTag(TbinaryWriter& out, const TaudioTag& tag);
QByteArray EncodeTag(const TaudioTag& tag);
// Reads one property record into tag (through its setters). False when the record cannot be
// decoded: wrong signature or class, an unknown property, an unexpected value kind, a string
// over 8192 bytes, or the end of the data; error then says what and where.
bool ReadTag(TbinaryReader& in, TaudioTag& tag, QString* error = nullptr);

// The "VATL" block of a list: title, active flag, play mode, playlist file, records.
void WriteList(TbinaryWriter& out, const TaudioTagList& list);
// The block up to the record count; the records follow.
void WriteListHeader(TbinaryWriter& out, const TaudioTagList& list);

// The "IXTL" block: the tracks' RecordIds.
void WriteRecordNumbers(TbinaryWriter& out, const TaudioTagList& list);

}  // namespace AudioTagStream
