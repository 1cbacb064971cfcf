/*
 * Joins the default output's master volume and the process's wave-out volume in one object.
 * OpenMixer has to succeed first: without a mixer WriteMaster returns false and WatchMaster starts
 * no watch.
 */
#include "platform/audio/pulse_connection.h"
#include "platform/audio/volumes.h"

namespace tunvera::platform::audio {

HostVolumes::HostVolumes() = default;
HostVolumes::~HostVolumes() = default;

bool HostVolumes::OpenMixer() {
    mixer_ = MasterMixer::Open();
    return mixer_ != nullptr;
}

std::optional<std::uint32_t> HostVolumes::WaveVolume() {
    // Connects only to learn whether a server answers; the connection is dropped at once.
    if (!PulseConnection::Connect(nullptr)) return std::nullopt;
    return WaveOutVolume();
}

bool HostVolumes::WriteMaster(std::uint16_t value) {
    return mixer_ && mixer_->SetVolume(value);
}

bool HostVolumes::WriteWave(std::uint32_t value) {
    SetWaveOutVolume(value);
    return true;
}

void HostVolumes::WatchMaster(std::function<void(std::uint16_t)> changed) {
    // The old watch ends before a new one starts, so two listeners never overlap.
    watch_.reset();
    if (mixer_ && changed) watch_ = std::make_unique<MasterVolumeWatch>(std::move(changed));
}

} // namespace tunvera::platform::audio
