// Audio outputs and the two volumes, read back from the sound server with pactl.

#include "pactl.h"
#include "platform/audio/audio.h"
#include "platform/audio/volumes.h"
#include "platform/mci/mci.h"
#include "testsupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tunvera::platform;
using tunvera::platform::mci::mciSendString;
using namespace tunvera::test;

// Points libpulse at a socket where no server listens, for the life of the object.
class NoSoundServer {
public:
    explicit NoSoundServer(const std::filesystem::path& nowhere) {
        if (const char* server = std::getenv("PULSE_SERVER")) saved_ = server;
        setenv("PULSE_SERVER", ("unix:" + nowhere.string()).c_str(), 1);
    }
    ~NoSoundServer() {
        if (saved_)
            setenv("PULSE_SERVER", saved_->c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> saved_;
};

TEST(AudioOutputs, CountsTheServersSinksOrElseTheSoundCards) {
    const std::string sinks = Pactl({"list", "short", "sinks"});
    EXPECT_EQ(audio::OutputCount(), std::count(sinks.begin(), sinks.end(), '\n'));

    std::ifstream pcm("/proc/asound/pcm");
    bool card = false;
    for (std::string line; std::getline(pcm, line);)
        card = card || line.find("playback") != std::string::npos;
    tunvera::test::TempDir dir("audio");
    NoSoundServer none(dir / "no-server");
    EXPECT_EQ(audio::OutputCount() > 0, card);
}

TEST(WaveOutVolume, ReachesThePlayersStreamOnBothChannelsAndOutlivesCloseAll) {
    tunvera::test::TempDir dir("audio");
    tunvera::test::MakeMp3(dir / "a.mp3", 1.0);
    setenv("TUNVERA_DRIVES", ("C=" + dir.path().string()).c_str(), 1);
    ASSERT_EQ(mciSendString("open C:\\a.mp3 alias med").code, 0);

    struct Case {
        std::uint32_t value;
        long expected; // the louder channel's word on the server's scale, 65536 = 100%
    };
    const std::vector<Case> cases = {
        {0x00000000u, 0},     {0x199A199Au, 6554},  {0x7FFF7FFFu, 32767},
        {0xFFFFFFFFu, 65536}, {0x80001000u, 32768}, {0x00004000u, 16384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        audio::SetWaveOutVolume(c.value);
        EXPECT_EQ(audio::WaveOutVolume(), c.value);
        const auto volumes = ReadBackUntil(OwnStreamVolumes, [&](const auto& v) {
            return v.size() == 2 && std::abs(v[0] - c.expected) <= 1;
        });
        ASSERT_EQ(volumes.size(), 2u);
        // The conversions on the way (cubic level, linear factor) may round by one step.
        EXPECT_NEAR(volumes[0], c.expected, 1);
        EXPECT_EQ(volumes[1], volumes[0]);
    }

    audio::SetWaveOutVolume(0x7FFF7FFFu);
    ASSERT_EQ(mciSendString("close all").code, 0);
    ASSERT_EQ(mciSendString("open C:\\a.mp3 alias med").code, 0);
    EXPECT_EQ(audio::WaveOutVolume(), 0x7FFF7FFFu);
    const auto reopened = ReadBackUntil(OwnStreamVolumes, [](const auto& v) { return !v.empty(); });
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_NEAR(reopened[0], 32767, 1);
    mciSendString("close all");
}

TEST(MasterVolume, SetsEveryChannelOfTheDefaultOutputLinearly) {
    auto mixer = audio::MasterMixer::Open();
    ASSERT_TRUE(mixer);
    const auto before = mixer->Volume();
    ASSERT_TRUE(before);

    // A balance set elsewhere does not survive a write.
    Pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%", "70%"});
    const std::vector<std::pair<std::uint16_t, long>> cases = {
        {32767, 32767}, {0, 0}, {1, 1}, {6554, 6554}, {49151, 49152}, {65535, 65536},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(mixer->SetVolume(value));
        const auto volumes = ReadBackUntil(
            SinkVolumes, [&](const auto& v) { return !v.empty() && v.front() == expected; });
        ASSERT_FALSE(volumes.empty());
        for (long v : volumes)
            EXPECT_EQ(v, expected);
        EXPECT_EQ(mixer->Volume(), value);
    }
    mixer->SetVolume(*before);
}

TEST(MasterVolume, FailsClearlyWhenNoServerAnswers) {
    tunvera::test::TempDir dir("audio");
    NoSoundServer none(dir / "no-server");
    std::string why;
    EXPECT_EQ(audio::MasterMixer::Open(&why), nullptr);
    EXPECT_NE(why.find("no sound server"), std::string::npos) << why;
}

TEST(HostVolumes, ReadAndOpenNothingWhenNoServerAnswers) {
    {
        audio::HostVolumes volumes;
        EXPECT_TRUE(volumes.WaveVolume());
        EXPECT_TRUE(volumes.OpenMixer());
    }
    tunvera::test::TempDir dir("audio");
    NoSoundServer none(dir / "no-server");
    audio::HostVolumes volumes;
    EXPECT_FALSE(volumes.WaveVolume());
    EXPECT_FALSE(volumes.OpenMixer());
    EXPECT_FALSE(volumes.WriteMaster(32767));
}

} // namespace
