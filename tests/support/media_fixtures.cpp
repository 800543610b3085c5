/*
 * Makes media while the tests run. MakeWav writes a PCM WAV byte by byte. The other encoders build
 * a gst-launch description and run it to end-of-stream. TemplateMedia encodes one file per
 * extension and keeps it for the rest of the run, and CopyTagged copies that file before tagging
 * it with TagLib through WriteTags. EmbedPicture adds a front cover in the format each container
 * uses, and ExifJpeg swaps a JPEG's JFIF header for an Exif one.
 */
#include "support/media_fixtures.h"

#include "library/scan/tagger_loader.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gst/gst.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>

namespace vjtest {

namespace {

// WAV fields are little-endian, so the value is converted before its bytes are appended, whatever
// the host byte order.
void Append32(QByteArray& b, quint32 v) {
    v = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&v), 4);
}
void Append16(QByteArray& b, quint16 v) {
    v = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&v), 2);
}

// Runs a gst-launch description to its end; true when it reached end-of-stream in time.
bool RunToEnd(const QString& description, GstClockTime timeout) {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (error) {
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits at most timeout for end-of-stream or an error; a timeout returns null, so both a
    // timeout and an error give false.
    GstMessage* msg =
        gst_bus_timed_pop_filtered(bus, timeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    // The pipeline is brought to the NULL state before its last reference is dropped, which stops
    // its streaming threads.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

// A file path inside the double quotes of a gst-launch property.
QString QuotedLocation(QString path) {
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again: a\"b becomes a\\\"b.
    return path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

QString PipelineFor(const QString& ext, int buffers) {
    // Each buffer holds 4410 samples at 44100 Hz, one tenth of a second, so buffers counts tenths.
    // The head ends in "! " and waits for a sink. An unknown extension gives an empty string.
    const QString tone = QStringLiteral(
                             "audiotestsrc num-buffers=%1 samplesperbuffer=4410 ! "
                             "audio/x-raw,rate=44100,channels=2 ! audioconvert ! ")
                             .arg(buffers);
    if (ext == "mp3") return tone + "lamemp3enc bitrate=128 cbr=true ! ";
    if (ext == "ogg") return tone + "vorbisenc ! oggmux ! ";
    if (ext == "opus") return tone + "audioresample ! opusenc ! oggmux ! ";
    if (ext == "flac") return tone + "flacenc ! ";
    if (ext == "m4a") return tone + "avenc_aac ! mp4mux ! ";
    if (ext == "wma") return tone + "avenc_wmav2 ! asfmux ! ";
    if (ext == "wav") return tone + "wavenc ! ";
    if (ext == "aiff") return tone + "aiffmux ! ";
    // Videos of 64x48 pixels, ten frames a second. The MPEG streams carry MPEG-4 video: the
    // MPEG-2 encoder of the libav plug-ins takes no such small test picture.
    const auto video = [&](const char* encodeAndMux) {
        // At ten frames a second each video buffer also lasts a tenth of a second, so the same
        // count gives the same length.
        return QStringLiteral(
                   "videotestsrc num-buffers=%1 ! video/x-raw,width=64,height=48,framerate=10/1 ! "
                   "videoconvert ! %2 ! ")
            .arg(buffers)
            .arg(QLatin1String(encodeAndMux));
    };
    if (ext == "mp4") return video("avenc_mpeg4 ! mp4mux");
    if (ext == "mkv") return video("vp8enc deadline=1 ! matroskamux");
    if (ext == "webm") return video("vp8enc deadline=1 ! webmmux");
    if (ext == "avi") return video("avenc_mpeg4 ! avimux");
    if (ext == "flv") return video("avenc_flv ! flvmux");
    if (ext == "mpg") return video("avenc_mpeg4 ! mpeg4videoparse ! mpegpsmux");
    if (ext == "ts") return video("avenc_mpeg4 ! mpeg4videoparse ! mpegtsmux");
    return {};
}

}  // namespace

void MakeWav(const QString& path, double seconds, int sampleRate) {
    // The sample count is truncated. At the default 8000 Hz, 2.0 s gives 16000 samples and 32000
    // data bytes.
    const quint32 samples = static_cast<quint32>(seconds * sampleRate);
    QByteArray data;
    data.reserve(static_cast<int>(samples * 2));
    for (quint32 i = 0; i < samples; ++i)
        Append16(data,
                 static_cast<quint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / sampleRate))));
    QByteArray wav("RIFF");
    // The RIFF size counts what follows the field: 4 bytes of "WAVE", 24 of fmt chunk, 8 of data
    // header, then the data.
    Append32(wav, 36 + static_cast<quint32>(data.size()));
    wav.append("WAVEfmt ");
    Append32(wav, 16);
    Append16(wav, 1);  // PCM
    Append16(wav, 1);  // mono
    Append32(wav, static_cast<quint32>(sampleRate));
    // The byte rate and the block align of 2 follow from one channel of 2-byte samples.
    Append32(wav, static_cast<quint32>(sampleRate) * 2);
    Append16(wav, 2);
    Append16(wav, 16);
    wav.append("data");
    Append32(wav, static_cast<quint32>(data.size()));
    wav.append(data);
    WriteFile(path, wav);
}

