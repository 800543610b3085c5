// The jukebox's own tag reader: TagLib behind the tag-reader interface. It keeps the values of the
// file last read in one record; the host calls it from one thread at a time.
#include "velmora/tag_reader_plugin.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/audioproperties.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The file formats the reader can open; OpenFile turns each one into the matching TagLib file
// class.
enum class Kind { Mpeg, Vorbis, Opus, Speex, Flac, Mp4, Asf, Wav, Aiff, Ape, Mpc, WavPack };

// Ties one lower-case extension, without its dot, to the kind of file that is opened for it and to
// the media kind that ReadFile then reports in MediaType.
struct ExtensionKind {
    const char* Extension;
    Kind FileKind;
    uintptr_t Media;
};

// The order is the order the host lists the extensions in.
constexpr ExtensionKind kExtensions[] = {
    {"mp3", Kind::Mpeg, VJ_MEDIA_AUDIO},   {"mp2", Kind::Mpeg, VJ_MEDIA_AUDIO},
    {"ogg", Kind::Vorbis, VJ_MEDIA_AUDIO}, {"oga", Kind::Vorbis, VJ_MEDIA_AUDIO},
    {"opus", Kind::Opus, VJ_MEDIA_AUDIO},  {"spx", Kind::Speex, VJ_MEDIA_AUDIO},
    {"flac", Kind::Flac, VJ_MEDIA_AUDIO},  {"m4a", Kind::Mp4, VJ_MEDIA_AUDIO},
    {"m4b", Kind::Mp4, VJ_MEDIA_AUDIO},    {"aac", Kind::Mp4, VJ_MEDIA_AUDIO},
    {"wma", Kind::Asf, VJ_MEDIA_AUDIO},    {"wav", Kind::Wav, VJ_MEDIA_AUDIO},
    {"aif", Kind::Aiff, VJ_MEDIA_AUDIO},   {"aiff", Kind::Aiff, VJ_MEDIA_AUDIO},
    {"aifc", Kind::Aiff, VJ_MEDIA_AUDIO},  {"ape", Kind::Ape, VJ_MEDIA_AUDIO},
    {"mpc", Kind::Mpc, VJ_MEDIA_AUDIO},    {"wv", Kind::WavPack, VJ_MEDIA_AUDIO},
    {"mp4", Kind::Mp4, VJ_MEDIA_VIDEO},    {"m4v", Kind::Mp4, VJ_MEDIA_VIDEO},
    {"mov", Kind::Mp4, VJ_MEDIA_VIDEO},    {"3gp", Kind::Mp4, VJ_MEDIA_VIDEO},
    {"wmv", Kind::Asf, VJ_MEDIA_VIDEO},    {"asf", Kind::Asf, VJ_MEDIA_VIDEO},
};

// Fields the record carries in slots of their own; every other property becomes an extra line.
constexpr std::string_view kSlotProperties[] = {"TITLE",       "ARTIST", "ALBUM", "COMMENT",
                                                "TRACKNUMBER", "DATE",   "GENRE"};

// Values of the file last read, kept here because the getters hand out pointers into these
// strings. Extra holds one name/value pair per property value, in the order of TagLib's property
// map.
struct LastRead {
    std::string Artist, Title, Album, Comment, Date, Genre, TagType;
    std::vector<std::pair<std::string, std::string>> Extra;
    // ClearValues replaces the whole record, so a ReadFile also drops the picture and ends the
    // life of the pointer ReadPicture returned, as the interface states.
    TagLib::ByteVector Picture;  // of the last ReadPicture
};

// TagLib reports damaged files on stderr; the host decides what a damaged file means.
class SilentListener : public TagLib::DebugListener {
public:
    // Drops every message, so a damaged file prints nothing and the result of ReadFile alone
    // reports it.
    void printMessage(const TagLib::String&) override {}
};

// Made when the reader is handed out, freed by Finalise. No object with a destructor lives at
// namespace level: a host may finalise the reader from its own exit handlers, after those of
// this library have run.
LastRead* g_last = nullptr;
// Installed on each read and picture read. It is null before Initialise and after Finalise, and
// then TagLib keeps whatever listener it has.
SilentListener* g_silent = nullptr;

