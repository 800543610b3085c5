/*
 * Splits form text at "&" and decodes each piece byte by byte into a buffer, which
 * TextCodec::Decode then turns into a string; DecodeUrlEncoded decodes only the pieces it keeps,
 * so the line limit also caps the decoding work.
 */
#include "remote/form_text.h"

#include "common/text_codec.h"

namespace FormText {

namespace {

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

QString DecodeComponent(QByteArrayView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%') {
            const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            // (hi | lo) is zero only for "%00", so that escape adds no byte; "%4a" gives 4*16+10 =
            // 74.
            if (hi >= 0 && lo >= 0 && (hi | lo) != 0) bytes.append(static_cast<char>(hi * 16 + lo));
            // The two digit places are skipped whether or not they were valid; near the end i may
            // pass the size, which just ends the loop.
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    return TextCodec::Decode(bytes);
}

QStringList DecodeUrlEncoded(QByteArrayView text, qsizetype maxLines) {
    QStringList lines;
    qsizetype start = 0;
    while (start <= text.size()) {
        if (maxLines >= 0 && lines.size() >= maxLines) break;
        qsizetype end = text.indexOf('&', start);
        if (end < 0) end = text.size();
        if (end > start) lines.append(DecodeComponent(text.sliced(start, end - start)));
        start = end + 1;
    }
    return lines;
}

}  // namespace FormText
