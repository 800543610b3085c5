// What the web server asks about passwords. The core implements it over the party-play options
// and its password check (cache, per-client back-off, log lines); the server never sees a clear
// stored password and never runs PBKDF2 on the UI thread.
#pragma once

#include <QString>

struct TwebPasswordAnswer {
    enum Tverdict { Accepted, Wrong, Throttled };
    Tverdict Verdict = Wrong;
    qint64 RetryAfterMs = 0;  // while Throttled
};

class IwebPasswordCheck {
public:
    virtual ~IwebPasswordCheck() = default;
    // UI thread: the party-play password as stored; empty while none is set.
    virtual QString PartyPlayPassword() const = 0;
    // Any thread, may take a PBKDF2 run: the entry against a stored value. source names the
    // client ("web 192.168.1.20"), guarded what the password guards, for the log and back-off.
    virtual TwebPasswordAnswer Check(const QString& stored, const QString& entered, Qt::CaseSensitivity cs,
                                     const QString& source, const QString& guarded) = 0;
};
