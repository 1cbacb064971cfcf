/*
 * Builds ID3v2 tags and MP3 data byte by byte, so that tests can state the exact bytes they feed
 * in or expect. Frame builders add the size in their version's form, Tag or PlainTag puts the
 * header and padding around the frames, and Cat joins the pieces.
 */
#include "tagbytes.h"

#include <algorithm>

namespace tagtest {

Bytes Str(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes BigEndian32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// Seven bits go into each byte, so 200 becomes 00 00 01 48. Bits from 2^28 up are lost.
Bytes Synchsafe32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 21 & 0x7F), static_cast<std::uint8_t>(v >> 14 & 0x7F),
            static_cast<std::uint8_t>(v >> 7 & 0x7F), static_cast<std::uint8_t>(v & 0x7F)};
}

Bytes Frame3(std::string_view id, const Bytes& body, std::uint8_t flags0, std::uint8_t flags1) {
    return Cat(
        {Str(id), BigEndian32(static_cast<std::uint32_t>(body.size())), {flags0, flags1}, body});
}

Bytes Frame4(std::string_view id, const Bytes& body, std::uint8_t flags0, std::uint8_t flags1) {
    return Cat(
        {Str(id), Synchsafe32(static_cast<std::uint32_t>(body.size())), {flags0, flags1}, body});
}

Bytes Frame2(std::string_view id, const Bytes& body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    return Cat({Str(id),
                {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                 static_cast<std::uint8_t>(n)},
                body});
}

Bytes Tag(std::uint8_t version, const Bytes& frames, std::size_t padding, std::uint8_t flags) {
    return Cat({Str("ID3"),
                {version, 0, flags},
                Synchsafe32(static_cast<std::uint32_t>(frames.size() + padding)),
                frames,
                Bytes(padding, 0)});
}

Bytes PlainTag(const Bytes& frames, std::uint32_t reserved) {
    // The plain size counts the whole tag with its header. A reserved value below the real length
    // would cut the frames off.
    Bytes tag = Cat({Str("ID3"), {3, 0, 0}, BigEndian32(reserved), frames});
    tag.resize(reserved, 0);
    return tag;
}

Bytes Audio(std::size_t n) {
    Bytes out;
    while (out.size() < n) {
        out.insert(out.end(), {0xFF, 0xFB, 0x90, 0x64});
        // Filler stays between 0x55 and 0x5B, so 0xFF occurs only at the start of each 417-byte
        // frame. The final resize trims the overshoot.
        for (int i = 0; i < 413 && out.size() < n + 4; ++i)
            out.push_back(static_cast<std::uint8_t>(0x55 + i % 7));
    }
    out.resize(n);
    return out;
}

const Bytes& RealMp3() {
    // Made once per program run, so repeated calls give identical bytes.
    static const Bytes bytes = [] {
        tunvera::test::TempDir dir("tagctl-mp3");
        tunvera::test::MakeMp3(dir / "tone.mp3", 2.0);
        return tunvera::test::ReadBytes(dir / "tone.mp3");
    }();
    return bytes;
}

} // namespace tagtest
