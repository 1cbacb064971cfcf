#include "app/fs/text.h"

namespace tunvera::app::text {

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string_view Right(std::string_view text, size_t count) {
    return text.substr(text.size() - std::min(count, text.size()));
}

} // namespace tunvera::app::text
