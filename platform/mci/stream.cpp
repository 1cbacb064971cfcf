#include "platform/mci/stream.h"

#include "platform/mci/mci.h"

#include <algorithm>
#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <string_view>
#include <unistd.h>

namespace tunvera::platform::mci {
namespace {

constexpr GstClockTime kReadyWait = 5 * GST_SECOND;
constexpr guint kAudioOnly = 0x2; // playbin's "audio" flag alone: no video, text or soft volume

// Only the end of the media, errors and a lost clock are ever read; dropping the rest keeps
// the bus short however long nobody sends a command. A dropped message is the handler's to
// release: each holds its sender, and with it the whole pipeline.
GstBusSyncReply KeepWhatMatters(GstBus*, GstMessage* message, gpointer) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_CLOCK_LOST:
        return GST_BUS_PASS;
    default:
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
}

gchar* ToUri(const std::filesystem::path& file) {
    return gst_filename_to_uri(file.c_str(), nullptr);
}


// Down to NULL. pulsesink's sinks share one PulseAudio loop, freed once none of them is open,
// and the playbin's own sink closes before the streaming threads upstream stop; a chained
// file's type finding may still ask that sink for its caps, under the shared loop's lock. A
// sink held open meanwhile keeps the loop.
void Stop_Streaming(GstElement* playbin, bool toPulse) {
    GstElement* keeper = nullptr;
    if (toPulse) {
        keeper = gst_element_factory_make("pulsesink", nullptr);
        if (keeper) gst_element_set_state(keeper, GST_STATE_READY);
    }
    gst_element_set_state(playbin, GST_STATE_NULL);
    if (keeper) {
        gst_element_set_state(keeper, GST_STATE_NULL);
        gst_object_unref(keeper);
    }
}

} // namespace

struct StreamHooks {
    // A file player needs no low latency: a deep buffer filled in large steps wakes the
    // audio threads twice a second instead of a hundred times. Pause, seek and volume still
    // act at once, since the server corks, flushes and scales the stream itself.
    static void ElementAdded(GstBin*, GstBin*, GstElement* element, gpointer data) {
        if (!GST_IS_AUDIO_BASE_SINK(element)) return;
        g_object_set(element, "buffer-time", gint64{2000000}, "latency-time", gint64{500000},
                     nullptr);
        auto* self = static_cast<Stream*>(data);
        GstPad* pad = gst_element_get_static_pad(element, "sink");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, SinkEvent, self, nullptr);
        gst_object_unref(pad);
        std::lock_guard lock(self->mutex_);
        if (self->sink_) gst_object_unref(self->sink_);
        self->sink_ = GST_ELEMENT(gst_object_ref(element));
        // An output without a volume of its own (ALSA with no sound server) gets the
        // software volume, so that the level still reaches what is heard.
        self->sinkHasVolume_ = GST_IS_STREAM_VOLUME(element);
        self->ApplyLevel();
    }

    // Which file's segment reaches the output, and from what running time on it is heard.
    // A group id new to the output is the chained file arriving; a flush sends the old one again.
    static GstPadProbeReturn SinkEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<Stream*>(data);
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        std::lock_guard lock(self->mutex_);
        if (GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
            guint group = 0;
            if (!gst_event_parse_group_id(event, &group)) return GST_PAD_PROBE_OK;
            if (self->heard_.group == 0)
                self->heard_.group = group;
            else if (group != self->heard_.group && self->successor_ &&
                     self->successor_->group == 0)
                self->successor_->group = group;
            self->lastGroup_ = group;
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(event, &segment);
            Stream::Item* item = self->lastGroup_ == self->heard_.group ? &self->heard_
                                 : self->successor_ && self->lastGroup_ == self->successor_->group
                                     ? &*self->successor_
                                     : nullptr;
            if (item && segment->format == GST_FORMAT_TIME) {
                item->base = static_cast<std::int64_t>(segment->base);
                item->time = static_cast<std::int64_t>(segment->time);
            }
        }
        return GST_PAD_PROBE_OK;
    }

    // On a streaming thread, when the data of the last file is all read: the cued file
    // follows in the same output stream, if there is one and nothing was chained yet.
    static void AboutToFinish(GstElement* playbin, gpointer data) {
        auto* self = static_cast<Stream*>(data);
        std::lock_guard lock(self->mutex_);
        if (!self->cue_ || self->successor_) return;
        // A file gone since it was cued is not chained: a source that fails in a running
        // stream holds the whole output up for a second.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*self->cue_, ec) ||
            access(self->cue_->c_str(), R_OK) != 0)
            return;
        gchar* uri = ToUri(*self->cue_);
        if (!uri) return;
        g_object_set(playbin, "uri", uri, nullptr);
        g_free(uri);
        self->successor_ = Stream::Item{.file = *self->cue_};
    }
};

std::unique_ptr<Stream> Stream::Open(const std::filesystem::path& file, double level, int* error) {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    if (!playbin || !volume) {
        if (playbin) gst_object_unref(gst_object_ref_sink(playbin));
        if (volume) gst_object_unref(gst_object_ref_sink(volume));
        *error = MCIERR_CANNOT_LOAD_DRIVER;
        return nullptr;
    }
    std::unique_ptr<Stream> stream(new Stream(playbin, volume, file));
    gchar* uri = ToUri(file);
    if (!uri) {
        *error = MCIERR_INVALID_FILE;
        return nullptr;
    }
    g_object_set(stream->playbin_, "uri", uri, nullptr);
    g_free(uri);
    stream->SetLevel(level);
    if ((*error = stream->Preroll()) != 0) return nullptr;
    // PipeWire's PulseAudio service drops the volume a stream is made with: once more, now that
    // the preroll has made the stream.
    stream->SetLevel(level);
    return stream;
}

