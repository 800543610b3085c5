/*
 * Loads tag-reader libraries from a plugin folder, checks the record each one exports, and keeps
 * the accepted readers sorted by description. LoadPlugins opens every matching library in name
 * order, then reads each reader's Enabled flag and own settings, and only then builds the
 * extension index that every lookup uses. UnloadPlugins runs the reverse path: it saves the
 * settings, drops the index, and finalises and closes each library. Reading tags or a picture
 * takes the first enabled reader for the file's extension and holds that reader's lock for the
 * whole call. CloneForWorker loads a second loader from copies of the libraries, for use on a
 * worker thread.
 */
#include "library/scan/tagger_loader.h"

#include "common/error_log.h"
#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "common/paths.h"
#include "common/text_codec.h"
#include "common/update_scope.h"
#include "common/xmler.h"
#include "library/groupings/genre_table.h"
#include "library/records/audio_tag.h"
#include "velmora/tag_reader_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A null pointer gives an empty string; any other text is decoded through TextCodec.
QString PluginText(const char* text) {
    if (!text) return {};
    return TextCodec::Decode(QByteArray(text));
}

// The reader's getters hand out text it owns; a reader that returns nothing gives "".
QString Get(VjTagTextGetter getter) { return getter ? PluginText(getter(0)) : QString(); }

// Fails when the record is smaller than a 1.0 record, has a different major version, or lacks
// ReadFile or either extension function; the reason goes into why, which must not be null.
bool RecordIsUsable(const VjTagReader* r, QString* why) {
    if (r->StructSize < VJ_TAG_READER_SIZE_1_0) {
        *why = QStringLiteral("record of %1 bytes is smaller than %2")
                   .arg(r->StructSize)
                   .arg(VJ_TAG_READER_SIZE_1_0);
        return false;
    }
    // Only the high 16 bits (the major version) must match, so a record with 0x00010003 has major
    // 1 and minor 3 and is accepted by a host of any 1.x.
    if ((r->AbiVersion >> 16) != (VJ_TAG_READER_ABI_VERSION >> 16)) {
        *why = QStringLiteral("interface version %1 is not supported").arg(r->AbiVersion >> 16);
        return false;
    }
    if (!r->ReadFile || !r->GetExtensionCount || !r->GetExtension) {
        *why = QStringLiteral("the record lacks its read or extension functions");
        return false;
    }
    return true;
}

// A slot added after version 1.0, when the record's minor version and size both reach it.
template <class Slot>
Slot Optional(const VjTagReader* r, Slot VjTagReader::*slot, std::uintptr_t sinceMinor, std::size_t offset) {
    // Gives a null slot unless the minor version reaches sinceMinor and the record's size covers
    // the slot; a record that ends before the slot is never read past its end.
    if ((r->AbiVersion & 0xFFFF) < sinceMinor || r->StructSize < offset + sizeof(Slot)) return Slot{};
    return r->*slot;
}

QString ExtensionOf(const QString& fileName) {
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The dot must follow the last slash, so "/a.d/track" gives "" and "/x/Song.MP3" gives "mp3".
    if (dot <= slash) return {};
    return fileName.mid(dot + 1).toLower();
}

}  // namespace

// Copies every field onto the tag; the extra fields are replaced only when the result or the tag
// has some, so when both are empty the tag's list is left alone.
void TtagReadResult::CopyTo(TaudioTag& tag) const {
    tag.SetArtist(Artist);
    tag.SetTitle(Title);
    tag.SetAlbum(Album);
    tag.SetComment(Comment);
    tag.SetTrackNo(TrackNo);
    tag.SetDate(Date);
    tag.SetGenreID(GenreID);
    tag.SetGenreString(GenreString);
    tag.SetBitRate(BitRate);
    tag.SetDuration(Duration);
    tag.SetSampleRate(SampleRate);
    tag.SetChannels(Channels);
    tag.SetMediaType(MediaType);
    tag.SetTagType(TagType);
    // The update scope batches the clear and the adds into one change of the list.
    if (!ExtraFields.isEmpty() || tag.HasExtraFields()) {
        TXMLerStringList& extra = tag.ExtraFields();
        const TupdateScope extraUpdating(extra);
        extra.Clear();
        for (const QString& line : ExtraFields) extra.Add(line);
    }
}

