/*
 * Turns a password into a salted PBKDF2-HMAC-SHA256 record of five '$'-separated fields: prefix,
 * iteration count, salt, exact digest and case-folded digest. Hash draws a 16-byte salt and
 * derives both digests from it. Verify first lets IsDamaged check every field's form, then picks
 * the digest that matches the requested case rule. Stored values without the prefix are compared
 * as clear text.
 */
#include "common/password_hash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");

// Only the first PBKDF2 block is computed: an HMAC of the salt plus block index 1, then each
// further round HMACs the previous result and XORs it into the output, giving 32 bytes.
QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    // One block of output (32 bytes) is all we store.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < out.size(); ++k) out[k] = static_cast<char>(out[k] ^ u[k]);
    }
    return out;
}

bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
    // Every byte is compared no matter where a difference lies, so the running time depends only
    // on the length.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

namespace PasswordHash {

bool IsHashed(const QString& stored) noexcept { return stored.startsWith(kPrefix + QLatin1Char('$')); }

QString Hash(const QString& password, int iterations) {
    // An empty password is stored as an empty string, which NeedsRehash treats as nothing to
    // rehash.
    if (password.isEmpty()) return {};
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray exact = Pbkdf2(password.toUtf8(), salt, iterations);
    const QByteArray folded = Pbkdf2(password.toCaseFolded().toUtf8(), salt, iterations);
    return QStringList{kPrefix, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(exact.toBase64()), QString::fromLatin1(folded.toBase64())}
        .join(QLatin1Char('$'));
}

bool IsDamaged(const QString& stored) {
    if (!IsHashed(stored)) return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 5) return true;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Iteration counts outside 1..10000000 mark the value as damaged.
    if (!ok || iterations < 1 || iterations > 10000000) return true;
    const auto decodes = [](const QString& field, qsizetype size) {
        const auto r =
            QByteArray::fromBase64Encoding(field.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return r && r.decoded.size() == size;
    };
    // The salt must decode to 16 bytes and both digests to 32; a base64 error or any other length
    // marks the value as damaged.
    return !decodes(parts[2], 16) || !decodes(parts[3], 32) || !decodes(parts[4], 32);
}

bool Verify(const QString& stored, const QString& entered, Qt::CaseSensitivity cs) {
    // A clear-text stored value is compared directly under the requested case rule.
    if (!IsHashed(stored)) return stored.compare(entered, cs) == 0;
    if (IsDamaged(stored)) return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const int iterations = parts[1].toInt();
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    // A case-blind check folds the entry the same way Hash folded the password and compares it
    // with the folded digest.
    if (cs == Qt::CaseSensitive)
        return ConstantTimeEqual(Pbkdf2(entered.toUtf8(), salt, iterations),
                                 QByteArray::fromBase64(parts[3].toLatin1()));
    return ConstantTimeEqual(Pbkdf2(entered.toCaseFolded().toUtf8(), salt, iterations),
                             QByteArray::fromBase64(parts[4].toLatin1()));
}

}  // namespace PasswordHash
