/*
 * Works out which folder the tag readers are loaded from and configures the process-wide tagger
 * loader with it and with the support levels.
 */
#include "jukebox/tag_readers_setup.h"

#include "common/paths.h"
#include "library/scan/tagger_loader.h"

#include <QDir>

namespace TagReadersSetup {

QString PluginFolder(const QString& configuredFolder, const QString& rootFolder) {
    // A configured folder wins even if it holds no readers.
    if (!configuredFolder.isEmpty()) return Paths::IncludeTrailingSlash(configuredFolder);
    if (!rootFolder.isEmpty()) {
        const QString own = Paths::IncludeTrailingSlash(rootFolder) + QStringLiteral("TagPlugins/");
        // The root's own folder is used only when it holds at least one file matching "TAG_*.so";
        // an empty or absent folder falls through to the loader's default.
        if (!QDir(own).entryList({QStringLiteral("TAG_*.so")}, QDir::Files).isEmpty()) return own;
    }
    return TtaggerLoader::DefaultPluginFolder();
}

TtaggerLoader& ConfigureGlobal(const QString& configuredFolder, const QString& rootFolder,
                               std::uint32_t playerSupportLevel, bool videoSupport) {
    TtaggerLoader& loader = TaggerLoader::Global();
    loader.SetSupportLevel(playerSupportLevel);
    loader.SetMediaSupportLevel(videoSupport ? 3u : 1u);
    loader.SetPluginFolder(PluginFolder(configuredFolder, rootFolder));
    return loader;
}

}  // namespace TagReadersSetup