// Genre text takes precedence and sets the number; otherwise a number below kCount fills in the
// text (17 gives the table's name for 17); any other number becomes kNoGenre.
void TtagReadResult::NumberGenre() {
    if (!GenreString.isEmpty())
        GenreID = GenresList().GenreNumber(GenreString);
    else if (GenreID < static_cast<std::uint32_t>(TgenresList::kCount))
        GenreString = GenresList().GenreByNumber(static_cast<int>(GenreID));
    else
        GenreID = kNoGenre;
}

void TtagReaderEntry::Configure(std::uintptr_t parentWindow) const {
    if (FRecord && FRecord->Configure) FRecord->Configure(parentWindow);
}

TtaggerLoader::TtaggerLoader() = default;

TtaggerLoader::~TtaggerLoader() {
    // Stops the global tag-reader hook from pointing at a destroyed loader.
    if (AudioTagReader::Current() == this) AudioTagReader::SetCurrent(nullptr);
    UnloadPlugins();  // before the private copies of a clone go
}

void TtaggerLoader::SetPluginFolder(const QString& folder) {
    const QString f = Paths::ExcludeTrailingSlash(folder);
    // A path differing only by a trailing slash counts as the same folder and reloads nothing.
    if (f == FPluginFolder) return;
    UnloadPlugins();  // the readers' flags go to the settings of the folder they came from
    FPluginFolder = f;
    LoadPlugins();
}

// Returns the first candidate that exists and holds at least one reader library; when none does,
// the first candidate is returned even though it may not exist.
QString TtaggerLoader::DefaultPluginFolder() {
    const QString exeDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QStringList candidates = {
        exeDir + QStringLiteral("/plugins"),
        exeDir + QStringLiteral("/../plugins"),
        exeDir + QStringLiteral("/../../plugins"),
        exeDir + QStringLiteral("/../lib/velmora-jukebox/plugins"),
        exeDir + QStringLiteral("/../lib/x86_64-linux-gnu/velmora-jukebox/plugins"),
    };
    const QStringList pattern{QStringLiteral(VJ_TAG_READER_FILE_PREFIX "*.so")};
    for (const QString& c : candidates) {
        const QDir dir(c);
        if (dir.exists() && !dir.entryList(pattern, QDir::Files).isEmpty())
            return QDir::cleanPath(dir.absolutePath());
    }
    return QDir::cleanPath(candidates.front());
}

QString TtaggerLoader::SettingsFileName() const {
    // An explicit file (a clone gets its parent's) wins over the file in the plugin folder.
    if (!FSettingsFile.isEmpty()) return FSettingsFile;
    return Paths::IncludeTrailingSlash(FPluginFolder) +
           QStringLiteral(VJ_TAG_READER_FILE_PREFIX "Settings.ini");
}

// Order matters: settings need the readers' descriptions, and the extension index needs their
// Enabled flags; with no folder the loader ends up with no readers and an empty index.
void TtaggerLoader::LoadPlugins() {
    UnloadPlugins();
    FLoadErrors.clear();
    if (!FPluginFolder.isEmpty()) {
        QDir dir(FPluginFolder);
        dir.setNameFilters({QStringLiteral(VJ_TAG_READER_FILE_PREFIX "*.so")});
        dir.setFilter(QDir::Files | QDir::Readable);
        dir.setSorting(QDir::Name);
        for (const QString& name : dir.entryList()) LoadLibrary(dir.filePath(name));
    }
    LoadPluginSettings();
    BuildExtensionMap();
}

