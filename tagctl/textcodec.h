#pragma once
// Conversions between the library's UTF-8 strings and the byte forms tags store text in.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tunvera::tagctl {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

namespace text {

std::string FromCp1252(ByteView bytes);
// Characters Windows-1252 cannot hold become "?".
Bytes ToCp1252(std::string_view utf8);
// True when every character is ASCII or in U+00A0..U+00FF, where Latin-1 (what other
// readers assume for encoding 0) and Windows-1252 agree.
bool FitsLatin1(std::string_view utf8);

// UTF-16 in either byte order; a byte-order mark anywhere switches the order.
std::string FromUtf16(ByteView bytes, bool bigEndian);
// Little-endian UTF-16 preceded by its byte-order mark.
Bytes ToUtf16WithBom(std::string_view utf8);
// Invalid sequences become U+FFFD.
std::string FromUtf8(ByteView bytes);

std::string WithoutNuls(std::string_view text);
std::size_t CharCount(std::string_view utf8);

} // namespace text
} // namespace tunvera::tagctl
