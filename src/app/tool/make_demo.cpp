// make-demo: a small library of our own for trying the jukebox without music. GStreamer encodes
// a few seconds of tone per track (MP3, Ogg Vorbis and FLAC in turn), TagLib writes the tags; with
// --covers each album folder gets a cover drawn here.
#include "tool/tool_commands.h"

#include "common/errors.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Names are chosen by index from these tables, so the same track count always gives the same
// library.
const char* const kArtists[] = {"Ada Lumen",   "The Velmora Trio",  "Kite Harbour",
                                "Mira Solano", "Northbound Static", "Oskar Fenn"};
const char* const kAlbums[] = {"First Light", "Night Ferry", "Paper Maps", "Slow Weather"};
const char* const kWords[] = {"Amber",  "Signal", "Harbour",  "Lanterns", "Drift",  "Echo",
                              "Copper", "Meadow", "Static",   "Orbit",    "Velvet", "Tide",
                              "Ember",  "Glass",  "Northern", "Window"};
const char* const kGenres[] = {"Pop", "Jazz", "Electronic", "Folk", "Rock", "Ambient"};

struct Format {
    const char* Extension;
    const char* Encoder;
};
const Format kFormats[] = {
    // Constant rate at the stated bit rate, with a Xing header that tells readers the length; the
    // encoder would pick a lower sample rate for this bit rate on its own.
    {"mp3", "lamemp3enc target=bitrate bitrate=96 cbr=true ! audio/mpeg,rate=44100 ! xingmux"},
    {"ogg", "vorbisenc quality=0.2 ! oggmux"},
    {"flac", "flacenc"},
};

void Encode(const QString& path, const Format& format, double frequency, double seconds) {
    // Backslashes are doubled first, then quotes escaped, so the path can sit inside the double
    // quotes of the description; in the other order the backslashes added for quotes would be
    // doubled again.
    QString location = path;
    location.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QString description =
        QStringLiteral(
            "audiotestsrc wave=sine freq=%1 volume=0.3 num-buffers=%2 samplesperbuffer=4410 ! "
            "audio/x-raw,rate=44100,channels=2 ! audioconvert ! %3 ! filesink location=\"%4\"")
            .arg(frequency)
            .arg(std::max(1L, std::lround(seconds * 10)))
            .arg(QLatin1String(format.Encoder), location);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // gst_parse_launch can return a pipeline together with an error, so both are released; here
    // any error stops the encode.
    if (error) {
        const QString why = QString::fromUtf8(error->message);
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        throw EvjError(QStringLiteral("cannot encode %1: %2").arg(QLatin1String(format.Extension), why));
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits up to 60 seconds for end of stream or an error; a timeout yields no message and counts
    // as failure.
    GstMessage* msg =
        gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    // The pipeline goes to the NULL state before its last reference is dropped, which stops the
    // file sink.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok) throw EvjError(QStringLiteral("encoding %1 failed").arg(path));
}

TagLib::String T(const QString& s) { return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8); }

// Audio properties are not read when opening. Writing through a PropertyMap keeps the same keys
// for all three formats, and replace overwrites any earlier value. A failed save throws.
void Tag(const QString& path, const QString& artist, const QString& album, const QString& title, int track,
         int year, const QString& genre) {
    TagLib::FileRef file(QFile::encodeName(path).constData(), false);
    if (file.isNull()) throw EvjError(QStringLiteral("cannot tag %1").arg(path));
    TagLib::PropertyMap map;
    map.replace("ARTIST", T(artist));
    map.replace("ALBUM", T(album));
    map.replace("TITLE", T(title));
    map.replace("TRACKNUMBER", T(QString::number(track)));
    map.replace("DATE", T(QString::number(year)));
    map.replace("GENRE", T(genre));
    map.replace("COMMENT", T(QStringLiteral("Velmora demo track")));
    file.file()->setProperties(map);
    if (!file.save()) throw EvjError(QStringLiteral("cannot save the tags of %1").arg(path));
}

