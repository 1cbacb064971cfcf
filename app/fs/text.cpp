/*
 * Trims, capitalises, counts and cuts text. Trim and Upper_Case return copies, while the cutting
 * helpers return views, so the text passed to them must outlive the result.
 */
#include "app/fs/text.h"

#include "platform/drives/characters.h"

namespace tunvera::app::fs::text {

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    // For "  ab " the first non-blank is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters are
    // kept.
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Upper_Case(std::string_view text) {
    std::string upper(text);
    // Bytes of a multi-byte UTF-8 sequence are all 128 or more, so none is altered.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

size_t Length(std::string_view text) {
    return platform::drives::Count(text);
}

std::string_view Left(std::string_view text, size_t count) {
    return platform::drives::Left(text, count);
}

std::string_view Right(std::string_view text, size_t count) {
    return platform::drives::Right(text, count);
}

std::string_view Mid(std::string_view text, size_t index) {
    return platform::drives::At(text, index);
}

} // namespace tunvera::app::fs::text
