#include "platform/mci/device.h"

#include "platform/mci/mci.h"
#include "platform/mci/mpegframes.h"

#include <algorithm>
#include <fstream>
#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <optional>

namespace tunvera::platform::mci {
namespace {

constexpr GstClockTime kReadyWait = 5 * GST_SECOND;
constexpr guint kAudioOnly = 0x2; // playbin's "audio" flag alone: no video, text or soft volume

bool GStreamerReady() {
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
}

} // namespace

std::jthread Load_In_Background() {
    return std::jthread([] {
        if (!GStreamerReady()) return;
        // What playbin loads for an MP3 on the default output, tag or none.
        for (const char* name : {"playback", "coreelements", "typefindfunctions", "id3demux",
                                 "audioparsers", "mpg123", "audioconvert", "audioresample",
                                 "volume", "autodetect", "pulseaudio"})
            if (GstPlugin* plugin = gst_plugin_load_by_name(name)) gst_object_unref(plugin);
    });
}

namespace {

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

// A file player needs no low latency: a deep buffer filled in large steps wakes the
// audio threads twice a second instead of a hundred times. Pause, seek and volume still
// act at once, since the server corks, flushes and scales the stream itself.
void UseDeepBuffer(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (GST_IS_AUDIO_BASE_SINK(element))
        g_object_set(element, "buffer-time", gint64{2000000}, "latency-time", gint64{500000},
                     nullptr);
}

int CheckFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return MCIERR_FILE_NOT_FOUND;
    if (!std::filesystem::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary))
        return MCIERR_INVALID_FILE;
    return 0;
}

// GStreamer's duration is exact when the encoder's info frame gave it; for MPEG audio without
// one it is an estimate, or not known yet after preroll, so the frames are counted instead.
// Counting reads the whole file, which only such files need.
std::optional<gint64> Duration(GstElement* playbin, const std::filesystem::path& file) {
    gint64 duration = 0;
    const bool reported =
        gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration) && duration > 0;
    const auto head = ScanMpegAudio(file, false);
    if (head && !(head->infoFrame && reported)) {
        const auto whole = ScanMpegAudio(file, true);
        if (whole && whole->nanoseconds > 0) return whole->nanoseconds;
    }
    if (reported) return duration;
    return std::nullopt;
}

std::int32_t ToMilliseconds(gint64 time) {
    return static_cast<std::int32_t>(std::clamp<gint64>(time / GST_MSECOND, 0, INT32_MAX));
}

} // namespace

std::unique_ptr<Device> Device::Open(const std::filesystem::path& file, double level, int* error) {
    if (!GStreamerReady()) {
        *error = MCIERR_CANNOT_LOAD_DRIVER;
        return nullptr;
    }
    if ((*error = CheckFile(file)) != 0) return nullptr;
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    GstElement* playbin = uri ? gst_element_factory_make("playbin", nullptr) : nullptr;
    if (!playbin) {
        g_free(uri);
        *error = MCIERR_CANNOT_LOAD_DRIVER;
        return nullptr;
    }
    std::unique_ptr<Device> device(new Device(playbin, uri));
    g_free(uri);
    device->SetLevel(level);
    if (!device->Preroll(file, error)) return nullptr;
    // PipeWire's PulseAudio service drops the volume a stream is made with: once more, now that
    // the preroll has made the stream.
    device->SetLevel(level);
    return device;
}

Device::Device(GstElement* playbin, const char* uri)
    : playbin_(GST_ELEMENT(gst_object_ref_sink(playbin))), bus_(gst_element_get_bus(playbin_)) {
    g_object_set(playbin_, "uri", uri, "flags", kAudioOnly, nullptr);
    gst_bus_set_sync_handler(bus_, KeepWhatMatters, nullptr, nullptr);
    g_signal_connect(playbin_, "deep-element-added", G_CALLBACK(UseDeepBuffer), nullptr);
}

Device::~Device() {
    gst_element_set_state(playbin_, GST_STATE_NULL);
    gst_object_unref(bus_);
    gst_object_unref(playbin_);
}

