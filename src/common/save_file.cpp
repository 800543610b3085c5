/*
 * Wraps QSaveFile so that opening, writing and committing each throw EvjError on failure. The file
 * is opened in the constructor, written any number of times, and replaces its target only in
 * Commit.
 */
#include "common/save_file.h"

#include "common/error_log.h"
#include "common/errors.h"

TsaveFile::TsaveFile(const QString& fileName) : FFileName(fileName), FFile(fileName) {
    if (fileName.isEmpty()) throw EvjError("Cannot write a file without a name.");
    if (!FFile.open(QIODevice::WriteOnly)) Fail();
}

void TsaveFile::Write(const QByteArray& bytes) {
    if (FFile.write(bytes) != bytes.size()) Fail();
}

void TsaveFile::Commit() {
    if (!FFile.flush() || !FFile.commit()) Fail();
}

void TsaveFile::Fail() {
    // The reason is read before cancelling; cancelling marks the open file so that no later commit
    // replaces the target.
    const QString reason = FFile.errorString();
    if (FFile.isOpen()) FFile.cancelWriting();
    throw EvjError(QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, reason));
}

void SaveWholeFile(const QString& fileName, const QByteArray& bytes) {
    TsaveFile file(fileName);
    file.Write(bytes);
    file.Commit();
}

bool TrySave(const std::function<void()>& save) {
    try {
        save();
        return true;
    } catch (const std::exception& e) {
        // Only std::exception is caught; the false result tells the caller the file was not
        // written.
        LogCaughtError(QStringLiteral("Not saved"));
        return false;
    }
}
