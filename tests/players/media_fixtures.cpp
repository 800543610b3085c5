/*
 * Generates test media at run time, so the tests need no sample files. MakeWav builds a complete
 * PCM WAV in memory and hands it to WriteFile. MakeVideo runs a GStreamer encoding pipeline and
 * waits for it to finish. ForceTestSinks sets environment variables that choose the sinks.
 */
#include "players/media_fixtures.h"

#include "support/test_support.h"

#include <QByteArray>
#include <QtEndian>

#include <gst/gst.h>

#include <cmath>

namespace vjtest {

namespace {
// RIFF fields are little-endian, so each value is converted first and then its raw bytes are
// copied. The output is the same on any host.
void Append32(QByteArray& b, quint32 v) {
    v = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&v), 4);
}
void Append16(QByteArray& b, quint16 v) {
    v = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&v), 2);
}
}  // namespace

void MakeWav(const QString& path, double seconds, int sampleRate) {
    // The sample count truncates. For example, 0.3 s at 8000 Hz gives 2400 samples and 4800 data
    // bytes.
    const quint32 samples = static_cast<quint32>(seconds * sampleRate);
    QByteArray data;
    data.reserve(static_cast<int>(samples * 2));
    for (quint32 i = 0; i < samples; ++i)
        Append16(data,
                 static_cast<quint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / sampleRate))));
    QByteArray wav("RIFF");
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk
    // and the 8-byte data header make 36, plus the samples. For 4800 data bytes that is 4836.
    Append32(wav, 36 + static_cast<quint32>(data.size()));
    wav.append("WAVEfmt ");
    Append32(wav, 16);
    Append16(wav, 1);  // PCM
    Append16(wav, 1);  // mono
    Append32(wav, static_cast<quint32>(sampleRate));
    // The byte rate and the block align of 2 both follow from mono 16-bit samples, at 2 bytes per
    // frame.
    Append32(wav, static_cast<quint32>(sampleRate) * 2);
    Append16(wav, 2);
    Append16(wav, 16);
    wav.append("data");
    Append32(wav, static_cast<quint32>(data.size()));
    wav.append(data);
    WriteFile(path, wav);
}

bool MakeVideo(const QString& path, int width, int height, int frames) {
    // gst_init may be called again after the library is already initialised, so each video can be
    // made on its own.
    gst_init(nullptr, nullptr);
    const QString description =
        QStringLiteral(
            "videotestsrc num-buffers=%1 ! video/x-raw,width=%2,height=%3,framerate=25/1 ! "
            "jpegenc ! avimux ! filesink location=\"%4\"")
            .arg(frames)
            .arg(width)
            .arg(height)
            .arg(path);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // A parse can set an error and still return a pipeline, so both are released before failing.
    if (error) {
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks until end of stream or an error, for at most 10 s. A timeout returns null and so
    // counts as failure.
    GstMessage* msg =
        gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    // The pipeline goes back to the null state before the last reference is dropped, which closes
    // the output file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

void ForceTestSinks() {
    // A sink already chosen by the caller is kept: a manual run under X11 can watch the picture.
    if (qEnvironmentVariableIsEmpty("VJ_AUDIO_SINK")) qputenv("VJ_AUDIO_SINK", "fakesink");
    if (qEnvironmentVariableIsEmpty("VJ_VIDEO_SINK")) qputenv("VJ_VIDEO_SINK", "fakevideosink");
}

}  // namespace vjtest