bool MakeVideo(const QString& path, int width, int height, int frames) {
    return RunToEnd(
        QStringLiteral("videotestsrc num-buffers=%1 ! video/x-raw,width=%2,height=%3,framerate=25/1 ! "
                       "jpegenc ! avimux ! filesink location=\"%4\"")
            .arg(frames)
            .arg(width)
            .arg(height)
            .arg(QuotedLocation(path)),
        10 * GST_SECOND);
}

void ForceTestSinks() {
    // A sink already chosen by the caller is kept: a manual run under X11 can watch the picture.
    if (qEnvironmentVariableIsEmpty("VJ_AUDIO_SINK")) qputenv("VJ_AUDIO_SINK", "fakesink");
    if (qEnvironmentVariableIsEmpty("VJ_VIDEO_SINK")) qputenv("VJ_VIDEO_SINK", "fakevideosink");
}

void TtoneTest::SetUp() {
    ForceTestSinks();
    // The sinks are forced first, so any player the test creates uses them.
    ASSERT_TRUE(FDir.isValid());
    FWav = FDir.filePath(QStringLiteral("tone.wav"));
    MakeWav(FWav, 2.0);
}

bool EncodeMedia(const QString& path, double seconds) {
    const QString ext = QFileInfo(path).suffix().toLower();
    // seconds becomes rounded tenths, at least one: 1.0 s gives 10 buffers, and 0.02 s still gives
    // 1.
    const QString head = PipelineFor(ext, std::max(1, static_cast<int>(std::lround(seconds * 10))));
    if (head.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Success needs both end-of-stream and a non-empty file, since reaching end-of-stream alone
    // does not prove bytes were written.
    return RunToEnd(head + QStringLiteral("filesink location=\"%1\"").arg(QuotedLocation(path)),
                    20 * GST_SECOND) &&
           QFileInfo(path).size() > 0;
}

QString TemplateMedia(const QString& extension) {
    // Both statics live for the whole process. A failed encode is stored as an empty path, so it
    // is not tried again.
    static QTemporaryDir dir;
    static std::map<QString, QString> made;
    const auto it = made.find(extension);
    if (it != made.end()) return it->second;
    const QString path = dir.filePath(QStringLiteral("template.") + extension);
    return made[extension] = EncodeMedia(path, 1.0) ? path : QString();
}

bool WriteTags(const QString& path, const std::map<QString, QString>& properties) {
    // The false argument skips reading audio properties, which tagging does not need.
    TagLib::FileRef file(QFile::encodeName(path).constData(), false);
    if (file.isNull()) return false;
    TagLib::PropertyMap map = file.file()->properties();
    // Each given key replaces its whole value list. Keys that are not given keep their existing
    // values.
    for (const auto& [key, value] : properties) {
        const QByteArray k = key.toUtf8(), v = value.toUtf8();
        map.replace(TagLib::String(k.constData(), TagLib::String::UTF8),
                    TagLib::StringList(TagLib::String(v.constData(), TagLib::String::UTF8)));
    }
    file.file()->setProperties(map);
    return file.save();
}

bool CopyTagged(const QString& templateFile, const QString& path,
                const std::map<QString, QString>& properties) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(path);
    if (!QFile::copy(templateFile, path)) return false;
    // The owner gets write permission so TagLib can save the copy, whatever the template's
    // permissions are.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return WriteTags(path, properties);
}

