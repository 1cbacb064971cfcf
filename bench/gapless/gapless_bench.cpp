// The silence between files that follow each other in a list: Tunvera's player model as the
// window drives it, its device table driven as the main window drives it (with and without
// cueing the next file), against mpg123 playing the same list. Each is recorded from the
// default output's monitor.

#include "app/model/playermodel.h"
#include "platform/mci/mciport.h"
#include "soundcapture.h"
#include "testsupport.h"
#include "windowlike.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tunvera::test;

struct Heard {
    double silenceMs = -1; // the longest silence between the first and the last sound
    bool inOrder = false;  // the three tones, each once, in the list's order
};

Heard Measure(const std::vector<std::int16_t>& samples) {
    const auto tones = Tones(samples);
    std::vector<int> order;
    for (const auto& run : tones)
        order.push_back(run.hertz);
    return {LongestInnerSilenceMs(samples), order == std::vector<int>{440, 660, 880}};
}

Heard Tunvera(const TempDir& dir, bool cue) {
    WindowLike window(tunvera::platform::mci::DeviceTablePort(),
                      {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"});
    window.cueNext = cue;
    MonitorRecording recording(dir.path());
    window.Start();
    window.Poll(20000, [&] { return window.stops.size() >= 3; });
    window.player.MediaReset();
    return Measure(recording.Stop());
}

// What the model needs of a window: no dialog, no message, every file there.
struct NoWindow : tunvera::app::model::PlayerModel::View {
    QString Choose_Audio_File() override { return {}; }
    QString Choose_Playlist_File() override { return {}; }
    void Suspend_Timers() override {}
    void Resume_Timers() override {}
    void Show_Missing_File(const QString&) override {}
    bool Network_Marker(const QString&) override { return false; }
    void Show_Corrupt_Media() override {}
    void Show_Unreadable_Playlist(const QString&) override {}
    bool File_Exists(const QString&) override { return true; }
    void Show_Window() override {}
    void Skipped(bool) override {}
    void Restore_Window() override {}
    void End_Program() override {}
};

// The list as the manager's PLAY hands it to the player model, its position polled every
// 100 ms as Timer1 does.
Heard Model(const TempDir& dir) {
    tunvera::app::tagsave::LibraryTagStore tags;
    tags.Init();
    tunvera::app::model::PlayerModel model(tunvera::platform::mci::DeviceTablePort(), tags);
    NoWindow window;
    model.Set_View(&window);
    MonitorRecording recording(dir.path());
    model.Play_Queue({"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (model.Current_State() != tunvera::app::model::PlayerModel::State::Ended &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (model.Polling()) model.Poll();
    }
    model.Unload();
    return Measure(recording.Stop());
}

Heard Mpg123(const TempDir& dir) {
    MonitorRecording recording(dir.path());
    Run({"mpg123", "-q", "-o", "pulse", (dir / "a.mp3").string(), (dir / "b.mp3").string(),
         (dir / "c.mp3").string()});
    return Measure(recording.Stop());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    const char* runsText = std::getenv("TUNVERA_BENCH_RUNS");
    const int runs = runsText ? std::max(1, std::atoi(runsText)) : 3;
    TempDir dir("gapless-bench");
    for (const auto& [name, hertz] : {std::pair{"a.mp3", 440}, {"b.mp3", 660}, {"c.mp3", 880}})
        MakeMp3(dir / name, Mp3Shape{.seconds = 4.0, .hertz = hertz});
    setenv("TUNVERA_DRIVES", ("C=" + dir.path().string()).c_str(), 1);

    struct Player {
        const char* name;
        std::vector<double> silences;
        bool inOrder = true;
    };
    std::vector<Player> players = {{"tunvera, the player model", {}},
                                   {"tunvera-mci, next file cued", {}},
                                   {"tunvera-mci, no cue", {}},
                                   {"mpg123", {}}};
    for (int run = 0; run < runs; ++run) {
        const Heard heard[] = {Model(dir), Tunvera(dir, true), Tunvera(dir, false), Mpg123(dir)};
        for (std::size_t i = 0; i < players.size(); ++i) {
            players[i].silences.push_back(heard[i].silenceMs);
            players[i].inOrder = players[i].inOrder && heard[i].inOrder;
        }
    }
    std::printf("Three 4 s tones (440, 660, 880 Hz, LAME 128 kbit/s with Info frame) played as a "
                "list; the longest silence between the first and the last sound, %d runs\n",
                runs);
    for (const auto& player : players) {
        std::printf("  %-30s median %7.1f ms, worst %7.1f ms%s\n", player.name,
                    Median(player.silences),
                    *std::max_element(player.silences.begin(), player.silences.end()),
                    player.inOrder ? "" : "  (tones not heard in order!)");
    }
    return 0;
}