bool Device::Preroll(const std::filesystem::path& file, int* error) {
    GstStateChangeReturn result = gst_element_set_state(playbin_, GST_STATE_PAUSED);
    if (result == GST_STATE_CHANGE_ASYNC)
        result = gst_element_get_state(playbin_, nullptr, nullptr, kReadyWait);
    if (result == GST_STATE_CHANGE_ASYNC) {
        *error = MCIERR_DEVICE_NOT_READY;
        return false;
    }
    gint audioStreams = 0;
    if (result != GST_STATE_CHANGE_FAILURE)
        g_object_get(playbin_, "n-audio", &audioStreams, nullptr);
    const auto duration = audioStreams < 1 ? std::nullopt : Duration(playbin_, file);
    if (!duration) {
        *error = MCIERR_INVALID_FILE;
        return false;
    }
    length_ = ToMilliseconds(*duration);
    return true;
}

void Device::Update() {
    while (GstMessage* message = gst_bus_pop(bus_)) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        gst_message_unref(message);
        if (type == GST_MESSAGE_CLOCK_LOST) {
            // The audio output took its clock away; going through PAUSED picks a new one.
            if (mode_ == Mode::Playing && !broken_) {
                gst_element_set_state(playbin_, GST_STATE_PAUSED);
                gst_element_set_state(playbin_, GST_STATE_PLAYING);
            }
        } else if (type == GST_MESSAGE_ERROR) {
            // The file vanished or broke while playing: release it and stand at the end, so
            // that a host polling for the end moves on.
            broken_ = true;
            gst_element_set_state(playbin_, GST_STATE_NULL);
            ReachEnd();
        } else if (!broken_) {
            EndOfMedia();
        }
    }
}

void Device::EndOfMedia() {
    // Repeating: the first command after the end starts the media over.
    if (repeat_ && gst_element_seek_simple(playbin_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0)) {
        position_ = 0;
        return;
    }
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    ReachEnd();
}

void Device::ReachEnd() {
    atEnd_ = true;
    repeat_ = false;
    HoldAt(length_, Mode::Stopped);
}

void Device::HoldAt(std::int32_t position, Mode mode) {
    position_ = position;
    mode_ = mode;
}

std::int32_t Device::Position() {
    gint64 time = 0;
    if (mode_ == Mode::Playing && gst_element_query_position(playbin_, GST_FORMAT_TIME, &time))
        position_ = std::min(ToMilliseconds(time), length_);
    return position_;
}

int Device::Play(bool repeat) {
    if (atEnd_) {
        // Playing from the end plays nothing; repeating starts over.
        if (!repeat || broken_) {
            mode_ = Mode::Stopped;
            return 0;
        }
        if (const int error = Seek(0); error != 0) return error;
    }
    if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return MCIERR_HARDWARE;
    repeat_ = repeat;
    mode_ = Mode::Playing;
    return 0;
}

int Device::Pause() {
    if (mode_ == Mode::Playing) {
        Position();
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
    }
    mode_ = Mode::Paused;
    return 0;
}

int Device::Resume() {
    return mode_ == Mode::Paused ? Play(repeat_) : 0;
}

int Device::Stop() {
    if (mode_ == Mode::Playing) {
        Position();
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
    }
    repeat_ = false;
    mode_ = Mode::Stopped;
    return 0;
}

int Device::Seek(std::int32_t milliseconds) {
    if (broken_) return MCIERR_HARDWARE;
    if (milliseconds > length_) return MCIERR_OUTOFRANGE;
    // A seek stops the device where it lands.
    if (mode_ == Mode::Playing) gst_element_set_state(playbin_, GST_STATE_PAUSED);
    Update();
    if (broken_) return MCIERR_HARDWARE;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek_simple(playbin_, GST_FORMAT_TIME, flags,
                                 static_cast<gint64>(milliseconds) * GST_MSECOND))
        return MCIERR_HARDWARE;
    atEnd_ = milliseconds == length_;
    repeat_ = false;
    HoldAt(milliseconds, Mode::Stopped);
    return 0;
}

void Device::SetLevel(double level) {
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin_), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                 level);
}

} // namespace tunvera::platform::mci
