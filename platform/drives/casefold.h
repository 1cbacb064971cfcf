#pragma once
// Names compared the way Windows file systems compare them: without regard to case.

#include <string>
#include <string_view>

namespace tunvera::platform::drives {

// The UTF-8 name with the letters of the Latin, Greek and Cyrillic alphabets in lower case;
// bytes that are not valid UTF-8 are kept as they are. The folded name is as many bytes long.
std::string FoldCase(std::string_view name);

} // namespace tunvera::platform::drives
