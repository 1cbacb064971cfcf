#include "platform/drives/casefold.h"

namespace tunvera::platform::drives {
namespace {

char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // Latin Extended-A pairs its capitals and small letters as even and odd code points,
    // with a shifted run from U+0139 to U+0148 and from U+0179 to U+017E.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c & 1) == 1) return c + 1;
    if (c == 0x178) return 0xFF;
    return c;
}

// Every folded letter of a two-byte sequence stays a two-byte sequence.
void AppendTwoBytes(std::string& out, char32_t c) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

std::string FoldCase(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            out += static_cast<char>(Lower(byte));
            ++i;
            continue;
        }
        // Only two-byte sequences hold letters that fold here; everything else passes through.
        if ((byte & 0xE0) == 0xC0 && i + 1 < name.size() &&
            (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            const char32_t c =
                ((byte & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
            if (c >= 0x80) {
                AppendTwoBytes(out, Lower(c));
                i += 2;
                continue;
            }
        }
        out += name[i++];
    }
    return out;
}

} // namespace tunvera::platform::drives
