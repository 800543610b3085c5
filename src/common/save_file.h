// Atomic file saves: every data and settings file is written to a temporary file beside it and
// renamed over the old one only when all of it was written, so a failed save leaves the old file.
// Any thread; one object per file being written.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <functional>

// A file written in pieces. Nothing replaces the old file before Commit; an object destroyed
// uncommitted (an exception between the pieces) discards what was written.
// Every failure throws EvjError naming the file and the reason.
class TsaveFile {
public:
    explicit TsaveFile(const QString& fileName);
    TsaveFile(const TsaveFile&) = delete;
    TsaveFile& operator=(const TsaveFile&) = delete;

    void Write(const QByteArray& bytes);
    void Commit();
    const QString& FileName() const noexcept { return FFileName; }

private:
    [[noreturn]] void Fail();

    QString FFileName;
    QSaveFile FFile;
};

// Writes the whole file at once through TsaveFile; throws EvjError on failure.
void SaveWholeFile(const QString& fileName, const QByteArray& bytes);

// For the callers whose contract reports a failed save as false: runs the save, logs the reason
// (one line, naming the file) and returns whether the file was written.
bool TrySave(const std::function<void()>& save);
