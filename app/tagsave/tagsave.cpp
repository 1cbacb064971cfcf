/*
 * Writes one set of edited values into the ID3v1 and ID3v2 tags of a file. Save_Tags takes the
 * tags one after the other, each in the same order: read the file, set the given values, and write
 * back only if the read succeeded. Conversion errors and the tag library's errors on reading and
 * writing go to the caller's error hook, and the result tells which tags were written. Genre
 * numbers and the ID3v1 track pass through To_Byte first, as they are handed to the setters as
 * bytes.
 */
#include "app/tagsave/tagsave.h"

#include "tagctl/error.h"
#include "tagctl/genres.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tunvera::app::tagsave {
namespace {

// Conversions are the program's own rules, so their errors carry the program's name.
const char* const kProgramSource = "Tunvera";

// The result is a view into `text`, not a copy, so it lasts only as long as that text does. A text
// of nothing but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
}

void Report(const SaveHooks& hooks, SaveError error) {
    if (hooks.error) hooks.error(error);
}

void Report(const SaveHooks& hooks, const tagctl::Error& e) {
    Report(hooks, SaveError{e.Number(), e.Description(), e.Source()});
}

void Report_Conversion(const SaveHooks& hooks, int error) {
    Report(hooks, SaveError{error, Conversion_Description(error), kProgramSource});
}

// The genre as a byte, or nothing with the overflow reported.
std::optional<std::uint8_t> Genre_Byte(int genre, const SaveHooks& hooks) {
    const ByteConversion byte = To_Byte(genre);
    if (!byte.error) return static_cast<std::uint8_t>(byte.value);
    Report_Conversion(hooks, byte.error);
    return std::nullopt;
}

// Turns a tagctl::Error from the read into a report and false. The callers go on after a false,
// but must not call Update.
template <class Tag> bool Load(Tag& tag, const std::string& file, const SaveHooks& hooks) {
    try {
        tag.SetMP3File(file);
        return true;
    } catch (const tagctl::Error& e) {
        Report(hooks, e);
        return false;
    }
}

void After_Tag(const SaveHooks& hooks) {
    if (hooks.afterEachTag) hooks.afterEachTag();
}

bool Save_ID3v1(tagctl::cMP3ID3v1& tag, const std::string& file, const TagValues& values,
               const SaveHooks& hooks) {
    // A failed read does not stop the setters below: a bad track or genre is still reported, and
    // only Update is left out.
    const bool read = Load(tag, file, hooks);
    if (values.artist) tag.SetArtist(First_Characters(*values.artist, 30));
    if (values.title) tag.SetTitle(First_Characters(*values.title, 30));
    if (values.album) tag.SetAlbum(First_Characters(*values.album, 30));
    // An empty text leaves the track as it was read, where To_Byte would answer 13. "300" is
    // reported as error 6 and also leaves the old track, while the other values are still set.
    if (values.track && !values.track->empty()) {
        const ByteConversion track = To_Byte(*values.track);
        if (track.error)
            Report_Conversion(hooks, track.error);
        else
            tag.SetTrack(static_cast<std::uint8_t>(track.value));
    }
    if (values.year) tag.SetYear(*values.year);
    if (values.genre)
        if (const auto genre = Genre_Byte(*values.genre, hooks)) tag.SetGenre(*genre);
    if (values.comment) tag.SetComment(*values.comment);
    bool written = false;
    if (read) {
        try {
            tag.Update();
            written = true;
        } catch (const tagctl::Error& e) {
            Report(hooks, e);
        }
    }
    return written;
}

