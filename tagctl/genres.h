#pragma once

#include <cstdint>
#include <string>

namespace tunvera::tagctl {

// The display name of a genre number; empty for a number without a name.
std::string GenreName(std::uint8_t genre);

} // namespace tunvera::tagctl
