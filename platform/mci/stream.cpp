#include "platform/mci/stream.h"

#include "platform/mci/audiosource.h"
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

// Down to NULL. pulsesink's sinks share one PulseAudio loop, freed once none of them is open,
// and the pipeline's sink closes before the streaming threads upstream stop; a chained part
// linking up may still ask that sink for its caps, under the shared loop's lock. A sink held
// open meanwhile keeps the loop.
void StopStreaming(GstElement* pipeline, bool toPulse) {
    GstElement* keeper = nullptr;
    if (toPulse) {
        keeper = gst_element_factory_make("pulsesink", nullptr);
        if (keeper) gst_element_set_state(keeper, GST_STATE_READY);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    if (keeper) {
        gst_element_set_state(keeper, GST_STATE_NULL);
        gst_object_unref(keeper);
    }
}

// A floating element that was never added anywhere.
void Discard(GstElement* element) {
    if (element) gst_object_unref(gst_object_ref_sink(element));
}

// One file's part: the file's audio without its tags (MakeAudioSource) ! mpegaudioparse !
// mpg123audiodec, in a bin with the decoder's output as its "src" pad; nullptr if an element
// is missing. A file that is no MPEG audio fails to preroll: the parser finds no frames in it.
GstElement* MakePart(const std::filesystem::path& file) {
    GstElement* source = MakeAudioSource(file);
    GstElement* parse = gst_element_factory_make("mpegaudioparse", nullptr);
    GstElement* decode = gst_element_factory_make("mpg123audiodec", nullptr);
    if (!parse || !decode) {
        for (GstElement* element : {source, parse, decode})
            Discard(element);
        return nullptr;
    }
    GstElement* part = gst_bin_new(nullptr);
    gst_bin_add_many(GST_BIN(part), source, parse, decode, nullptr);
    gst_element_link_many(source, parse, decode, nullptr);
    GstPad* decoded = gst_element_get_static_pad(decode, "src");
    gst_element_add_pad(part, gst_ghost_pad_new("src", decoded));
    gst_object_unref(decoded);
    return part;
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

    struct Part {
        Stream* stream;
        guint group;
    };
    // What leaves a part, on its streaming thread. Each part starts a group of its own, so
    // that the output tells the files apart. At the end of its data the cued file follows in
    // the same output stream, if there is one and nothing was chained yet: its part is linked
    // before the end reaches the concat, which then goes on with it.
    static GstPadProbeReturn PartEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<Part*>(data)->stream;
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
            event = gst_event_make_writable(event);
            gst_event_set_group_id(event, static_cast<Part*>(data)->group);
            GST_PAD_PROBE_INFO_DATA(info) = event;
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
            std::lock_guard lock(self->mutex_);
            if (!self->cue_ || self->successor_) return GST_PAD_PROBE_OK;
            // A file gone since it was cued is not chained: a source that fails in a running
            // stream holds the whole output up for a second.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(*self->cue_, ec) ||
                access(self->cue_->c_str(), R_OK) != 0)
                return GST_PAD_PROBE_OK;
            Stream::Item next{.file = *self->cue_};
            if (self->AddPart(next)) self->successor_ = next;
        }
        return GST_PAD_PROBE_OK;
    }
};

bool Stream::AddPart(Item& item) {
    GstElement* part = MakePart(item.file);
    if (!part) return false;
    gst_bin_add(GST_BIN(pipeline_), part);
    GstPad* out = gst_element_get_static_pad(part, "src");
    gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, StreamHooks::PartEvent,
                      new StreamHooks::Part{this, gst_util_group_id_next()},
                      [](gpointer part) { delete static_cast<StreamHooks::Part*>(part); });
    GstPad* input = gst_element_request_pad_simple(concat_, "sink_%u");
    const bool linked = input && gst_pad_link(out, input) == GST_PAD_LINK_OK;
    gst_object_unref(out);
    if (input) gst_object_unref(input);
    if (!linked) {
        RemovePart(part);
        return false;
    }
    gst_element_sync_state_with_parent(part);
    item.part = part;
    return true;
}

// A part whose data has all gone out (or that never ran): taken out of the pipeline.
void Stream::RemovePart(GstElement* part) {
    gst_element_set_locked_state(part, TRUE);
    gst_element_set_state(part, GST_STATE_NULL);
    GstPad* out = gst_element_get_static_pad(part, "src");
    if (GstPad* input = gst_pad_get_peer(out)) {
        gst_pad_unlink(out, input);
        gst_element_release_request_pad(concat_, input);
        gst_object_unref(input);
    }
    gst_object_unref(out);
    gst_bin_remove(GST_BIN(pipeline_), part);
}

