#pragma once
// Names compared the way Windows file systems compare them: without regard to case.

#include <string>
#include <string_view>

namespace tunvera::platform::drives {

// The name's text (TextOf: bytes that are not UTF-8 read as Windows-1252) folded by Unicode's
// full case folding, as GLib does it: two names that differ only in case fold alike.
std::string FoldCase(std::string_view name);

} // namespace tunvera::platform::drives