bool Save_ID3v2(tagctl::cMP3ID3v2& tag, const std::string& file, const TagValues& values,
               const SaveHooks& hooks) {
    const bool read = Load(tag, file, hooks);
    // One try spans the setters and Update: the first tagctl::Error ends this tag's save, so a
    // half-set tag is not written. A genre out of range is only reported, and the texts still
    // follow.
    try {
        if (values.genre)
            if (const auto genre = Genre_Byte(*values.genre, hooks)) tag.SetGenre(*genre);
        // Each setter moves its frame to the end of the list: this order is the tag's order.
        const std::pair<const std::optional<std::string>*,
                        void (tagctl::cMP3ID3v2::*)(const std::string&)>
            texts[] = {{&values.originalArtist, &tagctl::cMP3ID3v2::SetOriginalArtist},
                       {&values.composer, &tagctl::cMP3ID3v2::SetComposer},
                       {&values.copyright, &tagctl::cMP3ID3v2::SetCopyright},
                       {&values.encodedBy, &tagctl::cMP3ID3v2::SetEncodedBy},
                       {&values.linkTo, &tagctl::cMP3ID3v2::SetLinkTo},
                       {&values.comment, &tagctl::cMP3ID3v2::SetComment},
                       {&values.artist, &tagctl::cMP3ID3v2::SetArtist},
                       {&values.title, &tagctl::cMP3ID3v2::SetTitle},
                       {&values.album, &tagctl::cMP3ID3v2::SetAlbum},
                       {&values.track, &tagctl::cMP3ID3v2::SetTrack},
                       {&values.year, &tagctl::cMP3ID3v2::SetYear}};
        // `value` points to an optional, so one star reaches the optional and two its text. An
        // empty text that was given is set too, unlike the ID3v1 track.
        for (const auto& [value, set] : texts)
            if (*value) (tag.*set)(**value);
        if (!read) return false;
        tag.Update();
        return true;
    } catch (const tagctl::Error& e) {
        Report(hooks, e);
    }
    return false;
}

} // namespace

SaveResult Save_Tags(tagctl::cMP3ID3v1* v1, tagctl::cMP3ID3v2* v2, const std::string& file,
                     const TagValues& values, const SaveHooks& hooks) {
    SaveResult result;
    if (v1) {
        result.id3v1Written = Save_ID3v1(*v1, file, values, hooks);
        After_Tag(hooks);
    }
    if (v2) {
        result.id3v2Written = Save_ID3v2(*v2, file, values, hooks);
        After_Tag(hooks);
    }
    return result;
}

int Find_Genre_Number(std::string_view text) {
    const std::string_view wanted = Trimmed(text);
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    // Names are compared exactly, upper and lower case included.
    for (int g = 0; g <= 255; ++g)
        if (Trimmed(tagctl::GenreName(static_cast<std::uint8_t>(g))) == wanted) return g;
    return 256;
}

ByteConversion To_Byte(std::string_view text) {
    std::string_view number = Trimmed(text);
    // from_chars takes a minus sign but no plus, so "+7" is read as 7 only without its sign.
    if (number.starts_with('+')) number.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must use up the whole text: "12a" stops at the "a" and gives 13. The finite test
    // turns away "inf" and "nan", which from_chars accepts.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(value))
        return {0, 13};
    // The range is checked after rounding: "255.4" passes as 255, while "255.5" becomes 256 and
    // overflows. With the default rounding mode "2.5" gives 2 and "3.5" gives 4.
    const double rounded = std::nearbyint(value);
    if (rounded < 0 || rounded > 255) return {0, 6};
    return {static_cast<int>(rounded), 0};
}

ByteConversion To_Byte(int number) {
    if (number < 0 || number > 255) return {0, 6};
    return {number, 0};
}

// Every number but 13 reads as an overflow, 0 included, so ask only after a conversion has failed.
std::string Conversion_Description(int error) {
    return error == 13 ? "Type mismatch" : "Overflow";
}

// Each outer step takes one byte and then the continuation bytes (10xxxxxx) behind it, so valid
// text is not cut inside a character. For "éa" with n = 1, `end` goes to 1, then to 2 past the
// second byte of "é", and the result is "é".
std::string First_Characters(std::string_view text, std::size_t n) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size() && chars < n; ++chars)
        for (++end; end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;)
            ++end;
    return std::string(text.substr(0, end));
}

} // namespace tunvera::app::tagsave
