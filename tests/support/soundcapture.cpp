/*
 * Records what the default output plays by running parec into a raw file, then measures the
 * samples. A MonitorRecording records from its construction until Stop, which hands back the left
 * channel. LongestInnerSilenceMs looks for gaps in those samples and Tones for stretches of steady
 * pitch, which ToneMs and Describe then sum up or print.
 */
#include "soundcapture.h"

#include "pactl.h"
#include "testsupport.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tunvera::test {

MonitorRecording::MonitorRecording(const std::filesystem::path& folder)
    : file_(folder / "monitor.raw") {
    // Muted or turned down, the output could leave real sound under kSilenceBelow.
    Pactl({"set-sink-mute", "@DEFAULT_SINK@", "0"});
    Pactl({"set-sink-volume", "@DEFAULT_SINK@", "100%"});
    // A file left by an earlier recording would seem to grow at once.
    std::filesystem::remove(file_);
    const std::vector<std::string> argv = {"parec",
                                           "--device=@DEFAULT_MONITOR@",
                                           "--raw",
                                           "--format=s16le",
                                           "--rate=44100",
                                           "--channels=2",
                                           "--latency-msec=20",
                                           file_.string()};
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Nothing of the recorder's own on the test's output, which may be a pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int started = posix_spawnp(&pid_, "parec", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start parec");
    // The recording has begun once its file grows.
    if (Eventually([&] {
            // The file may not exist yet. A failed file_size returns the largest value, which is
            // above 0, so the error code has to be checked too.
            std::error_code ec;
            return std::filesystem::file_size(file_, ec) > 0 && !ec;
        }))
        return;
    // No destructor runs for an object whose constructor throws, so the recorder is ended here.
    Stop();
    throw std::runtime_error("parec records nothing");
}

MonitorRecording::~MonitorRecording() {
    if (pid_ != 0) Stop();
}

std::vector<std::int16_t> MonitorRecording::Stop() {
    // A pid_ of 0 means that no recorder is left to end. Waiting for it before the read makes sure
    // that it has written its last bytes.
    if (pid_ != 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    const Bytes bytes = ReadBytes(file_);
    std::filesystem::remove(file_);
    std::vector<std::int16_t> left;
    left.reserve(bytes.size() / 4);
    // Four bytes make one frame, left channel first and low byte first: 01 02 gives 513 for the
    // left, and the next two bytes are skipped. An incomplete frame at the end is dropped.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        left.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return left;
}

namespace {

bool Loud(std::int16_t sample) {
    // Compared as int, because the size of the lowest sample, 32768, does not fit in 16 bits.
    return std::abs(static_cast<int>(sample)) >= kSilenceBelow;
}

double ToMs(std::size_t samples) {
    return 1000.0 * static_cast<double>(samples) / kCaptureRate;
}

} // namespace

// Silence before the first loud sample and after the last does not count. Without a loud sample
// the result is -1, which differs from 0 for sound with no gap.
double LongestInnerSilenceMs(const std::vector<std::int16_t>& samples) {
    std::size_t first = 0;
    while (first < samples.size() && !Loud(samples[first]))
        ++first;
    if (first == samples.size()) return -1;
    std::size_t last = samples.size() - 1;
    while (!Loud(samples[last]))
        --last;
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = first; i <= last; ++i) {
        // A loud sample resets the count; 441 quiet ones in a row at 44100 a second make 10 ms.
        run = Loud(samples[i]) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return ToMs(longest);
}

// Gives each 20 ms window a pitch from its zero crossings, or 0 for none, and joins neighbouring
// windows of equal pitch into runs. Samples at the end that do not fill a window are left out.
std::vector<ToneRun> Tones(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t kWindow = kCaptureRate / 50; // 20 ms
    std::vector<ToneRun> runs;
    ToneRun current;
    const auto close = [&] {
        // Fewer than three windows are too short for a tone, as where a window straddles a change
        // and shows a mixed pitch.
        if (current.hertz != 0 && current.lengthMs >= 60) runs.push_back(current);
        current = ToneRun{};
    };
    for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        bool loud = true;
        double firstCrossing = -1, lastCrossing = -1;
        int crossings = 0;
        for (std::size_t i = at; i < at + kWindow; ++i) {
            // A wave is quiet near its zero crossings, so a quiet sample passes if a neighbour is
            // loud. One sample without either makes the whole window toneless.
            loud = loud && (Loud(samples[i]) || (i > at && Loud(samples[i - 1])) ||
                            (i + 1 < samples.size() && Loud(samples[i + 1])));
            if (i == at || (samples[i - 1] < 0) == (samples[i] < 0)) continue;
            // Where the line between the two samples crosses zero.
            const double a = samples[i - 1], b = samples[i];
            // From -300 at sample 9 to 100 at sample 10 the crossing lies at 9 + 300/400 = 9.75.
            // Whole samples would make the pitch coarser.
            const double crossing = static_cast<double>(i - 1) + a / (a - b);
            if (crossings++ == 0) firstCrossing = crossing;
            lastCrossing = crossing;
        }
        // Half a cycle from one crossing to the next.
        const double cycles = (crossings - 1) / 2.0;
        const double seconds = (lastCrossing - firstCrossing) / kCaptureRate;
        // Rounded to the nearest 20 Hz, so that small errors do not split a run: 447 becomes 440
        // and 451 becomes 460. Below four crossings the division is not reached, which also keeps
        // out a span of zero.
        const int hertz =
            loud && crossings >= 4 ? static_cast<int>(cycles / seconds / 20 + 0.5) * 20 : 0;
        if (hertz != current.hertz) {
            close();
            current.hertz = hertz;
            current.startMs = ToMs(at);
        }
        current.lengthMs += ToMs(kWindow);
    }
    close();
    // Merge what the left-out windows split.
    std::vector<ToneRun> merged;
    for (const auto& run : runs) {
        // Runs of 200 ms from 0 and 100 ms from 240 at one pitch are 40 ms apart and become one of
        // 340 ms, gap included.
        if (!merged.empty() && merged.back().hertz == run.hertz &&
            run.startMs - merged.back().startMs - merged.back().lengthMs < 60)
            merged.back().lengthMs = run.startMs + run.lengthMs - merged.back().startMs;
        else
            merged.push_back(run);
    }
    return merged;
}

// Matches the pitch exactly, so hertz must be a multiple of 20 as Tones gives it; 445 would always
// total 0.
double ToneMs(const std::vector<ToneRun>& tones, int hertz) {
    double total = 0;
    for (const auto& run : tones)
        if (run.hertz == hertz) total += run.lengthMs;
    return total;
}

std::string Describe(const std::vector<ToneRun>& tones) {
    std::string text;
    for (const auto& run : tones)
        text += std::to_string(run.hertz) + " Hz from " + std::to_string(int(run.startMs)) +
                " ms for " + std::to_string(int(run.lengthMs)) + " ms; ";
    return text;
}

} // namespace tunvera::test
