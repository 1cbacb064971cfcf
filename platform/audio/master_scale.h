#pragma once
// The master volume's scale: 0-65535 linearly onto the server's 0-100% (PA_VOLUME_NORM).

#include <algorithm>
#include <cstdint>
#include <pulse/volume.h>

namespace tunvera::platform::audio {

inline pa_volume_t ToPulse(std::uint16_t value) {
    return static_cast<pa_volume_t>((value * std::uint64_t{PA_VOLUME_NORM} + 32767) / 65535);
}

// Above 100% reads as the top of the scale.
inline std::uint16_t FromPulse(pa_volume_t volume) {
    const std::uint64_t v = (volume * std::uint64_t{65535} + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM;
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(v, 65535));
}

} // namespace tunvera::platform::audio
