// Checks an entered password against a stored one (see common/password_hash.h) for the password
// window and for web requests. Each source (the screen, one web client) gets five wrong tries in
// a row; after that its attempts are refused unchecked for 1 s, then 2, 4, ... up to 5 minutes,
// and a right password resets it. Wrong tries are logged without the typed text or its length.
// A password accepted before is recognised by a cheap digest, so a web client that sends it with
// every request costs one PBKDF2 run, not one per request. Check may run on any thread.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

enum class TpasswordVerdict {
    Accepted,
    Wrong,
    Blank,      // nothing entered: not counted as a try
    TooLong,    // longer than kMaxLength: refused before hashing, counted as a wrong try
    Throttled,  // too many wrong tries: refused without looking at the entry
};

struct TpasswordAnswer {
    TpasswordVerdict Verdict = TpasswordVerdict::Wrong;
    // While throttled: milliseconds until the next try is looked at, for the countdown.
    qint64 RetryAfterMs = 0;

    bool Accepted() const noexcept { return Verdict == TpasswordVerdict::Accepted; }
    // The wait in whole seconds, rounded up.
    int RetrySeconds() const noexcept { return static_cast<int>((RetryAfterMs + 999) / 1000); }
    // The text the password window shows.
    QString Message() const;
    // The throttled text with "%1" for the seconds left.
    static QString ThrottledText();
};

class TpasswordCheck {
public:
    static constexpr qsizetype kMaxLength = 256;
    static constexpr int kFreeTries = 5;
    static constexpr qint64 kFirstDelayMs = 1000;
    static constexpr qint64 kMaxDelayMs = 5 * 60 * 1000;

    // Milliseconds of a monotonic clock; the steady clock when unset. Set before the first Check.
    std::function<qint64()> Clock;
    // Receives the lines for log.log; the warning channel (vj.errors) when unset. May be called
    // on the checking thread.
    std::function<void(const QString& line)> Log;

    // An empty stored password is accepted without a question. cs is Qt::CaseInsensitive for the
    // password window and Qt::CaseSensitive for the Password page. source names who tries ("the
    // screen", "web 192.168.1.20"), guarded what the password guards, for the log.
    TpasswordAnswer Check(const QString& stored, const QString& entered, Qt::CaseSensitivity cs,
                          const QString& source, const QString& guarded);

private:
    struct Throttle {
        int Failures = 0;
        qint64 BlockedUntil = 0;
        qint64 NextDelay = kFirstDelayMs;
    };

    qint64 Now() const;
    void Write(const QString& line) const;
    TpasswordAnswer Failed(const QString& source, const QString& guarded, TpasswordVerdict verdict);
    static QByteArray CacheKey(const QString& stored, const QString& entered, Qt::CaseSensitivity cs);

    QMutex FLock;
    QHash<QString, Throttle> FThrottles;
    QSet<QByteArray> FAccepted;
    QSet<QString> FReportedDamaged;
};
