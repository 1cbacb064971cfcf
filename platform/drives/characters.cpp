#include "platform/drives/characters.h"

namespace tunvera::platform::drives {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

} // namespace

size_t LengthAt(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    if (length > text.size() - at) return 1;
    for (size_t i = 1; i < length; ++i)
        if (!IsContinuation(text[at + i])) return 1;
    return length;
}

size_t Count(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at += LengthAt(text, at))
        ++count;
    return count;
}

std::string_view Left(std::string_view text, size_t count) {
    size_t at = 0;
    for (; count > 0 && at < text.size(); --count)
        at += LengthAt(text, at);
    return text.substr(0, at);
}

std::string_view Right(std::string_view text, size_t count) {
    // Where a character starts depends on the bytes before it, so the text is read from the front.
    const size_t total = Count(text);
    return total <= count ? text : text.substr(Left(text, total - count).size());
}

std::string_view At(std::string_view text, size_t index) {
    const size_t at = Left(text, index).size();
    return text.substr(at, LengthAt(text, at));
}

} // namespace tunvera::platform::drives
