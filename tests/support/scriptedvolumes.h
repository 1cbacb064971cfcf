#pragma once
// Volume devices for tests: every write is recorded, and the mixer and the wave volume can be
// scripted to fail as they do when no sound server answers.

#include "platform/audio/volumes.h"

#include <functional>
#include <vector>

namespace tunvera::test {

class ScriptedVolumes : public platform::audio::Volumes {
public:
    bool mixerOpens = true;
    std::optional<std::uint32_t> wave = 0xFFFFFFFFu; // nothing: the read fails
    std::vector<std::uint16_t> masterWrites;
    std::vector<std::uint32_t> waveWrites;
    // What the window gave to hear of new master volumes; a test calls it as the server would.
    std::function<void(std::uint16_t)> masterChanged;

    bool OpenMixer() override { return mixerOpens; }
    std::optional<std::uint32_t> WaveVolume() override { return wave; }
    bool WriteMaster(std::uint16_t value) override {
        masterWrites.push_back(value);
        return true;
    }
    bool WriteWave(std::uint32_t value) override {
        waveWrites.push_back(value);
        return true;
    }
    void WatchMaster(std::function<void(std::uint16_t)> changed) override {
        masterChanged = std::move(changed);
    }
};

} // namespace tunvera::test
