#pragma once
// "Save both tags from these values": the one routine behind the main window's save and the
// tunvera-tag tool, with the text rules it needs. Plain C++ over the tag library, no Qt.

#include "tagctl/id3v1.h"
#include "tagctl/id3v2.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tunvera::app::tagsave {

// The values of one save; a value left out keeps what the file holds. Texts are UTF-8.
struct TagValues {
    std::optional<std::string> artist, title, album, year, track, comment;
    // A genre number; one outside 0-255 (Find_Genre_Number's 256) fails as an overflow.
    std::optional<int> genre;
    std::optional<std::string> originalArtist, composer, copyright, encodedBy, linkTo;
};

struct SaveError {
    int number = 0;
    std::string description;
    std::string source;
};

struct SaveHooks {
    // Each failure in turn; the save goes on with its next step.
    std::function<void(const SaveError&)> error;
    // After each tag's write, failed or not.
    std::function<void()> afterEachTag;
};

struct SaveResult {
    bool id3v1Written = false;
    bool id3v2Written = false;
};

// Reads each tag of the file, sets the given values (ID3v1 gets the first 30 characters of
// artist, title and album, and the track as a number when it is not empty) and writes it back.
// A tag that could not be read is not written, so that nothing it never read is lost. A null
// tag object is skipped.
SaveResult Save_Tags(tagctl::cMP3ID3v1* v1, tagctl::cMP3ID3v2* v2, const std::string& file,
                     const TagValues& values, const SaveHooks& hooks);

// The first genre number 0-255 whose trimmed name equals the trimmed text; 256 when none does.
int Find_Genre_Number(std::string_view text);

// A text converted to a byte as the tag editor does it: a number rounded half to even.
// Error 13 "Type mismatch" for a text that is not a number, 6 "Overflow" outside 0-255.
struct ByteConversion {
    int value = 0;
    int error = 0;
};
ByteConversion To_Byte(std::string_view text);
ByteConversion To_Byte(int number);
std::string Conversion_Description(int error);

// The first `n` characters (code points) of UTF-8 text.
std::string First_Characters(std::string_view text, std::size_t n);

} // namespace tunvera::app::tagsave
