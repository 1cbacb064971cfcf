#pragma once
// One fuzz input: the bytes of a playlist, split into entries, resolved, and written and read
// back the way a save and the next open do.

#include <cstddef>
#include <cstdint>

namespace m3ufuzz {

// Aborts when the entries break a rule of the format or do not survive a write and a read.
void RunOne(const std::uint8_t* data, std::size_t size);

} // namespace m3ufuzz
