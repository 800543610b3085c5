// Text in files: written as UTF-8; bytes that are not valid UTF-8 are read as Windows-1252, so
// files written by the Windows system still load. Windows-1252 is also the "ANSI" form of the
// property records, which maps every byte to a character and back.
#pragma once

#include <QByteArray>
#include <QString>

namespace TextCodec {

// Valid UTF-8 (with or without a byte-order mark) decodes as UTF-8, anything else as Windows-1252.
QString Decode(const QByteArray& bytes);
bool IsValidUtf8(const QByteArray& bytes) noexcept;

QString DecodeWindows1252(const QByteArray& bytes);
// Encodes to Windows-1252. Returns false (and '?' for the character) when a character has no
// Windows-1252 form; callers then use a Unicode form instead.
bool EncodeWindows1252(const QString& text, QByteArray* out);
bool FitsWindows1252(const QString& text) noexcept;

}  // namespace TextCodec
