/*
 * Converts between bytes and text: UTF-8 when the bytes pass a strict validity check, otherwise
 * Windows-1252 through the kHigh table for 0x80..0x9F, whose empty slots map to the C1 control of
 * the same value. ByteToChar and CharToByte are inverses over all 256 bytes, so decoding and
 * re-encoding Windows-1252 returns the same bytes.
 */
#include "common/text_codec.h"

#include <QStringDecoder>

namespace {

// Characters of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined, which we
// map to the C1 control of the same value so that every byte survives a round trip.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t ByteToChar(unsigned char b) noexcept {
    if (b >= 0x80 && b <= 0x9F) {
        const char16_t c = kHigh[b - 0x80];
        return c ? c : char16_t(b);
    }
    return char16_t(b);
}

int CharToByte(char16_t c) noexcept {
    // ASCII and 0xA0..0xFF map to themselves; other characters are looked up in the table, where
    // an empty slot accepts only its own C1 value.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return 0x80 + i;
        if (kHigh[i] == 0 && c == 0x80 + i) return c;
    }
    return -1;
}

}  // namespace

namespace TextCodec {

bool IsValidUtf8(const QByteArray& bytes) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else
            return false;
        // All continuation bytes must lie before the end, so a sequence cut off by the end of the
        // data fails.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Example: C3 A9 starts cp at 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least
            // 0x80 and therefore valid.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

QString DecodeWindows1252(const QByteArray& bytes) {
    // Each byte becomes exactly one character, since every byte maps to a single UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(ByteToChar(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString Decode(const QByteArray& bytes) {
    if (IsValidUtf8(bytes)) {
        QByteArrayView view(bytes);
        // A leading byte-order mark is dropped rather than decoded into the text.
        if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
        return QString::fromUtf8(view);
    }
    return DecodeWindows1252(bytes);
}

bool EncodeWindows1252(const QString& text, QByteArray* out) {
    // One byte per UTF-16 unit; a character outside the table becomes '?', and each half of a
    // surrogate pair becomes its own '?'.
    out->resize(text.size());
    bool ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = CharToByte(text[i].unicode());
        if (b < 0) ok = false;
        (*out)[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return ok;
}

bool FitsWindows1252(const QString& text) noexcept {
    for (const QChar c : text)
        if (CharToByte(c.unicode()) < 0) return false;
    return true;
}

}  // namespace TextCodec
