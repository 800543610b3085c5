/*
 * Reads video files that have no tag reader into the same result a tag reader gives, using
 * GStreamer's discoverer. GStreamer is started once per process, and each ReadVideo call builds
 * its own discoverer with a per-file timeout. From the discovery it takes the first video stream's
 * frame size, the first audio stream's rate and channels, the container description and the
 * container tags. When the discoverer reports no length, LengthByReading runs the file through a
 * parse-only pipeline and measures the span of its buffer timestamps. The small deleter types put
 * GLib and GStreamer objects under unique_ptr so that every early return releases them.
 */
#include "library/scan/media_probe.h"

#include "velmora/tag_reader_plugin.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtDebug>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The limit is per discovery and is passed to gst_discoverer_new; the slower reading fallback gets
// its own, longer limit below.
constexpr GstClockTime kTimeout = 10 * GST_SECOND;  // a damaged file must not hold a scan up
// This is how long LengthByReading waits on the bus for end-of-stream or an error; when it runs
// out, the length is zero.
constexpr GstClockTime kReadingTimeout = 60 * GST_SECOND;

struct TgobjectUnref {
    void operator()(gpointer p) const noexcept {
        if (p) g_object_unref(p);
    }
};
struct TstreamListFree {
    void operator()(GList* list) const noexcept { gst_discoverer_stream_info_list_free(list); }
};
struct TcapsUnref {
    void operator()(GstCaps* caps) const noexcept {
        if (caps) gst_caps_unref(caps);
    }
};
struct TgFree {
    void operator()(gpointer p) const noexcept { g_free(p); }
};
using TstreamList = std::unique_ptr<GList, TstreamListFree>;
using Tgstring = std::unique_ptr<gchar, TgFree>;

// call_once runs gst_init_check only once, even for concurrent callers, and later calls return
// that first outcome. After a failure the warning appears once and every ReadVideo returns
// nothing.
bool StartGstreamer() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        started = gst_init_check(nullptr, nullptr, &error);
        if (error) {
            qWarning() << "GStreamer could not start; videos without a tag reader are not read:"
                       << error->message;
            g_error_free(error);
        }
    });
    return started;
}

// Returns an empty string when the list is null or lacks the tag; Tgstring frees the copy that
// gst_tag_list_get_string hands out.
QString TagText(const GstTagList* tags, const char* name) {
    gchar* value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, name, &value)) return {};
    const Tgstring owned(value);
    return QString::fromUtf8(value).trimmed();
}

// A full date-time is preferred and returned as ISO 8601 text; otherwise only the year of a plain
// date is returned. An invalid date or year 0 gives an empty string.
QString TagDate(const GstTagList* tags) {
    GstDateTime* dateTime = nullptr;
    if (tags && gst_tag_list_get_date_time(tags, GST_TAG_DATE_TIME, &dateTime)) {
        const Tgstring text(gst_date_time_to_iso8601_string(dateTime));
        gst_date_time_unref(dateTime);
        if (text) return QString::fromUtf8(text.get());
    }
    GDate* date = nullptr;
    if (tags && gst_tag_list_get_date(tags, GST_TAG_DATE, &date)) {
        const int year = g_date_valid(date) ? g_date_get_year(date) : 0;
        g_date_free(date);
        if (year > 0) return QString::number(year);
    }
    return {};
}

// The container's name as GStreamer describes it ("Matroska", "AVI", ...).
QString ContainerName(GstDiscovererInfo* info) {
    // Only a container at the top level has a name here; a file whose top stream is not a
    // container yields an empty string.
    const std::unique_ptr<GstDiscovererStreamInfo, TgobjectUnref> top(
        gst_discoverer_info_get_stream_info(info));
    if (!top || !GST_IS_DISCOVERER_CONTAINER_INFO(top.get())) return {};
    const std::unique_ptr<GstCaps, TcapsUnref> caps(gst_discoverer_stream_info_get_caps(top.get()));
    if (!caps) return {};
    const Tgstring description(gst_pb_utils_get_codec_description(caps.get()));
    return description ? QString::fromUtf8(description.get()) : QString();
}

