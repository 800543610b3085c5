// Small state files that must survive a crash and show when they are damaged: "name=value" lines
// of whole numbers under a header line, closed by a checksum line over everything before it.
// Written atomically (temporary file, flush, rename). Used by the coin-op controller for its pool
// and awards and by the jukebox for its paid credit count. Any thread, one owner per file.
#pragma once

#include <QMap>
#include <QString>

#include <cstdint>

struct TcheckedStateLoad {
    enum Tstatus { Missing, Loaded, Damaged };
    Tstatus Status = Missing;
    QMap<QString, std::int64_t> Values;
    // Damaged: why, and where the damaged file was kept.
    QString Reason;
    QString KeptAs;
};

namespace CheckedStateFile {

// Throws EvjError naming the file and the reason when it cannot be written; the old file stays.
void Save(const QString& fileName, const QString& header, const QMap<QString, std::int64_t>& values);
// A missing file gives Missing. A file with another header, a bad line, a missing key of
// requiredKeys or a checksum that does not match is renamed to "<name>.damaged" (replacing an
// older one) and gives Damaged with no values.
TcheckedStateLoad Load(const QString& fileName, const QString& header, const QStringList& requiredKeys);

}  // namespace CheckedStateFile
