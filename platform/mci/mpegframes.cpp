#include "platform/mci/mpegframes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace tunvera::platform::mci {
namespace {

// The first frame must start this close behind the leading tags: a file that is not MPEG
// audio is not read to its end looking for one.
constexpr std::uint64_t kFirstFrameReach = 1 << 20;
// Frames in a row that make the first sync believable (fewer when the file ends first).
constexpr int kFirstRun = 4;

struct Header {
    int version = 0; // the header's bits: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;
    int rate = 0; // samples per second
    bool mono = false;
    bool crc = false;
    int length = 0; // bytes, header included
    int samples = 0;
};

bool SameStream(const Header& a, const Header& b) {
    return a.version == b.version && a.layer == b.layer && a.rate == b.rate && a.mono == b.mono;
}

std::optional<Header> ParseHeader(const unsigned char* b) {
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return std::nullopt;
    Header h;
    h.version = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    // Reserved values; free format (bitrate index 0) has no frame length in its header.
    if (h.version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || (b[3] & 3) == 2)
        return std::nullopt;
    h.layer = 4 - layerBits;
    h.crc = (b[1] & 1) == 0;
    h.mono = (b[3] >> 6) == 3;
    static constexpr std::array<int, 3> kRates = {44100, 48000, 32000};
    h.rate = kRates[rateIndex] >> (h.version == 3 ? 0 : h.version == 2 ? 1 : 2);
    static constexpr int kKbps[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2 II, III
    };
    const bool mpeg1 = h.version == 3;
    const int table = mpeg1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
    const int bitrate = kKbps[table][bitrateIndex] * 1000;
    const int padding = (b[2] >> 1) & 1;
    if (h.layer == 1) {
        h.length = (12 * bitrate / h.rate + padding) * 4;
        h.samples = 384;
    } else if (h.layer == 2 || mpeg1) {
        h.length = 144 * bitrate / h.rate + padding;
        h.samples = 1152;
    } else {
        h.length = 72 * bitrate / h.rate + padding;
        h.samples = 576;
    }
    return h;
}

// A window on the file, read in large blocks; a file that shrinks meanwhile simply ends.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& file) : in_(file, std::ios::binary) {
        std::error_code ec;
        size_ = std::filesystem::file_size(file, ec);
        if (ec || !in_) size_ = 0;
    }
    std::uint64_t Size() const { return size_; }

    // `count` bytes at `offset`, or nullptr when the file has fewer.
    const unsigned char* At(std::uint64_t offset, std::size_t count) {
        if (offset > size_ || count > size_ - offset) return nullptr;
        if (offset < start_ || offset + count > start_ + window_.size()) {
            static constexpr std::uint64_t kWindow = 256 * 1024;
            start_ = offset;
            window_.resize(static_cast<std::size_t>(std::min(kWindow, size_ - offset)));
            in_.clear();
            in_.seekg(static_cast<std::streamoff>(offset));
            in_.read(reinterpret_cast<char*>(window_.data()),
                     static_cast<std::streamsize>(window_.size()));
            window_.resize(static_cast<std::size_t>(std::max<std::streamsize>(in_.gcount(), 0)));
            if (count > window_.size()) return nullptr;
        }
        return window_.data() + (offset - start_);
    }

    bool Is(std::uint64_t offset, std::string_view text) {
        const unsigned char* bytes = At(offset, text.size());
        return bytes && std::memcmp(bytes, text.data(), text.size()) == 0;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    std::uint64_t start_ = 0;
    std::vector<unsigned char> window_;
};

