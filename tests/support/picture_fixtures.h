// Pictures for tests: a small picture encoded in a given format, and an ID3v2 tag that embeds
// one. Header only.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace vjtest {

// A 4 x 3 picture of one colour, encoded ("JPEG", "PNG", "BMP").
inline QByteArray Encoded(const char* format, QColor colour) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A BMP header that claims width x height pixels, with no pixel data behind it.
inline QByteArray BmpHeader(qint32 width, qint32 height) {
    QByteArray b(54, '\0');
    auto put32 = [&](int at, qint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    b[26] = 1;
    b[28] = 24;
    return b;
}

// An ID3v2.3 tag holding one APIC frame, followed by some audio bytes.
inline QByteArray Id3WithPicture(const QByteArray& mime, const QByteArray& picture, int footer = 0) {
    QByteArray frame;
    frame += '\0';  // text encoding
    frame += mime + '\0';
    frame += '\x03';  // front cover
    frame += QByteArray("cover") + '\0';
    frame += picture;
    QByteArray body = "APIC";
    const quint32 n = static_cast<quint32>(frame.size());
    body += char(n >> 24);
    body += char(n >> 16);
    body += char(n >> 8);
    body += char(n);
    body += QByteArray(2, '\0');
    body += frame;
    body += QByteArray(64, '\0');  // padding
    const quint32 size = static_cast<quint32>(body.size());
    QByteArray tag = "ID3";
    tag += '\x03';
    tag += '\0';
    tag += char(footer ? 0x10 : 0);
    tag += char((size >> 21) & 0x7F);
    tag += char((size >> 14) & 0x7F);
    tag += char((size >> 7) & 0x7F);
    tag += char(size & 0x7F);
    tag += body;
    if (footer) tag += QByteArray("3DI") + QByteArray(7, '\0');
    return tag + QByteArray(4096, '\x55');
}

}  // namespace vjtest