// Each failure is appended to FLoadErrors and logged, and the entry is then discarded.
void TtaggerLoader::LoadLibrary(const QString& fileName) {
    auto entry = std::make_unique<TtagReaderEntry>();
    const auto skip = [&](const QString& why) {
        const QString text = QStringLiteral("%1: %2").arg(fileName, why);
        FLoadErrors.append(text);
        qWarning().noquote() << "Tag reader skipped:" << text;
    };
    entry->FLibrary = TdynamicLibrary(fileName);
    if (!entry->FLibrary.IsLoaded()) return skip(entry->FLibrary.ErrorString());
    // A second name for a library already loaded (a link) would initialise and finalise the
    // same reader twice.
    for (const auto& loaded : FReaders)
        if (loaded->FLibrary.Handle() == entry->FLibrary.Handle())
            return skip(QStringLiteral("the same library as %1").arg(loaded->FLibrary.FileName()));
    auto getTagger = entry->FLibrary.Function<VjGetTaggerFunction>(VJ_TAG_READER_EXPORT_NAME);
    if (!getTagger) return skip(QStringLiteral("no " VJ_TAG_READER_EXPORT_NAME " export"));
    const VjTagReader* record = getTagger();
    if (!record) return skip(QStringLiteral(VJ_TAG_READER_EXPORT_NAME " returned no reader"));
    QString why;
    if (!RecordIsUsable(record, &why)) return skip(why);
    // Initialise is optional; a return of 0 means refusal, and Finalise is still called before the
    // library is dropped.
    if (record->Initialise && record->Initialise(0, entry->FLibrary.Handle()) == 0) {
        if (record->Finalise) record->Finalise();
        return skip(QStringLiteral("the reader refused to initialise"));
    }
    entry->FRecord = record;
    entry->FReadPicture = Optional(record, &VjTagReader::ReadPicture, 1, offsetof(VjTagReader, ReadPicture));
    entry->FDescription = PluginText(record->Description);
    entry->FFileTypes = PluginText(record->FileTypes);
    // Only the low 16 bits of the reader's Version are kept.
    entry->FVersion = static_cast<std::uint32_t>(record->Version & 0xFFFF);
    entry->FSupportLevel = static_cast<std::uint32_t>(record->SupportLevel);
    entry->FMediaSupportLevel = static_cast<std::uint32_t>(record->MediaSupportLevel);
    // A negative count is treated as no extensions.
    const int count = std::max(0, record->GetExtensionCount());
    std::array<char, VJ_TAG_READER_EXTENSION_BUFFER> buffer{};
    for (int i = 0; i < count; ++i) {
        // The buffer is cleared for each index and its last byte forced to NUL, so a reader that
        // fills the whole buffer still yields a terminated string; blank and repeated extensions
        // are dropped.
        buffer.fill(0);
        record->GetExtension(i, buffer.data());
        buffer.back() = '\0';
        const QString ext = PluginText(buffer.data()).trimmed().toLower();
        if (!ext.isEmpty() && !entry->FExtensions.contains(ext)) entry->FExtensions.append(ext);
    }

    const auto less = [](const std::unique_ptr<TtagReaderEntry>& a, const QString& d) {
        return QString::compare(a->FDescription, d, Qt::CaseInsensitive) < 0;
    };
    // Readers stay sorted case-insensitively by description; a reader whose description matches
    // one already loaded is finalised and refused, so the library first in name order wins.
    const auto at = std::lower_bound(FReaders.begin(), FReaders.end(), entry->FDescription, less);
    if (at != FReaders.end() &&
        QString::compare((*at)->FDescription, entry->FDescription, Qt::CaseInsensitive) == 0) {
        if (record->Finalise) record->Finalise();
        return skip(QStringLiteral("a reader named \"%1\" is already loaded").arg(entry->FDescription));
    }
    FReaders.insert(at, std::move(entry));
}