// MPEG program and transport streams often tell the discoverer no length: the streams are run
// through their demultiplexer and parsers (nothing is decoded) to the end, and the length is the
// span of the timestamps seen. Zero when that fails too.
struct TtimeSpan {
    std::mutex Lock;  // buffers arrive on every stream's thread
    // GST_CLOCK_TIME_NONE marks "nothing seen", so the first valid timestamp always becomes First.
    GstClockTime First = GST_CLOCK_TIME_NONE;
    GstClockTime Last = 0;

    // Uses PTS, falling back to DTS, and skips buffers with neither. For example, buffers at 0 s
    // and 10 s, each 40 ms long, give First 0 and Last 10.04 s, so the span is 10.04 s.
    static GstPadProbeReturn Seen(GstPad*, GstPadProbeInfo* info, gpointer self) {
        const GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const GstClockTime at =
            GST_BUFFER_PTS_IS_VALID(buffer) ? GST_BUFFER_PTS(buffer) : GST_BUFFER_DTS(buffer);
        if (!GST_CLOCK_TIME_IS_VALID(at)) return GST_PAD_PROBE_OK;
        const GstClockTime end =
            at + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
        auto* span = static_cast<TtimeSpan*>(self);
        const std::lock_guard lock(span->Lock);
        if (!GST_CLOCK_TIME_IS_VALID(span->First) || at < span->First) span->First = at;
        span->Last = std::max(span->Last, end);
        return GST_PAD_PROBE_OK;
    }

    // Every stream ends in a sink of its own; runs on a streaming thread.
    static void StreamAdded(GstElement* element, GstPad* pad, gpointer self) {
        // sync FALSE lets the sink take buffers as fast as the parsers deliver them instead of at
        // playback speed. The pipeline is already playing when pads appear, so the new sink's
        // state must be brought up to its parent's state.
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        if (!sink) return;
        g_object_set(sink, "sync", FALSE, nullptr);
        GstObject* bin = gst_element_get_parent(element);
        gst_bin_add(GST_BIN(bin), sink);
        gst_object_unref(bin);
        GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
        gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &TtimeSpan::Seen, self, nullptr);
        gst_element_sync_state_with_parent(sink);
    }
};

// The result is in nanoseconds, and any failure gives 0. Elements not yet added to the bin belong
// to this code and are unreferenced here; once added, the pipeline owns them.
GstClockTime LengthByReading(const QString& fileName) {
    const std::unique_ptr<GstElement, TgobjectUnref> pipeline(gst_pipeline_new(nullptr));
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* parse = gst_element_factory_make("parsebin", nullptr);
    if (!pipeline || !source || !parse) {
        if (source) gst_object_unref(source);
        if (parse) gst_object_unref(parse);
        return 0;
    }
    const QByteArray location = QFile::encodeName(fileName);
    g_object_set(source, "location", location.constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, parse, nullptr);
    // On failure, the pipeline's unique_ptr releases the pipeline together with the elements
    // already added to it.
    if (!gst_element_link(source, parse)) return 0;
    // The pad callbacks hold a pointer to this stack object, so no streaming thread may run once
    // the function returns.
    TtimeSpan span;
    g_signal_connect(parse, "pad-added", G_CALLBACK(&TtimeSpan::StreamAdded), &span);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const std::unique_ptr<GstBus, TgobjectUnref> bus(gst_element_get_bus(pipeline.get()));
    // Only end-of-stream counts as success; an error or the timeout leaves ended false and the
    // result 0.
    GstMessage* message = gst_bus_timed_pop_filtered(bus.get(), kReadingTimeout,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);  // no stream thread runs after this
    if (!ended || !GST_CLOCK_TIME_IS_VALID(span.First) || span.Last <= span.First) return 0;
    return span.Last - span.First;
}

}  // namespace

namespace MediaProbe {

const QStringList& VideoExtensions() {
    static const QStringList extensions = {
        QStringLiteral("mkv"),  QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("mpg"),
        QStringLiteral("mpeg"), QStringLiteral("ts"),   QStringLiteral("flv")};
    return extensions;
}

// The dot must come after the last slash, so a dot in a folder name is ignored: for "a.b/file",
// dot 1 ≤ slash 3 gives false. The match ignores letter case, so "MOVIE.MKV" matches, while
// "file." has an empty extension, which is not in the list.
bool IsVideoFile(const QString& fileName) {
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash) return false;
    return VideoExtensions().contains(fileName.mid(dot + 1).toLower());
}