// A cover of our own for a demo album: a diagonal blend between two colours of the album's hue
// with a ring in the middle, as a 24-bit BMP ("Folder.bmp", which the cover-art lookup finds).
void WriteCover(const QString& path, int albumNo) {
    // 54 is the 14-byte file header plus the 40-byte info header. The height is stored as
    // positive, so rows run bottom-up and y = 0 is the bottom row.
    constexpr int kSide = 240;
    constexpr int kRow = kSide * 3;  // a multiple of 4: no row padding
    constexpr int kPixels = kRow * kSide;
    QByteArray bmp(54 + kPixels, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The fields written are total size (offset 2), pixel offset (10), info header size (14),
    // width (18), height (22), one plane (26), 24 bits (28) and image size (34). Compression at 30
    // stays 0.
    put32(2, static_cast<quint32>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, kSide);
    put32(22, kSide);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, kPixels);
    // Two colours from the album's hue, a third of the circle apart.
    auto hue = [](double h, double light) {
        // Offsets of ±2.094 radians, about a third of a turn, put the red, green and blue cosines
        // out of phase; light then scales all three.
        const double r = 0.5 + 0.5 * std::cos(h), g = 0.5 + 0.5 * std::cos(h - 2.094),
                     b = 0.5 + 0.5 * std::cos(h + 2.094);
        return std::array<double, 3>{r * light, g * light, b * light};
    };
    // Consecutive albums are 2.4 radians apart on the hue circle. The second colour is 2.1 further
    // along and darker, at 0.35 against 0.95.
    const double h = albumNo * 2.4;
    const auto from = hue(h, 0.95), to = hue(h + 2.1, 0.35);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // With rows bottom-up, the top-left pixel (x = 0, y = 239) gives t = 0, the first
            // colour, and the bottom-right (x = 239, y = 0) gives t = 1.
            const double t = (x + (kSide - 1 - y)) / (2.0 * (kSide - 1));
            const double dx = x - kSide / 2.0, dy = y - kSide / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The ring covers distances between 52.8 and 72 pixels from the centre and is a flat
            // light grey.
            const bool ring = d > kSide * 0.22 && d < kSide * 0.30;
            char* px = bmp.data() + 54 + y * kRow + x * 3;
            for (int c = 0; c < 3; ++c) {
                const double v = ring ? 0.92 : from[2 - c] * (1 - t) + to[2 - c] * t;  // BGR
                px[c] = static_cast<char>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
        }
    }
    QFile file(path);
    // A short write fails just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size())
        throw EvjError(QStringLiteral("cannot write %1").arg(path));
}

}  // namespace

