/*
 * Turns a connection's bytes into requests with a state machine that Feed drives one byte at a
 * time. From Idle it skips blank lines. In Head it gathers bytes into FHead, counts lines and
 * checks the size limits on every byte. At the first empty line ParseHead checks the request line
 * and headers and sets how many body bytes to expect. In Body the bytes are copied in chunks, and
 * Finish moves the complete request onto FDone for Take. Refuse is final: it empties the buffers,
 * and Feed reads nothing more.
 */
#include "remote/web_request_reader.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

// This follows the HTTP token grammar. strchr also matches the terminating NUL of its set, so
// without the c != '\0' test a NUL byte would count as a token character.
bool IsTokenChar(char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool IsToken(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// Visible ASCII only: a target with a space, a control byte or a raw byte above 0x7f is broken.
bool IsTargetText(QByteArrayView text) {
    // A byte above 0x7f fails whatever the signedness of char. If char is signed the byte is
    // negative and fails c > 0x20. If char is unsigned it is at least 0x80 and fails c < 0x7f.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Header values may carry tabs and bytes above 0x7f, never other control bytes.
bool IsFieldValue(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == '\t' || (u >= 0x20 && u != 0x7f);
    });
}

// Splits a comma-separated header value and compares each trimmed item without regard to case. For
// example, "keep-alive, Upgrade" contains the token "upgrade".
bool HasToken(QByteArrayView list, QByteArrayView token) {
    for (QByteArrayView item : QByteArray(list.toByteArray()).split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

TwebRequestReader::Tstate TwebRequestReader::Feed(QByteArrayView bytes) {
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    // The loop also stops once a refusal has happened, and any bytes left in the chunk are
    // dropped.
    while (i < n && FState != Tstate::Refused) {
        if (FState == Tstate::Body) {
            // Copies as much of the body as this chunk holds. For example, with 10 bytes
            // outstanding and 4 available, 4 are taken and 6 stay outstanding.
            const qsizetype take = std::min(FBodyLeft, n - i);
            FBody.append(bytes.sliced(i, take));
            FBodyLeft -= take;
            i += take;
            // Finish puts the reader back to Idle. The rest of this chunk then begins the next
            // pipelined request.
            if (FBodyLeft == 0) Finish();
            continue;
        }
        const char c = bytes[i++];
        if (FState == Tstate::Idle) {
            // Blank lines before a request line are allowed (clients that end a body with CRLF).
            if (c == '\r' || c == '\n') continue;
            FState = Tstate::Head;
        }
        FHead.append(c);
        if (c != '\n') {
            // FLines == 0 means no line is complete yet, so this is the request line, held to 8 KB
            // while it arrives. Later lines are held only by the 16 KB limit on the whole head.
            if (FLines == 0 && FHead.size() > kMaxRequestLine)
                Refuse(414, "Request line too long");
            else if (FHead.size() > kMaxHead)
                Refuse(431, "Request header fields too large");
            continue;
        }
        // A line ended. An empty one ends the head.
        const qsizetype lineLength = FHead.size() - FLineStart;
        // The line length includes its '\n'. A length of 1 is a bare "\n", and a length of 2 that
        // starts with '\r' is "\r\n"; either one ends the head.
        const bool empty = lineLength == 1 || (lineLength == 2 && FHead[FLineStart] == '\r');
        FLineStart = FHead.size();
        if (!empty) {
            ++FLines;
            // FLines counts the request line too, which is why one is added. That allows 100
            // header lines plus the request line.
            if (FLines > kMaxHeaderLines + 1)
                Refuse(431, "Too many header lines");
            else if (FLines == 1 && FHead.size() > kMaxRequestLine + 2)
                Refuse(414, "Request line too long");
            continue;
        }
        // A false result means ParseHead refused the request. The state is now Refused, so the
        // loop ends.
        if (!ParseHead()) continue;
        if (FBodyLeft > 0) {
            FState = Tstate::Body;
            // The reservation is bounded, because ParseHead refuses any Content-Length over
            // kMaxBody.
            FBody.reserve(FBodyLeft);
        } else {
            Finish();
        }
    }
    return FState;
}

TwebRequestReader::Trequest TwebRequestReader::Take() {
    // Callers must check HasRequest first. Calling front on an empty deque is undefined.
    Trequest r = std::move(FDone.front());
    FDone.pop_front();
    return r;
}

void TwebRequestReader::Refuse(int status, const char* reason) {
    FState = Tstate::Refused;
    FRefusalStatus = status;
    FRefusalReason = reason;
    // Emptying both buffers frees what the refused request held, because nothing more will be read
    // from this connection.
    FHead.clear();
    FBody.clear();
}

bool TwebRequestReader::ParseHead() {
    // Splitting on '\n' and then dropping a trailing '\r' accepts both CRLF and bare LF line ends.
    QList<QByteArray> lines = FHead.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) {
        Refuse(400, "Empty request");
        return false;
    }

    // Exactly three parts are required. Two spaces in a row give an empty part, which fails either
    // the count or the token check.
    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() != 3 || !IsToken(parts[0]) || !IsTargetText(parts[1])) {
        Refuse(400, "Malformed request line");
        return false;
    }
    const QByteArray& version = parts[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        // An unknown HTTP version such as "HTTP/2.0" gets 505. Anything that does not start with
        // "HTTP/" gets 400.
        Refuse(version.startsWith("HTTP/") ? 505 : 400, "Unsupported HTTP version");
        return false;
    }
    // Only origin-form targets are accepted. An absolute URL or "*" is refused.
    if (!parts[1].startsWith('/')) {
        Refuse(400, "Request target must be a path");
        return false;
    }

    FCurrent = {};
    TwebRequest& request = FCurrent.Request;
    request.Method = parts[0];
    const qsizetype question = parts[1].indexOf('?');
    // For example, "/Site/a.qzs?x=1" gives RawPath "/Site/a.qzs" and Query "x=1". The path stays
    // escaped at this point.
    FCurrent.RawPath = question < 0 ? parts[1] : parts[1].left(question);
    if (question >= 0) request.Query = parts[1].mid(question + 1);

    qint64 contentLength = -1;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QByteArray& line = lines[k];
        const qsizetype colon = line.indexOf(':');
        // A folded line (leading blank) or a name with blanks or odd bytes is refused: two parsers
        // could read it two ways.
        if (colon <= 0 || !IsToken(QByteArrayView(line).first(colon))) {
            Refuse(400, "Malformed header line");
            return false;
        }
        // Trimming removes the optional whitespace around the value, so "Name:  v " is stored as
        // "v".
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!IsFieldValue(value)) {
            Refuse(400, "Control byte in a header");
            return false;
        }
        const QByteArray name = line.left(colon);
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // At most 18 digits always fits in a qint64, so toLongLong cannot overflow. Signs,
            // spaces and hexadecimal are refused. A repeated Content-Length is accepted only when
            // it carries the same value.
            bool ok = !value.isEmpty() && value.size() <= 18 &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            const qint64 length = ok ? value.toLongLong(&ok) : -1;
            if (!ok || (contentLength >= 0 && contentLength != length)) {
                Refuse(400, "Malformed Content-Length");
                return false;
            }
            contentLength = length;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            // Any Transfer-Encoding is refused, because chunked bodies are never read. Bodies are
            // framed only by Content-Length.
            Refuse(411, "A request body needs a Content-Length");
            return false;
        } else if (name.compare("Upgrade", Qt::CaseInsensitive) == 0) {
            // No other protocol is spoken on this port.
            Refuse(400, "Protocol upgrades are not offered");
            return false;
        }
        request.Headers.append({name, value});
    }

    // This check runs only after every header has been read, because a later duplicate
    // Content-Length must match the first.
    if (contentLength > kMaxBody) {
        Refuse(413, "Request body too large");
        return false;
    }
    const QByteArray connection = request.Header("Connection");
    // HTTP/1.1 keeps the connection open unless "close" is listed. HTTP/1.0 closes it unless
    // "keep-alive" is listed.
    FCurrent.KeepAlive =
        version == "HTTP/1.1" ? !HasToken(connection, "close") : HasToken(connection, "keep-alive");
    const QByteArray& m = request.Method;
    // The method is checked after the headers, so a request with a malformed header gets 400
    // rather than 405.
    if (m != "GET" && m != "HEAD" && m != "POST") {
        Refuse(405, "Method not allowed");
        return false;
    }
    // A missing Content-Length (-1) means there is no body.
    FBodyLeft = std::max<qint64>(contentLength, 0);
    // Resets the head state for the next request. FCurrent keeps the parsed request until Finish.
    FHead.clear();
    FLineStart = 0;
    FLines = 0;
    return true;
}

// FBody is reset after the move so that BodyReceived reports 0 while the reader waits for the next
// request.
void TwebRequestReader::Finish() {
    FCurrent.Request.Body = std::move(FBody);
    FBody = {};
    FDone.push_back(std::move(FCurrent));
    FCurrent = {};
    FState = Tstate::Idle;
}
