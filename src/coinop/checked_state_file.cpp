/*
 * Writes and reads the checksummed state files. Save builds a header line and "name=value" lines
 * in key order, appends a "Check=" line holding a hash of all of them, and hands the whole text to
 * SaveWholeFile. Load reverses this: it finds the last check line, hashes everything before it
 * again and compares, then checks the header, parses each line and requires the given keys. Every
 * failure that happens once the file exists goes through Damaged, which moves the file aside so
 * that the next save starts a fresh one.
 */
#include "coinop/checked_state_file.h"

#include "common/save_file.h"

#include <QCryptographicHash>
#include <QFile>

namespace {
const QByteArray kCheckKey = "Check=";

// The first 32 hex digits of the SHA-256 of the body, which includes the header and the newline
// that ends the last value line.
QByteArray CheckOf(const QByteArray& body) {
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(32);
}

TcheckedStateLoad Damaged(const QString& fileName, const QString& reason) {
    TcheckedStateLoad result;
    result.Status = TcheckedStateLoad::Damaged;
    result.Reason = reason;
    // An older ".damaged" copy is removed first, because QFile::rename does not replace an
    // existing file; when the rename still fails, KeptAs stays empty.
    const QString kept = fileName + QStringLiteral(".damaged");
    QFile::remove(kept);
    if (QFile::rename(fileName, kept)) result.KeptAs = kept;
    return result;
}
}  // namespace

void CheckedStateFile::Save(const QString& fileName, const QString& header,
                            const QMap<QString, std::int64_t>& values) {
    QByteArray body = header.toUtf8() + '\n';
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        body += it.key().toUtf8() + '=' + QByteArray::number(static_cast<qint64>(it.value())) + '\n';
    SaveWholeFile(fileName, body + kCheckKey + CheckOf(body) + '\n');
}

TcheckedStateLoad CheckedStateFile::Load(const QString& fileName, const QString& header,
                                         const QStringList& requiredKeys) {
    QFile file(fileName);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        return Damaged(fileName, QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    const QByteArray data = file.readAll();
    file.close();

    // The search starts from the end and includes the newline, so the body is everything up to and
    // including the newline before the last "Check=" line.
    const qsizetype checkAt = data.lastIndexOf('\n' + kCheckKey);
    if (checkAt < 0) return Damaged(fileName, QStringLiteral("its checksum is missing"));
    const QByteArray body = data.left(checkAt + 1);
    // trimmed() drops the newline that Save writes after the checksum.
    const QByteArray check = data.mid(checkAt + 1 + kCheckKey.size()).trimmed();
    if (check != CheckOf(body)) return Damaged(fileName, QStringLiteral("its checksum does not match"));

    const QList<QByteArray> lines = body.split('\n');
    if (lines.isEmpty() || QString::fromUtf8(lines.first()) != header)
        return Damaged(fileName, QStringLiteral("it is not a state file of this kind"));
    TcheckedStateLoad result;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        const qsizetype eq = line.indexOf('=');
        bool ok = false;
        // Requiring eq > 0 rejects a line with no '=' and a line with an empty name, because ok
        // stays false; "Pool=12" gives Pool 12, while "=5" makes the file Damaged.
        const qint64 value = eq > 0 ? line.mid(eq + 1).toLongLong(&ok) : 0;
        if (!ok) return Damaged(fileName, QStringLiteral("line %1 is not a name and a number").arg(i + 1));
        // When a name appears twice, insert keeps the later value.
        result.Values.insert(QString::fromUtf8(line.left(eq)), value);
    }
    for (const QString& key : requiredKeys)
        if (!result.Values.contains(key))
            return Damaged(fileName, QStringLiteral("\"%1\" is missing").arg(key));
    result.Status = TcheckedStateLoad::Loaded;
    return result;
}
