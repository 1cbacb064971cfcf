/*
 * Reads the number at the start of a reply, after blanks, as a 32-bit integer and ignores whatever
 * follows it. NumberEnd marks out the text of the number, std::from_chars converts it, and the
 * value is rounded and held within range. A reply without a number gives 0, the same as a real
 * zero.
 */
#include "playerctl/reply_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tunvera::playerctl {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// Where the number that starts at `start` ends: sign, digits, a fraction, an exponent.
std::size_t NumberEnd(std::string_view text, std::size_t start) {
    std::size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t end = SkipDigits(text, i);
    bool digits = end > i;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fracEnd = SkipDigits(text, end + 1);
        digits = digits || fracEnd > end + 1;
        // A point needs a digit on at least one side: "5." and ".5" count, "." does not.
        if (digits) end = fracEnd;
    }
    if (!digits) return start;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const std::size_t expEnd = SkipDigits(text, e);
        // An exponent without digits is left out, so "12e" reads as 12.
        if (expEnd > e) end = expEnd;
    }
    return end;
}

} // namespace

std::int32_t ReadReplyNumber(std::string_view reply) {
    std::size_t start = 0;
    while (start < reply.size() && (reply[start] == ' ' || reply[start] == '\t'))
        ++start;
    const std::size_t end = NumberEnd(reply, start);
    if (end == start) return 0;
    std::string_view number = reply.substr(start, end - start);
    // std::from_chars accepts a minus sign but no plus.
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too small a magnitude reads 0; too large a one is held at the limit below.
        const bool tiny = number.find("e-") != std::string_view::npos ||
                          number.find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : (number.front() == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. For an infinite
    // value the fraction is NaN, both tests fail and the clamp decides.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // Clamping comes first because casting a double outside the integer's range is undefined.
    return static_cast<std::int32_t>(std::clamp(rounded, kMin, kMax));
}

} // namespace tunvera::playerctl
