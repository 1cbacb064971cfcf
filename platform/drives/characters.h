#pragma once
// Paths count in characters, not bytes: a UTF-8 sequence is one character, and a byte that
// starts no valid sequence counts as one, as it would in a single-byte code page.

#include <cstddef>
#include <string_view>

namespace tunvera::platform::drives {

// The bytes of the character that starts at `at` (0 at the end of the text).
size_t LengthAt(std::string_view text, size_t at);
size_t Count(std::string_view text);
// The first or last `count` characters, or the whole text.
std::string_view Left(std::string_view text, size_t count);
std::string_view Right(std::string_view text, size_t count);
// The character at `index` (counted from 0); empty past the end.
std::string_view At(std::string_view text, size_t index);

} // namespace tunvera::platform::drives
