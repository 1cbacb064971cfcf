/*
 * Counts the audio outputs by asking the sound server for its sinks, falling back on the kernel's
 * PCM list when the connection or the request fails.
 */
#include "platform/audio/audio.h"
#include "platform/audio/pulse_connection.h"

#include <fstream>
#include <pulse/introspect.h>
#include <string>

namespace tunvera::platform::audio {
namespace {

// /proc/asound/pcm lists one line per PCM device, e.g. "00-00: ALC892 : ... : playback 1".
int AlsaPlaybackDevices() {
    // If the file cannot be opened, the first getline fails and the count is 0.
    std::ifstream pcm("/proc/asound/pcm");
    int count = 0;
    for (std::string line; std::getline(pcm, line);)
        if (line.find("playback") != std::string::npos) ++count;
    return count;
}

} // namespace

int OutputCount() {
    auto pulse = PulseConnection::Connect(nullptr);
    if (!pulse) return AlsaPlaybackDevices();
    int sinks = 0;
    auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        if (eol == 0 && info) ++*static_cast<int*>(data);
    };
    if (!pulse->Complete(pa_context_get_sink_info_list(pulse->Context(), onSink, &sinks)))
        return AlsaPlaybackDevices();
    // A server that answers with no sinks gives 0, without the fallback.
    return sinks;
}

} // namespace tunvera::platform::audio