Stream::Stream(GstElement* playbin, GstElement* volume, const std::filesystem::path& file)
    : playbin_(GST_ELEMENT(gst_object_ref_sink(playbin))), bus_(gst_element_get_bus(playbin_)),
      volume_(volume), heard_{.file = file} {
    // playbin takes the filter in: it holds the only reference.
    g_object_set(playbin_, "flags", kAudioOnly, "audio-filter", volume_, nullptr);
    gst_bus_set_sync_handler(bus_, KeepWhatMatters, nullptr, nullptr);
    g_signal_connect(playbin_, "deep-element-added", G_CALLBACK(StreamHooks::ElementAdded), this);
    g_signal_connect(playbin_, "about-to-finish", G_CALLBACK(StreamHooks::AboutToFinish), this);
}

bool Stream::ToPulse() {
    std::lock_guard lock(mutex_);
    return sink_ && std::string_view(G_OBJECT_TYPE_NAME(sink_)) == "GstPulseSink";
}

Stream::~Stream() {
    // Stops the streaming threads first: after this no callback sees this object.
    Stop_Streaming(playbin_, ToPulse());
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
    gst_object_unref(playbin_);
    if (sink_) gst_object_unref(sink_);
}

int Stream::Preroll() {
    GstStateChangeReturn result = gst_element_set_state(playbin_, GST_STATE_PAUSED);
    if (result == GST_STATE_CHANGE_ASYNC)
        result = gst_element_get_state(playbin_, nullptr, nullptr, kReadyWait);
    if (result == GST_STATE_CHANGE_ASYNC) return MCIERR_DEVICE_NOT_READY;
    gint audioStreams = 0;
    if (result != GST_STATE_CHANGE_FAILURE)
        g_object_get(playbin_, "n-audio", &audioStreams, nullptr);
    return audioStreams < 1 ? MCIERR_INVALID_FILE : 0;
}

std::int64_t Stream::ReportedDuration() {
    gint64 duration = 0;
    if (!gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration)) return 0;
    return std::max<gint64>(duration, 0);
}

// The running time of the sample being heard, while the stream runs.
std::optional<std::int64_t> Stream::RunningTime() {
    GstState state = GST_STATE_NULL;
    gst_element_get_state(playbin_, &state, nullptr, 0);
    if (state != GST_STATE_PLAYING) return std::nullopt;
    const GstClockTime now = gst_element_get_current_running_time(playbin_);
    if (!GST_CLOCK_TIME_IS_VALID(now)) return std::nullopt;
    GstClockTime latency = 0;
    {
        std::lock_guard lock(mutex_);
        if (sink_) latency = gst_base_sink_get_latency(GST_BASE_SINK(sink_));
    }
    return static_cast<std::int64_t>(now > latency ? now - latency : 0);
}

std::optional<std::int64_t> Stream::HeardPosition() {
    const auto now = RunningTime();
    if (!now) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (heard_.base < 0) return std::nullopt;
    return heard_.time + std::max<std::int64_t>(*now - heard_.base, 0);
}

bool Stream::Run() {
    return gst_element_set_state(playbin_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void Stream::Halt() {
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
}

void Stream::Release() {
    Stop_Streaming(playbin_, ToPulse());
}

bool Stream::Seek(std::int64_t nanoseconds, bool accurate) {
    const auto flags =
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | (accurate ? GST_SEEK_FLAG_ACCURATE : 0));
    return gst_element_seek_simple(playbin_, GST_FORMAT_TIME, flags, nanoseconds);
}

Stream::Event Stream::Next() {
    while (GstMessage* message = gst_bus_pop(bus_)) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        gst_message_unref(message);
        if (type == GST_MESSAGE_EOS) return Event::End;
        if (type == GST_MESSAGE_CLOCK_LOST) return Event::ClockLost;
        // The heard file was read to its end before anything was chained, so an error while
        // a file is chained is that file's: it is dropped and the heard one plays on.
        std::lock_guard lock(mutex_);
        if (!successor_) return Event::Error;
        successor_->failed = true;
    }
    return Event::None;
}

void Stream::SetLevel(double level) {
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin_), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                 level);
    std::lock_guard lock(mutex_);
    level_ = level;
    ApplyLevel();
}

void Stream::ApplyLevel() {
    const double factor =
        sinkHasVolume_ ? 1.0
                       : gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC,
                                                          GST_STREAM_VOLUME_FORMAT_LINEAR, level_);
    g_object_set(volume_, "volume", factor, nullptr);
}

void Stream::SetCue(const std::optional<std::filesystem::path>& file) {
    std::lock_guard lock(mutex_);
    cue_ = file;
}

std::optional<std::filesystem::path> Stream::Successor() {
    std::lock_guard lock(mutex_);
    if (!successor_ || successor_->failed) return std::nullopt;
    return successor_->file;
}

bool Stream::Chained() {
    std::lock_guard lock(mutex_);
    return successor_.has_value();
}

bool Stream::SuccessorArrived() {
    std::lock_guard lock(mutex_);
    return successor_ && !successor_->failed && successor_->base >= 0;
}

bool Stream::SuccessorHeard() {
    const auto now = RunningTime();
    std::lock_guard lock(mutex_);
    return now && successor_ && !successor_->failed && successor_->base >= 0 &&
           *now >= successor_->base;
}

void Stream::Advance() {
    std::lock_guard lock(mutex_);
    if (!successor_) return;
    heard_ = *successor_;
    successor_.reset();
    // What was cued is now heard; the next owner cues its own successor.
    cue_.reset();
}

} // namespace tunvera::platform::mci
