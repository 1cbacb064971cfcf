#pragma once
// The string helpers of the file-system classes, with the meaning Windows programs give them.

#include <string>
#include <string_view>

namespace tunvera::app::fs::text {

// Leading and trailing blanks (spaces) removed.
std::string Trim(std::string_view text);
// ASCII letters in capitals; other characters as they are.
std::string Upper_Case(std::string_view text);
// Characters, not bytes: a UTF-8 sequence counts as one.
size_t Length(std::string_view text);
// The first or last `count` characters, or all of them.
std::string_view Left(std::string_view text, size_t count);
std::string_view Right(std::string_view text, size_t count);
// The character at `index` counted from 0; "" past the end.
std::string_view Mid(std::string_view text, size_t index);

} // namespace tunvera::app::fs::text
