// The tag-reader loader: finds the "TAG_*.so" readers in the plug-in folder, keeps their enabled
// flags in "TAG_Settings.ini" and maps file extensions to readers. One process-wide instance is
// made at start-up and installed as the track records' tag reader. Reads are serialised, so the
// loader may be called from a worker thread while the UI thread only changes its settings
// between scans.
#pragma once

#include "common/tobject.h"
#include "library/scan/audio_tag_reader.h"
#include "platform/dynamic_library.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct VjTagReader;
class TmyStringList;

// What one reader said about one file, copied out of the reader at once.
struct TtagReadResult {
    QString Artist, Title, Album, Comment, Date, GenreString, TagType;
    std::uint32_t TrackNo = 0;
    std::uint32_t GenreID = 255;
    std::uint32_t BitRate = 0;
    std::int32_t Duration = 0;
    std::uint32_t SampleRate = 0;
    std::uint32_t Channels = 0;
    std::uint32_t MediaType = 0;
    QStringList ExtraFields;  // "name=value", the name cut to 255 characters

    void CopyTo(TaudioTag& tag) const;
    // Genre numbers come from the jukebox's own table, as they do for the file-name masks,
    // whatever table a reader knows: text is numbered by it, a number without text named by it.
    void NumberGenre();
};

// One loaded reader. The loader owns it; the library stays open as long as the entry lives.
class TtagReaderEntry {
public:
    const QString& Description() const noexcept { return FDescription; }
    const QString& FileTypes() const noexcept { return FFileTypes; }
    const QStringList& Extensions() const noexcept { return FExtensions; }
    const QString& FileName() const noexcept { return FLibrary.FileName(); }
    int VersionMajor() const noexcept { return static_cast<int>((FVersion >> 8) & 0xFF); }
    int VersionMinor() const noexcept { return static_cast<int>(FVersion & 0xFF); }
    std::uint32_t SupportLevel() const noexcept { return FSupportLevel; }
    std::uint32_t MediaSupportLevel() const noexcept { return FMediaSupportLevel; }
    bool Enabled() const noexcept { return FEnabled; }
    // Shows the reader's own settings dialog; errors are the reader's business.
    void Configure(std::uintptr_t parentWindow) const;

private:
    friend class TtaggerLoader;
    TdynamicLibrary FLibrary;
    const VjTagReader* FRecord = nullptr;
    std::uintptr_t (*FReadPicture)(const char*, const unsigned char**) = nullptr;  // 1.1 and later
    QString FDescription;
    QString FFileTypes;
    QStringList FExtensions;  // lower case, without dot, in the reader's order
    std::uint32_t FVersion = 0;
    std::uint32_t FSupportLevel = 0;
    std::uint32_t FMediaSupportLevel = 0;
    bool FEnabled = true;
    std::mutex FReadLock;  // a reader keeps the file last read in one record
};

class TtaggerLoader : public TObject, public TaudioTagReader {
public:
    TtaggerLoader();
    ~TtaggerLoader() override;
    TtaggerLoader(const TtaggerLoader&) = delete;
    TtaggerLoader& operator=(const TtaggerLoader&) = delete;

    // The folder the readers are taken from; setting a different one reloads them all.
    const QString& PluginFolder() const noexcept { return FPluginFolder; }
    void SetPluginFolder(const QString& folder);
    // The player's flags and the media kinds wanted. Every reader stays loaded whatever the
    // levels; a look-up only considers readers that serve both, so changing a level never
    // unloads a reader someone is using.
    std::uint32_t SupportLevel() const noexcept { return FSupportLevel; }
    void SetSupportLevel(std::uint32_t value) noexcept { FSupportLevel = value; }
    std::uint32_t MediaSupportLevel() const noexcept { return FMediaSupportLevel; }
    void SetMediaSupportLevel(std::uint32_t value) noexcept { FMediaSupportLevel = value; }

    // The readers of the build tree or the installation, when the settings name no folder of
    // their own: the first of "plugins" beside the program, two folders up (build tree) and
    // "../lib/velmora-jukebox/plugins" that holds a reader; else the first candidate.
    static QString DefaultPluginFolder();

    void LoadPlugins();
    void UnloadPlugins();
    // "TAG_Settings.ini" in the plug-in folder: section = a reader's description, key "Enabled".
    QString SettingsFileName() const;
    void LoadPluginSettings();
    // False when the settings file could not be written (a read-only plug-in folder).
    bool SavePluginSettings();
    void BuildExtensionMap();

    // Readers sorted by description.
    int Count() const noexcept { return static_cast<int>(FReaders.size()); }
    TtagReaderEntry& Readers(int index) const { return *FReaders.at(static_cast<std::size_t>(index)); }
    void SetEnabled(int index, bool enabled);
    // Libraries that were skipped at the last load, each with the reason.
    const QStringList& LoadErrors() const noexcept { return FLoadErrors; }

    // The reader for the file's extension that serves the current support level and a media kind
    // of mediaLevel; nullptr when there is none.
    TtagReaderEntry* ReaderForExtension(const QString& fileName, std::uint32_t mediaLevel) const;
    TtagReaderEntry* ReaderForExtension(const QString& fileName) const {
        return ReaderForExtension(fileName, FMediaSupportLevel);
    }
    // Reads a file through its reader. False when no reader serves it, the reader refused it, the
    // file turned out to be of a media kind outside mediaLevel, or the reader failed.
    bool ReaderForFile(const QString& fileName, std::uint32_t mediaLevel, TtagReadResult& out) const;
    bool ReaderForFile(const QString& fileName, TtagReadResult& out) const {
        return ReaderForFile(fileName, FMediaSupportLevel, out);
    }
    // A loader over private copies of this loader's reader libraries, with the same flags and
    // levels, for a worker thread: a reader keeps the file last read in its library's memory,
    // so two threads reading at once need two copies. Never writes settings. Null when no copy
    // could be made.
    std::unique_ptr<TtaggerLoader> CloneForWorker() const;

    // TaudioTagReader: reads at the loader's own media level.
    bool ReadFile(const QString& fileName, TaudioTag& into) override;
    // TaudioTagReader: the picture from the reader of the file's extension, audio or video,
    // when that reader can read pictures; a picture larger than kMaxPictureBytes is refused.
    bool ReadPicture(const QString& fileName, QByteArray& picture) override;
    static constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

    // The mapped extensions, one per entry, in map order.
    void Extensions(TmyStringList& list) const;
    QStringList Extensions() const;
    // "All Supported Files|*.mp3;*.ogg|Audio Files (*.mp3;*.ogg)|*.mp3;*.ogg".
    QString FileFilter() const;

private:
    void LoadLibrary(const QString& fileName);

    QString FPluginFolder;
    std::uint32_t FSupportLevel = 0;
    std::uint32_t FMediaSupportLevel = 0;
    std::vector<std::unique_ptr<TtagReaderEntry>> FReaders;
    std::vector<std::pair<QString, TtagReaderEntry*>> FExtensionMap;
    QHash<QString, std::vector<TtagReaderEntry*>>
        FExtensionIndex;  // lower-case extension -> readers in map order
    QStringList FLoadErrors;
    std::shared_ptr<void> FPrivateCopies;  // a clone's folder of library copies, removed after unloading
    QString FSettingsFile;                 // a clone reads its readers' settings from the original's file
    bool FIsClone = false;
};

namespace TaggerLoader {

// The process-wide loader, made on first use with no folder and both levels 0.
TtaggerLoader& Global();

}  // namespace TaggerLoader
