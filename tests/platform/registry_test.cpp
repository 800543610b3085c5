/*
 * Checks how registry values are read from a user file and a machine file given as paths, that a
 * missing, empty, garbled or folder-shaped file reads as an empty string, and where the system
 * files are placed.
 */
#include "platform/registry.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

struct RegistryCase {
    const char* name;
    QByteArray user;     // empty: no file
    QByteArray machine;  // empty: no file
    const char* want;
};

TEST(Tregistry, UserValueFirstThenMachine) {
    // The no-user-file case writes its section and value names in lower case and still matches,
    // and the key asked for with backslashes matches sections written with slashes.
    const RegistryCase cases[] = {
        {"user wins", "[Software/Velmora Jukebox]\nRootFolder1=/srv/user\n",
         "[Software/Velmora Jukebox]\nRootFolder1=/srv/machine\n", "/srv/user"},
        {"empty user value falls to machine", "[Software/Velmora Jukebox]\nRootFolder1=\n",
         "[Software/Velmora Jukebox]\nRootFolder1=/srv/machine\n", "/srv/machine"},
        {"no user file", "", "[software/velmora jukebox]\nrootfolder1=/srv/machine\n", "/srv/machine"},
        {"other value name only", "[Software/Velmora Jukebox]\nRootFolder2=/srv/two\n", "", ""},
        {"garbage files", QByteArray("\x00\xff\xfe[[[=\n\x01\x02", 10), QByteArray(5000, '\x7f'), ""},
        {"no files", "", "", ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString user = dir.filePath(QStringLiteral("user/registry.ini"));
        const QString machine = dir.filePath(QStringLiteral("machine/registry.ini"));
        if (!c.user.isEmpty()) vjtest::WriteFile(user, c.user);
        if (!c.machine.isEmpty()) vjtest::WriteFile(machine, c.machine);
        const Tregistry reg(user, machine);
        EXPECT_EQ(reg.ReadString(QStringLiteral("Software\\Velmora Jukebox"), QStringLiteral("RootFolder1")),
                  QString::fromUtf8(c.want))
            << c.name;
    }
}

TEST(Tregistry, AFolderInPlaceOfTheFileReadsAsEmpty) {
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("registry.ini"));
    // mkpath puts a folder at the user file's path and no machine file is given; reading must
    // still give an empty string.
    QDir().mkpath(user);
    EXPECT_EQ(Tregistry(user, QString()).ReadString(Tregistry::JukeboxKey(), QStringLiteral("RootFolder1")),
              QString());
}

TEST(Tregistry, SystemFilesLiveInTheXdgConfigFolders) {
    const Tregistry reg = Tregistry::System();
    EXPECT_TRUE(reg.UserFile().endsWith(QStringLiteral("/Velmora Jukebox/registry.ini")))
        << reg.UserFile().toStdString();
    EXPECT_TRUE(reg.MachineFile().endsWith(QStringLiteral("/Velmora Jukebox/registry.ini")));
    // Both paths end the same way but must lie in different config folders.
    EXPECT_NE(reg.UserFile(), reg.MachineFile());
}

}  // namespace
