// Decoding of form text, the query of a URL and an urlencoded request body alike: pairs joined
// by "&", "+" for a space, "%XX" for a byte; the bytes are read as UTF-8, or as Windows-1252
// when they are not valid UTF-8 (pages of older browsers and phone remotes).
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace FormText {

// One component: "+" is a space, "%" and two hexadecimal digits is that byte; a "%" that is
// not followed by two hexadecimal digits is dropped with the two characters after it, and so is
// "%00".
QString DecodeComponent(QByteArrayView text);

// "a=1&bb=22" gives the lines "a=1" and "bb=22"; empty pieces are skipped. Stops after maxLines
// lines when maxLines is not negative, so a flood of pairs costs no more than the limit.
QStringList DecodeUrlEncoded(QByteArrayView text, qsizetype maxLines = -1);

}  // namespace FormText
