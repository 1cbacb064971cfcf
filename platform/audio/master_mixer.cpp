/*
 * Reads and sets the default output's volume over a sound server connection kept between calls.
 * Volume and SetVolume first ask Connection for a ready link and give up with nothing or false
 * while there is none, so a caller can simply try again later. Replacing a lost connection is
 * spread over those calls: one begins it, later ones poll it on.
 */
#include "platform/audio/audio.h"
#include "platform/audio/master_scale.h"
#include "platform/audio/pulse_connection.h"

#include <algorithm>
#include <pulse/introspect.h>

namespace tunvera::platform::audio {
namespace {

// The server resolves this name at each request, so a changed default output is followed without
// reopening the mixer.
constexpr const char* kDefaultSink = "@DEFAULT_SINK@";

struct SinkVolume {
    bool found = false;
    pa_cvolume volume{};
};

std::optional<pa_cvolume> DefaultSinkVolume(PulseConnection& pulse) {
    SinkVolume sink;
    auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        if (eol != 0 || !info) return;
        auto* out = static_cast<SinkVolume*>(data);
        out->found = true;
        out->volume = info->volume;
    };
    // found stays false when the request ends without a sink, which keeps the zeroed volume from
    // passing for a real one.
    if (!pulse.Complete(
            pa_context_get_sink_info_by_name(pulse.Context(), kDefaultSink, onSink, &sink)) ||
        !sink.found)
        return std::nullopt;
    return sink.volume;
}

} // namespace

MasterMixer::MasterMixer(std::unique_ptr<PulseConnection> pulse) : pulse_(std::move(pulse)) {}
MasterMixer::~MasterMixer() = default;

std::unique_ptr<MasterMixer> MasterMixer::Open(std::string* whyNot) {
    auto pulse = PulseConnection::Connect(whyNot);
    if (!pulse) return nullptr;
    return std::unique_ptr<MasterMixer>(new MasterMixer(std::move(pulse)));
}

PulseConnection* MasterMixer::Connection() {
    if (pulse_ && pulse_->Ready()) return pulse_.get();
    // A restarted or hung server: the volume handlers run ten times a second on the
    // user-interface thread, so a new connection is made without waiting for it, and failed
    // attempts are spaced out.
    const auto now = std::chrono::steady_clock::now();
    if (!pulse_) {
        if (now < retryAt_) return nullptr;
        pulse_ = PulseConnection::Begin(nullptr);
    }
    // A connection still being made is neither Ready nor Failed: it stays in pulse_ and the next
    // call polls it again.
    const auto state = pulse_ ? pulse_->Poll() : PulseConnection::State::Failed;
    if (state == PulseConnection::State::Ready) {
        backoff_ = std::chrono::milliseconds(0);
        return pulse_.get();
    }
    if (state == PulseConnection::State::Failed) {
        pulse_.reset();
        // Twice zero is still zero, so the lower bound gives the first wait: 500 ms, then 1000,
        // 2000, 4000 and 8000 from there on.
        backoff_ = std::clamp(backoff_ * 2, std::chrono::milliseconds(500),
                              std::chrono::milliseconds(8000));
        retryAt_ = now + backoff_;
    }
    return nullptr;
}

std::optional<std::uint16_t> MasterMixer::Volume() {
    PulseConnection* pulse = Connection();
    if (!pulse) return std::nullopt;
    const auto volume = DefaultSinkVolume(*pulse);
    if (!volume) return std::nullopt;
    return FromPulse(pa_cvolume_max(&*volume));
}

bool MasterMixer::SetVolume(std::uint16_t value) {
    PulseConnection* pulse = Connection();
    if (!pulse) return false;
    // Every channel the same, so that a balance set elsewhere does not survive.
    auto volume = DefaultSinkVolume(*pulse);
    // The current volume is read for its channel count, which the new one must match; 65535 then
    // becomes PA_VOLUME_NORM on each channel.
    if (!volume) return false;
    pa_cvolume_set(&*volume, volume->channels, ToPulse(value));
    auto onDone = [](pa_context*, int success, void* data) { *static_cast<int*>(data) = success; };
    int success = 0;
    // The order of && matters: success is read only after Complete has returned, and stays 0 if
    // the server refuses.
    return pulse->Complete(pa_context_set_sink_volume_by_name(pulse->Context(), kDefaultSink,
                                                              &*volume, onDone, &success)) &&
           success;
}

} // namespace tunvera::platform::audio