std::optional<TtagReadResult> ReadVideo(const QString& fileName) {
    if (!StartGstreamer()) return std::nullopt;
    GError* error = nullptr;
    const std::unique_ptr<GstDiscoverer, TgobjectUnref> discoverer(gst_discoverer_new(kTimeout, &error));
    if (!discoverer) {
        qWarning() << "No media discoverer:" << (error ? error->message : "");
        if (error) g_error_free(error);
        return std::nullopt;
    }
    const QByteArray uri = QUrl::fromLocalFile(fileName).toEncoded();
    const std::unique_ptr<GstDiscovererInfo, TgobjectUnref> info(
        gst_discoverer_discover_uri(discoverer.get(), uri.constData(), &error));
    if (error) g_error_free(error);  // a file that is no video is no news: the result says so
    if (!info) return std::nullopt;
    const GstDiscovererResult result = gst_discoverer_info_get_result(info.get());
    // MISSING_PLUGINS is accepted alongside OK, so the file still yields whatever stream
    // information the discoverer did find.
    if (result != GST_DISCOVERER_OK && result != GST_DISCOVERER_MISSING_PLUGINS) return std::nullopt;

    const TstreamList videos(gst_discoverer_info_get_video_streams(info.get()));
    // A file with no video stream gives nothing, so audio-only files are not recorded as videos.
    if (!videos) return std::nullopt;
    TtagReadResult out;
    out.MediaType = VJ_MEDIA_VIDEO;
    GstClockTime duration = gst_discoverer_info_get_duration(info.get());
    // LengthByReading returns 0 on failure, which is a valid time and leaves Duration at 0.
    if (!GST_CLOCK_TIME_IS_VALID(duration) || duration == 0) duration = LengthByReading(fileName);
    // The time is rounded to whole seconds: 90.6 s becomes 91.
    if (GST_CLOCK_TIME_IS_VALID(duration))
        out.Duration = static_cast<std::int32_t>(std::llround(static_cast<double>(duration) / GST_SECOND));
    // Only the first video stream is used, and likewise the first audio stream below.
    auto* video = GST_DISCOVERER_VIDEO_INFO(videos.get()->data);
    out.ExtraFields << QStringLiteral("FRAMESIZE=%1x%2")
                           .arg(gst_discoverer_video_info_get_width(video))
                           .arg(gst_discoverer_video_info_get_height(video));
    const TstreamList audios(gst_discoverer_info_get_audio_streams(info.get()));
    if (audios) {
        auto* audio = GST_DISCOVERER_AUDIO_INFO(audios.get()->data);
        out.SampleRate = gst_discoverer_audio_info_get_sample_rate(audio);
        out.Channels = gst_discoverer_audio_info_get_channels(audio);
    }
    // The whole file's rate: what the file costs on disk per second of play.
    const qint64 bytes = QFileInfo(fileName).size();
    // The rate is in kbit/s with integer division: 50,000,000 bytes over 100 s gives 400,000,000
    // bits, then 400,000, then 4,000. A zero duration or an unknown size leaves the bit rate
    // unset.
    if (out.Duration > 0 && bytes > 0)
        out.BitRate = static_cast<std::uint32_t>(bytes * 8 / 1000 / out.Duration);
    // The tag type holds the container's description, or stays empty when the file has no
    // top-level container.
    out.TagType = ContainerName(info.get());

    const GstTagList* tags = gst_discoverer_info_get_tags(info.get());
    out.Title = TagText(tags, GST_TAG_TITLE);
    out.Artist = TagText(tags, GST_TAG_ARTIST);
    out.Album = TagText(tags, GST_TAG_ALBUM);
    out.Comment = TagText(tags, GST_TAG_COMMENT);
    out.GenreString = TagText(tags, GST_TAG_GENRE);
    out.Date = TagDate(tags);
    out.NumberGenre();
    return out;
}

}  // namespace MediaProbe
