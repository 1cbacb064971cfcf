#include "id3v2_frame.h"

#include "bytereader.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tunvera::tagctl {

namespace {

// Version-2 identifiers whose body has the same form under the version-3 identifier.
const std::map<std::string_view, std::string_view> kVersion2Ids = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
    {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"},
    {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"},
    {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
    {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
    {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"},
    {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
    {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
    {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"}};

constexpr std::uint8_t kLatin1 = 0, kUtf16 = 1, kUtf16BE = 2, kUtf8 = 3;

// Both frames share one layout: encoding byte, three-letter language, terminated description, then
// the text.
bool IsComment(std::string_view id) {
    return id == "COMM" || id == "USLT";
}

// The bytes after the first n, or none when there are fewer.
ByteView After(ByteView b, std::size_t n) {
    return n < b.size() ? b.subspan(n) : ByteView();
}

std::string Cp1252Text(ByteView b) {
    return text::WithoutNuls(text::FromCp1252(b));
}

std::string Decode(std::uint8_t encoding, ByteView b) {
    switch (encoding) {
    case kUtf16:
        return text::WithoutNuls(text::FromUtf16(b, false));
    case kUtf16BE:
        return text::WithoutNuls(text::FromUtf16(b, true));
    case kUtf8:
        return text::WithoutNuls(text::FromUtf8(b));
    default:
        return Cp1252Text(b);
    }
}

// Where the string that starts `b` ends: its terminator's offset, or b.size().
std::size_t TerminatorAt(ByteView b, std::uint8_t encoding) {
    if (encoding == kUtf16 || encoding == kUtf16BE) {
        // Steps by whole two-byte units, so zeros from neighbouring characters are not taken for a
        // terminator: in 41 00 00 42 the pairs are 41 00 and 00 42, and neither ends the string.
        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
            if (b[i] == 0 && b[i + 1] == 0) return i;
        return b.size();
    }
    return static_cast<std::size_t>(std::find(b.begin(), b.end(), 0) - b.begin());
}

ByteView AfterString(ByteView b, std::uint8_t encoding) {
    const std::size_t end = TerminatorAt(b, encoding);
    const std::size_t width = encoding == kUtf16 || encoding == kUtf16BE ? 2 : 1;
    // Without a terminator, end is b.size() and the result is empty.
    return After(b, end + width);
}

std::string ValueOf(std::string_view id, ByteView content) {
    if (content.empty()) return {};
    const std::uint8_t encoding = content[0];
    // A first byte above 3 is no encoding, so the body is taken as text from its first byte on.
    if (encoding > kUtf8) return Cp1252Text(content);
    if (IsComment(id)) {
        // The old form: a zero encoding byte, a zero byte, then the text.
        if (encoding == kLatin1 && (content.size() < 5 || content[1] == 0))
            return Cp1252Text(content);
        // Skips the encoding and language, then the description: 0 "eng" 0 "Hi" leaves 0 "Hi"
        // after four bytes and "Hi" after the empty description. A body too short for this gives
        // empty text.
        return Decode(encoding, AfterString(After(content, 4), encoding));
    }
    // The encoding byte covers the description alone; the address after it is single-byte text
    // whatever that byte says.
    if (id == "WXXX") return Cp1252Text(AfterString(content.subspan(1), encoding));
    if (id[0] == 'T') return Decode(encoding, content.subspan(1));
    return Cp1252Text(content);
}

// Strings separated by NULs, from UTF-8 to UTF-16, each with its own byte-order mark.
Bytes Utf16Strings(ByteView utf8) {
    Bytes out;
    for (std::size_t start = 0;;) {
        const std::size_t end =
            std::find(utf8.begin() + static_cast<std::ptrdiff_t>(start), utf8.end(), 0) -
            utf8.begin();
        if (end > start) {
            const Bytes s = text::ToUtf16WithBom(text::FromUtf8(utf8.subspan(start, end - start)));
            out.insert(out.end(), s.begin(), s.end());
        }
        if (end >= utf8.size()) break;
        out.insert(out.end(), {0, 0});
        // end is below the size here, so start is at most the size and the next search range is
        // valid, if perhaps empty.
        start = end + 1;
    }
    return out;
}

void Append(Bytes& out, ByteView b) {
    out.insert(out.end(), b.begin(), b.end());
}

// Version 3 has no UTF-8: such text becomes UTF-16 and nothing else changes.
Bytes WithoutUtf8(std::string_view id, ByteView content) {
    if (content.empty() || content[0] != kUtf8) return Bytes(content.begin(), content.end());
    Bytes out = {kUtf16};
    ByteReader r(content.subspan(1));
    if (id[0] == 'T') {
        Append(out, Utf16Strings(r.Rest()));
    } else if (IsComment(id)) {
        // The language is three plain letters in both versions and is copied, not converted.
        Append(out, r.Take(3));
        Append(out, Utf16Strings(r.Rest()));
    } else if (id == "WXXX" || id == "APIC") {
        if (id == "APIC") {
            const ByteView rest = content.subspan(1);
            // Counts the type's terminating NUL as part of it; the minimum keeps the length within
            // the data when that NUL is absent.
            const std::size_t mimeEnd = std::min(rest.size(), TerminatorAt(rest, kLatin1) + 1);
            Append(out, r.Take(mimeEnd));
            out.push_back(r.Byte());
        }
        // What the reader has consumed is the content size less what remains, so this view starts
        // exactly where the reader stands, for WXXX and APIC alike.
        const ByteView rest = content.subspan(content.size() - r.Remaining());
        const std::size_t descEnd = TerminatorAt(rest, kUtf8);
        Append(out, Utf16Strings(r.Take(descEnd)));
        out.insert(out.end(), {0, 0});
        // Drops the old one-byte terminator, which the two zero bytes above replace. The address
        // or picture data after it is copied unchanged.
        r.Take(1);
        Append(out, r.Rest());
    } else {
        return Bytes(content.begin(), content.end());
    }
    return out;
}

std::string MimeOfImageFormat(ByteView format) {
    std::string f(format.begin(), format.end());
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return std::tolower(c); });
    // Lower-casing comes first so that "JPG" matches too: it gives "image/jpeg", while "PNG" gives
    // "image/png".
    if (f == "jpg") f = "jpeg";
    return "image/" + f;
}

// A version-2 picture names its image format in three letters where version 3 has a MIME type.
Bytes PictureBody(ByteView body) {
    // Only the format field changes: the encoding byte goes before the new type, and the picture
    // type, description and data follow as they were.
    ByteReader r(body);
    Bytes out = {r.Byte()};
    const std::string mime = MimeOfImageFormat(r.Take(3));
    out.insert(out.end(), mime.begin(), mime.end());
    out.push_back(0);
    Append(out, r.Rest());
    return out;
}

std::optional<ParsedFrame> Version2(std::string_view id, Bytes body) {
    const auto it = kVersion2Ids.find(id);
    // An identifier missing from the table has no version-3 counterpart here, so the result is
    // empty instead of a frame.
    if (it == kVersion2Ids.end()) return std::nullopt;
    ParsedFrame f{std::string(it->second), {}};
    f.raw.body = f.id == "APIC" ? PictureBody(body) : std::move(body);
    return f;
}

std::optional<ParsedFrame> Version3(std::string_view id, ByteView flags, Bytes body) {
    return ParsedFrame{std::string(id), RawFrame{{flags[0], flags[1]}, std::move(body)}};
}

std::optional<ParsedFrame> Version4(std::string_view id, ByteView flags, Bytes body) {
    const std::uint8_t format = flags[1];
    const bool grouped = format & 0x40, compressed = format & 0x08, encrypted = format & 0x04,
               unsynchronised = format & 0x02, hasLength = format & 0x01;
    // Must come before the reader is made: the reader and the content view taken from it look into
    // body, and the optional fields are read from the restored bytes.
    if (unsynchronised) body = RemoveUnsynchronisation(body);
    ByteReader r(body);
    const std::uint8_t group = grouped ? r.Byte() : 0;
    const std::uint8_t method = encrypted ? r.Byte() : 0;
    // Read whenever its flag is set, even if the frame is not compressed, because its four bytes
    // would otherwise be taken for content.
    const std::uint32_t length = hasLength ? Synchsafe(r.Take(4)) : 0;
    const ByteView content = r.Rest();

    ParsedFrame f{std::string(id), {}};
    RawFrame& raw = f.raw;
    // The status bits sit one place higher in version 3, so 0x40 becomes 0x80 and 0x70 becomes
    // 0xE0; the mask drops the rest.
    raw.flags[0] = static_cast<std::uint8_t>(flags[0] << 1 & 0xE0);
    raw.flags[1] = static_cast<std::uint8_t>((compressed ? 0x80 : 0) | (encrypted ? 0x40 : 0) |
                                             (grouped ? 0x20 : 0));
    // Version 3 puts these before the data in the opposite order.
    if (compressed) PutBigEndian(raw.body, length);
    if (encrypted) raw.body.push_back(method);
    if (grouped) raw.body.push_back(group);
    // Compressed or encrypted data cannot be searched for text, so it is copied as it is.
    Append(raw.body, compressed || encrypted ? Bytes(content.begin(), content.end())
                                             : WithoutUtf8(f.id, content));
    return f;
}

Bytes RenderBody(std::string_view id, const std::string& value) {
    const std::string t = text::WithoutNuls(value);
    // Address frames other than WXXX carry no encoding byte, just the address.
    if (id[0] == 'W' && id != "WXXX") {
        Bytes url = text::ToCp1252(t);
        if (url.empty()) url.push_back(0); // a frame holds at least one byte
        return url;
    }
    const bool latin1 = text::FitsLatin1(t);
    const std::uint8_t encoding = latin1 ? kLatin1 : kUtf16;
    const Bytes encoded = latin1 ? text::ToCp1252(t) : text::ToUtf16WithBom(t);
    Bytes body = {encoding};
    if (IsComment(id)) {
        // The last zero ends an empty description. In UTF-16 that terminator is two bytes wide,
        // hence the extra zero below; without it AfterString would look for the end of the
        // description in the wrong place.
        body.insert(body.end(), {'e', 'n', 'g', 0});
        if (encoding == kUtf16) body.push_back(0);
    } else if (id == "WXXX") {
        // Starts the body over: Latin-1, an empty description, then the address, so "x" is stored
        // as 0 0 "x".
        body = {kLatin1, 0};
        Append(body, text::ToCp1252(t));
        return body;
    }
    Append(body, encoded);
    return body;
}

} // namespace

Bytes RemoveUnsynchronisation(ByteView data) {
    Bytes out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        out.push_back(data[i]);
        // Skips the zero inserted after FF: FF 00 E0 becomes FF E0, and FF 00 00 becomes FF 00,
        // since just one zero is dropped.
        if (data[i] == 0xFF && i + 1 < data.size() && data[i + 1] == 0) ++i;
    }
    return out;
}

// The flags need two bytes for versions 3 and 4; version 2 ignores them. Any version other than 2
// or 3 is handled as 4.
std::optional<ParsedFrame> ParseFrame(int version, std::string_view id, ByteView flags,
                                      Bytes body) {
    if (version == 2) return Version2(id, std::move(body));
    if (version == 3) return Version3(id, flags, std::move(body));
    return Version4(id, flags, std::move(body));
}

std::string FrameText(std::string_view id, const FrameValue& value) {
    if (!value.raw) return value.text;
    const RawFrame& raw = *value.raw;
    // Compressed (0x80) or encrypted (0x40) bodies are not decoded and read as empty text, though
    // RenderFrame still writes them back.
    if (raw.flags[1] & 0xC0) return {};
    const std::size_t group = raw.flags[1] & 0x20 ? 1 : 0;
    // Skips the group byte in front of the content; the minimum keeps the offset valid for an
    // empty body.
    return ValueOf(id, ByteView(raw.body).subspan(std::min(group, raw.body.size())));
}

std::optional<Picture> PictureOf(const FrameValue& value) {
    if (!value.raw || value.raw->flags[1] & 0xC0) return std::nullopt;
    const RawFrame& raw = *value.raw;
    const std::size_t group = raw.flags[1] & 0x20 ? 1 : 0;
    ByteView rest = ByteView(raw.body).subspan(std::min(group, raw.body.size()));
    // Encoding, MIME type and its NUL, picture type, description and its terminator, data.
    if (rest.size() < 2) return std::nullopt;
    const std::uint8_t encoding = rest[0];
    rest = rest.subspan(1);
    const std::size_t mimeEnd = TerminatorAt(rest, kLatin1);
    if (mimeEnd + 1 >= rest.size()) return std::nullopt;
    Picture picture{rest[mimeEnd + 1], std::string(rest.begin(), rest.begin() + mimeEnd), {}};
    rest = rest.subspan(mimeEnd + 2);
    const std::size_t descEnd = TerminatorAt(rest, encoding);
    const std::size_t width = encoding == kUtf16 || encoding == kUtf16BE ? 2 : 1;
    if (descEnd + width > rest.size()) return std::nullopt;
    rest = rest.subspan(descEnd + width);
    picture.data.assign(rest.begin(), rest.end());
    return picture;
}

void RenderFrame(Bytes& out, ByteView id, const FrameValue& value) {
    const std::string_view name(reinterpret_cast<const char*>(id.data()), id.size());
    const Bytes rendered = value.raw ? Bytes() : RenderBody(name, value.text);
    // Binds to the stored body without copying it, which matters for large pictures.
    const Bytes& body = value.raw ? value.raw->body : rendered;
    Append(out, id);
    // The size counts the body without the ten header bytes: the text "Hi" in TIT2 has size 3, one
    // encoding byte and two letters, and takes 13 bytes in all.
    PutBigEndian(out, static_cast<std::uint32_t>(body.size()));
    if (value.raw) {
        Append(out, value.raw->flags);
    } else {
        out.insert(out.end(), {0, 0});
    }
    Append(out, body);
}

} // namespace tunvera::tagctl
