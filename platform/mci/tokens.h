#pragma once
// The words of an MCI command string.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunvera::platform::mci {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits at blanks and tabs; a part in double quotes is one token, blanks and all.
// Nothing when a quote is not closed.
std::optional<std::vector<Token>> Tokenize(std::string_view command);

// Keywords compare without regard to case; a quoted token is never a keyword.
bool IsKeyword(const Token& token, std::string_view lowerCaseKeyword);

std::string AsciiLower(std::string_view text);

// A decimal number of milliseconds, 0 to 2^31-1; nothing for anything else.
std::optional<std::int32_t> ParseMilliseconds(std::string_view text);

} // namespace tunvera::platform::mci