// Gives "" while g_last is null, which is before GetTagger has run or after Finalise. Otherwise
// the pointer stays good until ClearValues replaces the record or Finalise deletes it.
const char* Text(std::string LastRead::*field) { return g_last ? (g_last->*field).c_str() : ""; }
const char* GetArtist(intptr_t) { return Text(&LastRead::Artist); }
const char* GetTitle(intptr_t) { return Text(&LastRead::Title); }
const char* GetAlbum(intptr_t) { return Text(&LastRead::Album); }
const char* GetComment(intptr_t) { return Text(&LastRead::Comment); }
const char* GetDate(intptr_t) { return Text(&LastRead::Date); }
const char* GetGenre(intptr_t) { return Text(&LastRead::Genre); }
const char* GetTagType() { return Text(&LastRead::TagType); }

// Copies text into a buffer of `size` bytes, cut before a UTF-8 character that does not fit.
void CopyText(const std::string& text, char* buffer, std::size_t size) {
    // A null buffer or a zero size leaves nothing to write, not even the terminating zero.
    if (!buffer || size == 0) return;
    // At most size - 1 bytes are copied, which keeps one byte for the zero.
    std::size_t n = std::min(text.size(), size - 1);
    // Only when the text is cut, n steps back over continuation bytes (10xxxxxx) to the lead byte
    // of the cut character, which drops that character whole. For "aé" (61 C3 A9) with size 3, n
    // starts at 2, which is A9, a continuation byte, so n becomes 1 and only "a" is copied.
    if (n < text.size()) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Zero while no record exists, so GetExtraField then treats every index as out of range.
int32_t GetExtraFieldCount() { return g_last ? static_cast<int32_t>(g_last->Extra.size()) : 0; }

// For an out-of-range index both buffers get an empty string, so the host never sees stale buffer
// contents. The scratch argument is never touched.
void GetExtraField(int32_t index, char* name, char* value, int32_t*) {
    if (index < 0 || index >= GetExtraFieldCount()) {
        CopyText({}, name, VJ_TAG_READER_FIELD_BUFFER);
        CopyText({}, value, VJ_TAG_READER_FIELD_BUFFER);
        return;
    }
    CopyText(g_last->Extra[index].first, name, VJ_TAG_READER_FIELD_BUFFER);
    CopyText(g_last->Extra[index].second, value, VJ_TAG_READER_FIELD_BUFFER);
}

// Passing true asks TagLib for UTF-8, the encoding the interface requires for strings.
std::string Utf8(const TagLib::String& s) { return s.to8Bit(true); }

// With props false only the tags are read, not the stream's properties.
std::unique_ptr<TagLib::File> OpenFile(const char* fileName, Kind kind, bool props = true) {
    // Average is the middle accuracy TagLib offers for reading bitrate and length, used for every
    // kind.
    constexpr auto style = TagLib::AudioProperties::Average;
    switch (kind) {
        case Kind::Mpeg:
            return std::make_unique<TagLib::MPEG::File>(fileName, props, style);
        case Kind::Vorbis: {
            // ".ogg" is also used for Ogg FLAC and Opus streams.
            std::unique_ptr<TagLib::File> f =
                std::make_unique<TagLib::Ogg::Vorbis::File>(fileName, props, style);
            // The fallbacks are tried in this order: Vorbis, then Opus, then Ogg FLAC. If none of
            // them is valid, the last invalid file is returned and the caller rejects it.
            if (!f->isValid()) f = std::make_unique<TagLib::Ogg::Opus::File>(fileName, props, style);
            if (!f->isValid()) f = std::make_unique<TagLib::Ogg::FLAC::File>(fileName, props, style);
            return f;
        }
        case Kind::Opus:
            return std::make_unique<TagLib::Ogg::Opus::File>(fileName, props, style);
        case Kind::Speex:
            return std::make_unique<TagLib::Ogg::Speex::File>(fileName, props, style);
        case Kind::Flac:
            return std::make_unique<TagLib::FLAC::File>(fileName, props, style);
        case Kind::Mp4:
            return std::make_unique<TagLib::MP4::File>(fileName, props, style);
        case Kind::Asf:
            return std::make_unique<TagLib::ASF::File>(fileName, props, style);
        case Kind::Wav:
            return std::make_unique<TagLib::RIFF::WAV::File>(fileName, props, style);
        case Kind::Aiff:
            return std::make_unique<TagLib::RIFF::AIFF::File>(fileName, props, style);
        case Kind::Ape:
            return std::make_unique<TagLib::APE::File>(fileName, props, style);
        case Kind::Mpc:
            return std::make_unique<TagLib::MPC::File>(fileName, props, style);
        case Kind::WavPack:
            return std::make_unique<TagLib::WavPack::File>(fileName, props, style);
    }
    // Reached only with a value outside the enum. The callers treat null the same as an invalid
    // file.
    return nullptr;
}

// Names the tag the values came from. For MPEG the checks run ID3v2, then APE, then ID3v1, and an
// ID3v2 tag with major version 3 gives "ID3v2.3". An empty result means no tag of a known kind.
std::string TagTypeOf(TagLib::File* file) {
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file)) {
        if (f->hasID3v2Tag()) return "ID3v2." + std::to_string(f->ID3v2Tag()->header()->majorVersion());
        if (f->hasAPETag()) return "APE";
        if (f->hasID3v1Tag()) return "ID3v1";
        return {};
    }
    if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        if (f->hasXiphComment()) return "Vorbis Comment";
        if (f->hasID3v2Tag()) return "ID3v2";
        return {};
    }
    // Covers every Ogg kind OpenFile makes: Vorbis, Opus, Speex and Ogg FLAC.
    if (dynamic_cast<TagLib::Ogg::File*>(file)) return "Vorbis Comment";
    if (dynamic_cast<TagLib::MP4::File*>(file)) return "MP4";
    if (dynamic_cast<TagLib::ASF::File*>(file)) return "ASF";
    if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        if (f->hasID3v2Tag()) return "ID3v2";
        if (f->hasInfoTag()) return "RIFF INFO";
        return {};
    }
    // AIFF is reported as ID3v2 whether or not the file carries that tag.
    if (dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) return "ID3v2";
    if (dynamic_cast<TagLib::APE::File*>(file) || dynamic_cast<TagLib::MPC::File*>(file) ||
        dynamic_cast<TagLib::WavPack::File*>(file))
        return "APE";
    return {};
}

