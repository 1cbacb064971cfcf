// Audio outputs and the two volumes, read back from the sound server with pactl.

#include "pactl.h"
#include "platform/audio/audio.h"
#include "platform/audio/volumes.h"
#include "platform/mci/mci.h"
#include "soundcapture.h"
#include "testsupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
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

// A go-between on a Unix socket that passes clients through to the real server; after SIGUSR1
// it drops them and from then on accepts new ones without ever speaking, counting them in a
// file; after SIGUSR2 it passes new clients through again.
constexpr const char* kSilentServer = R"(
import os, select, signal, socket, sys
listen, upstream, counter = sys.argv[1:4]
state = {"silent": False, "drop": False}
def quiet(*_): state.update(silent=True, drop=True)
def speak(*_): state.update(silent=False)
signal.signal(signal.SIGUSR1, quiet)
signal.signal(signal.SIGUSR2, speak)
def count(n):
    with open(counter + ".new", "w") as f: f.write(str(n))
    os.rename(counter + ".new", counter)
server = socket.socket(socket.AF_UNIX)
server.bind(listen + ".new"); server.listen(16); os.rename(listen + ".new", listen)
peer, held, quiet_accepts = {}, [], 0
while True:
    if state["drop"]:
        state["drop"] = False
        for s in list(peer): s.close()
        peer.clear()
        count(quiet_accepts)
    ready, _, _ = select.select([server] + list(peer), [], [], 0.05)
    for s in ready:
        if s is server:
            c, _ = server.accept()
            if state["silent"]:
                held.append(c); quiet_accepts += 1; count(quiet_accepts)
            else:
                u = socket.socket(socket.AF_UNIX); u.connect(upstream)
                peer[c], peer[u] = u, c
        elif s in peer:
            other = peer[s]
            data = s.recv(65536)
            if data:
                other.sendall(data)
            else:
                s.close(); other.close(); del peer[s], peer[other]
)";

