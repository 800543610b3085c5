#include "platform/optical_drives.h"

#include <QFile>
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
    static std::optional<QStringList> table;
    return table;
}

}  // namespace

namespace OpticalDrives {

QStringList ParseMounts(const QByteArray& mountsTable) {
    QStringList result;
    for (const QByteArray& line : mountsTable.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || !IsOpticalDevice(fields[0], fields[2])) continue;
        QString mountPoint = Unescape(fields[1]);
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
