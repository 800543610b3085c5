// scan: the library scan run from the command line. Reads the library file of a data folder,
// scans the folders as the jukebox does (new files added, changed files read again, vanished
// files dropped unless --keep-missing), and writes the file back: "jukebox.dat" for the audio
// library, or "vidlist.dat" for the video list with --video. A new "jukebox.dat" takes the
// grouping index files of the old one with it. A folder that cannot be read keeps its tracks,
// is named on stderr and makes the exit status 1.
#include "tool/tool_commands.h"

#include "common/paths.h"
#include "jukebox/tag_readers_setup.h"
#include "library/files/grouping_index_file.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/library_scan.h"
#include "library/scan/media_scanner.h"
#include "library/scan/tagger_loader.h"
#include "platform/registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <cstdio>

namespace {

// The jukebox's data folder when none is given: the root folder the registry names, else the
// user's data folder, with "Data" below it.
QString DefaultDataFolder() {
    QString root = Tregistry::System().ReadString(Tregistry::JukeboxKey(), QStringLiteral("RootFolder"));
    if (root.isEmpty() || !QFileInfo(root).isDir())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/velmora-jukebox");
    return Paths::IncludeTrailingSlash(root) + QStringLiteral("Data");
}

class Tprogress {
public:
    Tprogress() : FTerminal(::isatty(STDERR_FILENO) == 1) { FClock.start(); }
    ~Tprogress() { Done(); }

    void Folder(const QString& folder) {
        ++FFolders;
        FFolder = folder;
        Draw(false);
    }
    void Tick() {
        ++FFiles;
        Draw(false);
    }
    void Done() {
        if (FTerminal && FDrawn) std::fprintf(stderr, "\r\033[K");
        FDrawn = false;
    }

private:
    void Draw(bool force) {
        if (!FTerminal || (!force && FClock.elapsed() - FLast < 100)) return;
        FLast = FClock.elapsed();
        static const char kSpinner[] = "|/-\\";
        QString folder = FFolder;
        if (folder.size() > 50) folder = QStringLiteral("...") + folder.right(47);
        std::fprintf(stderr, "\r\033[K%c %d folders, %d files  %s", kSpinner[(FLast / 100) % 4], FFolders,
                     FFiles, qPrintable(folder));
        std::fflush(stderr);
        FDrawn = true;
    }

    bool FTerminal;
    bool FDrawn = false;
    QElapsedTimer FClock;
    qint64 FLast = -1000;
    int FFolders = 0;
    int FFiles = 0;
    QString FFolder;
};

}  // namespace

namespace VelmoraTool {

int Scan(const QStringList& arguments) {
    QStringList args = arguments;
    const bool video = args.removeAll(QStringLiteral("--video")) > 0;
    const bool keepMissing = args.removeAll(QStringLiteral("--keep-missing")) > 0;
    QString dataFolder;
    if (const int at = args.indexOf(QStringLiteral("--data")); at >= 0) {
        if (at + 1 >= args.size()) {
            std::fprintf(stderr, "velmora-tool scan: --data needs a folder\n");
            return 2;
        }
        dataFolder = args[at + 1];
        args.remove(at, 2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: velmora-tool scan [--data DIR] [--video] [--keep-missing] FOLDER...\n");
        return 2;
    }
    QStringList folders;
    for (const QString& a : args) {
        // A folder that is missing may be a share or disc that is not mounted: the scan keeps
        // its tracks and says so. Anything else that is not a folder is a mistake.
        const QFileInfo info(a);
        if (info.exists() && !info.isDir()) {
            std::fprintf(stderr, "velmora-tool scan: %s is not a folder\n", qPrintable(a));
            return 2;
        }
        folders << QDir(a).absolutePath();
    }
    if (dataFolder.isEmpty()) dataFolder = DefaultDataFolder();
    dataFolder = Paths::IncludeTrailingSlash(QDir(dataFolder).absolutePath());
    if (!QDir().mkpath(dataFolder)) {
        std::fprintf(stderr, "velmora-tool scan: cannot create %s\n", qPrintable(dataFolder));
        return 1;
    }

    // Every playback engine of the jukebox reports support level 2.
    TtaggerLoader& loader =
        TagReadersSetup::ConfigureGlobal(QString(), dataFolder + QStringLiteral(".."), 2, true);
    if (loader.Count() == 0) {
        std::fprintf(stderr, "velmora-tool scan: no tag reader in %s\n", qPrintable(loader.PluginFolder()));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    TscanRunResult total;
    Tprogress progress;
    {
        const QString file =
            dataFolder + (video ? QStringLiteral("vidlist.dat") : QStringLiteral("jukebox.dat"));
        TaudioTagList library;
        library.SetOwnsObjects(true);
        library.SetMediaSupportLevel(video ? 2 : 1);
        if (QFileInfo::exists(file)) {
            if (!library.LoadFromFile(file) || !library.LoadDamage().isEmpty()) {
                std::fprintf(stderr,
                             "velmora-tool scan: %s could not be read whole (%s); nothing was changed\n",
                             qPrintable(file), qPrintable(library.LoadDamage()));
                return 1;
            }
        }
        TlibraryScan run(library, nullptr, &loader);
        run.OnFolder = [&](const QString& folder) { progress.Folder(folder); };
        run.OnProgress = [&](const QString&) { progress.Tick(); };
        TscanRunOptions options;
        options.Folders = folders;
        options.RemoveMissingFiles = !keepMissing;
        total = run.Run(options);
        const bool changed = total.Added + total.Refreshed + total.Removed > 0;
        if ((changed || !QFileInfo::exists(file)) && (library.Count() > 0 || QFileInfo::exists(file))) {
            if (!library.SaveToFile(file)) {
                progress.Done();
                std::fprintf(stderr, "velmora-tool scan: cannot write %s; the old file stays\n",
                             qPrintable(file));
                return 1;
            }
            // The grouping index files name tracks by their places in the old file; the jukebox
            // regroups and writes them again when they are missing.
            if (!video) {
                for (const char* name : GroupingIndexFile::kFileNames) {
                    const QString index = dataFolder + QLatin1String(name);
                    if (QFileInfo::exists(index) && !QFile::remove(index))
                        std::fprintf(stderr, "velmora-tool scan: cannot remove the outdated %s\n",
                                     qPrintable(index));
                }
            }
        }
    }
    progress.Done();
    loader.UnloadPlugins();  // while this program is whole, not from its exit handlers
    std::printf("files seen: %d, added: %d, refreshed: %d, removed: %d, seconds: %.2f\n", total.FilesSeen,
                total.Added, total.Refreshed, total.Removed, clock.elapsed() / 1000.0);
    for (const QString& folder : total.Unreachable)
        std::fprintf(stderr,
                     "velmora-tool scan: %s cannot be read (missing, not mounted or offline); its tracks "
                     "were kept\n",
                     qPrintable(folder));
    return total.Unreachable.isEmpty() ? 0 : 1;
}

}  // namespace VelmoraTool
