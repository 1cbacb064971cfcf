#include "mpeg_audio.h"

#include <algorithm>

namespace tunvera::tagctl {

namespace {

constexpr std::int64_t kHeader = 4;
constexpr std::int64_t kLongestFrame = 2881; // layer II at 160 kbit/s and 8 kHz, padded
constexpr std::int64_t kChunk = 64 << 10;

// kbit/s by bit-rate index 1 to 14.
constexpr int kBitrates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 and 2.5, I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2 and 2.5, II, III
};
// MPEG-1's; MPEG-2 halves them and MPEG-2.5 quarters them.
constexpr long kSampleRates[3] = {44100, 48000, 32000};

// The length of the frame whose header starts at `h`; 0 when the bytes are no header (sync
// bits not all set, a reserved version, layer, sample rate or emphasis) or the bit rate is
// free or invalid, so that the length is unknown.
std::int64_t FrameLength(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = h[1] >> 3 & 3; // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
    const int layer = 4 - (h[1] >> 1 & 3);
    const int bitrate = h[2] >> 4;
    const int rate = h[2] >> 2 & 3;
    if (version == 1 || layer == 4 || bitrate == 0 || bitrate == 15 || rate == 3 || (h[3] & 3) == 2)
        return 0;
    const bool mpeg1 = version == 3;
    const long bps = kBitrates[mpeg1 ? layer - 1 : layer == 1 ? 3 : 4][bitrate - 1] * 1000L;
    const long hz = kSampleRates[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = h[2] >> 1 & 1;
    if (layer == 1) return (12 * bps / hz + padding) * 4;
    return (layer == 3 && !mpeg1 ? 72 : 144) * bps / hz + padding;
}

// The same version, layer and sample rate.
bool SameStream(const std::uint8_t* a, const std::uint8_t* b) {
    return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C);
}

} // namespace

bool AudioBefore(const File& file, std::int64_t end) {
    for (std::int64_t off = 0; off < end; off += kChunk) {
        const std::int64_t starts = std::min(kChunk, end - off);
        // The next frame may begin beyond `end`: "ID3" inside the first frame is audio too.
        const Bytes b =
            file.ReadAt(off, static_cast<std::size_t>(starts + kLongestFrame + kHeader));
        const auto size = static_cast<std::int64_t>(b.size());
        const std::uint8_t* d = b.data();
        for (std::int64_t i = 0; i < starts && i + kHeader <= size; ++i) {
            const std::int64_t next = i + FrameLength(d + i);
            if (next > i && next + kHeader <= size && FrameLength(d + next) > 0 &&
                SameStream(d + i, d + next))
                return true;
        }
    }
    return false;
}

} // namespace tunvera::tagctl
