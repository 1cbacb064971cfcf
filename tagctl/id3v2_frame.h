#pragma once
// One ID3v2 frame: the value it gives and the bytes it is written back with.

#include "tagctl/id3v2.h"
#include "textcodec.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tunvera::tagctl {

// A frame's flags and body as a version-3 tag holds them.
struct RawFrame {
    std::array<std::uint8_t, 2> flags{};
    Bytes body;
};

// A value of the frame list. Values read from a file keep their frame's bytes, so that an
// unchanged frame is written back exactly; values set by the host are rendered from text.
struct FrameValue {
    std::string text; // set by the host; read values give theirs through FrameText
    std::optional<RawFrame> raw;
};

struct ParsedFrame {
    std::string id; // the version-3 identifier
    RawFrame raw;
};

// Turns a frame of a version 2, 3 or 4 tag into its version-3 form. Frames of version 2
// without a version-3 counterpart give nothing. `flags` is empty for version 2.
std::optional<ParsedFrame> ParseFrame(int version, std::string_view id, ByteView flags, Bytes body);

// The text a value stands for: text frames decoded by their encoding byte, comments and
// lyrics without language and description, anything else as Windows-1252 without NULs.
// Compressed and encrypted frames give none.
std::string FrameText(std::string_view id, const FrameValue& value);

// The picture an APIC value holds; nothing for a compressed, encrypted or cut-short one.
std::optional<Picture> PictureOf(const FrameValue& value);

// Appends one version-3 frame under the four identifier bytes `id`.
void RenderFrame(Bytes& out, ByteView id, const FrameValue& value);

Bytes RemoveUnsynchronisation(ByteView data);

} // namespace tunvera::tagctl
