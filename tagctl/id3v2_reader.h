#pragma once
// Finding and reading the ID3v2 tag of an open file.

#include "fileio.h"
#include "id3v2_frame.h"

#include <vector>

namespace tunvera::tagctl {

// The 1-based position of the version byte after the first "ID3" found by searching the
// file in overlapping 4096-byte blocks up to the first block that holds MPEG audio (FF FB);
// 0 when there is none. An empty file is an invalid argument.
std::int64_t FindTagStart(const File& file);

struct TagScan {
    std::uint8_t version = 0;
    std::vector<ParsedFrame> frames;
    // How many bytes from the tag's start surely belong to the tag and may be written
    // over; 0 when the header is not one this library can vouch for.
    std::int64_t extent = 0;
    std::array<std::uint8_t, 4> sizeBytes{};
};

// Reads the tag whose "ID3" starts at byte `start` (0-based).
TagScan ScanTag(const File& file, std::int64_t start);

} // namespace tunvera::tagctl
