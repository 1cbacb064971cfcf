#pragma once
// Recognising MPEG audio frames, so that the writer can tell a tag from bytes inside the audio.

#include "fileio.h"

namespace tunvera::tagctl {

// Whether MPEG audio runs up to byte `end` (0-based): a frame of any version and layer that
// starts before it, followed where its length says by a frame of the same stream.
bool AudioBefore(const File& file, std::int64_t end);

} // namespace tunvera::tagctl
