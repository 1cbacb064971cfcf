#pragma once
// Byte-level builders for the tags the tests feed the library.

#include "testsupport.h"

#include <cstdint>
#include <string_view>

namespace tagtest {

using tunvera::test::Bytes;

Bytes Str(std::string_view s);
Bytes Cat(std::initializer_list<Bytes> parts);
Bytes BigEndian32(std::uint32_t v);
Bytes Synchsafe32(std::uint32_t v);

// Frames of versions 3, 4 and 2 (flags as the version writes them).
Bytes Frame3(std::string_view id, const Bytes& body, std::uint8_t flags0 = 0,
             std::uint8_t flags1 = 0);
Bytes Frame4(std::string_view id, const Bytes& body, std::uint8_t flags0 = 0,
             std::uint8_t flags1 = 0);
Bytes Frame2(std::string_view id, const Bytes& body);

// A tag as published: synchsafe size of frames + padding, excluding the header.
Bytes Tag(std::uint8_t version, const Bytes& frames, std::size_t padding = 0,
          std::uint8_t flags = 0);
// A tag whose size field is a plain integer counting the whole reserved area.
Bytes PlainTag(const Bytes& frames, std::uint32_t reserved);

// Bytes that look like MPEG audio (frame syncs FF FB) and hold no "ID3".
Bytes Audio(std::size_t n);

// The bytes of a real MP3 file made once per test program (2 s, 128 kbit/s, no tag).
const Bytes& RealMp3();

} // namespace tagtest
