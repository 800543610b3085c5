/*
 * Works out every folder the jukebox uses as a root folder plus one subfolder per kind of file,
 * unless an override names another place. The root is taken from the "RootFolder" switch when it
 * names an existing folder, else from the registry value picked by "RegRootFolder", else from the
 * "AppDir" override, else from the program folder or its data-home fallback. ReadUserPaths fills
 * the override map that Folder checks before the root, so it has to run before folders are asked
 * for if overrides are to count. Every path goes through NormaliseFolder and so ends in a slash.
 */
#include "core/jukebox_folders.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Used both as the command-line switch name and as the prefix of the registry value name, as in
// "RootFolder1".
const QString kRootValue = QStringLiteral("RootFolder");

// A path that does not exist counts as not writable, so ProgramFolder then falls back.
bool IsWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

}  // namespace

// Both folders are normalised once here; an empty dataHomeFolder stays empty, and that turns the
// fallback in ProgramFolder off.
TjukeboxFolders::TjukeboxFolders(TcommandLine commandLine, Tregistry registry, QString programFolder,
                                 QString dataHomeFolder)
    : FCommandLine(std::move(commandLine)),
      FRegistry(std::move(registry)),
      FProgramFolder(NormaliseFolder(programFolder)),
      FDataHomeFolder(NormaliseFolder(dataHomeFolder)) {}

TjukeboxFolders TjukeboxFolders::ForProcess(const TcommandLine& commandLine) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/velmora-jukebox/");
    return TjukeboxFolders(commandLine, Tregistry::System(), QCoreApplication::applicationDirPath(),
                           dataHome);
}

const QStringList& TjukeboxFolders::OverrideKeys() {
    static const QStringList keys = {
        QStringLiteral("DataDir"),  QStringLiteral("SettingsDir"),       QStringLiteral("ReportsDir"),
        QStringLiteral("HelpDir"),  QStringLiteral("CartridgesDir"),     QStringLiteral("PluginsDir"),
        QStringLiteral("SkinsDir"), QStringLiteral("ControlPluginsDir"), QStringLiteral("MappingsDir"),
        QStringLiteral("AppDir"),
    };
    return keys;
}

// Blank input gives an empty string, not the current folder. Otherwise a relative path is resolved
// against the working folder at the time of the call, and cleanPath folds ".." and doubled
// separators: "music/../Data" under "/home/u" becomes "/home/u/Data/".
QString TjukeboxFolders::NormaliseFolder(const QString& folder) {
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty()) return {};
    return Paths::IncludeTrailingSlash(QDir::cleanPath(QDir::current().absoluteFilePath(trimmed)));
}

// Existence is checked after normalising; a plain file or a missing path gives nullopt.
std::optional<QString> TjukeboxFolders::ExistingFolder(const QString& value) const {
    const QString folder = NormaliseFolder(value);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return std::nullopt;
    return folder;
}

// FRegistryRoot is mutable and filled on the first call, and an empty result is cached too, so the
// registry is read only once. Switch "RegRootFolder=2" reads the value "RootFolder2"; with no
// switch, "RootFolder1". Unlike the switch, the registry folder need not exist: it is created
// here, and a failed mkpath is not reported.
QString TjukeboxFolders::RegistryRoot() const {
    if (!FRegistryRoot) {
        QString n = FCommandLine.SwitchValue(QStringLiteral("RegRootFolder")).trimmed();
        if (n.isEmpty()) n = QStringLiteral("1");
        const QString value = FRegistry.ReadString(Tregistry::JukeboxKey(), kRootValue + n);
        FRegistryRoot = NormaliseFolder(value);
        if (!FRegistryRoot->isEmpty()) QDir().mkpath(*FRegistryRoot);
    }
    return *FRegistryRoot;
}

// Writability is checked on every call, not cached.
QString TjukeboxFolders::ProgramFolder() const {
    if (IsWritableFolder(FProgramFolder) || FDataHomeFolder.isEmpty()) return FProgramFolder;
    return FDataHomeFolder;
}

QString TjukeboxFolders::RootFolder() const {
    if (const auto fromSwitch = ExistingFolder(FCommandLine.SwitchValue(kRootValue))) return *fromSwitch;
    const QString registry = RegistryRoot();
    if (!registry.isEmpty()) return registry;
    if (const auto appDir = Override(QStringLiteral("AppDir"))) return *appDir;
    return ProgramFolder();
}

// Keys are stored lower-cased, so "DataDir" and "datadir" find the same entry.
std::optional<QString> TjukeboxFolders::Override(const QString& key) const {
    const auto it = FOverrides.constFind(key.toLower());
    if (it == FOverrides.constEnd()) return std::nullopt;
    return *it;
}

