/*
 * Tests that saves write to a side file and replace the target only on success. SaveWholeFile
 * writes one buffer; TsaveFile takes pieces and shows them only after Commit. On each failure
 * shown, the old file keeps its bytes, no side file is left in the folder, and the EvjError names
 * the file.
 */
#include "common/save_file.h"
#include "common/errors.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>
#include <functional>

namespace {

// What a failed save must leave: the message names the file, and the old file keeps its bytes.
void ExpectSaveFails(const std::function<void()>& save, const QString& fileName) {
    // Only EvjError is caught; any other exception leaves the helper and fails the test.
    try {
        save();
        ADD_FAILURE() << "the save of " << fileName.toStdString() << " did not fail";
    } catch (const EvjError& e) {
        EXPECT_TRUE(e.Message().contains(fileName)) << e.what();
    }
}

}  // namespace

TEST(TsaveFile, ReplacesTheOldFileWithEverythingWritten) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("list.dat"));
    vjtest::WriteFile(name, "old contents that are longer than the new ones");
    // The new contents are shorter than the old, so this also checks that no old bytes remain
    // after them.
    SaveWholeFile(name, "whole");
    EXPECT_EQ(vjtest::ReadFile(name), QByteArray("whole"));

    TsaveFile pieces(name);
    pieces.Write("one ");
    pieces.Write("two");
    EXPECT_EQ(vjtest::ReadFile(name), QByteArray("whole"));  // nothing shows before the commit
    pieces.Commit();
    EXPECT_EQ(vjtest::ReadFile(name), QByteArray("one two"));
    // Only the target is left, so no side file remains after a commit.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.dat")});
}

TEST(TsaveFile, AWriteAbandonedBetweenPiecesLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("list.dat"));
    vjtest::WriteFile(name, "old");
    try {
        // The file goes out of scope without Commit while the exception unwinds.
        TsaveFile file(name);
        file.Write("half of the new");
        throw EvjError("the caller failed between two pieces");
    } catch (const EvjError&) {
    }
    EXPECT_EQ(vjtest::ReadFile(name), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.dat")});
}

TEST(TsaveFile, AMissingFolderOrNoNameThrowsNamingTheFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("no/such/folder/list.dat"));
    ExpectSaveFails([&] { SaveWholeFile(name, "x"); }, name);
    // The constructor alone throws, before any write.
    ExpectSaveFails([&] { TsaveFile file(name); }, name);
    EXPECT_FALSE(QFile::exists(name));
    // An empty name throws too.
    EXPECT_THROW(SaveWholeFile(QString(), "x"), EvjError);
}

TEST(TsaveFile, AReadOnlyFolderKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    const QString name = folder + QStringLiteral("/history.lst");
    vjtest::WriteFile(name, "old");
    // With read and enter but no write permission, no new file can be created in the folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        QFile probe(folder + QStringLiteral("/probe"));
        // If the probe can be written, permissions do not bind this user. The permissions are
        // restored and the test is skipped.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "this user writes into read-only folders (root)";
        }
    }
    ExpectSaveFails([&] { SaveWholeFile(name, "new"); }, name);
    // Write permission comes back before the check, so the temporary folder can be removed
    // afterward.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(vjtest::ReadFile(name), QByteArray("old"));
}

// A full disk, made with a file-size limit (which binds root too): the write fails part-way.
TEST(TsaveFile, ADiskThatFillsUpKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("dyninfo.dat"));
    vjtest::WriteFile(name, "old");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    // With SIGXFSZ ignored, a write over the limit fails with an error instead of the signal
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The 64 KiB buffer passes the 4096-byte limit, so the write fails part-way.
    ExpectSaveFails([&] { SaveWholeFile(name, QByteArray(64 * 1024, 'x')); }, name);
    // The limit and the handler are restored at once, so later tests run without them.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(vjtest::ReadFile(name), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dyninfo.dat")});
}
