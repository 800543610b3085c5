// Where the jukebox keeps its files: the root folder (from the command line, the registry
// stand-in, the "AppDir" override or the program folder) and one folder per kind of file below
// it, each of which an override on the command line or in [UserPaths] can move elsewhere. Every
// folder returned ends in "/". Owned by the main window; UI thread only.
#pragma once

#include "core/command_line.h"
#include "platform/registry.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class TjukeboxFolders {
public:
    // programFolder: where the program file is; dataHomeFolder: the fallback root when the
    // program folder is not writable ("$XDG_DATA_HOME/velmora-jukebox/").
    TjukeboxFolders(TcommandLine commandLine, Tregistry registry, QString programFolder,
                    QString dataHomeFolder);
    // The folders of this process: its parameters, the user's registry files, the program folder.
    static TjukeboxFolders ForProcess(const TcommandLine& commandLine);

    // The override keys of [UserPaths] and of the command line.
    static const QStringList& OverrideKeys();
    // A trailing "/" and no doubled separators; a relative folder is taken from the current one.
    static QString NormaliseFolder(const QString& folder);

    QString RootFolder() const;
    // The registry's root, looked up once and remembered (also when there is none); an existing
    // value's folder is created.
    QString RegistryRoot() const;
    QString ProgramFolder() const;  // the writable program folder or the data-home fallback

    QString DataFolder() const;
    QString SettingsFolder() const;
    QString ReportsFolder() const;
    QString HelpFolder() const;
    QString CartridgesFolder() const;
    QString PluginsFolder() const;
    QString SkinsFolder() const;
    QString ControlPluginsFolder() const;
    QString DBFiltersFolder() const;
    QString MappingsFolder() const;
    QString SearchesFolder() const;
    QString WebFolder() const;
    QString ScriptsFolder() const;
    QString TagPluginsFolder() const;

    QString SettingsFileName() const { return SettingsFolder() + QStringLiteral("settings.ini"); }
    QString LogFileName() const { return DataFolder() + QStringLiteral("log.log"); }

    // Reads the overrides: the switch of each key when it names an existing folder, else that key
    // of [UserPaths] in the configuration file (the "Config" switch's file name in the settings
    // folder, else settings.ini) when it names one, else none.
    void ReadUserPaths();
    // The configuration file ReadUserPaths reads.
    QString ConfigFileName() const;
    // The tag-reader folder of the settings (Paths/TagReaders); taken when it names a folder.
    void SetTagPluginsOverride(const QString& folder);
    std::optional<QString> Override(const QString& key) const;

    // Creates the folders made at every start (the tag-reader folder when withTagPlugins). Throws
    // EvjError naming every folder that could not be created.
    void MakeFolders(bool withTagPlugins) const;

private:
    QString Folder(const QString& overrideKey, const QString& subFolder) const;
    std::optional<QString> ExistingFolder(const QString& value) const;

    TcommandLine FCommandLine;
    Tregistry FRegistry;
    QString FProgramFolder;
    QString FDataHomeFolder;
    mutable std::optional<QString> FRegistryRoot;  // looked up once
    QMap<QString, QString> FOverrides;             // lower-case key -> folder
    QString FTagPluginsOverride;
};
