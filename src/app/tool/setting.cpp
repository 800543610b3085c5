// setting: reads or writes one key of a settings file the way the jukebox does (ordered keys,
// names without regard to letter case, whole-file atomic save), so scripts never edit ini files
// by hand.
#include "common/ini_file.h"
#include "tool/tool_commands.h"

#include <QFileInfo>

#include <cstdio>

namespace VelmoraTool {

int Setting(const QStringList& given) {
    QStringList args = given;
    const bool ifEmpty = args.removeAll(QStringLiteral("--if-empty")) > 0;
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: velmora-tool setting [--if-empty] FILE SECTION KEY [VALUE]\n");
        return 2;
    }
    const QString& file = args[0];
    const QString& section = args[1];
    const QString& key = args[2];
    if (QFileInfo(file).isDir()) {
        std::fprintf(stderr, "velmora-tool setting: %s is a folder\n", qPrintable(file));
        return 2;
    }
    TiniFile ini(file);
    if (args.size() == 3) {
        if (!ini.ValueExists(section, key)) return 1;
        std::printf("%s\n", qPrintable(ini.ReadString(section, key)));
        return 0;
    }
    if (ifEmpty && !ini.ReadString(section, key).trimmed().isEmpty()) return 0;
    ini.WriteString(section, key, args[3]);
    ini.UpdateFile();
    return 0;
}

}  // namespace VelmoraTool