// The genre number of an ID3 tag that stores its genre as one (ID3v1's byte, an ID3v2 "(17)" or
// "17"), or 255. TagLib would name such a genre from its own table; the host names it from the
// jukebox's, so numbered genres are handed over as numbers without text.
uintptr_t StoredGenreNumber(TagLib::File* file) {
    // Only MPEG files are searched, so every other format hands over its genre as text.
    auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
    if (!mpeg) return 255;
    // The tag the text came from: ID3v2 before APE before ID3v1, as TagLib reads them.
    if (mpeg->hasID3v2Tag() && !mpeg->ID3v2Tag()->genre().isEmpty()) {
        // The number is taken from the TCON frame's own fields and not from genre(), which would
        // already have turned it into TagLib's name.
        const TagLib::ID3v2::FrameList& frames = mpeg->ID3v2Tag()->frameListMap()["TCON"];
        const auto* tcon = frames.isEmpty()
                               ? nullptr
                               : dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
        if (!tcon) return 255;
        // Only the first non-empty field decides. "17" gives 17, while "Rock" gives 255 because
        // toInt fails, and "255" also gives 255 because 255 means none.
        for (const TagLib::String& field : tcon->fieldList()) {
            if (field.isEmpty()) continue;
            bool number = false;
            const int n = field.toInt(&number);
            return number && n >= 0 && n < 255 ? static_cast<uintptr_t>(n) : 255;
        }
        return 255;
    }
    // An APE genre that has text comes first, and it carries no number.
    if (mpeg->hasAPETag() && !mpeg->APETag()->genre().isEmpty()) return 255;
    // ID3v1 keeps its genre in a single byte. The clamp keeps the value at or below 255, the
    // "none" value.
    if (mpeg->hasID3v1Tag()) return std::min<uintptr_t>(mpeg->ID3v1Tag()->genreNumber(), 255);
    return 255;
}

// Matches only when the last dot comes after the last slash, so "/a.b/song" has no extension. The
// test ignores case, so "Song.MP3" finds "mp3". A name ending in a dot yields an empty extension,
// which matches nothing.
const ExtensionKind* KindOf(const char* fileName) {
    const char* dot = std::strrchr(fileName, '.');
    const char* slash = std::strrchr(fileName, '/');
    if (!dot || (slash && dot < slash)) return nullptr;
    std::string ext(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& e : kExtensions)
        if (ext == e.Extension) return &e;
    return nullptr;
}

// The interface record handed to the host. It starts zeroed, and a StructSize of 0 tells GetTagger
// it has not been filled yet.
VjTagReader g_reader{};