std::unique_ptr<Stream> Stream::Open(const std::filesystem::path& file, double level, int* error) {
    GstElement* concat = gst_element_factory_make("concat", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
    if (!concat || !convert || !volume || !resample || !sink) {
        for (GstElement* element : {concat, convert, volume, resample, sink})
            Discard(element);
        *error = MCIERR_CANNOT_LOAD_DRIVER;
        return nullptr;
    }
    GstElement* pipeline = gst_pipeline_new(nullptr);
    gst_bin_add_many(GST_BIN(pipeline), concat, convert, volume, resample, sink, nullptr);
    gst_element_link_many(concat, convert, volume, resample, sink, nullptr);
    std::unique_ptr<Stream> stream(new Stream(pipeline, concat, volume, file));
    if (!stream->AddPart(stream->heard_)) {
        *error = MCIERR_CANNOT_LOAD_DRIVER;
        return nullptr;
    }
    stream->SetLevel(level);
    if ((*error = stream->Preroll()) != 0) return nullptr;
    // PipeWire's PulseAudio service drops the volume a stream is made with: once more, now that
    // the preroll has made the stream.
    stream->SetLevel(level);
    return stream;
}

// The pipeline holds the only references to its elements.
Stream::Stream(GstElement* pipeline, GstElement* concat, GstElement* volume,
               const std::filesystem::path& file)
    : pipeline_(GST_ELEMENT(gst_object_ref_sink(pipeline))), bus_(gst_element_get_bus(pipeline_)),
      concat_(concat), volume_(volume), heard_{.file = file} {
    gst_bus_set_sync_handler(bus_, KeepWhatMatters, nullptr, nullptr);
    g_signal_connect(pipeline_, "deep-element-added", G_CALLBACK(StreamHooks::ElementAdded), this);
}

bool Stream::ToPulse() {
    std::lock_guard lock(mutex_);
    return sink_ && std::string_view(G_OBJECT_TYPE_NAME(sink_)) == "GstPulseSink";
}

Stream::~Stream() {
    // Stops the streaming threads first: after this no callback sees this object.
    StopStreaming(pipeline_, ToPulse());
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
    gst_object_unref(pipeline_);
    if (sink_) gst_object_unref(sink_);
}

// A file that is no MPEG audio fails here: the parser takes none of it.
int Stream::Preroll() {
    GstStateChangeReturn result = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    if (result == GST_STATE_CHANGE_ASYNC)
        result = gst_element_get_state(pipeline_, nullptr, nullptr, kReadyWait);
    if (result == GST_STATE_CHANGE_ASYNC) return MCIERR_DEVICE_NOT_READY;
    return result == GST_STATE_CHANGE_FAILURE ? MCIERR_INVALID_FILE : 0;
}

// Asked of the heard file's own part: the concat would answer for all of its parts.
std::int64_t Stream::ReportedDuration() {
    GstPad* out = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (heard_.part) out = gst_element_get_static_pad(heard_.part, "src");
    }
    if (!out) return 0;
    gint64 duration = 0;
    const bool known = gst_pad_query_duration(out, GST_FORMAT_TIME, &duration);
    gst_object_unref(out);
    return known ? std::max<gint64>(duration, 0) : 0;
}

// The running time of the sample being heard, while the stream runs.
std::optional<std::int64_t> Stream::RunningTime() {
    GstState state = GST_STATE_NULL;
    gst_element_get_state(pipeline_, &state, nullptr, 0);
    if (state != GST_STATE_PLAYING) return std::nullopt;
    const GstClockTime now = gst_element_get_current_running_time(pipeline_);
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
    played_ = true;
    return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void Stream::Halt() {
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
}

void Stream::Release() {
    StopStreaming(pipeline_, ToPulse());
}

bool Stream::Seek(std::int64_t nanoseconds, bool accurate) {
    const auto flags =
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | (accurate ? GST_SEEK_FLAG_ACCURATE : 0));
    return gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, flags, nanoseconds);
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
    std::lock_guard lock(mutex_);
    level_ = level;
    ApplyLevel();
}

void Stream::ApplyLevel() {
    if (sink_ && sinkHasVolume_)
        gst_stream_volume_set_volume(GST_STREAM_VOLUME(sink_), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                     level_);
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
    GstElement* done = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!successor_) return;
        done = heard_.part;
        heard_ = *successor_;
        successor_.reset();
        // What was cued is now heard; the next owner cues its own successor.
        cue_.reset();
    }
    // Its data went out before the chained file's reached the output.
    if (done) RemovePart(done);
}

} // namespace tunvera::platform::mci