void TtaggerLoader::UnloadPlugins() {
    // Settings are saved only while readers exist; the index is cleared first so that no pointer
    // to a finalised entry remains.
    if (!FReaders.empty()) SavePluginSettings();
    FExtensionMap.clear();
    FExtensionIndex.clear();
    for (auto& entry : FReaders) {
        if (entry->FRecord && entry->FRecord->Finalise) entry->FRecord->Finalise();
        entry->FRecord = nullptr;
        entry->FLibrary.Close();
    }
    FReaders.clear();
}

void TtaggerLoader::LoadPluginSettings() {
    // Each reader's Enabled flag is read from the section named after its description and defaults
    // to true; the reader then loads its own settings from the same file.
    if (FReaders.empty()) return;
    const QString file = SettingsFileName();
    const TiniFile ini(file);
    const QByteArray name = QFile::encodeName(file);
    for (auto& entry : FReaders) {
        entry->FEnabled = ini.ReadBool(entry->FDescription, QStringLiteral("Enabled"), true);
        if (entry->FRecord->LoadSettings) entry->FRecord->LoadSettings(name.constData());
    }
}

bool TtaggerLoader::SavePluginSettings() {
    // A clone, a loader without a folder, or one without readers writes nothing and reports
    // success.
    if (FReaders.empty() || FPluginFolder.isEmpty() || FIsClone) return true;
    const QString file = SettingsFileName();
    bool saved = true;
    try {
        TiniFile ini(file);
        for (const auto& entry : FReaders)
            ini.WriteBool(entry->FDescription, QStringLiteral("Enabled"), entry->FEnabled);
        // Without a file every reader is enabled; a folder we may not write to (an installed
        // one) then needs no file at all.
        const bool allDefault =
            !QFileInfo::exists(file) &&
            std::all_of(FReaders.begin(), FReaders.end(), [](const auto& e) { return e->FEnabled; });
        // The file is written only when a key changed, and not at all when it is absent and every
        // reader is still enabled.
        if (ini.Modified() && !allDefault) ini.UpdateFile();
    } catch (const std::exception& e) {
        qWarning() << "Tag reader settings not saved:" << e.what();
        saved = false;
    }
    // The readers' own settings go into the same file, after the host's keys are on disk.
    const QByteArray name = QFile::encodeName(file);
    // This runs even when writing the host's keys threw; the return value reflects only the host's
    // keys.
    for (const auto& entry : FReaders)
        if (entry->FRecord && entry->FRecord->SaveSettings) entry->FRecord->SaveSettings(name.constData());
    return saved;
}

// Gives null when the temporary folder cannot be made, a library cannot be copied, or the clone
// loads a different number of readers. The clone holds the shared folder so the copies outlive it,
// and it never saves settings because FIsClone is set.
std::unique_ptr<TtaggerLoader> TtaggerLoader::CloneForWorker() const {
    auto copies = std::make_shared<QTemporaryDir>();
    if (!copies->isValid()) return nullptr;
    for (const auto& entry : FReaders)
        if (!QFile::copy(entry->FileName(), copies->filePath(QFileInfo(entry->FileName()).fileName())))
            return nullptr;
    auto clone = std::make_unique<TtaggerLoader>();
    clone->FIsClone = true;
    clone->FSettingsFile = SettingsFileName();
    clone->FSupportLevel = FSupportLevel;
    clone->FMediaSupportLevel = FMediaSupportLevel;
    clone->FPrivateCopies = copies;
    clone->FPluginFolder = Paths::ExcludeTrailingSlash(copies->path());
    clone->LoadPlugins();
    if (clone->Count() != Count()) return nullptr;
    // The flags are copied by index, which relies on both loaders sorting the same libraries by
    // the same descriptions; the index is then rebuilt because LoadPlugins built it from the
    // file's flags.
    for (int i = 0; i < Count(); ++i) clone->Readers(i).FEnabled = Readers(i).FEnabled;
    clone->BuildExtensionMap();
    return clone;
}

