// Files cued one after another through cPlayer into the real device table and sound server,
// played with the main window's own sequence, and what the server's output actually played.

#include "pactl.h"
#include "platform/mci/mciport.h"
#include "playerctl/cplayer.h"
#include "soundcapture.h"
#include "testsupport.h"
#include "windowlike.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tunvera::test;
using tunvera::platform::mci::DeviceTablePort;
using Clock = WindowLike::Clock;

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class GaplessTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir("gapless");
        for (const auto& [name, hertz] : {std::pair{"a.mp3", 440}, {"b.mp3", 660}, {"c.mp3", 880}})
            MakeMp3(*dir / name, Mp3Shape{.seconds = 3.0, .hertz = hertz});
        setenv("TUNVERA_DRIVES", ("C=" + dir->path().string()).c_str(), 1);
    }
    static void TearDownTestSuite() {
        tunvera::playerctl::cPlayer(DeviceTablePort()).MediaReset();
        delete dir;
    }
    void TearDown() override { tunvera::playerctl::cPlayer(DeviceTablePort()).MediaReset(); }

    static TempDir* dir;
};
TempDir* GaplessTest::dir = nullptr;

TEST_F(GaplessTest, CuedFilesFollowTheLastSampleInOrderAndEachEndIsToldWhenHeard) {
    std::vector<std::int32_t> alone;
    for (const char* name : {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"}) {
        tunvera::playerctl::cPlayer player(DeviceTablePort());
        ASSERT_TRUE(player.OpenMedia(name));
        alone.push_back(player.MediaLength());
    }

    WindowLike window(DeviceTablePort(), {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"});
    MonitorRecording recording(dir->path());
    window.Start();
    std::vector<long> streams;
    std::size_t sampled = 0;
    window.Poll(12000, [&] {
        // The server's stream once within each file: the same one throughout.
        if (window.stops.size() == sampled && sampled < 3 && window.player.MediaPosition() > 1000) {
            if (const auto stream = OwnStream()) streams.push_back(stream->index);
            ++sampled;
        }
        return window.stops.size() >= 3;
    });
    const auto samples = recording.Stop();

    // Past the last file every poll reads its end again.
    ASSERT_GE(window.stops.size(), 3u);
    EXPECT_EQ(window.lengths, alone);
    EXPECT_EQ(window.opened, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[1], streams[0]);
    EXPECT_EQ(streams[2], streams[0]);

    EXPECT_LE(LongestInnerSilenceMs(samples), 20.0);
    const auto tones = Tones(samples);
    ASSERT_EQ(tones.size(), 3u) << Describe(tones);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tones[i].hertz, std::vector<int>({440, 660, 880})[i]) << Describe(tones);
        EXPECT_NEAR(tones[i].lengthMs, 3000, 60) << Describe(tones);
    }

    // Each end is told within a poll or so of its last sample being heard: one file's length
    // from the previous end, not when the decoder had read it seconds before.
    const double first = Ms(window.stops[0] - window.started);
    EXPECT_GE(first, window.lengths[0] - 50.0);
    EXPECT_LE(first, window.lengths[0] + 500.0);
    for (std::size_t i = 1; i < 3; ++i) {
        const double between = Ms(window.stops[i] - window.stops[i - 1]);
        EXPECT_NEAR(between, window.lengths[i] + 50.0, 130.0) << "file " << i;
    }
    EXPECT_EQ(window.player.MediaStatus(), 0);
}

TEST_F(GaplessTest, TwoHalvesOfOneRecordingJoinSampleExactly) {
    // A sweep never repeats itself, so each half lines up with the whole at one offset only.
    const auto whole = *dir / "sweep.wav";
    auto made =
        tunvera::test::Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", whole.string(),
                            "synth", "6", "sine", "300-1200", "vol", "0.3"});
    ASSERT_EQ(made.status, 0) << made.output;
    for (const auto& [half, from] : {std::pair{"first", "0"}, {"second", "3"}}) {
        const auto wav = *dir / (std::string(half) + ".wav");
        made = tunvera::test::Run({"sox", whole.string(), wav.string(), "trim", from, "3"});
        ASSERT_EQ(made.status, 0) << made.output;
        made = tunvera::test::Run({"lame", "--silent", "--noreplaygain", "-V", "2", wav.string(),
                                   (*dir / (std::string(half) + ".mp3")).string()});
        ASSERT_EQ(made.status, 0) << made.output;
    }
    const auto raw = *dir / "sweep.raw";
    made = tunvera::test::Run({"sox", whole.string(), "-t", "raw", "-e", "signed", "-b", "16", "-c",
                               "1", raw.string(), "remix", "1"});
    ASSERT_EQ(made.status, 0) << made.output;
    const Bytes bytes = ReadBytes(raw);
    std::vector<std::int16_t> original;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        original.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));

    WindowLike window(DeviceTablePort(), {"C:\\first.mp3", "C:\\second.mp3"});
    MonitorRecording recording(dir->path());
    window.Start();
    window.Poll(9000, [&] { return window.stops.size() >= 2; });
    const auto samples = recording.Stop();
    ASSERT_GE(window.stops.size(), 2u);

    std::size_t onset = 0;
    while (onset < samples.size() && std::abs(samples[onset]) < kSilenceBelow)
        ++onset;
    // The offset at which a stretch of the original around `at` best matches the recording.
    const auto offsetAround = [&](std::size_t at) {
        constexpr std::size_t kSpan = 4096;
        constexpr long kReach = 3000;
        double best = -2;
        long bestLag = 0;
        for (long lag = -kReach; lag <= kReach; ++lag) {
            double dot = 0, a = 0, b = 0;
            for (std::size_t i = at; i < at + kSpan; ++i) {
                const long j = static_cast<long>(onset + i) + lag;
                if (j < 0 || j >= static_cast<long>(samples.size())) continue;
                dot += double(original[i]) * samples[j];
                a += double(original[i]) * original[i];
                b += double(samples[j]) * samples[j];
            }
            const double correlation = a > 0 && b > 0 ? dot / std::sqrt(a * b) : -1;
            if (correlation > best) {
                best = correlation;
                bestLag = lag;
            }
        }
        EXPECT_GT(best, 0.9) << "no match around sample " << at;
        return bestLag;
    };
    // Just before and just after the join, and well inside each half.
    const std::size_t join = 3 * 44100;
    const long before = offsetAround(join - 6000), after = offsetAround(join + 2000);
    EXPECT_EQ(after, before);
    EXPECT_EQ(offsetAround(44100), before);
    EXPECT_EQ(offsetAround(join + 44100), before);
}

