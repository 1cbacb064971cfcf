#pragma once
// Paths count in characters, not bytes: a UTF-8 sequence is one character, and a byte that
// starts no valid sequence counts as one, as it would in a single-byte code page.
//
// Names on the disk are bytes; the program's paths are UTF-8 text. A name that is not valid
// UTF-8 is carried through the program with each of its stray bytes as a character of its own
// (U+F780 to U+F7FF, for the bytes 0x80 to 0xFF), so that its exact bytes come back wherever it
// is written or looked up.

#include <cstddef>
#include <string>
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

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates.
bool IsUtf8(std::string_view bytes);
// Windows-1252 bytes as UTF-8; the five bytes it leaves undefined stand for themselves (U+0081...).
std::string Windows1252ToUtf8(std::string_view bytes);
// What text a person means by these bytes: UTF-8 where they are valid UTF-8, else Windows-1252.
std::string TextOf(std::string_view bytes);

// A name from the disk as the program's text: valid UTF-8 as it is, each stray byte as its own
// character.
std::string NameToText(std::string_view name);
// The exact bytes of a name that NameToText gave.
std::string TextToName(std::string_view text);
// A name's text as a person reads it: a name with stray bytes read as Windows-1252.
std::string ShownName(std::string_view text);

} // namespace tunvera::platform::drives
