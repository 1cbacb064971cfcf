#pragma once
// The string helpers of the file-system classes, with the meaning Windows programs give them.

#include <string>
#include <string_view>

namespace tunvera::app::text {

// Leading and trailing blanks (spaces) removed.
std::string Trim(std::string_view text);
// ASCII letters in capitals; other characters as they are.
std::string UpperCase(std::string_view text);
// The last `count` characters, or all of them.
std::string_view Right(std::string_view text, size_t count);

} // namespace tunvera::app::text
