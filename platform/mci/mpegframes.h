#pragma once
// The playing time of an MPEG audio file (layers I to III, MPEG-1, -2 and 2.5), read from
// its frame headers. GStreamer only estimates the duration of a file without an encoder info
// frame (Xing, Info, VBRI), and only after it has parsed some of it.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tunvera::platform::mci {

struct MpegAudio {
    bool infoFrame = false;       // the first frame is an encoder info frame
    std::int64_t nanoseconds = 0; // the audio frames' playing time (the info frame has none)
};

// Where a file's audio lies: behind every ID3v2 tag in front, before an ID3v1 record and an
// APE tag at the end. The whole file when it has none; end == begin when it is all tags.
struct AudioSpan {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};
AudioSpan MpegAudioSpan(const std::filesystem::path& file);

// Nothing when the file holds no run of MPEG audio frames. With `whole` false the scan ends
// at the first frame and `nanoseconds` stays 0.
std::optional<MpegAudio> ScanMpegAudio(const std::filesystem::path& file, bool whole);

} // namespace tunvera::platform::mci