QByteArray ExifJpeg(const QImage& image) {
    QByteArray jfif;
    QBuffer buffer(&jfif);
    buffer.open(QIODevice::WriteOnly);
    // Only output that begins with SOI followed directly by APP0 is rewritten. Anything else gives
    // an empty result.
    if (!image.save(&buffer, "JPEG") || !jfif.startsWith(QByteArray("\xFF\xD8\xFF\xE0", 4))) return {};
    // The APP0 length is big-endian and counts its own two bytes but not the marker, so the
    // segment ends at offset 4 + app0.
    const int app0 = (static_cast<unsigned char>(jfif[4]) << 8) | static_cast<unsigned char>(jfif[5]);
    // "Exif\0\0", then a little-endian TIFF header whose first directory holds no entries.
    const QByteArray exif("Exif\0\0II*\0\x08\0\0\0\0\0\0\0\0\0", 20);
    QByteArray app1("\xFF\xE1", 2);
    // The APP1 length is the payload plus its two length bytes: 20 + 2 = 22.
    app1 += static_cast<char>((exif.size() + 2) >> 8);
    app1 += static_cast<char>((exif.size() + 2) & 0xFF);
    // SOI, then the new APP1, then everything after APP0; the APP0 segment itself is dropped.
    return jfif.left(2) + app1 + exif + jfif.mid(4 + app0);
}

bool EmbedPicture(const QString& path, const QByteArray& jpeg) {
    const QByteArray name = QFile::encodeName(path);
    const TagLib::ByteVector data(jpeg.constData(), static_cast<unsigned>(jpeg.size()));
    const QString ext = QFileInfo(path).suffix().toLower();
    auto flacPicture = [&] {
        auto* p = new TagLib::FLAC::Picture;
        p->setType(TagLib::FLAC::Picture::FrontCover);
        p->setMimeType("image/jpeg");
        p->setData(data);
        return p;
    };
    if (ext == "mp3") {
        TagLib::MPEG::File f(name.constData(), false);
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setMimeType("image/jpeg");
        frame->setPicture(data);
        f.ID3v2Tag(true)->addFrame(frame);
        // Only the ID3v2 tag is written, so other tag types in the file are left as they were.
        return f.save(TagLib::MPEG::File::ID3v2);
    }
    if (ext == "flac") {
        TagLib::FLAC::File f(name.constData(), false);
        f.addPicture(flacPicture());
        return f.save();
    }
    if (ext == "ogg") {
        TagLib::Ogg::Vorbis::File f(name.constData(), false);
        f.tag()->addPicture(flacPicture());
        return f.save();
    }
    if (ext == "m4a" || ext == "mp4") {
        TagLib::MP4::File f(name.constData(), false);
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, data));
        // Setting "covr" replaces any cover list already in the file.
        f.tag()->setItem("covr", covers);
        return f.save();
    }
    if (ext == "wma") {
        TagLib::ASF::File f(name.constData(), false);
        TagLib::ASF::Picture picture;
        picture.setType(TagLib::ASF::Picture::FrontCover);
        picture.setMimeType("image/jpeg");
        picture.setPicture(data);
        f.tag()->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
        return f.save();
    }
    // Other extensions write nothing and report false.
    return false;
}

void SetFileTime(const QString& path, qint64 secondsSinceEpoch) {
    QFile f(path);
    // setFileTime works only on an open file. If opening fails, the time is left unchanged and no
    // error is reported.
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch), QFileDevice::FileModificationTime);
}

void LoadShippedReaders(TtaggerLoader& loader) {
    // Every bit of the support level is set.
    loader.SetSupportLevel(0xFFFFFFFFu);
    loader.SetMediaSupportLevel(3);
    loader.SetPluginFolder(TtaggerLoader::DefaultPluginFolder());
}

}  // namespace vjtest