// FExtensionMap keeps every (extension, reader) pair in reader order, and FExtensionIndex lists
// each extension's readers in description order; disabled readers appear in neither.
void TtaggerLoader::BuildExtensionMap() {
    FExtensionMap.clear();
    FExtensionIndex.clear();
    for (const auto& entry : FReaders) {
        if (!entry->FEnabled) continue;
        for (const QString& ext : entry->FExtensions) {
            FExtensionMap.emplace_back(ext, entry.get());
            FExtensionIndex[ext].push_back(entry.get());
        }
    }
}

void TtaggerLoader::SetEnabled(int index, bool enabled) {
    // The index refers to the description-sorted reader list.
    Readers(index).FEnabled = enabled;
    BuildExtensionMap();
}

// Returns the first reader for the extension whose support level shares a bit with the loader's
// and whose media level shares a bit with the one requested.
TtagReaderEntry* TtaggerLoader::ReaderForExtension(const QString& fileName, std::uint32_t mediaLevel) const {
    const auto it = FExtensionIndex.constFind(ExtensionOf(fileName));
    if (it == FExtensionIndex.constEnd()) return nullptr;
    for (TtagReaderEntry* entry : *it)
        if ((entry->FSupportLevel & FSupportLevel) != 0 && (entry->FMediaSupportLevel & mediaLevel) != 0)
            return entry;
    return nullptr;
}

bool TtaggerLoader::ReaderForFile(const QString& fileName, std::uint32_t mediaLevel,
                                  TtagReadResult& out) const {
    TtagReaderEntry* entry = ReaderForExtension(fileName, mediaLevel);
    if (!entry) return false;
    const VjTagReader* r = entry->FRecord;
    const QByteArray name = QFile::encodeName(fileName);
    try {
        // The lock covers ReadFile and every getter, since the getters return the state that
        // ReadFile left in the reader.
        std::lock_guard lock(entry->FReadLock);
        // A zero low byte means failure; out is reset only after a successful read, so it is left
        // untouched when the read fails.
        if ((r->ReadFile(name.constData()) & 0xFF) == 0) return false;
        out = TtagReadResult{};
        out.Artist = Get(r->GetArtist);
        out.Title = Get(r->GetTitle);
        out.Album = Get(r->GetAlbum);
        out.Comment = Get(r->GetComment);
        out.TrackNo = static_cast<std::uint32_t>(r->TrackNo);
        out.Date = Get(r->GetDate);
        out.GenreID = static_cast<std::uint32_t>(r->GenreID);
        out.GenreString = Get(r->GetGenre);
        out.BitRate = static_cast<std::uint32_t>(r->BitRate);
        out.Duration = static_cast<std::int32_t>(r->Duration);
        out.SampleRate = static_cast<std::uint32_t>(r->SampleRate);
        out.Channels = static_cast<std::uint32_t>(r->Channels);
        out.MediaType = static_cast<std::uint32_t>(r->MediaType);
        out.TagType = r->GetTagType ? PluginText(r->GetTagType()) : QString();
        const int extra =
            r->GetExtraFieldCount && r->GetExtraField ? std::max(0, r->GetExtraFieldCount()) : 0;
        if (extra > 0) {
            std::vector<char> nameBuffer(VJ_TAG_READER_FIELD_BUFFER), valueBuffer(VJ_TAG_READER_FIELD_BUFFER);
            out.ExtraFields.reserve(extra);
            for (int i = 0; i < extra; ++i) {
                // Both buffers are reset for each field and NUL-terminated at their ends; each
                // field becomes "name=value", with the name cut to 255 characters.
                nameBuffer[0] = valueBuffer[0] = '\0';
                std::int32_t scratch = 0;
                r->GetExtraField(i, nameBuffer.data(), valueBuffer.data(), &scratch);
                nameBuffer.back() = valueBuffer.back() = '\0';
                out.ExtraFields.append(PluginText(nameBuffer.data()).left(255) + QLatin1Char('=') +
                                       PluginText(valueBuffer.data()));
            }
        }
    } catch (...) {
        // Any exception from the reader is logged and treated as a failed read.
        LogCaughtError(QStringLiteral("Reading the tags of %1").arg(fileName));
        return false;
    }
    out.NumberGenre();
    // A reader serving audio and video may find a video behind an extension both use.
    if (out.MediaType != 0 && (out.MediaType & mediaLevel) == 0) return false;
    return true;
}

