#pragma once

#include <cstdint>
#include <string_view>

namespace tunvera::playerctl {

// The longest leading part of a reply that reads as a decimal number, rounded to the nearest
// whole number (halves to even) and held within 32 bits; 0 when nothing reads as a number.
std::int32_t ReadReplyNumber(std::string_view reply);

} // namespace tunvera::playerctl