// An override replaces the whole path and subFolder is not appended. Without one, root "/opt/jb/"
// and "Data" give "/opt/jb/Data/".
QString TjukeboxFolders::Folder(const QString& overrideKey, const QString& subFolder) const {
    if (!overrideKey.isEmpty()) {
        if (const auto o = Override(overrideKey)) return *o;
    }
    return RootFolder() + subFolder + QLatin1Char('/');
}

QString TjukeboxFolders::DataFolder() const {
    return Folder(QStringLiteral("DataDir"), QStringLiteral("Data"));
}
QString TjukeboxFolders::SettingsFolder() const {
    return Folder(QStringLiteral("SettingsDir"), QStringLiteral("Settings"));
}
QString TjukeboxFolders::ReportsFolder() const {
    return Folder(QStringLiteral("ReportsDir"), QStringLiteral("Reports"));
}
QString TjukeboxFolders::HelpFolder() const {
    return Folder(QStringLiteral("HelpDir"), QStringLiteral("Docs"));
}
QString TjukeboxFolders::CartridgesFolder() const {
    return Folder(QStringLiteral("CartridgesDir"), QStringLiteral("Cartridges"));
}
QString TjukeboxFolders::PluginsFolder() const {
    return Folder(QStringLiteral("PluginsDir"), QStringLiteral("Plugins"));
}
QString TjukeboxFolders::SkinsFolder() const {
    return Folder(QStringLiteral("SkinsDir"), QStringLiteral("Skins"));
}
QString TjukeboxFolders::ControlPluginsFolder() const {
    return Folder(QStringLiteral("ControlPluginsDir"), QStringLiteral("ControlPlugins"));
}
// DBFilters, Searches, Web and Scripts pass no key, so they always sit under the root.
QString TjukeboxFolders::DBFiltersFolder() const { return Folder({}, QStringLiteral("DBFilters")); }
QString TjukeboxFolders::MappingsFolder() const {
    // Without its own override, mappings share the settings folder, which "SettingsDir" may have
    // moved.
    if (const auto o = Override(QStringLiteral("MappingsDir"))) return *o;
    return SettingsFolder();
}
QString TjukeboxFolders::SearchesFolder() const { return Folder({}, QStringLiteral("Searches")); }
QString TjukeboxFolders::WebFolder() const { return Folder({}, QStringLiteral("Web")); }
QString TjukeboxFolders::ScriptsFolder() const { return Folder({}, QStringLiteral("Scripts")); }
QString TjukeboxFolders::TagPluginsFolder() const {
    // This override comes from SetTagPluginsOverride, not from the switch and [UserPaths] map.
    if (!FTagPluginsOverride.isEmpty()) return FTagPluginsOverride;
    return Folder({}, QStringLiteral("TagPlugins"));
}

// A value that names no existing folder clears any earlier override.
void TjukeboxFolders::SetTagPluginsOverride(const QString& folder) {
    const auto existing = ExistingFolder(folder);
    FTagPluginsOverride = existing ? *existing : QString();
}

QString TjukeboxFolders::ConfigFileName() const {
    // Only the file name of the switch is used, so "/tmp/my.ini" still gives SettingsFolder() +
    // "my.ini".
    QString name = Paths::ExtractFileName(FCommandLine.SwitchValue(QStringLiteral("Config")).trimmed());
    if (name.isEmpty()) name = QStringLiteral("settings.ini");
    return SettingsFolder() + name;
}

void TjukeboxFolders::ReadUserPaths() {
    // Cleared first, so a second call rebuilds the map instead of keeping stale entries.
    FOverrides.clear();
    // The switches first, so that a settings folder given on the command line is also where the
    // configuration file is read from.
    for (const QString& key : OverrideKeys()) {
        if (const auto f = ExistingFolder(FCommandLine.SwitchValue(key)))
            FOverrides.insert(key.toLower(), *f);
    }
    const TiniFile ini(ConfigFileName());
    for (const QString& key : OverrideKeys()) {
        // A switch wins over the file for the same key; a switch naming no existing folder was not
        // inserted, so the file's value can still apply.
        if (FOverrides.contains(key.toLower())) continue;
        if (const auto f = ExistingFolder(ini.ReadString(QStringLiteral("UserPaths"), key)))
            FOverrides.insert(key.toLower(), *f);
    }
}

void TjukeboxFolders::MakeFolders(bool withTagPlugins) const {
    QStringList folders = {DataFolder(),  SettingsFolder(),       ReportsFolder(),
                           HelpFolder(),  CartridgesFolder(),     PluginsFolder(),
                           SkinsFolder(), ControlPluginsFolder(), DBFiltersFolder()};
    if (withTagPlugins) folders << TagPluginsFolder();
    QStringList failed;
    // mkpath also succeeds on a folder that exists already; every folder is tried before throwing,
    // so the message lists all failures at once.
    for (const QString& f : folders)
        if (!QDir().mkpath(f)) failed << f;
    if (!failed.isEmpty())
        throw EvjError(
            QStringLiteral("These folders could not be created: %1").arg(failed.join(QStringLiteral(", "))));
}
