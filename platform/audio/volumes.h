#pragma once
// The two volume devices as the windows use them: the master volume of the default output and
// the process's wave-out volume. The program uses the host's; tests script failures.

#include "platform/audio/audio.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tunvera::platform::audio {

class Volumes {
public:
    virtual ~Volumes() = default;
    // False when no mixer can be opened; the master volume then stays out of reach.
    virtual bool OpenMixer() = 0;
    // Low word the left channel, high word the right; nothing when it cannot be read.
    virtual std::optional<std::uint32_t> WaveVolume() = 0;
    // Only after OpenMixer succeeded. False when the device did not take the value.
    virtual bool WriteMaster(std::uint16_t value) = 0;
    virtual bool WriteWave(std::uint32_t value) = 0;
    // Only after OpenMixer succeeded: `changed` hears of each new master volume, on a thread of
    // the devices' own (MasterVolumeWatch). An empty one stops the watch.
    virtual void WatchMaster(std::function<void(std::uint16_t)> changed) = 0;
};

// The sound server's default output and this process's stream volume.
class HostVolumes : public Volumes {
public:
    HostVolumes();
    ~HostVolumes() override;
    bool OpenMixer() override;
    // The per-application volume lives on the sound server: unreadable when none answers.
    std::optional<std::uint32_t> WaveVolume() override;
    bool WriteMaster(std::uint16_t value) override;
    bool WriteWave(std::uint32_t value) override;
    void WatchMaster(std::function<void(std::uint16_t)> changed) override;

private:
    std::unique_ptr<MasterMixer> mixer_;
    std::unique_ptr<MasterVolumeWatch> watch_;
};

} // namespace tunvera::platform::audio
