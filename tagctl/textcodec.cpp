/*
 * Converts tag text between UTF-8 and the bytes of Windows-1252 and UTF-16, one code point at a
 * time. NextChar is the shared UTF-8 decoder and AppendUtf8 the shared encoder, so malformed input
 * is treated alike throughout: U+FFFD takes its place and decoding goes on. Nothing is kept
 * between calls, so they may come in any order.
 */
#include "textcodec.h"

#include <algorithm>
#include <array>

namespace tunvera::tagctl::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to themselves, as Windows does.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Surrogates and values above U+10FFFF have no UTF-8 form and are written as U+FFFD. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at `i` and moves past it; malformed input yields U+FFFD for one byte.
char32_t NextChar(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    int extra = 0;
    char32_t c = 0;
    // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to
    // 0, which is below 0x80.
    char32_t min = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The last continuation byte would lie past the end. Only the first byte is given up, so a
    // final E2 82 yields two U+FFFD, one for each byte.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skipping one byte keeps what follows: C3 41 gives U+FFFD and then "A".
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

// The table's index is the byte's distance from 0x80: U+20AC is entry 0 and gives 0x80, U+0178 is
// entry 31 and gives 0x9F. U+FFFD is not in the table, so malformed input ends up as "?".
std::uint8_t ToCp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
    const auto it = std::find(kHigh.begin(), kHigh.end(), c);
    if (it != kHigh.end()) return static_cast<std::uint8_t>(0x80 + (it - kHigh.begin()));
    return '?';
}

} // namespace

std::string FromCp1252(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const auto b : bytes)
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
    return out;
}

Bytes ToCp1252(std::string_view utf8) {
    Bytes out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        out.push_back(ToCp1252Byte(NextChar(utf8, i)));
    return out;
}

// Malformed input decodes to U+FFFD and therefore does not fit.
bool FitsLatin1(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextChar(utf8, i);
        if (c >= 0x100 || (c >= 0x80 && c < 0xA0)) return false;
    }
    return true;
}

// A high surrogate waits in `high` until its low half arrives; whatever else comes first, except a
// byte-order mark, turns it into U+FFFD. An odd last byte is dropped.
std::string FromUtf16(ByteView bytes, bool bigEndian) {
    std::string out;
    char32_t high = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t unit = bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                                  : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
        if (unit == 0xFEFF) continue;
        if (unit == 0xFFFE) {
            bigEndian = !bigEndian;
            continue;
        }
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (high) AppendUtf8(out, kReplacement);
            high = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            AppendUtf8(out,
                       high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : kReplacement);
            high = 0;
            continue;
        }
        if (high) AppendUtf8(out, kReplacement);
        high = 0;
        AppendUtf8(out, unit);
    }
    if (high) AppendUtf8(out, kReplacement);
    return out;
}

// NextChar returns no surrogates and nothing above U+10FFFF, so each unit fits 16 bits. Empty text
// gives the two mark bytes alone.
Bytes ToUtf16WithBom(std::string_view utf8) {
    Bytes out = {0xFF, 0xFE};
    auto put = [&out](char32_t unit) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextChar(utf8, i);
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::string FromUtf8(ByteView bytes) {
    const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        AppendUtf8(out, NextChar(s, i));
    return out;
}

// Dropping single bytes cannot split a character, since longer UTF-8 sequences contain no zero
// byte.
std::string WithoutNuls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\0') out += c;
    return out;
}

// Counts as ToCp1252 does, one for each character or malformed byte, so the result equals the
// length of ToCp1252's output. BuildTag relies on this when it takes the first four bytes of an
// identifier.
std::size_t CharCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n)
        NextChar(utf8, i);
    return n;
}

} // namespace tunvera::tagctl::text
