/*
 * Finds optical mounts in the kernel's mounts table. ParseMounts keeps lines whose device looks
 * optical or whose file system is iso9660, and MountPoints caches that result once per process
 * unless SetMountPoints replaces it. IsOnOpticalDrive is a plain prefix test against the cached
 * list. TsystemOpticalDiscs reads the table afresh on every call and pairs each optical mount with
 * a file-system UUID to build its id.
 */
#include "platform/optical_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

// The mounts table writes space, tab, newline and backslash as three-digit octal escapes.
QString Unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            // Example: /media/my\040disc decodes the three digits 040 to a space, giving
            // "/media/my disc"; a backslash not followed by three octal digits is copied as it is.
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

bool IsOpticalDevice(const QByteArray& device, const QByteArray& fsType) {
    static const QRegularExpression pattern(QStringLiteral("^/dev/(sr\\d+|scd\\d+|cdrom\\d*|dvd\\d*)$"));
    return fsType == "iso9660" || pattern.match(QString::fromUtf8(device)).hasMatch();
}

std::optional<QStringList>& Table() {
    // An empty optional means not yet read; an empty list means read with nothing found, so an
    // unreadable table is not retried.
    static std::optional<QStringList> table;
    return table;
}

}  // namespace

namespace OpticalDrives {

QStringList ParseMounts(const QByteArray& mountsTable) {
    QStringList result;
    for (const QByteArray& line : mountsTable.split('\n')) {
        // simplified collapses runs of spaces and tabs, so the first three fields are device,
        // mount point and file-system type.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || !IsOpticalDevice(fields[0], fields[2])) continue;
        QString mountPoint = Unescape(fields[1]);
        // The trailing slash keeps /media/cd from matching files under /media/cd2 in
        // IsOnOpticalDrive.
        if (!mountPoint.endsWith(QLatin1Char('/'))) mountPoint += QLatin1Char('/');
        if (!result.contains(mountPoint)) result << mountPoint;
    }
    return result;
}

const QStringList& MountPoints() {
    auto& table = Table();
    if (!table) {
        QFile file(QStringLiteral("/proc/self/mounts"));
        table = file.open(QIODevice::ReadOnly) ? ParseMounts(file.readAll()) : QStringList();
    }
    return *table;
}

void SetMountPoints(const QStringList& mountPoints) { Table() = mountPoints; }

bool IsOnOpticalDrive(const QString& fileName) {
    for (const QString& mountPoint : MountPoints())
        if (fileName.startsWith(mountPoint)) return true;
    return false;
}

}  // namespace OpticalDrives

namespace OpticalDrives {

QString DiscIdFromUuid(const QString& uuid) {
    QString hex = uuid;
    hex.remove(QLatin1Char('-'));
    bool ok = false;
    // Example: "1234-abcd" loses its dash, parses as hex and prints as "1234ABCD". A 36-character
    // UUID leaves 32 digits, so ok stays false and the hash below is used.
    const quint32 serial = hex.size() == 8 ? hex.toUInt(&ok, 16) : 0;
    if (ok) return QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    quint32 h = 2166136261u;  // FNV-1a over the UUID's bytes
    for (const char c : uuid.toUtf8()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace OpticalDrives

QList<TmountedDisc> TsystemOpticalDiscs::MountedDiscs() const {
    QList<TmountedDisc> discs;
    QFile file(QStringLiteral("/proc/self/mounts"));
    if (!file.open(QIODevice::ReadOnly)) return discs;
    const QDir byUuid(QStringLiteral("/dev/disk/by-uuid"));
    const QFileInfoList uuids = byUuid.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || !IsOpticalDevice(fields[0], fields[2])) continue;
        // Resolves links such as a cdrom alias to the device node, which is also where each
        // by-uuid link resolves; a mount whose device has no UUID link adds no disc.
        const QString device = QFileInfo(QString::fromUtf8(fields[0])).canonicalFilePath();
        for (const QFileInfo& link : uuids) {
            if (link.canonicalFilePath() != device) continue;
            QString mountPoint = Unescape(fields[1]);
            if (!mountPoint.endsWith(QLatin1Char('/'))) mountPoint += QLatin1Char('/');
            discs.append({mountPoint, OpticalDrives::DiscIdFromUuid(link.fileName())});
            break;
        }
    }
    return discs;
}
