/*
 * Cuts a command string into tokens and reads single ones as keywords or numbers, by ASCII rules
 * that no locale changes and with no state kept between calls.
 */
#include "platform/mci/tokens.h"

#include <charconv>

namespace tunvera::platform::mci {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::optional<std::vector<Token>> Tokenize(std::string_view command) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < command.size()) {
        if (IsBlank(command[i])) {
            ++i;
            continue;
        }
        if (command[i] == '"') {
            // The search starts behind the opening quote, so "" gives an empty quoted token: with
            // i at 0, close is 1 and the length 0.
            const std::size_t close = command.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            tokens.push_back({std::string(command.substr(i + 1, close - i - 1)), true});
            i = close + 1;
            continue;
        }
        // A quote inside a word is an ordinary character here: a"b c" gives a"b and c", both
        // unquoted.
        std::size_t end = i;
        while (end < command.size() && !IsBlank(command[end]))
            ++end;
        tokens.push_back({std::string(command.substr(i, end - i)), false});
        i = end;
    }
    return tokens;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsKeyword(const Token& token, std::string_view lowerCaseKeyword) {
    return !token.quoted && AsciiLower(token.text) == lowerCaseKeyword;
}

std::optional<std::int32_t> ParseMilliseconds(std::string_view text) {
    // from_chars would accept a leading minus, hence the check for a digit.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 12x stops short of the end and 2147483648 is out of range; both give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace tunvera::platform::mci
