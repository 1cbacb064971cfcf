#include "platform/audio/audio.h"

#include <algorithm>
#include <mutex>

namespace tunvera::platform::audio {
namespace {

struct WaveState {
    std::mutex mutex;
    std::uint32_t value = 0xFFFFFFFFu; // full volume on both channels, as a fresh system has
    std::function<void(std::uint32_t)> listener;
};

WaveState& State() {
    static WaveState state;
    return state;
}

} // namespace

std::uint32_t WaveOutVolume() {
    std::lock_guard lock(State().mutex);
    return State().value;
}

void SetWaveOutVolume(std::uint32_t value) {
    std::function<void(std::uint32_t)> listener;
    {
        std::lock_guard lock(State().mutex);
        State().value = value;
        listener = State().listener;
    }
    // Outside the lock: the listener may read the volume back.
    if (listener) listener(value);
}

double StreamLevel(std::uint32_t value) {
    const std::uint32_t louder = std::max(value & 0xFFFFu, value >> 16);
    return static_cast<double>(louder) / 65535.0;
}

void SetWaveOutVolumeListener(std::function<void(std::uint32_t)> listener) {
    std::lock_guard lock(State().mutex);
    State().listener = std::move(listener);
}

} // namespace tunvera::platform::audio
