/*
 * Reads string values from two INI files, the user's first and the machine's second. System
 * derives both paths from the XDG config locations, and ReadString falls back to the machine file
 * only when the user file gives an empty value.
 */
#include "platform/registry.h"

#include "common/ini_file.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QString kFolder = QStringLiteral("Velmora Jukebox");
const QString kFile = QStringLiteral("registry.ini");
// A registry file is a handful of lines; anything this large is not one and is not read.
constexpr qint64 kMaxRegistryFileSize = 1024 * 1024;

}  // namespace

QString Tregistry::JukeboxKey() { return QStringLiteral("Software/Velmora Jukebox"); }

Tregistry::Tregistry(QString userFile, QString machineFile)
    : FUserFile(std::move(userFile)), FMachineFile(std::move(machineFile)) {}

Tregistry Tregistry::System() {
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString machine = QStringLiteral("/etc/xdg");
    // The first config folder that is not the user's writable one becomes the machine's; when only
    // the user's folder is listed, /etc/xdg is kept.
    for (const QString& d : dirs) {
        if (d != user) {
            machine = d;
            break;
        }
    }
    return Tregistry(user + QLatin1Char('/') + kFolder + QLatin1Char('/') + kFile,
                     machine + QLatin1Char('/') + kFolder + QLatin1Char('/') + kFile);
}

QString Tregistry::ReadFrom(const QString& file, const QString& key, const QString& valueName) {
    if (file.isEmpty()) return {};
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > kMaxRegistryFileSize) return {};
    QString section = key;
    // Backslash keys and slash keys name the same section.
    section.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const TiniFile ini(file);
    // Trimmed, so a value of only spaces counts as empty and lets the machine's value through.
    return ini.ReadString(section, valueName).trimmed();
}

QString Tregistry::ReadString(const QString& key, const QString& valueName) const {
    const QString user = ReadFrom(FUserFile, key, valueName);
    if (!user.isEmpty()) return user;
    return ReadFrom(FMachineFile, key, valueName);
}
