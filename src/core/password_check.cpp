/*
 * Check runs the cheap refusals under FLock (throttle, blank, too long, damaged stored form,
 * cached digest). It then releases the lock for PasswordHash::Verify and takes it again to record
 * a success. Each failing path goes through Failed, which counts the failure for the source, sets
 * the block and doubles the next delay, then logs outside the lock. An accepted entry is
 * remembered as a SHA-256 digest of stored form, case mode and entry, so a repeat skips Verify.
 * Now and Write defer to the optional Clock and Log hooks.
 */
#include "core/password_check.h"

#include "common/password_hash.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <algorithm>
#include <chrono>

namespace {

Q_LOGGING_CATEGORY(lcPassword, "vj.errors")

// Accepted digests kept at most; the set is emptied when it is full.
constexpr qsizetype kMaxCached = 64;

}  // namespace

QString TpasswordAnswer::ThrottledText() {
    return QStringLiteral("Too many wrong passwords. Try again in %1 s.");
}

// Wrong and TooLong show the same text.
QString TpasswordAnswer::Message() const {
    switch (Verdict) {
        case TpasswordVerdict::Accepted:
            return {};
        case TpasswordVerdict::Blank:
            return QStringLiteral("You must enter something!");
        case TpasswordVerdict::Throttled:
            // RetrySeconds rounds up, so 1500 ms left shows as (1500 + 999) / 1000 = 2 s.
            return ThrottledText().arg(RetrySeconds());
        case TpasswordVerdict::Wrong:
        case TpasswordVerdict::TooLong:
            break;
    }
    return QStringLiteral("The password is incorrect.");
}

qint64 TpasswordCheck::Now() const {
    if (Clock) return Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TpasswordCheck::Write(const QString& line) const {
    if (Log)
        Log(line);
    else
        qCWarning(lcPassword).noquote() << line;
}

// The stored form is part of the key, so changing the password stops old digests from matching.
// The two-byte case marker keeps an entry accepted case-insensitively from passing a
// case-sensitive check.
QByteArray TpasswordCheck::CacheKey(const QString& stored, const QString& entered, Qt::CaseSensitivity cs) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(stored.toUtf8());
    h.addData(QByteArrayView(cs == Qt::CaseSensitive ? "\0S" : "\0I", 2));
    h.addData(entered.toUtf8());
    return h.result();
}

TpasswordAnswer TpasswordCheck::Check(const QString& stored, const QString& entered, Qt::CaseSensitivity cs,
                                      const QString& source, const QString& guarded) {
    // This comes before the throttle check, so a source is never blocked while no password is set.
    if (stored.isEmpty()) return {TpasswordVerdict::Accepted, 0};
    QByteArray key;
    {
        QMutexLocker lock(&FLock);
        const auto it = FThrottles.constFind(source);
        if (it != FThrottles.constEnd()) {
            const qint64 left = it->BlockedUntil - Now();
            // Checked before the blank test, so a blank entry during a block reports Throttled
            // with the milliseconds left.
            if (left > 0) return {TpasswordVerdict::Throttled, left};
        }
        if (entered.isEmpty()) return {TpasswordVerdict::Blank, 0};
        // The lock is released first because Failed takes FLock itself, and a QMutex is not
        // recursive.
        if (entered.size() > kMaxLength) {
            lock.unlock();
            return Failed(source, guarded, TpasswordVerdict::TooLong);
        }
        // The log line is written once per distinct damaged stored string, but every try still
        // counts as a failure.
        if (PasswordHash::IsDamaged(stored)) {
            if (!FReportedDamaged.contains(stored)) {
                FReportedDamaged.insert(stored);
                lock.unlock();
                Write(QStringLiteral(
                          "The stored password that guards %1 is damaged and matches nothing. Remove "
                          "its \"Password=\" line from settings.ini and set it again.")
                          .arg(guarded));
            } else {
                lock.unlock();
            }
            return Failed(source, guarded, TpasswordVerdict::Wrong);
        }
        key = CacheKey(stored, entered, cs);
        if (FAccepted.contains(key)) {
            // A cached hit also ends any throttle for this source.
            FThrottles.remove(source);
            return {TpasswordVerdict::Accepted, 0};
        }
    }
    // The slow part runs unlocked, so checks from other threads are not held up by this one.
    if (!PasswordHash::Verify(stored, entered, cs)) return Failed(source, guarded, TpasswordVerdict::Wrong);
    QMutexLocker lock(&FLock);
    FThrottles.remove(source);
    if (FAccepted.size() >= kMaxCached) FAccepted.clear();
    FAccepted.insert(key);
    return {TpasswordVerdict::Accepted, 0};
}

TpasswordAnswer TpasswordCheck::Failed(const QString& source, const QString& guarded,
                                       TpasswordVerdict verdict) {
    QMutexLocker lock(&FLock);
    // operator[] creates a fresh Throttle, with 0 failures and a 1 s first delay, for a source
    // seen for the first time.
    Throttle& t = FThrottles[source];
    ++t.Failures;
    QString line = QStringLiteral("Wrong password from %1 for %2: %3 wrong in a row")
                       .arg(source, guarded)
                       .arg(t.Failures);
    // Example: the 5th wrong try blocks for 1 s, the 6th for 2 s, and so on up to 256 s, then
    // min(512000, 300000) caps the block at 5 minutes. Failures is only reset by success, so every
    // wrong try after the 5th sets a new block.
    if (t.Failures >= kFreeTries) {
        t.BlockedUntil = Now() + t.NextDelay;
        line += QStringLiteral(", further tries refused for %1 s").arg(t.NextDelay / 1000);
        t.NextDelay = std::min(t.NextDelay * 2, kMaxDelayMs);
    }
    lock.unlock();
    Write(line);
    // RetryAfterMs is 0 even when this failure set a block. The block shows on the next Check.
    return {verdict, 0};
}
