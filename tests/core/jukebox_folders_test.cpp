#include "core/jukebox_folders.h"

#include "common/errors.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A sandbox with a program folder, a data-home fallback, registry files and spare folders.
struct Sandbox {
    QTemporaryDir dir;
    QString Path(const QString& rel) const { return dir.path() + QLatin1Char('/') + rel; }
    QString Folder(const QString& rel) const {
        QDir().mkpath(Path(rel));
        return Path(rel) + QLatin1Char('/');
    }
    void Registry(const QString& value) const {
        vjtest::WriteFile(Path(QStringLiteral("cfg/registry.ini")),
                          ("[Software/Velmora Jukebox]\n" + value + "\n").toUtf8());
    }
    TjukeboxFolders Make(const QStringList& params) const {
        return TjukeboxFolders(
            TcommandLine(params),
            Tregistry(Path(QStringLiteral("cfg/registry.ini")), Path(QStringLiteral("etc/registry.ini"))),
            Path(QStringLiteral("prog")), Path(QStringLiteral("datahome")));
    }
};

TEST(TjukeboxFolders, RootFolderTakesSwitchThenRegistryThenAppDirThenProgramFolder) {
    Sandbox s;
    const QString prog = s.Folder(QStringLiteral("prog"));
    const QString sw = s.Folder(QStringLiteral("switchroot"));
    const QString appDir = s.Folder(QStringLiteral("appdir"));
    const QString missing = s.Path(QStringLiteral("missing"));

    EXPECT_EQ(s.Make({}).RootFolder(), prog);
    EXPECT_EQ(s.Make({QStringLiteral("-RootFolder=") + sw}).RootFolder(), sw);
    EXPECT_EQ(s.Make({QStringLiteral("-RootFolder=") + missing}).RootFolder(), prog);  // missing: ignored

    // AppDir replaces the program folder, from the command line or [UserPaths].
    TjukeboxFolders withAppDir =
        s.Make({QStringLiteral("-RootFolder=") + missing, QStringLiteral("/AppDir=") + appDir});
    withAppDir.ReadUserPaths();
    EXPECT_EQ(withAppDir.RootFolder(), appDir);

    // The registry root is created when missing, cleaned up, and wins over AppDir.
    s.Registry(QStringLiteral("RootFolder1=") + s.Path(QStringLiteral("reg//root")));
    TjukeboxFolders fromRegistry =
        s.Make({QStringLiteral("-RootFolder=") + missing, QStringLiteral("-AppDir=") + appDir});
    fromRegistry.ReadUserPaths();
    EXPECT_EQ(fromRegistry.RootFolder(), s.Path(QStringLiteral("reg/root/")));
    EXPECT_TRUE(QDir(s.Path(QStringLiteral("reg/root"))).exists());
    // RegRootFolder picks another numbered value; an absent one falls through.
    EXPECT_EQ(s.Make({QStringLiteral("-RegRootFolder=2")}).RootFolder(), prog);
    s.Registry(QStringLiteral("RootFolder2=") + sw);
    EXPECT_EQ(s.Make({QStringLiteral("-RegRootFolder=2")}).RootFolder(), sw);
}

TEST(TjukeboxFolders, ProgramFolderFallsBackToDataHomeWhenNotWritable) {
    Sandbox s;
    // No program folder at all counts as not writable.
    EXPECT_EQ(s.Make({}).RootFolder(), s.Path(QStringLiteral("datahome/")));
}

