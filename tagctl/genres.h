#pragma once

#include <cstdint>
#include <string>

namespace brevimark {

// The display name of a genre number; empty for a number without a name.
std::string GenreName(std::uint8_t genre);

} // namespace brevimark
