/*
 * Tests that stored passwords are hashed with a salt and checked under a letter-case rule the
 * caller gives. Plain values stored earlier still verify but report that they need hashing.
 */
#include "common/password_hash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, HashedValuesVerifyByTheRequestedCaseRule) {
    const QString stored = PasswordHash::Hash(QStringLiteral("Disco"), 1000);
    EXPECT_TRUE(PasswordHash::IsHashed(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Disco")));
    // Two hashes of the same password differ because each takes its own salt.
    EXPECT_NE(stored, PasswordHash::Hash(QStringLiteral("Disco"), 1000));  // salted
    EXPECT_TRUE(PasswordHash::Verify(stored, QStringLiteral("disco"), Qt::CaseInsensitive));
    EXPECT_FALSE(PasswordHash::Verify(stored, QStringLiteral("disco"), Qt::CaseSensitive));
    EXPECT_TRUE(PasswordHash::Verify(stored, QStringLiteral("Disco"), Qt::CaseSensitive));
    EXPECT_FALSE(PasswordHash::Verify(stored, QStringLiteral("Disc"), Qt::CaseInsensitive));
    // A value with the hash prefix but unreadable fields fails to verify instead of being compared
    // as plain text.
    EXPECT_FALSE(
        PasswordHash::Verify(QStringLiteral("pbkdf2-sha256$x$y"), QStringLiteral("y"), Qt::CaseInsensitive));
}

TEST(PasswordHash, OldPlainValuesVerifyAndAskToBeRehashed) {
    EXPECT_TRUE(
        PasswordHash::Verify(QStringLiteral("secret"), QStringLiteral("SECRET"), Qt::CaseInsensitive));
    EXPECT_TRUE(PasswordHash::NeedsRehash(QStringLiteral("secret")));
    // An empty stored value never asks to be rehashed.
    EXPECT_FALSE(PasswordHash::NeedsRehash(QString()));
    EXPECT_FALSE(PasswordHash::NeedsRehash(PasswordHash::Hash(QStringLiteral("secret"), 1000)));
}