// Resets every per-file value: GenreID goes to 255 (none) and MediaType to audio. The record is
// allocated when it does not exist, so the getters work from here on.
void ClearValues() {
    if (g_last)
        *g_last = LastRead{};
    else
        g_last = new LastRead;
    g_reader.TrackNo = 0;
    g_reader.GenreID = 255;
    g_reader.BitRate = 0;
    g_reader.Duration = 0;
    g_reader.SampleRate = 0;
    g_reader.Channels = 0;
    g_reader.MediaType = VJ_MEDIA_AUDIO;
}

bool IsSlotProperty(const std::string& key) {
    return std::find(std::begin(kSlotProperties), std::end(kSlotProperties), key) !=
           std::end(kSlotProperties);
}

// Every return of 0 leaves the values cleared. A return of 1 means the file had a stream, a tag,
// or both.
int32_t ReadFileImpl(const char* fileName) {
    // TagLib has one listener for every copy of this reader in the process; another copy's
    // Finalise may have taken ours away.
    if (g_silent) TagLib::setDebugListener(g_silent);
    // Cleared before any early return, so a rejected file never keeps the previous file's values.
    ClearValues();
    LastRead& last = *g_last;
    if (!fileName) return 0;
    const ExtensionKind* kind = KindOf(fileName);
    if (!kind) return 0;
    std::unique_ptr<TagLib::File> file = OpenFile(fileName, kind->FileKind);
    // TagLib reports a file it cannot parse as invalid instead of failing to construct it.
    if (!file || !file->isValid()) return 0;

    g_reader.MediaType = kind->Media;
    last.TagType = TagTypeOf(file.get());
    if (const TagLib::Tag* tag = file->tag()) {
        last.Artist = Utf8(tag->artist());
        last.Title = Utf8(tag->title());
        last.Album = Utf8(tag->album());
        last.Comment = Utf8(tag->comment());
        last.Genre = Utf8(tag->genre());
        g_reader.TrackNo = tag->track();
        // A year of 0 means the tag has none, and the date is then left empty.
        if (tag->year() != 0) last.Date = std::to_string(tag->year());
    }
    // When the genre is a stored number, the text is dropped so that the host names the genre from
    // its own table.
    g_reader.GenreID = StoredGenreNumber(file.get());
    if (g_reader.GenreID != 255) last.Genre.clear();

    // The DATE property's first value replaces the year set above when it exists, because it can
    // hold more than the year.
    const TagLib::PropertyMap properties = file->properties();
    const auto date = properties.find("DATE");
    if (date != properties.end() && !date->second.isEmpty()) last.Date = Utf8(date->second.front());
    // Every property without a slot of its own becomes an Extra pair. A key with two values gives
    // two pairs under the same name.
    for (const auto& [key, values] : properties) {
        std::string name = Utf8(key);
        if (IsSlotProperty(name)) continue;
        // Both lyrics keys are renamed to the name the interface uses for lyrics.
        if (name == "LYRICS" || name == "UNSYNCEDLYRICS") name = "USLT";
        for (const auto& value : values) last.Extra.emplace_back(name, Utf8(value));
    }

    bool hasAudio = false;
    if (const TagLib::AudioProperties* audio = file->audioProperties()) {
        // Negative values from TagLib are turned into 0, because the slots are unsigned.
        g_reader.BitRate = static_cast<uintptr_t>(std::max(0, audio->bitrate()));
        g_reader.Duration = static_cast<uintptr_t>(std::max(0, audio->lengthInSeconds()));
        g_reader.SampleRate = static_cast<uintptr_t>(std::max(0, audio->sampleRate()));
        g_reader.Channels = static_cast<uintptr_t>(std::max(0, audio->channels()));
        // A stream counts as present when it has either a sample rate or a length.
        hasAudio = audio->sampleRate() > 0 || audio->lengthInMilliseconds() > 0;
    }
    // A file with neither a stream nor a tag (empty, or text behind a media extension) is no track;
    // a truncated file that still has its tag is read as far as it goes.
    const bool hasTag = file->tag() && !file->tag()->isEmpty();
    // Cleared a second time because MediaType, TagType and the other values were already set
    // above.
    if (!hasAudio && !hasTag) {
        ClearValues();
        return 0;
    }
    return 1;
}

// The host only learns "not read"; the reason goes to stderr, as nothing else crosses the C
// interface.
void LogReadFailure(const char* doing, const char* fileName) noexcept {
    // Must be called from inside a catch handler. The bare throw rethrows the exception being
    // handled, and outside a handler it would end the process.
    const char* reason = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        // Not a std::exception: the reason stays unknown.
    }
    std::fprintf(stderr, "TAG_taglib: %s %s: %s\n", doing, fileName ? fileName : "(no name)", reason);
}

