/* The binary interface of tag-reader plug-ins.
 *
 * A tag reader is a shared library named "TAG_<something>.so" in the tag-reader folder. It exports
 * one C function, "GetTagger", that takes no arguments and returns a pointer to a VjTagReader
 * record which stays valid until the reader's Finalise has run. The host reads a file through
 * ReadFile; afterwards the value slots and the getters describe that file, until the next ReadFile.
 *
 * Rules of the interface:
 *  - Every slot is pointer-sized, in a fixed order; unused slots are reserved and stay 0.
 *  - The record starts with its own size in bytes and VJ_TAG_READER_ABI_VERSION. The host refuses
 *    a record whose version differs in its major part (high 16 bits) or that is smaller than a
 *    version 1.0 record (VJ_TAG_READER_SIZE_1_0). Slots added in a later minor version are
 *    optional: the host uses one only when the record's minor version and size both cover it, so
 *    a 1.0 reader still loads. A newer plug-in may append slots, which an older host ignores.
 *  - Strings are UTF-8 and zero-terminated. A string a getter returns stays valid until the
 *    next ReadFile or Finalise.
 *  - Buffers the host passes have the documented sizes (VJ_TAG_READER_FIELD_BUFFER,
 *    VJ_TAG_READER_EXTENSION_BUFFER) and are written including the terminating zero; a longer
 *    text is cut at a character boundary. The host zero-terminates every buffer after the call
 *    whatever the plug-in wrote.
 *  - The host calls a reader from one thread at a time.
 *  - No C++ exception may leave a plug-in function.
 */
#ifndef VELMORA_TAG_READER_PLUGIN_H
#define VELMORA_TAG_READER_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VJ_TAG_READER_ABI_VERSION 0x00010001u /* major 1, minor 1 */
#define VJ_TAG_READER_EXPORT_NAME "GetTagger"
#define VJ_TAG_READER_FILE_PREFIX "TAG_"

/* Buffer sizes in bytes, the terminating zero included. */
#define VJ_TAG_READER_FIELD_BUFFER 4096    /* name and value buffers of GetExtraField */
#define VJ_TAG_READER_EXTENSION_BUFFER 255 /* buffer of GetExtension */

/* Media kinds (MediaSupportLevel and MediaType). */
#define VJ_MEDIA_AUDIO 1u
#define VJ_MEDIA_VIDEO 2u
#define VJ_MEDIA_URL 4u
#define VJ_MEDIA_KARAOKE 8u

typedef const char* (*VjTagTextGetter)(intptr_t reserved); /* called with 0 */

typedef struct VjTagReader {
    uintptr_t StructSize; /* sizeof(VjTagReader) as the plug-in was built */
    uintptr_t AbiVersion; /* VJ_TAG_READER_ABI_VERSION */

    const char* Description;     /* names the reader in lists; its section in "TAG_Settings.ini" */
    const char* FileTypes;       /* name of the supported file types, for file-dialog filters */
    uintptr_t Version;           /* high byte of the low 16 bits major, low byte minor */
    uintptr_t SupportLevel;      /* flags of the players the reader serves */
    uintptr_t MediaSupportLevel; /* VJ_MEDIA_AUDIO and/or VJ_MEDIA_VIDEO */
    uintptr_t Reserved1;
    uintptr_t Reserved2;

    /* The file last read. */
    VjTagTextGetter GetArtist;
    VjTagTextGetter GetTitle;
    VjTagTextGetter GetAlbum;
    VjTagTextGetter GetComment;
    uintptr_t TrackNo;
    VjTagTextGetter GetDate;
    /* ID3v1 genre number, 255 when none. The host numbers genre text with its own table and
     * uses this slot only to name a genre that comes without text. */
    uintptr_t GenreID;
    VjTagTextGetter GetGenre;
    int32_t (*GetExtraFieldCount)(void);
    /* Copies frame `index`'s name and value into the two buffers of VJ_TAG_READER_FIELD_BUFFER
     * bytes each; `scratch` may be written and is ignored. Lyrics are named "USLT". */
    void (*GetExtraField)(int32_t index, char* name, char* value, int32_t* scratch);
    uintptr_t Reserved3;
    uintptr_t BitRate;    /* kbit/s */
    uintptr_t Duration;   /* whole seconds */
    uintptr_t SampleRate; /* Hz */
    uintptr_t Channels;
    uintptr_t Reserved4;
    const char* (*GetTagType)(void);
    uintptr_t MediaType; /* VJ_MEDIA_* of the file last read */
    uintptr_t Reserved5;
    uintptr_t Reserved6;

    /* Shows the reader's own settings dialog over the given native window (0: none). */
    void (*Configure)(uintptr_t parentWindow);
    /* The host passes 0 and the handle dlopen returned for the library. Returns 0 when the
     * reader cannot work; the host then finalises and unloads it. */
    int32_t (*Initialise)(intptr_t reserved, void* libraryHandle);
    /* Reads the tag and properties of a file; non-zero (low byte) on success. */
    int32_t (*ReadFile)(const char* fileName);
    uintptr_t Reserved7;
    void (*Finalise)(void);
    void (*LoadSettings)(const char* settingsFileName);
    void (*SaveSettings)(const char* settingsFileName);
    int32_t (*GetExtensionCount)(void);
    /* Copies extension `index` without its dot ("mp3") into a buffer of
     * VJ_TAG_READER_EXTENSION_BUFFER bytes. */
    void (*GetExtension)(int32_t index, char* buffer);

    /* Since 1.1, optional (0 when the reader has none). Reads the picture embedded in a file's
     * tags: the front cover when the tags mark one, else the first picture. Returns its size in
     * bytes and points *data at the encoded picture (JPEG, PNG, ...), valid until the next
     * ReadPicture, ReadFile or Finalise; returns 0 when the file holds no picture or cannot be
     * read. What the getters describe stays as it was. */
    uintptr_t (*ReadPicture)(const char* fileName, const unsigned char** data);
} VjTagReader;

/* The size of a version 1.0 record: every slot up to GetExtension. */
#define VJ_TAG_READER_SIZE_1_0 (offsetof(VjTagReader, GetExtension) + sizeof(void (*)(void)))

typedef const VjTagReader* (*VjGetTaggerFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_TAG_READER_PLUGIN_H */
