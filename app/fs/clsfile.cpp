/*
 * Changes a file's attributes by reading the whole value, switching the requested bits and writing
 * the value back. Setting and clearing share one routine and differ in a single flag.
 */
#include "app/fs/clsfile.h"

#include "app/fs/text.h"
#include "platform/fso/fso.h"

namespace tunvera::app::fs {

bool cls_File::Attributes_SET_Any(const std::string& file, const std::string& request) {
    return Change(file, request, true);
}

bool cls_File::Attributes_CLR_Any(const std::string& file, const std::string& request) {
    return Change(file, request, false);
}

// Lower-case letters fail here, so Change capitalises the request first. An empty request passes.
bool cls_File::Check_Attribute_Letters(const std::string& request) {
    return (request + " ").find_first_not_of("RASH ") == std::string::npos;
}

bool cls_File::Change(const std::string& file, const std::string& request, bool set) {
    namespace fso = platform::fso;
    // Read before the request is checked, so a missing file raises even when the letters are
    // wrong.
    int value = fso::FileAttributes(file);
    const std::string letters = text::Upper_Case(request);
    if (!Check_Attribute_Letters(letters)) return false;
    // The clearing masks are eight bits wide, so they also drop every bit from 256 up.
    static constexpr std::pair<char, int> kBits[] = {
        {'R', fso::kReadOnly}, {'H', fso::kHidden}, {'S', fso::kSystem}, {'A', fso::kArchive}};
    for (const auto& [letter, bit] : kBits) {
        if (letters.find(letter) == std::string::npos) continue;
        // With read-only as 1, clearing R from 289 gives 289 & 254 = 32, while setting it leaves
        // 289. The loop runs over the bits, so a repeated letter changes nothing.
        value = set ? value | bit : value & (255 & ~bit);
    }
    fso::SetFileAttributes(file, value);
    return true;
}

} // namespace tunvera::app::fs
