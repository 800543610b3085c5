// Reads HTTP/1.x requests from a connection's bytes as they arrive and keeps the web server's
// limits while they do: a request line over 8 KB, a head over 16 KB or 100 header lines, a body
// over 1 MB are refused as soon as the byte that crosses the limit is seen, so no client makes
// the server hold more than one request's worth. Pipelined requests come out in order. Owned by
// one connection; any thread, no locking.
#pragma once

#include "remote/web_message.h"

#include <QByteArray>
#include <QByteArrayView>

#include <deque>

class TwebRequestReader {
public:
    static constexpr qsizetype kMaxRequestLine = 8 * 1024;
    static constexpr qsizetype kMaxHead = 16 * 1024;
    static constexpr int kMaxHeaderLines = 100;
    static constexpr qsizetype kMaxBody = 1024 * 1024;

    enum class Tstate {
        Idle,     // between requests: nothing of the next one has arrived
        Head,     // part of a request line or header block has arrived
        Body,     // the head is complete, body bytes are outstanding
        Refused,  // a request broke the rules; nothing more is read from this connection
    };

    // A complete request. Path is the raw target up to "?" (still escaped); the server decodes
    // and checks it.
    struct Trequest {
        TwebRequest Request;
        QByteArray RawPath;
        bool KeepAlive = true;
    };

    // Reads the bytes; complete requests are queued for Take. Once a request is refused, later
    // bytes are ignored and Refusal tells the status and reason. Returns the state after.
    Tstate Feed(QByteArrayView bytes);

    Tstate State() const noexcept { return FState; }
    bool HasRequest() const noexcept { return !FDone.empty(); }
    Trequest Take();
    int RefusalStatus() const noexcept { return FRefusalStatus; }
    const QByteArray& RefusalReason() const noexcept { return FRefusalReason; }
    // Body bytes received of the request being read (progress for the stall timer).
    qsizetype BodyReceived() const noexcept { return FBody.size(); }

private:
    void Refuse(int status, const char* reason);
    bool ParseHead();
    void Finish();

    Tstate FState = Tstate::Idle;
    QByteArray FHead;
    qsizetype FLineStart = 0;  // where the line being read begins within FHead
    int FLines = 0;
    Trequest FCurrent;
    QByteArray FBody;
    qsizetype FBodyLeft = 0;
    std::deque<Trequest> FDone;
    int FRefusalStatus = 0;
    QByteArray FRefusalReason;
};
