// tunvera-tag: shows and sets the ID3v1 and ID3v2 tags of an MP3 file from a shell.

#include "app/tagsave/tagsave.h"
#include "tagctl/mp3tags.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using tunvera::tagctl::cMP3ID3v1;
using tunvera::tagctl::cMP3ID3v2;

// Status 2 means that the call was refused before the file was touched; errors met while working
// on the file end with 1.
int Usage() {
    std::cerr << "usage: tunvera-tag show FILE\n"
                 "       tunvera-tag set FILE [--title T] [--artist A] [--album A] [--year Y]\n"
                 "                            [--track N] [--genre NAME|NUMBER] [--comment C]\n"
                 "                            [--original-artist A] [--composer C]\n"
                 "                            [--copyright C] [--encoded-by E] [--link URL]\n";
    return 2;
}

// Non-printing characters (the NULs that join comments, binary frame bodies) are escaped.
std::string Printable(const std::string& s) {
    std::string out;
    for (const char c : s) {
        // Where char is signed, the bytes of a UTF-8 sequence would be negative and count as
        // control characters. As unsigned values they are 0x80 or more and pass through, while a
        // NUL comes out as the four characters \x00.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Opens the file once for each tag version. An error thrown by the first opening leaves before
// anything is printed and is reported in main.
void Show(const std::string& file) {
    cMP3ID3v1 v1;
    v1.SetMP3File(file);
    std::cout << "ID3v1: " << (v1.HasID3v1Tag() ? "yes" : "no") << "\n"
              << "  Title: " << Printable(v1.Title()) << "\n"
              << "  Artist: " << Printable(v1.Artist()) << "\n"
              << "  Album: " << Printable(v1.Album()) << "\n"
              << "  Year: " << Printable(v1.Year()) << "\n"
              << "  Track: " << int(v1.Track()) << "\n"
              << "  Genre: " << int(v1.Genre()) << " " << v1.GenreName(v1.Genre()) << "\n"
              << "  Comment: " << Printable(v1.Comment()) << "\n";

    cMP3ID3v2 v2;
    v2.SetMP3File(file);
    std::cout << "ID3v2: " << (v2.HasID3v2Tag() ? "yes" : "no") << "\n"
              << "  TagVersion: " << int(v2.TagVersion()) << "\n"
              << "  TagPosition: " << v2.TagPosition() << "\n";
    // The pointers refer to strings held by v2, so v2 must outlive the list and must not be
    // changed or given another file before the loop has printed them.
    const std::vector<std::pair<const char*, const std::string*>> texts = {
        {"Title", &v2.Title()},
        {"Artist", &v2.Artist()},
        {"Album", &v2.Album()},
        {"Year", &v2.Year()},
        {"Track", &v2.Track()},
        {"Comment", &v2.Comment()},
        {"OtherGenreName", &v2.OtherGenreName()},
        {"OriginalArtist", &v2.OriginalArtist()},
        {"Composer", &v2.Composer()},
        {"Copyright", &v2.Copyright()},
        {"EncodedBy", &v2.EncodedBy()},
        {"LinkTo", &v2.LinkTo()},
        {"ArtistURL", &v2.ArtistURL()},
        {"BuyURL", &v2.BuyURL()},
        {"AudioURL", &v2.AudioURL()},
        {"PlayCounter", &v2.PlayCounter()},
        {"Lyrics", &v2.Lyrics()}};
    for (const auto& [name, value] : texts)
        std::cout << "  " << name << ": " << Printable(*value) << "\n";
    std::cout << "  Genre: " << int(v2.Genre()) << " " << v2.GenreName(v2.Genre()) << "\n"
              << "Frames: " << v2.FrameCount() << "\n";
    // Frame numbers start at 1 and run up to and including the count. A frame with several values
    // gets one pair of brackets for each.
    for (std::int32_t i = 1; i <= v2.FrameCount(); ++i) {
        std::cout << "  " << Printable(v2.Frame(i)) << ":";
        for (const std::string& value : v2.FrameValues(i)) {
            // The limit counts bytes before escaping, so that a picture does not flood the
            // terminal; 200 NULs still print as 800 characters.
            constexpr std::size_t kShown = 200;
            std::cout << " [" << Printable(value.substr(0, kShown))
                      << (value.size() > kShown ? "..." : "") << "]";
        }
        std::cout << "\n";
    }
}

// Accepts only digits, at most three of them, so stoi can neither throw nor overflow. 007 gives 7,
// while 256, -1 and a number with a space around it give nothing.
std::optional<int> Number(const std::string& s) {
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(s);
    return n <= 255 ? std::optional<int>(n) : std::nullopt;
}

// A genre given by its number or by its name, matched as the main window's save matches it.
std::optional<int> GenreOf(const std::string& s) {
    // Digits are tried first. Whatever Number rejects, 256 included, is looked up as a name, and a
    // result above 255 counts as not found. " Jazz " fails as a number because of its spaces and
    // is found by name as 8.
    if (const auto n = Number(s)) return *n;
    const int g = tunvera::app::tagsave::Find_Genre_Number(s);
    return g <= 255 ? std::optional<int>(g) : std::nullopt;
}

// Writes both tags through the main window's own save; values it would refuse are refused
// before the file is touched, so a bad argument never leaves one tag written.
int Set(const std::string& file, const std::map<std::string, std::string>& values) {
    // Keeps an option that was not given (no value) apart from one given as an empty string.
    const auto get = [&](const char* key) -> std::optional<std::string> {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    tunvera::app::tagsave::TagValues tags;
    // Assigns the genre and tests in one step whether there is one. The test is for a value being
    // present, not for it being nonzero, so genre 0 is accepted.
    if (const auto g = get("genre"); g && !(tags.genre = GenreOf(*g))) {
        std::cerr << "tunvera-tag: unknown genre: " << *g << "\n";
        return 2;
    }
    // An empty track skips the check and is passed on as it is. Otherwise the conversion to a byte
    // decides: 7.5 is accepted, 256 is not.
    if (const auto t = get("track"); t && !t->empty() && tunvera::app::tagsave::To_Byte(*t).error) {
        std::cerr << "tunvera-tag: the track must be a number from 0 to 255: " << *t << "\n";
        return 2;
    }
    tags.artist = get("artist");
    tags.title = get("title");
    tags.album = get("album");
    tags.year = get("year");
    tags.track = get("track");
    tags.comment = get("comment");
    tags.originalArtist = get("original-artist");
    tags.composer = get("composer");
    tags.copyright = get("copyright");
    tags.encodedBy = get("encoded-by");
    tags.linkTo = get("link");

    cMP3ID3v1 v1;
    cMP3ID3v2 v2;
    // The save reports its errors through the callback and not as a return value, so this flag,
    // captured by reference, is what turns an error into exit status 1.
    bool failed = false;
    tunvera::app::tagsave::Save_Tags(&v1, &v2, file, tags,
                                     {[&](const tunvera::app::tagsave::SaveError& e) {
                                          std::cerr << "tunvera-tag: error " << e.number << " ("
                                                    << e.source << "): " << e.description << "\n";
                                          failed = true;
                                      },
                                      {}});
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return Usage();
    try {
        // show takes exactly one file, so with further arguments it falls through to the usage
        // text.
        if (args[0] == "show" && args.size() == 2) {
            Show(args[1]);
            return 0;
        }
        if (args[0] != "set") return Usage();
        std::map<std::string, std::string> values;
        static const char* const kOptions[] = {
            "title",   "artist",   "album",     "year",       "track", "genre",
            "comment", "composer", "copyright", "encoded-by", "link",  "original-artist"};
        // Options come in pairs from the third argument on: in set FILE --title T the key is at 2
        // and its value at 3. The whole list is checked before Set is called, so a bad option at
        // the end still leaves the file alone.
        for (std::size_t i = 2; i < args.size(); i += 2) {
            // An argument without the leading dashes becomes an empty key, which is not in the
            // list and so ends in the usage text.
            const std::string key = args[i].rfind("--", 0) == 0 ? args[i].substr(2) : "";
            if (i + 1 >= args.size() ||
                std::find(std::begin(kOptions), std::end(kOptions), key) == std::end(kOptions))
                return Usage();
            // When an option is repeated, the last value wins. The value is taken as it stands,
            // even if it begins with dashes itself.
            values[key] = args[i + 1];
        }
        return Set(args[1], values);
    } catch (const tunvera::tagctl::Error& e) {
        // Library errors thrown past Show or Set end here, in the same form as those the save
        // reports through its callback.
        std::cerr << "tunvera-tag: error " << e.Number() << " (" << e.Source()
                  << "): " << e.Description() << "\n";
        return 1;
    }
}
