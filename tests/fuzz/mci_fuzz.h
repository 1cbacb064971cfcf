#pragma once
// One fuzz input: MCI command strings, one a line, sent in turn. The drive map must hold no
// file (see EmptyDriveMap), so that an open is refused before any media is played.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mcifuzz {

// The TUNVERA_DRIVES value of a drive C: on `emptyFolder`.
std::string EmptyDriveMap(const std::string& emptyFolder);

// Aborts when a reply breaks a rule of the command strings.
void RunOne(const std::uint8_t* data, std::size_t size);

} // namespace mcifuzz