TEST_F(GaplessTest, ANextFileThatCannotBeOpenedLeavesTheCurrentOneWhole) {
    WriteBytes(*dir / "text.mp3", ToBytes("This is no audio at all, only a line of text.\n"));
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"not audio", [] {}},
        {"gone after the cue", [] { std::filesystem::remove(*dir / "gone.mp3"); }},
    };
    std::filesystem::copy_file(*dir / "b.mp3", *dir / "gone.mp3");
    for (const auto& [name, afterCue] : cases) {
        SCOPED_TRACE(name);
        const std::string next = name == "not audio" ? "C:\\text.mp3" : "C:\\gone.mp3";
        WindowLike window(DeviceTablePort(), {"C:\\a.mp3", next});
        MonitorRecording recording(dir->path());
        window.Start();
        afterCue();
        window.Poll(6000, [&] { return window.stops.size() >= 1; });
        window.Poll(1000);
        const auto samples = recording.Stop();

        ASSERT_GE(window.stops.size(), 1u);
        // At its turn it fails to open as ever: length 0, so the window says the media is
        // corrupt.
        EXPECT_EQ(window.opened, (std::vector<bool>{true, false}));
        EXPECT_EQ(window.lengths.back(), 0);
        const auto tones = Tones(samples);
        ASSERT_EQ(tones.size(), 1u) << Describe(tones);
        EXPECT_EQ(tones[0].hertz, 440);
        EXPECT_NEAR(tones[0].lengthMs, 3000, 60);
        tunvera::playerctl::cPlayer(DeviceTablePort()).MediaReset();
    }
}

