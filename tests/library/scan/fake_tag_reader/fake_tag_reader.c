/* Small tag readers for the loader tests, one per FAKE_* variant:
 *   alpha   "Alpha Reader", mp3 and wav; reads any file, its title is the reader's name
 *   beta    "Beta Reader", mp3 only, also reads any file
 *   refuse  refuses to initialise
 *   oldabi  a record of another interface version
 *   v10     "Ten Reader", ogg: a record of interface 1.0, which ends before the picture slot;
 *           the slot behind it is filled all the same, and must not be used
 *   noext   a reader without extensions
 *   noexport  exports no "GetTagger"
 * Every value getter also fills an extra field whose buffer it overruns without a terminator,
 * so the host must end it itself. */
#include "velmora/tag_reader_plugin.h"

#include <stdio.h>
#include <string.h>

#if defined(FAKE_alpha)
#define FAKE_NAME "Alpha Reader"
static const char* const kExt[] = {"mp3", "wav"};
#elif defined(FAKE_beta)
#define FAKE_NAME "Beta Reader"
static const char* const kExt[] = {"mp3"};
#elif defined(FAKE_refuse)
#define FAKE_NAME "Refusing Reader"
static const char* const kExt[] = {"ogg"};
#elif defined(FAKE_oldabi)
#define FAKE_NAME "Old Reader"
static const char* const kExt[] = {"flac"};
#elif defined(FAKE_v10)
#define FAKE_NAME "Ten Reader"
static const char* const kExt[] = {"ogg"};
#elif defined(FAKE_noexport)
#define FAKE_NAME "Hidden Reader"
#define GetTagger SomethingElse
static const char* const kExt[] = {"mp3"};
#else
#define FAKE_NAME "Empty Reader"
static const char* const kExt[] = {0};
#endif

static VjTagReader g_reader;
static char g_file[1024];
static int g_initialised;

static const char* Artist(intptr_t r) {
    (void)r;
    return "Fake Artist";
}
static const char* Title(intptr_t r) {
    (void)r;
    return FAKE_NAME;
}
static const char* Empty(intptr_t r) {
    (void)r;
    return "";
}
static const char* TagType(void) { return "Fake"; }
static int32_t ExtraCount(void) { return 1; }
static void Extra(int32_t i, char* name, char* value, int32_t* s) {
    (void)i;
    (void)s;
    strcpy(name, "FILE");
    memset(value, 'x', VJ_TAG_READER_FIELD_BUFFER); /* no terminator */
}
static void Configure(uintptr_t w) { (void)w; }
static int32_t Initialise(intptr_t r, void* h) {
    (void)r;
    g_initialised = h != 0;
#if defined(FAKE_refuse)
    return 0;
#else
    return 1;
#endif
}
static int32_t Read(const char* fileName) {
    FILE* f = fopen(fileName, "rb");
    if (!f || !g_initialised) {
        if (f) fclose(f);
        return 0;
    }
    fclose(f);
    snprintf(g_file, sizeof g_file, "%s", fileName);
    g_reader.Duration = 42;
    g_reader.MediaType = VJ_MEDIA_AUDIO;
    return 0x101; /* only the low byte counts */
}
/* The picture of a file is the text "picture of " and its name. */
static char g_picture[1100];
static uintptr_t Picture(const char* fileName, const unsigned char** data) {
    snprintf(g_picture, sizeof g_picture, "picture of %s", fileName);
    *data = (const unsigned char*)g_picture;
    return strlen(g_picture);
}
static void Finalise(void) { g_initialised = 0; }
static void Settings(const char* f) { (void)f; }
#if defined(FAKE_noext)
static int32_t ExtCount(void) { return 0; }
#else
static int32_t ExtCount(void) { return (int32_t)(sizeof kExt / sizeof kExt[0]); }
#endif
static void Ext(int32_t i, char* buffer) {
    if (i >= 0 && i < ExtCount()) snprintf(buffer, VJ_TAG_READER_EXTENSION_BUFFER, "%s", kExt[i]);
}

__attribute__((visibility("default"))) const VjTagReader* GetTagger(void) {
    g_reader.StructSize = sizeof g_reader;
#if defined(FAKE_oldabi)
    g_reader.AbiVersion = 0x00020000u;
#else
    g_reader.AbiVersion = VJ_TAG_READER_ABI_VERSION;
#endif
    g_reader.Description = FAKE_NAME;
    g_reader.FileTypes = FAKE_NAME " Files";
    g_reader.Version = 0x0203;
    g_reader.SupportLevel = 2;
    g_reader.MediaSupportLevel = VJ_MEDIA_AUDIO;
    g_reader.GetArtist = Artist;
    g_reader.GetTitle = Title;
    g_reader.GetAlbum = Empty;
    g_reader.GetComment = Empty;
    g_reader.GetDate = Empty;
    g_reader.GetGenre = Empty;
    g_reader.GenreID = 255;
    g_reader.GetExtraFieldCount = ExtraCount;
    g_reader.GetExtraField = Extra;
    g_reader.GetTagType = TagType;
    g_reader.Configure = Configure;
    g_reader.Initialise = Initialise;
    g_reader.ReadFile = Read;
    g_reader.Finalise = Finalise;
    g_reader.LoadSettings = Settings;
    g_reader.SaveSettings = Settings;
    g_reader.GetExtensionCount = ExtCount;
    g_reader.GetExtension = Ext;
    g_reader.ReadPicture = Picture;
#if defined(FAKE_v10)
    g_reader.StructSize = VJ_TAG_READER_SIZE_1_0;
    g_reader.AbiVersion = 0x00010000u;
#endif
    return &g_reader;
}