// Keeps any exception inside the plug-in, as the interface requires. The clearing sits in a try of
// its own because it can allocate, and so can throw as well.
int32_t ReadFile(const char* fileName) {
    try {
        return ReadFileImpl(fileName);
    } catch (...) {
        LogReadFailure("reading", fileName);
    }
    try {
        ClearValues();
    } catch (...) {
        LogReadFailure("clearing the values after a failed read of", fileName);
    }
    return 0;
}

// --- embedded pictures ---

// The front cover among a tag's pictures, else the first one; empty when there is none.
template <class List, class IsFront, class DataOf>
TagLib::ByteVector ChoosePicture(const List& pictures, IsFront isFront, DataOf dataOf) {
    // A non-empty front cover wins at once, and otherwise the first non-empty picture is used;
    // pictures with no data are skipped. For [back with no data, back A, front B] the result is B,
    // and for [back A, other C] it is A.
    TagLib::ByteVector first;
    for (const auto& picture : pictures) {
        const TagLib::ByteVector data = dataOf(picture);
        if (data.isEmpty()) continue;
        if (isFront(picture)) return data;
        if (first.isEmpty()) first = data;
    }
    return first;
}

// A missing tag gives an empty picture, just as a tag with no picture does.
TagLib::ByteVector Id3v2Picture(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()["APIC"];
    return ChoosePicture(
        frames,
        [](const TagLib::ID3v2::Frame* f) {
            const auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(f);
            return apic && apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover;
        },
        [](const TagLib::ID3v2::Frame* f) {
            const auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(f);
            return apic ? apic->picture() : TagLib::ByteVector();
        });
}

// FLAC picture blocks and Ogg METADATA_BLOCK_PICTURE comments.
TagLib::ByteVector FlacPicture(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    // Serves the FLAC picture blocks and the picture lists of Xiph comments.
    return ChoosePicture(
        pictures,
        [](const TagLib::FLAC::Picture* p) { return p->type() == TagLib::FLAC::Picture::FrontCover; },
        [](const TagLib::FLAC::Picture* p) { return p->data(); });
}

// Decides per format where the picture is looked for. Formats not listed here, such as APE, MPC
// and WavPack, give no picture.
TagLib::ByteVector PictureOf(TagLib::File* file) {
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file)) return Id3v2Picture(f->ID3v2Tag());
    if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        // The FLAC picture blocks are tried first, then the Xiph comment's pictures, then an ID3v2
        // tag.
        TagLib::ByteVector data = FlacPicture(f->pictureList());
        if (data.isEmpty() && f->hasXiphComment()) data = FlacPicture(f->xiphComment()->pictureList());
        if (data.isEmpty() && f->hasID3v2Tag()) data = Id3v2Picture(f->ID3v2Tag());
        return data;
    }
    if (dynamic_cast<TagLib::Ogg::File*>(file)) {
        // Ogg pictures live in the stream's Xiph comment, and a tag of any other type gives none.
        auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag());
        return comment ? FlacPicture(comment->pictureList()) : TagLib::ByteVector();
    }
    if (auto* f = dynamic_cast<TagLib::MP4::File*>(file)) {
        // Checking for "covr" first avoids reading an item that the tag does not hold.
        if (!f->hasMP4Tag() || !f->tag()->contains("covr")) return {};
        // MP4 marks no front cover: the first picture is the cover.
        return ChoosePicture(
            f->tag()->item("covr").toCoverArtList(), [](const TagLib::MP4::CoverArt&) { return true; },
            [](const TagLib::MP4::CoverArt& c) { return c.data(); });
    }
    if (auto* f = dynamic_cast<TagLib::ASF::File*>(file)) {
        if (!f->tag()) return {};
        return ChoosePicture(
            f->tag()->attribute("WM/Picture"),
            [](const TagLib::ASF::Attribute& a) {
                // This test decodes the attribute itself. An attribute that is not a valid picture
                // yields empty data in the second lambda and is skipped there.
                return a.toPicture().type() == TagLib::ASF::Picture::FrontCover;
            },
            [](const TagLib::ASF::Attribute& a) {
                const TagLib::ASF::Picture picture = a.toPicture();
                return picture.isValid() ? picture.picture() : TagLib::ByteVector();
            });
    }
    if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) return Id3v2Picture(f->ID3v2Tag());
    // The AIFF tag() is itself an ID3v2 tag.
    if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) return Id3v2Picture(f->tag());
    return {};
}