class SilentServer {
public:
    explicit SilentServer(const tunvera::test::TempDir& dir)
        : listen_(dir / "proxy"), counter_(dir / "accepts") {
        std::string upstream;
        const std::string info = Pactl({"info"});
        const std::string key = "Server String: ";
        const auto at = info.find(key);
        if (at != std::string::npos)
            upstream = info.substr(at + key.size(), info.find('\n', at) - at - key.size());
        if (upstream.rfind("unix:", 0) == 0) upstream.erase(0, 5);
        std::vector<std::string> args = {"/usr/bin/python3", "-c",     kSilentServer,
                                         listen_.string(),   upstream, counter_.string()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ);
        Until([&] { return std::filesystem::exists(listen_); });
    }
    ~SilentServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::string address() const { return "unix:" + listen_.string(); }
    void FallSilent() {
        kill(pid_, SIGUSR1);
        Until([&] { return std::filesystem::exists(counter_); });
    }
    void Speak() { kill(pid_, SIGUSR2); }
    int QuietAccepts() const {
        std::ifstream in(counter_);
        int n = -1;
        in >> n;
        return n;
    }
    // Waits until the condition holds, at most a minute.
    static bool Until(const std::function<bool()>& done) {
        return Eventually(done, std::chrono::minutes(1));
    }

private:
    std::filesystem::path listen_, counter_;
    pid_t pid_ = 0;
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

// With no sound server answering, the output is ALSA's, which has no stream volume of its own:
// the wave-out volume must still scale what is rendered. Here ALSA's default device hands the
// sound to the test's server through ALSA's own pulse plugin (so it is paced and can be
// recorded), while the program itself finds no server.
TEST(WaveOutVolume, ScalesWhatIsRenderedWhereTheOutputHasNoStreamVolume) {
    tunvera::test::TempDir dir("audio");
    tunvera::test::MakeMp3(dir / "a.mp3", 1.0);
    setenv("TUNVERA_DRIVES", ("C=" + dir.path().string()).c_str(), 1);
    const std::string info = Pactl({"info"});
    const std::string key = "Server String: ";
    const auto at = info.find(key);
    ASSERT_NE(at, std::string::npos) << info;
    std::string server = info.substr(at + key.size(), info.find('\n', at) - at - key.size());
    if (server.rfind("unix:", 0) != 0) server = "unix:" + server;
    std::ofstream(dir / "asound.conf")
        << "pcm.!default { type pulse server \"" << server
        << "\" }\nctl.!default { type pulse server \"" << server << "\" }\n";
    tunvera::test::ScopedVariable alsa("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" +
                                                               (dir / "asound.conf").string());
    const auto loudest = [&](std::uint32_t volume) {
        MonitorRecording recording(dir.path());
        {
            NoSoundServer none(dir / "no-server");
            audio::SetWaveOutVolume(volume);
            EXPECT_EQ(mciSendString("open C:\\a.mp3 alias med").code, 0);
            EXPECT_EQ(mciSendString("play med").code, 0);
            SilentServer::Until([] { return mciSendString("status med mode").reply == "stopped"; });
            mciSendString("close all");
        }
        // The loudest sample but for the top thousandth: a dropout under load, resampled by
        // the server, overshoots for a few samples and would stand for the whole.
        std::vector<int> levels;
        for (const std::int16_t sample : recording.Stop())
            levels.push_back(std::abs(static_cast<int>(sample)));
        if (levels.empty()) return 0;
        const auto at = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 1000);
        std::nth_element(levels.begin(), at, levels.end(), std::greater<>());
        return *at;
    };
    const int full = loudest(0xFFFFFFFFu);
    ASSERT_GT(full, 5000);
    // The level is the server's cubic scale, as the desktop's mixer would apply it.
    const std::vector<std::pair<std::uint32_t, double>> cases = {
        {0x7FFF7FFFu, 0.125}, {0x00004000u, 0.015625}, {0x80001000u, 0.125}, {0, 0}};
    for (const auto& [volume, factor] : cases) {
        SCOPED_TRACE(volume);
        EXPECT_NEAR(loudest(volume), full * factor, full * 0.01 + 2);
    }
    audio::SetWaveOutVolume(0xFFFFFFFFu);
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

// The volume handlers call the mixer ten times a second on the user-interface thread: a server
// that stops answering must not make each call wait for it to answer a new connection.
TEST(MasterVolume, StopsAskingAServerThatNeverAnswersAndFindsItWhenItAnswersAgain) {
    tunvera::test::TempDir dir("audio");
    // The go-between passes bytes, not descriptors: no shared memory with the server.
    std::ofstream(dir / "client.conf") << "enable-shm = no\nenable-memfd = no\n";
    tunvera::test::ScopedVariable config("PULSE_CLIENTCONFIG", (dir / "client.conf").string());
    SilentServer server(dir);
    tunvera::test::ScopedVariable redirect("PULSE_SERVER", server.address());
    auto mixer = audio::MasterMixer::Open();
    ASSERT_TRUE(mixer);
    const auto before = mixer->Volume();
    ASSERT_TRUE(before);

    server.FallSilent();
    // Ticks of the volume timer, each asking for a value the server has not got.
    for (int tick = 0; tick < 8; ++tick) {
        EXPECT_FALSE(mixer->SetVolume(static_cast<std::uint16_t>(6554 + tick)));
        // As far apart as the window's ticks: the mixer spaces its attempts out in time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LE(server.QuietAccepts(), 1);

    server.Speak();
    EXPECT_TRUE(SilentServer::Until([&] { return mixer->SetVolume(49151); }));
    EXPECT_EQ(SinkVolumes(), (std::vector<long>{49152, 49152}));
    mixer->SetVolume(*before);
}

// What a watch has heard, and on which threads.
class Heard {
public:
    audio::MasterVolumeWatch::Listener Listener() {
        return [this](std::uint16_t volume) {
            std::lock_guard lock(mutex_);
            volumes_.push_back(volume);
            threads_.push_back(std::this_thread::get_id());
        };
    }
    std::vector<std::uint16_t> Volumes() {
        std::lock_guard lock(mutex_);
        return volumes_;
    }
    bool OnlyOff(std::thread::id thread) {
        std::lock_guard lock(mutex_);
        return std::find(threads_.begin(), threads_.end(), thread) == threads_.end();
    }
    // Waits until the last volume heard is `volume`, at most two seconds.
    bool Until(std::uint16_t volume) {
        return Eventually(
            [&] {
                const auto v = Volumes();
                return !v.empty() && v.back() == volume;
            },
            std::chrono::seconds(2));
    }

private:
    std::mutex mutex_;
    std::vector<std::uint16_t> volumes_;
    std::vector<std::thread::id> threads_;
};

// The server's volumes as the watch reads them: 65536 is 100%.
std::uint16_t Master(long serverVolume) {
    return static_cast<std::uint16_t>((serverVolume * 65535 + 32768) / 65536);
}

TEST(MasterVolumeWatch, HearsOtherMixersAndAnotherDefaultOutputOnItsOwnThread) {
    auto mixer = audio::MasterMixer::Open();
    ASSERT_TRUE(mixer);
    const auto before = mixer->Volume();
    Pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"});
    Heard heard;
    {
        audio::MasterVolumeWatch watch(heard.Listener());
        // The volume at the start is not told: changes are, once the watch has its events
        // (until then a change only becomes the start's volume).
        for (int i = 0; i < 40 && heard.Volumes().empty(); ++i) {
            Pactl({"set-sink-volume", "@DEFAULT_SINK@", i % 2 ? "40%" : "20%"});
            // Nothing tells when the watch has its events: another change after a pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Pactl({"set-sink-volume", "@DEFAULT_SINK@", "20%"});
        EXPECT_TRUE(heard.Until(Master(13107)));

        {
            OtherDefaultSink other("70%");
            EXPECT_TRUE(heard.Until(Master(45875)));
        }
        EXPECT_TRUE(heard.Until(Master(13107)));
        EXPECT_TRUE(heard.OnlyOff(std::this_thread::get_id()));
    }
    // Gone, it tells nothing more.
    const auto told = heard.Volumes();
    Pactl({"set-sink-volume", "@DEFAULT_SINK@", "60%"});
    // Nothing marks that nothing more will come: time for the news to arrive, were it told.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(heard.Volumes(), told);
    if (before) mixer->SetVolume(*before);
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