TEST_F(GaplessTest, NothingChainedSoundsOnAfterAnyOtherCommand) {
    struct Case {
        std::string name;
        // Done half-way through a.mp3, with b.mp3 cued and already chained behind it.
        std::function<void(WindowLike&)> act;
        std::function<void()> atListEnd; // what the host does at the end instead of b.mp3
        double longestB = 0;             // how long b.mp3 may be heard at most
        std::vector<int> order;          // the tones heard, in order
    };
    const std::vector<Case> cases = {
        {"stop", [](WindowLike& w) { w.polling = false, w.player.MediaStop(); }, {}, 0, {440}},
        {"pause", [](WindowLike& w) { w.polling = false, w.player.MediaPause(); }, {}, 0, {440}},
        {"seek", [](WindowLike& w) { w.player.MediaSeek(500); }, nullptr, 3100, {440, 660}},
        {"another file",
         [](WindowLike& w) {
             w.EndList();
             w.player.OpenMedia("C:\\c.mp3");
             w.player.MediaPlay();
         },
         {},
         0,
         {440, 880}},
        {"cue withdrawn", [](WindowLike& w) { w.EndList(); }, {}, 0, {440}},
        {"cue changed", [](WindowLike& w) { w.SetNext("C:\\c.mp3"); }, {}, 0, {440, 880}},
        {"close all and nothing opened",
         {},
         [] { tunvera::playerctl::cPlayer(DeviceTablePort()).MediaReset(); },
         350,
         {440}},
        {"an empty name opened (a tag save)",
         {},
         [] { tunvera::playerctl::cPlayer(DeviceTablePort()).OpenMedia(""); },
         150,
         {440}},
        {"the end of the list (stopped again at every poll)", {}, [] {}, 250, {440}},
    };
    const int descriptors = OpenDescriptors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without an action the list ends at a.mp3 and the host does what the case says.
        std::vector<std::string> files = {"C:\\a.mp3"};
        if (c.act) files.push_back("C:\\b.mp3");
        WindowLike window(DeviceTablePort(), files);
        window.atListEnd = c.atListEnd ? c.atListEnd : [] {};
        MonitorRecording recording(dir->path());
        window.Start();
        if (c.act) {
            window.Poll(3000, [&] { return window.player.MediaPosition() >= 1500; });
            c.act(window);
        } else {
            window.player.MediaCueNext("C:\\b.mp3");
        }
        window.Poll(window.polling ? 8000 : 3500,
                    [&] { return window.stops.size() >= files.size() + 1; });
        window.Poll(600);
        const auto samples = recording.Stop();
        const auto tones = Tones(samples);
        // A moment of b.mp3 that the case allows is no tone of the order.
        std::vector<int> order;
        for (const auto& run : tones)
            if ((order.empty() || order.back() != run.hertz) &&
                (run.hertz != 660 || c.longestB == 0 || c.longestB > 1000))
                order.push_back(run.hertz);
        EXPECT_EQ(order, c.order) << Describe(tones);
        EXPECT_LE(ToneMs(tones, 660), c.longestB) << Describe(tones);
        tunvera::playerctl::cPlayer(DeviceTablePort()).MediaReset();
        EXPECT_EQ(DeviceTablePort().SendString("sysinfo all quantity open").reply, "0");
    }
    // Streams built, chained, parked and dropped: none leaves a descriptor behind.
    EXPECT_LE(OpenDescriptors(), descriptors + 2);
}

} // namespace
