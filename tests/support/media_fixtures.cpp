#include "support/media_fixtures.h"

#include "library/scan/tagger_loader.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gst/gst.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <cmath>

namespace vjtest {

namespace {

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
    GstMessage* msg =
        gst_bus_timed_pop_filtered(bus, timeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

// A file path inside the double quotes of a gst-launch property.
QString QuotedLocation(QString path) {
    return path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

QString PipelineFor(const QString& ext, int buffers) {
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
    if (ext == "mp4")
        return QStringLiteral(
                   "videotestsrc num-buffers=%1 ! video/x-raw,width=64,height=48,framerate=10/1 ! "
                   "videoconvert ! avenc_mpeg4 ! mp4mux ! ")
            .arg(buffers);
    return {};
}

}  // namespace

void MakeWav(const QString& path, double seconds, int sampleRate) {
    const quint32 samples = static_cast<quint32>(seconds * sampleRate);
    QByteArray data;
    data.reserve(static_cast<int>(samples * 2));
    for (quint32 i = 0; i < samples; ++i)
        Append16(data,
                 static_cast<quint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / sampleRate))));
    QByteArray wav("RIFF");
    Append32(wav, 36 + static_cast<quint32>(data.size()));
    wav.append("WAVEfmt ");
    Append32(wav, 16);
    Append16(wav, 1);  // PCM
    Append16(wav, 1);  // mono
    Append32(wav, static_cast<quint32>(sampleRate));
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
    ASSERT_TRUE(FDir.isValid());
    FWav = FDir.filePath(QStringLiteral("tone.wav"));
    MakeWav(FWav, 2.0);
}

bool EncodeMedia(const QString& path, double seconds) {
    const QString ext = QFileInfo(path).suffix().toLower();
    const QString head = PipelineFor(ext, std::max(1, static_cast<int>(std::lround(seconds * 10))));
    if (head.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return RunToEnd(head + QStringLiteral("filesink location=\"%1\"").arg(QuotedLocation(path)),
                    20 * GST_SECOND) &&
           QFileInfo(path).size() > 0;
}

QString TemplateMedia(const QString& extension) {
    static QTemporaryDir dir;
    static std::map<QString, QString> made;
    const auto it = made.find(extension);
    if (it != made.end()) return it->second;
    const QString path = dir.filePath(QStringLiteral("template.") + extension);
    return made[extension] = EncodeMedia(path, 1.0) ? path : QString();
}

bool WriteTags(const QString& path, const std::map<QString, QString>& properties) {
    TagLib::FileRef file(QFile::encodeName(path).constData(), false);
    if (file.isNull()) return false;
    TagLib::PropertyMap map = file.file()->properties();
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
    QFile::remove(path);
    if (!QFile::copy(templateFile, path)) return false;
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return WriteTags(path, properties);
}

void SetFileTime(const QString& path, qint64 secondsSinceEpoch) {
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch), QFileDevice::FileModificationTime);
}

void LoadShippedReaders(TtaggerLoader& loader) {
    loader.SetSupportLevel(0xFFFFFFFFu);
    loader.SetMediaSupportLevel(3);
    loader.SetPluginFolder(TtaggerLoader::DefaultPluginFolder());
}

}  // namespace vjtest