namespace VelmoraTool {

int MakeDemo(const QStringList& arguments) {
    QStringList args = arguments;
    // With 0, each tone keeps its own length of two to four seconds.
    double seconds = 0;  // 0: two to four seconds a track
    // "--seconds" and its value are removed before the other arguments are checked, so the value
    // is not taken for DIR or N.
    if (const int at = args.indexOf(QStringLiteral("--seconds")); at >= 0) {
        bool ok = at + 1 < args.size();
        if (ok) seconds = args[at + 1].toDouble(&ok);
        if (!ok || seconds <= 0 || seconds > 600) {
            std::fprintf(stderr, "velmora-tool make-demo: --seconds needs a length from 0.1 to 600\n");
            return 2;
        }
        args.remove(at, 2);
    }
    const bool covers = args.removeAll(QStringLiteral("--covers")) > 0;
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: velmora-tool make-demo [--seconds S] [--covers] DIR [N]\n");
        return 2;
    }
    const QString root = QDir(args[0]).absolutePath();
    // The default of 24 gives four albums of six tracks.
    int count = 24;
    if (args.size() == 2) {
        bool ok = false;
        count = args[1].toInt(&ok);
        if (!ok || count < 1 || count > 100000) {
            std::fprintf(stderr, "velmora-tool make-demo: N must be a number from 1 to 100000\n");
            return 2;
        }
    }
    gst_init(nullptr, nullptr);
    // A few tones per format are encoded once; every track is a tagged copy of one of them, so
    // large demo libraries are made quickly.
    constexpr int kTones = 12;
    const QString templates = root + QStringLiteral("/.templates");
    if (!QDir().mkpath(templates)) throw EvjError(QStringLiteral("cannot create %1").arg(templates));
    QStringList made;
    constexpr int kTracksPerAlbum = 6;
    // Track i belongs to album i / 6. The artist changes with every album and the album name every
    // six albums. From album 24 on, the names come round again with " 2", " 3" and so on. For
    // example, i = 40 gives album 6, track 5, kArtists[0] and kAlbums[1].
    for (int i = 0; i < count; ++i) {
        const int albumNo = i / kTracksPerAlbum;
        const int track = i % kTracksPerAlbum + 1;
        const QString artist = QString::fromUtf8(kArtists[albumNo % std::size(kArtists)]);
        QString album = QString::fromUtf8(kAlbums[(albumNo / std::size(kArtists)) % std::size(kAlbums)]);
        if (const int round = albumNo / static_cast<int>(std::size(kArtists) * std::size(kAlbums)); round > 0)
            album += QStringLiteral(" %1").arg(round + 1);
        // Two of the 16 words, stepped by 7 and by 3 plus 5, make the title.
        const QString title =
            QStringLiteral("%1 %2").arg(QString::fromUtf8(kWords[(i * 7) % std::size(kWords)]),
                                        QString::fromUtf8(kWords[(i * 3 + 5) % std::size(kWords)]));
        // Twelve is a multiple of three, so tone t is always paired with format t % 3. That means
        // at most 12 template files are ever encoded.
        const Format& format = kFormats[i % std::size(kFormats)];
        const int tone = i % kTones;
        const QString templ =
            QStringLiteral("%1/%2.%3").arg(templates).arg(tone).arg(QLatin1String(format.Extension));
        if (!QFileInfo::exists(templ))
            Encode(templ, format, 220.0 * (1.0 + tone / 12.0), seconds > 0 ? seconds : 2 + tone % 3);
        const QString folder = root + QLatin1Char('/') + Paths::SafeFileNamePart(artist) + QLatin1Char('/') +
                               Paths::SafeFileNamePart(album);
        if (!QDir().mkpath(folder)) throw EvjError(QStringLiteral("cannot create %1").arg(folder));
        // Written once per album, on its first track.
        if (covers && track == 1) WriteCover(folder + QStringLiteral("/Folder.bmp"), albumNo);
        const QString file = QStringLiteral("%1/%2 - %3.%4")
                                 .arg(folder)
                                 .arg(track, 2, 10, QLatin1Char('0'))
                                 .arg(Paths::SafeFileNamePart(title), QLatin1String(format.Extension));
        // QFile::copy does not overwrite an existing file, so any earlier file is removed first
        // and a rerun into the same folder replaces it.
        QFile::remove(file);
        if (!QFile::copy(templ, file)) throw EvjError(QStringLiteral("cannot write %1").arg(file));
        // The year runs from 2001 to 2020 and repeats every 20 albums; the genre changes with each
        // album.
        Tag(file, artist, album, title, track, 2001 + albumNo % 20,
            QString::fromUtf8(kGenres[albumNo % std::size(kGenres)]));
        // Each file is listed only for runs of at most 100 tracks.
        if (count <= 100) std::printf("%s\n", qPrintable(QDir(root).relativeFilePath(file)));
    }
    // The templates are deleted once every track has been copied from them.
    QDir(templates).removeRecursively();
    std::printf("%d demo tracks in %s\n", count, qPrintable(root));
    return 0;
}

}  // namespace VelmoraTool