// Opens the file without its stream properties because only the tags are needed. The values the
// getters return are left alone. On any failure the result is 0 and *data is not written.
uintptr_t ReadPictureImpl(const char* fileName, const unsigned char** data) {
    if (g_silent) TagLib::setDebugListener(g_silent);
    if (!g_last) g_last = new LastRead;
    // Dropping the old picture first means a failed call leaves no earlier picture in place.
    g_last->Picture.clear();
    if (!fileName || !data) return 0;
    const ExtensionKind* kind = KindOf(fileName);
    if (!kind) return 0;
    const std::unique_ptr<TagLib::File> file = OpenFile(fileName, kind->FileKind, false);
    if (!file || !file->isValid()) return 0;
    g_last->Picture = PictureOf(file.get());
    *data = reinterpret_cast<const unsigned char*>(g_last->Picture.data());
    return g_last->Picture.size();
}

// Like ReadFile, this keeps every exception inside the plug-in and reports failure as a size of 0.
uintptr_t ReadPicture(const char* fileName, const unsigned char** data) {
    try {
        return ReadPictureImpl(fileName, data);
    } catch (...) {
        LogReadFailure("reading the picture of", fileName);
    }
    return 0;
}

// Never refuses to work. The handle is ignored, and the listener is made only once however often
// Initialise runs.
int32_t Initialise(intptr_t, void*) {
    if (!g_silent) g_silent = new SilentListener;
    TagLib::setDebugListener(g_silent);
    ClearValues();
    return 1;
}

// Hands TagLib back its default listener before deleting ours, so TagLib never keeps a pointer to
// a freed listener. Afterwards the getters return "", and a later ReadFile allocates a new record
// but works without the silent listener.
void Finalise() {
    TagLib::setDebugListener(nullptr);
    delete g_silent;
    g_silent = nullptr;
    delete g_last;
    g_last = nullptr;
}

void Configure(uintptr_t) {}
void LoadSettings(const char*) {}
void SaveSettings(const char*) {}

// The count matches the kExtensions table, so GetExtension accepts the indexes 0 to count - 1.
int32_t GetExtensionCount() { return static_cast<int32_t>(std::size(kExtensions)); }

// Out-of-range indexes get an empty string. The extensions are short enough that they are never
// cut.
void GetExtension(int32_t index, char* buffer) {
    if (index < 0 || index >= GetExtensionCount()) {
        CopyText({}, buffer, VJ_TAG_READER_EXTENSION_BUFFER);
        return;
    }
    CopyText(kExtensions[index].Extension, buffer, VJ_TAG_READER_EXTENSION_BUFFER);
}

}  // namespace

// Fills the record on the first call only, and every later call returns the same record. A Version
// of 0x0100 means major 1, minor 0. ClearValues at the end means the getters already answer with
// empty values before Initialise runs.
extern "C" __attribute__((visibility("default"))) const VjTagReader* GetTagger(void) {
    if (g_reader.StructSize == 0) {
        g_reader.StructSize = sizeof(VjTagReader);
        g_reader.AbiVersion = VJ_TAG_READER_ABI_VERSION;
        g_reader.Description = "TagLib Tag Reader";
        g_reader.FileTypes = "Audio and Video Files";
        g_reader.Version = 0x0100;
        g_reader.SupportLevel = 0xFFFF;
        g_reader.MediaSupportLevel = VJ_MEDIA_AUDIO | VJ_MEDIA_VIDEO;
        g_reader.GetArtist = GetArtist;
        g_reader.GetTitle = GetTitle;
        g_reader.GetAlbum = GetAlbum;
        g_reader.GetComment = GetComment;
        g_reader.GetDate = GetDate;
        g_reader.GetGenre = GetGenre;
        g_reader.GetExtraFieldCount = GetExtraFieldCount;
        g_reader.GetExtraField = GetExtraField;
        g_reader.GetTagType = GetTagType;
        g_reader.Configure = Configure;
        g_reader.Initialise = Initialise;
        g_reader.ReadFile = ReadFile;
        g_reader.Finalise = Finalise;
        g_reader.LoadSettings = LoadSettings;
        g_reader.SaveSettings = SaveSettings;
        g_reader.GetExtensionCount = GetExtensionCount;
        g_reader.GetExtension = GetExtension;
        g_reader.ReadPicture = ReadPicture;
        ClearValues();
    }
    return &g_reader;
}
