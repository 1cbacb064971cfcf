#pragma once
// What the sound server's default output plays, recorded from its monitor with parec, and what
// can be told from such a recording: where the sound is, the silences in it, and its tones.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tunvera::test {

constexpr int kCaptureRate = 44100;

// Records from construction until Stop (or destruction): 44.1 kHz, 16-bit, left channel. The
// monitor records after the output's own volume, which earlier tests may have left anywhere, so
// the output is unmuted at 100% first.
class MonitorRecording {
public:
    explicit MonitorRecording(const std::filesystem::path& folder);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;
    std::vector<std::int16_t> Stop();

private:
    std::filesystem::path file_;
    pid_t pid_ = 0;
};

// A sample below this magnitude is silence (the test tones peak near 9800).
constexpr int kSilenceBelow = 300;

// The longest run of silence between the first and the last sound, in milliseconds; -1 when
// there is no sound.
double LongestInnerSilenceMs(const std::vector<std::int16_t>& samples);

// A stretch of one steady tone.
struct ToneRun {
    int hertz = 0;      // to the nearest 20 Hz
    double startMs = 0; // from the start of the recording
    double lengthMs = 0;
};
// The tones in order, told by their zero crossings over 20 ms windows; stretches shorter than
// 60 ms (the windows across a change) are left out.
std::vector<ToneRun> Tones(const std::vector<std::int16_t>& samples);

// How long each frequency sounds in all, in milliseconds (0 for one that never does).
double ToneMs(const std::vector<ToneRun>& tones, int hertz);

std::string Describe(const std::vector<ToneRun>& tones);

} // namespace tunvera::test
