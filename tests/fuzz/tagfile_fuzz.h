#pragma once
// One fuzz input: the bytes of an MP3 file, read through both tag classes and then written
// and read back.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tagfuzz {

// Aborts when a round trip does not give back what was written.
void RunOne(const std::string& scratchFile, const std::uint8_t* data, std::size_t size);

} // namespace tagfuzz