bool TtaggerLoader::ReadPicture(const QString& fileName, QByteArray& picture) {
    // The picture is cleared first, so a false return always leaves it empty.
    picture.clear();
    TtagReaderEntry* entry = ReaderForExtension(fileName, VJ_MEDIA_AUDIO | VJ_MEDIA_VIDEO);
    if (!entry || !entry->FReadPicture) return false;
    const QByteArray name = QFile::encodeName(fileName);
    try {
        std::lock_guard lock(entry->FReadLock);
        const unsigned char* data = nullptr;
        const std::uintptr_t size = entry->FReadPicture(name.constData(), &data);
        // Empty or null data and data over kMaxPictureBytes are rejected; accepted bytes are
        // copied into the QByteArray while the lock is still held.
        if (size == 0 || !data || size > static_cast<std::uintptr_t>(kMaxPictureBytes)) return false;
        picture = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    } catch (const std::exception& e) {
        qWarning() << "Tag reader" << entry->Description() << "failed on the picture of" << fileName
                   << e.what();
        return false;
    }
    return true;
}

// The tag is changed only when a reader has read the file.
bool TtaggerLoader::ReadFile(const QString& fileName, TaudioTag& into) {
    TtagReadResult result;
    if (!ReaderForFile(fileName, result)) return false;
    result.CopyTo(into);
    return true;
}

// Adds one entry per (extension, reader) pair of enabled readers.
void TtaggerLoader::Extensions(TmyStringList& list) const {
    const TupdateScope listUpdating(list);
    for (const auto& [ext, entry] : FExtensionMap) list.Add(ext);
}

// An extension that two enabled readers serve appears twice.
QStringList TtaggerLoader::Extensions() const {
    QStringList list;
    for (const auto& [ext, entry] : FExtensionMap) list.append(ext);
    return list;
}

// Uses every loaded reader, disabled ones included. A reader with FileTypes "MPEG audio" and
// extensions mp3 and mp2 adds "MPEG audio (*.mp3;*.mp2)|*.mp3;*.mp2" after the leading "All
// Supported Files|" pair, which joins all the masks.
QString TtaggerLoader::FileFilter() const {
    QStringList all, parts;
    for (const auto& entry : FReaders) {
        if (entry->FExtensions.isEmpty()) continue;
        QStringList masks;
        for (const QString& ext : entry->FExtensions) masks.append(QStringLiteral("*.") + ext);
        const QString list = masks.join(QLatin1Char(';'));
        all.append(list);
        parts.append(entry->FFileTypes + QStringLiteral(" (") + list + QStringLiteral(")|") + list);
    }
    QString filter = QStringLiteral("All Supported Files|") + all.join(QLatin1Char(';'));
    for (const QString& p : parts) filter += QLatin1Char('|') + p;
    return filter;
}

namespace TaggerLoader {

// The loader is created on the first call and installed as the current tag reader only when no
// other reader is set; being a static, it is destroyed at exit, and its destructor then clears the
// hook if the hook points to it.
TtaggerLoader& Global() {
    static TtaggerLoader loader;
    static const bool installed = [] {
        if (!AudioTagReader::Current()) AudioTagReader::SetCurrent(&loader);
        return true;
    }();
    (void)installed;
    return loader;
}

}  // namespace TaggerLoader
