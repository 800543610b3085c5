// Stored passwords: salted PBKDF2-HMAC-SHA256, never the clear text. A stored value keeps two
// digests with one salt, of the text as typed and of its case-folded form, so that both the
// letter-case-blind entry check and the exact check of a password change work on the hash.
// A stored value that is not in this form is an old clear-text password: it still verifies once,
// and NeedsRehash tells the owner to save it hashed.
#pragma once

#include <QString>

namespace PasswordHash {

constexpr int kDefaultIterations = 100000;
// Fewer iterations only for tests and for values that protect little.
QString Hash(const QString& password, int iterations = kDefaultIterations);
bool Verify(const QString& stored, const QString& entered, Qt::CaseSensitivity cs);
bool IsHashed(const QString& stored) noexcept;
// A hashed value whose fields are missing or broken: it matches no entry.
bool IsDamaged(const QString& stored);
inline bool NeedsRehash(const QString& stored) { return !stored.isEmpty() && !IsHashed(stored); }

}  // namespace PasswordHash