std::uint32_t LittleEndian32(const unsigned char* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Where the audio begins: behind every ID3v2 tag in front.
std::uint64_t AudioBegin(FileBytes& bytes) {
    std::uint64_t begin = 0;
    while (const unsigned char* h = bytes.At(begin, 10)) {
        if (std::memcmp(h, "ID3", 3) != 0 || h[3] == 0xFF || h[4] == 0xFF ||
            ((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0)
            break;
        const std::uint64_t size = (h[6] << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
        begin += 10 + size + ((h[5] & 0x10) != 0 ? 10 : 0);
    }
    return begin;
}

// Where the audio ends: before an ID3v1 record and an APE tag at the end.
std::uint64_t AudioEnd(FileBytes& bytes, std::uint64_t begin) {
    std::uint64_t end = bytes.Size();
    if (end >= begin + 128 && bytes.Is(end - 128, "TAG")) end -= 128;
    if (end >= begin + 32 && bytes.Is(end - 32, "APETAGEX")) {
        const unsigned char* footer = bytes.At(end - 32, 32);
        const bool hasHeader = (LittleEndian32(footer + 20) & 0x80000000u) != 0;
        const std::uint64_t size = LittleEndian32(footer + 12) + (hasHeader ? 32u : 0u);
        if (size <= end - begin) end -= size;
    }
    return end;
}

// An encoder's info frame (Xing, Info or VBRI) carries no audio.
bool IsInfoFrame(FileBytes& bytes, std::uint64_t at, const Header& h) {
    if (h.layer != 3) return false;
    const int sideInfo = h.version == 3 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    const std::uint64_t xing = at + 4 + (h.crc ? 2 : 0) + sideInfo;
    if (xing + 4 <= at + h.length && (bytes.Is(xing, "Xing") || bytes.Is(xing, "Info")))
        return true;
    return 36 + 4 <= h.length && bytes.Is(at + 36, "VBRI");
}

} // namespace

AudioSpan MpegAudioSpan(const std::filesystem::path& file) {
    FileBytes bytes(file);
    const std::uint64_t begin = std::min(AudioBegin(bytes), bytes.Size());
    return {begin, AudioEnd(bytes, begin)};
}

std::optional<MpegAudio> ScanMpegAudio(const std::filesystem::path& file, bool whole) {
    FileBytes bytes(file);
    const std::uint64_t begin = AudioBegin(bytes);
    const std::uint64_t end = AudioEnd(bytes, begin);

    // A frame of the stream (of any stream before the first) that ends before the audio does.
    auto frameAt = [&](std::uint64_t at, const Header* like) -> std::optional<Header> {
        const unsigned char* b = bytes.At(at, 4);
        if (!b || at + 4 > end) return std::nullopt;
        auto h = ParseHeader(b);
        if (!h || at + h->length > end || (like && !SameStream(*like, *h))) return std::nullopt;
        return h;
    };
    // Frames found by searching must be followed by more of their kind, or by the end.
    auto runFrom = [&](std::uint64_t at, const Header& h, int run) {
        for (std::uint64_t next = at + h.length; --run > 0 && next != end;) {
            const auto following = frameAt(next, &h);
            if (!following) return false;
            next += following->length;
        }
        return true;
    };

    std::optional<Header> stream;
    MpegAudio audio;
    std::uint64_t samples = 0;
    bool inStep = false;
    for (std::uint64_t at = begin; at + 4 <= end;) {
        if (!stream && at - begin > kFirstFrameReach) break;
        const auto h = frameAt(at, stream ? &*stream : nullptr);
        if (!h || (!inStep && !runFrom(at, *h, stream ? 2 : kFirstRun))) {
            inStep = false;
            ++at;
            continue;
        }
        inStep = true;
        if (!stream) {
            stream = h;
            audio.infoFrame = IsInfoFrame(bytes, at, *h);
            if (!whole) return audio;
            if (audio.infoFrame) {
                at += h->length;
                continue;
            }
        }
        samples += h->samples;
        at += h->length;
    }
    if (!stream) return std::nullopt;
    const auto rate = static_cast<std::uint64_t>(stream->rate);
    audio.nanoseconds = static_cast<std::int64_t>(samples / rate * 1'000'000'000 +
                                                  samples % rate * 1'000'000'000 / rate);
    return audio;
}

} // namespace tunvera::platform::mci
