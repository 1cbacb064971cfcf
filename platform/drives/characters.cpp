/*
 * Splits text into characters and turns raw bytes into UTF-8, either for reading (TextOf,
 * ShownName) or so that the bytes can be restored (NameToText, TextToName). Sequences are judged
 * in two ways: LengthAt checks only the lead and continuation bytes and serves Count, Left, Right
 * and At, while the stricter ValidAt serves IsUtf8 and NameToText. The views that Left, Right and
 * At return point into the caller's text and last no longer than it does.
 */
#include "platform/drives/characters.h"

namespace tunvera::platform::drives {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes that cannot lead a longer sequence give 1, just as ASCII does: continuation bytes, 0xC0
// and 0xC1 (overlong forms only) and 0xF5 upwards. ValidAt therefore deals with ASCII first and
// takes a 1 after that as a stray byte.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The bytes of the well-formed UTF-8 sequence at `at`, or 0 for a stray byte.
size_t ValidAt(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    const size_t length = SequenceLength(lead);
    // Here `at` must lie inside the text; the subtraction then cannot wrap, and a sequence cut off
    // by the end counts as stray.
    if (length == 1 || length > text.size() - at) return 0;
    for (size_t i = 1; i < length; ++i)
        if (!IsContinuation(text[at + i])) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // Overlong three- and four-byte forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

// Writes three bytes at most, which is enough for its callers: the highest character they pass is
// U+F7FF. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The characters Windows-1252 gives the bytes 0x80 to 0x9F.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t FromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// A stray byte b stands as U+F700 + b: three bytes EF 9E xx or EF 9F xx.
constexpr char32_t kStrayBase = 0xF700;

bool IsStrayAt(std::string_view text, size_t at) {
    // The mask 0xFE lets both 9E and 9F through: U+F780 is EF 9E 80 and U+F7FF is EF 9F BF.
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xEF &&
           (static_cast<unsigned char>(text[at + 1]) & 0xFE) == 0x9E &&
           IsContinuation(text[at + 2]);
}

unsigned char StrayByteAt(std::string_view text, size_t at) {
    // The second byte's lowest bit is bit 6 of the stray byte, and bit 7 is always set. For EF 9F
    // A9 that is 0x40 | 0x29 | 0x80 = 0xE9.
    return static_cast<unsigned char>(((text[at + 1] & 0x01) << 6) | (text[at + 2] & 0x3F) | 0x80);
}

} // namespace

size_t LengthAt(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    // Inside the text the result is at least 1, even for a broken sequence, so the loops that step
    // by it come to an end.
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
    // For "aé€" and a count of 1, total is 3; the first two characters take 3 bytes, and the 3
    // bytes of "€" remain.
    return total <= count ? text : text.substr(Left(text, total - count).size());
}

std::string_view At(std::string_view text, size_t index) {
    // Past the end, Left gives the whole text, so `at` is its size: substr accepts that, and
    // LengthAt gives 0.
    const size_t at = Left(text, index).size();
    return text.substr(at, LengthAt(text, at));
}

bool IsUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = ValidAt(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes)
        AppendUtf8(out, FromWindows1252(static_cast<unsigned char>(c)));
    return out;
}

std::string TextOf(std::string_view bytes) {
    // The choice holds for all the bytes: a single stray one makes a valid C3 A9 beside it read as
    // "Ã©" instead of "é".
    return IsUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string NameToText(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        const size_t length = ValidAt(name, at);
        if (length == 0) {
            // Only this byte is used up, as the next may start a character: C3 41 becomes U+F7C3
            // and "A".
            AppendUtf8(out, kStrayBase + static_cast<unsigned char>(name[at]));
            ++at;
            continue;
        }
        out.append(name.substr(at, length));
        at += length;
    }
    return out;
}

std::string TextToName(std::string_view text) {
    // Most names hold no stray byte: they come back as they are.
    if (text.find("\xEF\x9E") == std::string_view::npos &&
        text.find("\xEF\x9F") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (IsStrayAt(text, at)) {
            out += static_cast<char>(StrayByteAt(text, at));
            at += 3;
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string ShownName(std::string_view text) {
    return TextOf(TextToName(text));
}

} // namespace tunvera::platform::drives