TEST(TjukeboxFolders, FoldersAndOverrides) {
    Sandbox s;
    const QString root = s.Folder(QStringLiteral("prog"));
    const QString data = s.Folder(QStringLiteral("elsewhere/data"));
    const QString skins = s.Folder(QStringLiteral("elsewhere/skins"));
    const QString mappings = s.Folder(QStringLiteral("elsewhere/mappings"));
    // [UserPaths] of settings.ini: an existing folder is taken, a missing one ignored, and a
    // command-line switch wins over the file.
    vjtest::WriteFile(root + QStringLiteral("Settings/settings.ini"),
                      ("[UserPaths]\nDataDir=" + s.Path(QStringLiteral("nope")) + "\nSkinsDir=" + skins +
                       "\nMappingsDir=" + mappings + "\nReportsDir=" + data + "\n")
                          .toUtf8());
    TjukeboxFolders f = s.Make({QStringLiteral("-DataDir=") + data,
                                QStringLiteral("-ReportsDir=") + s.Path(QStringLiteral("nope"))});
    f.ReadUserPaths();

    EXPECT_EQ(f.DataFolder(), data);
    EXPECT_EQ(f.SkinsFolder(), skins);
    EXPECT_EQ(f.MappingsFolder(), mappings);
    EXPECT_EQ(f.ReportsFolder(), data);  // the switch named no folder, so the file's value stands
    EXPECT_EQ(f.SettingsFolder(), root + QStringLiteral("Settings/"));
    EXPECT_EQ(f.HelpFolder(), root + QStringLiteral("Docs/"));
    EXPECT_EQ(f.CartridgesFolder(), root + QStringLiteral("Cartridges/"));
    EXPECT_EQ(f.PluginsFolder(), root + QStringLiteral("Plugins/"));
    EXPECT_EQ(f.ControlPluginsFolder(), root + QStringLiteral("ControlPlugins/"));
    EXPECT_EQ(f.DBFiltersFolder(), root + QStringLiteral("DBFilters/"));
    EXPECT_EQ(f.SearchesFolder(), root + QStringLiteral("Searches/"));
    EXPECT_EQ(f.WebFolder(), root + QStringLiteral("Web/"));
    EXPECT_EQ(f.ScriptsFolder(), root + QStringLiteral("Scripts/"));
    EXPECT_EQ(f.TagPluginsFolder(), root + QStringLiteral("TagPlugins/"));
    EXPECT_EQ(f.LogFileName(), data + QStringLiteral("log.log"));

    // Without an override the mappings live in the settings folder.
    EXPECT_EQ(s.Make({}).MappingsFolder(), root + QStringLiteral("Settings/"));

    f.SetTagPluginsOverride(s.Path(QStringLiteral("nope")));
    EXPECT_EQ(f.TagPluginsFolder(), root + QStringLiteral("TagPlugins/"));
    f.SetTagPluginsOverride(skins);
    EXPECT_EQ(f.TagPluginsFolder(), skins);
}

TEST(TjukeboxFolders, ConfigSwitchNamesTheUserPathsFileInTheSettingsFolder) {
    Sandbox s;
    const QString root = s.Folder(QStringLiteral("prog"));
    const QString data = s.Folder(QStringLiteral("otherdata"));
    vjtest::WriteFile(root + QStringLiteral("Settings/kiosk.ini"),
                      ("[UserPaths]\nDataDir=" + data + "\n").toUtf8());
    // The path part of the switch is ignored: the file is taken from the settings folder.
    TjukeboxFolders f = s.Make({QStringLiteral("-Config=/somewhere/else/kiosk.ini")});
    EXPECT_EQ(f.ConfigFileName(), root + QStringLiteral("Settings/kiosk.ini"));
    f.ReadUserPaths();
    EXPECT_EQ(f.DataFolder(), data);
}

TEST(TjukeboxFolders, MakeFoldersCreatesTheStartFoldersAndNamesFailures) {
    Sandbox s;
    const QString root = s.Folder(QStringLiteral("prog"));
    TjukeboxFolders f = s.Make({});
    f.MakeFolders(true);
    for (const char* sub : {"Data", "Settings", "Reports", "Docs", "Cartridges", "Plugins", "Skins",
                            "ControlPlugins", "DBFilters", "TagPlugins"})
        EXPECT_TRUE(QDir(root + QString::fromLatin1(sub)).exists()) << sub;
    for (const char* sub : {"Searches", "Web", "Scripts"})
        EXPECT_FALSE(QDir(root + QString::fromLatin1(sub)).exists()) << sub;

    // A file where a folder should be: the error names it.
    QDir(root + QStringLiteral("Reports")).removeRecursively();
    vjtest::WriteFile(root + QStringLiteral("Reports"), "not a folder");
    try {
        f.MakeFolders(false);
        FAIL() << "no error";
    } catch (const EvjError& e) {
        EXPECT_TRUE(e.Message().contains(root + QStringLiteral("Reports/"))) << e.what();
    }
}

}  // namespace
