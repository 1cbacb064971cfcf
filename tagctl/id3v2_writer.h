#pragma once
// Writing a frame list into a file as one version-3 tag.

#include "frame_list.h"

#include <string>
#include <vector>

namespace tunvera::tagctl {

// The tag's header, frames and four zero bytes; the size field is filled by WriteTag.
// An identifier shorter than four characters is an invalid argument.
Bytes BuildTag(const std::vector<FrameEntry>& frames, const std::string& source);

// Puts the tag over the file's old tag when it is strictly shorter than the old tag's room,
// otherwise rebuilds the file with room for it rounded up to the next multiple of 2048. An old
// tag that MPEG audio runs into counts as none: the new one goes in front of the whole file.
void WriteTag(const std::string& path, Bytes tag, const std::string& source);

} // namespace tunvera::tagctl
