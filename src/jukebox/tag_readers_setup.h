// Sets up the process-wide tag-reader loader the way the jukebox and its tools share: the folder
// the settings name, else the root folder's "TagPlugins" when it holds a reader, else the build
// tree's or installation's readers; the player's support level and the media kinds of the
// library (audio, and video with video support).
#pragma once

#include <QString>

#include <cstdint>

class TtaggerLoader;

namespace TagReadersSetup {

QString PluginFolder(const QString& configuredFolder, const QString& rootFolder);
TtaggerLoader& ConfigureGlobal(const QString& configuredFolder, const QString& rootFolder,
                               std::uint32_t playerSupportLevel, bool videoSupport);

}  // namespace TagReadersSetup
