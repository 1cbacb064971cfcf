#pragma once
// Replacing a file's whole content safely: the new content is built beside the file and
// put in its place by one rename, so the path always holds a complete file.

#include "fileio.h"

#include <vector>

namespace brevimark {

// A piece of the new content: literal bytes, or a range of the old file.
struct Piece {
    Bytes bytes;
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// On failure the old file is untouched, the temporary file is gone and the error is raised.
void ReplaceFile(const File& old, const std::vector<Piece>& pieces);

} // namespace brevimark
