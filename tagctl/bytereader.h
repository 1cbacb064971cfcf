#pragma once
// Checked access to tag bytes: every read is bounds-checked, so a size field can never
// lead outside the data it describes.

#include "textcodec.h"

#include <cstdint>

namespace tunvera::tagctl {

inline std::uint32_t BigEndian(ByteView b) {
    std::uint32_t v = 0;
    for (const auto x : b)
        v = v << 8 | x;
    return v;
}

// Seven bits per byte; the top bit of each byte is ignored.
inline std::uint32_t Synchsafe(ByteView b) {
    std::uint32_t v = 0;
    for (const auto x : b)
        v = v << 7 | (x & 0x7F);
    return v;
}

inline bool IsSynchsafe(ByteView b) {
    for (const auto x : b)
        if (x & 0x80) return false;
    return true;
}

inline void PutBigEndian(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

inline void PutSynchsafe(Bytes& out, std::uint32_t v) {
    out.insert(out.end(),
               {static_cast<std::uint8_t>(v >> 21 & 0x7F),
                static_cast<std::uint8_t>(v >> 14 & 0x7F), static_cast<std::uint8_t>(v >> 7 & 0x7F),
                static_cast<std::uint8_t>(v & 0x7F)});
}

// A cursor over a byte range that yields empty or short slices instead of reading past it.
class ByteReader {
public:
    explicit ByteReader(ByteView data) : data_(data) {}
    std::size_t Remaining() const { return data_.size() - pos_; }
    ByteView Take(std::size_t n) {
        n = n < Remaining() ? n : Remaining();
        const ByteView out = data_.subspan(pos_, n);
        pos_ += n;
        return out;
    }
    // Zero when the data has ended.
    std::uint8_t Byte() {
        const ByteView b = Take(1);
        return b.empty() ? 0 : b[0];
    }
    ByteView Rest() { return Take(Remaining()); }

private:
    ByteView data_;
    std::size_t pos_ = 0;
};

} // namespace tunvera::tagctl
