#pragma once
// Audio outputs and the two volumes the program sets: the process's own playback volume
// (the wave-out volume) and the master volume of the default output.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tunvera::platform::audio {

// The number of audio outputs: the sound server's sinks, or the sound cards' playback
// devices when no server answers; 0 when there is neither.
int OutputCount();

// The wave-out volume: low word the left channel, high word the right, each 0-65535.
// One value for the whole process, applied to every stream the process plays.
std::uint32_t WaveOutVolume();
void SetWaveOutVolume(std::uint32_t value);
// The stream level for a wave-out value, 0-1 on the server's (cubic) percentage scale.
// Streams carry one level, so the louder channel sets it.
double StreamLevel(std::uint32_t value);
// Called after every write with the new value; the MCI device table applies it to its streams.
void SetWaveOutVolumeListener(std::function<void(std::uint32_t)> listener);

class PulseConnection;

// The master volume of the default output; 0-65535 maps linearly onto the server's 0-100%.
class MasterMixer {
public:
    // nullptr and the reason when no sound server answers.
    static std::unique_ptr<MasterMixer> Open(std::string* whyNot = nullptr);
    ~MasterMixer();
    MasterMixer(const MasterMixer&) = delete;
    MasterMixer& operator=(const MasterMixer&) = delete;

    // The louder channel's volume; nothing when the server does not answer.
    std::optional<std::uint16_t> Volume();
    // Sets every channel of the default output; false when the server does not answer.
    bool SetVolume(std::uint16_t value);

private:
    explicit MasterMixer(std::unique_ptr<PulseConnection> pulse);
    // The connection when it is ready; nullptr while a new one is being made, which never
    // waits for the server.
    PulseConnection* Connection();

    std::unique_ptr<PulseConnection> pulse_;
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::milliseconds backoff_{0};
};

// Tells of each new volume of the default output, from the sound server's change events:
// another mixer's change, or another output become the default. The volume the output has when
// the watch begins is not told. The listener runs on the watch's own thread, never on the
// caller's, so that no window waits for the server; a lost server is looked for again, and a
// different volume found then is told.
class MasterVolumeWatch {
public:
    using Listener = std::function<void(std::uint16_t)>;
    explicit MasterVolumeWatch(Listener listener);
    // Once it returns, the listener is no longer called.
    ~MasterVolumeWatch();
    MasterVolumeWatch(const MasterVolumeWatch&) = delete;
    MasterVolumeWatch& operator=(const MasterVolumeWatch&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tunvera::platform::audio
