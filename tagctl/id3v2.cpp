/*
 * Holds an ID3v2 tag in two forms: the frame list, which is what Update writes, and decoded
 * properties for the frames in kKnown and TCON. SetMP3File scans the file into the list and
 * StoreFrame derives the properties from it. The property setters go the other way, replacing the
 * frame behind the property at once, so Update needs no look at the properties. Frame and value
 * numbers taken from callers start at 1, while the list itself counts from 0.
 */
#include "tagctl/id3v2.h"

#include "fileio.h"
#include "frame_list.h"
#include "id3v2_frame.h"
#include "id3v2_reader.h"
#include "id3v2_writer.h"
#include "tagctl/error.h"
#include "tagctl/genres.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace tunvera::tagctl {

namespace {

struct Known {
    const char* id;
    cMP3ID3v2::Text property;
    bool nulFirst; // stored after a NUL character, as the frame's body once began
};

// Ties each frame identifier to its property, for StoreFrame when reading and SetText when
// writing. TCON is absent because it carries two properties and has its own parsing.
constexpr Known kKnown[] = {
    {"TIT2", cMP3ID3v2::kTitle, false},       {"TPE1", cMP3ID3v2::kArtist, false},
    {"TALB", cMP3ID3v2::kAlbum, false},       {"TYER", cMP3ID3v2::kYear, false},
    {"COMM", cMP3ID3v2::kComment, true},      {"TRCK", cMP3ID3v2::kTrack, false},
    {"PCNT", cMP3ID3v2::kPlayCounter, false}, {"TENC", cMP3ID3v2::kEncodedBy, false},
    {"WXXX", cMP3ID3v2::kLinkTo, true},       {"TOPE", cMP3ID3v2::kOriginalArtist, false},
    {"TCOM", cMP3ID3v2::kComposer, false},    {"TCOP", cMP3ID3v2::kCopyright, false},
    {"WOAF", cMP3ID3v2::kAudioURL, false},    {"WCOM", cMP3ID3v2::kBuyURL, false},
    {"WOAR", cMP3ID3v2::kArtistURL, false},   {"USLT", cMP3ID3v2::kLyrics, true}};

// The search result is dereferenced without a test for the end, so a property passed here must
// have a row in kKnown.
const Known& KnownOf(cMP3ID3v2::Text property) {
    return *std::find_if(std::begin(kKnown), std::end(kKnown),
                         [&](const Known& k) { return k.property == property; });
}

// The identifiers a reader takes back: four capital letters or digits.
bool StandardId(const std::string& id) {
    return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Numeric text as a genre number: blanks around it, a fraction rounded half to even.
std::optional<int> GenreNumber(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    // At least one character is not a blank, so t is not empty and t[0] may be read.
    const std::string t = s.substr(first, s.find_last_not_of(' ') - first + 1);
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    const std::size_t digitsStart = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i;
    bool digits = i > digitsStart;
    if (i < t.size() && t[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i;
        digits = digits || i > fraction;
    }
    // The whole text must be used up and hold a digit on one side of the point: "17", "+17." and
    // ".5" pass, "." and "17a" do not.
    if (!digits || i != t.size() || t.size() > 32) return std::nullopt;
    // In the default rounding mode 16.5 becomes 16 and 17.5 becomes 18. The range is tested after
    // rounding, so 255.4 is accepted as 255 and 255.5, which becomes 256, is refused.
    const double rounded = std::nearbyint(std::strtod(t.c_str(), nullptr));
    if (rounded < 0 || rounded > 255) return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace

cMP3ID3v2::cMP3ID3v2() : frames_(std::make_unique<FrameList>()) {}
// Defined here because destroying the frame list needs FrameList as a complete type.
cMP3ID3v2::~cMP3ID3v2() = default;

std::string cMP3ID3v2::GenreName(std::uint8_t genre) const {
    return tagctl::GenreName(genre);
}

void cMP3ID3v2::SetMP3File(const std::string& path) {
    mp3File_ = path;
    // All state of the previous file is cleared before the open, so an error or a file without a
    // tag leaves an empty list and a genre of 255.
    frames_->Clear();
    tagPosition_ = 0;
    tagVersion_ = 0;
    for (auto& t : text_)
        t.clear();
    otherGenreName_.clear();
    genre_ = 255;

    const File file(path, File::Mode::Read, kSourceID3v2);
    const std::int64_t p = FindTagStart(file);
    // Zero stands for no tag, and a position beyond 32 bits is treated the same way because
    // tagPosition_ could not hold it.
    if (p == 0 || p > std::numeric_limits<std::int32_t>::max()) return;
    tagPosition_ = static_cast<std::int32_t>(p);
    // The scan starts four bytes before the position kept in tagPosition_.
    TagScan scan = ScanTag(file, p - 4);
    tagVersion_ = scan.version;
    for (ParsedFrame& f : scan.frames) {
        // Frames with the same identifier gather as values of one entry, in file order. The raw
        // bytes are moved in first and StoreFrame then reads them from the stored value, since
        // f.raw is no longer usable.
        auto& values = frames_->Entry(f.id).values;
        values.push_back({{}, std::move(f.raw)});
        StoreFrame(f.id, values.back());
    }
    // Version 4 keeps the year in its recording time.
    const int recorded = frames_->Find("TDRC");
    // TYER wins when both exist. Otherwise the last TDRC value is cut to its first four
    // characters, so "2004-05-12" gives "2004". back() is valid because the loop above gives each
    // entry a value.
    if (frames_->Find("TYER") < 0 && recorded >= 0)
        text_[kYear] =
            FrameText("TDRC", frames_->At(static_cast<std::size_t>(recorded)).values.back())
                .substr(0, 4);
}

void cMP3ID3v2::StoreFrame(const std::string& id, const FrameValue& frame) {
    // Only the frames behind properties are decoded now; the rest when asked for.
    const bool known = id == "TCON" || std::any_of(std::begin(kKnown), std::end(kKnown),
                                                   [&](const Known& k) { return id == k.id; });
    if (!known) return;
    const std::string value = FrameText(id, frame);
    if (id == "TCON") return ParseGenre(value);
    // Comments accumulate, separated by NUL, CR and LF; the explicit length 3 is needed because
    // the literal starts with a NUL and would otherwise give an empty string. For the other known
    // frames a later value replaces an earlier one.
    if (id == "COMM") {
        // Joined in place: a copy per comment would cost the square of their number.
        if (!text_[kComment].empty()) text_[kComment] += std::string("\0\r\n", 3);
        text_[kComment] += value;
        return;
    }
    for (const Known& k : kKnown)
        if (id == k.id) text_[k.property] = value;
}

// "(17)Rock" gives genre 17 and the name "Rock". With fewer than two characters after the
// parenthesis, as in "(17)", the name comes from the genre table. Text without a usable number in
// its first parentheses becomes the name as a whole, and genre_ keeps its value.
void cMP3ID3v2::ParseGenre(const std::string& t) {
    const auto open = t.find('('), close = t.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        if (const auto number = GenreNumber(t.substr(open + 1, close - open - 1))) {
            genre_ = static_cast<std::uint8_t>(*number);
            const std::string after = t.substr(close + 1);
            otherGenreName_ = text::CharCount(after) >= 2 ? after : GenreName(genre_);
            return;
        }
    }
    otherGenreName_ = t;
}

// Turns a caller's number into a list position: with three frames, 1 to 3 give 0 to 2 and anything
// else -1. That is also what Find returns for a missing identifier, so ValueCount can take either
// result.
int cMP3ID3v2::Position(std::int32_t frame) const {
    return frame >= 1 && frame <= FrameCount() ? frame - 1 : -1;
}

std::int32_t cMP3ID3v2::FrameCount() const {
    return static_cast<std::int32_t>(frames_->Size());
}

std::string cMP3ID3v2::Frame(std::int32_t index) const {
    const int at = Position(index);
    if (at < 0) throw OutOfRange(kSourceID3v2);
    return frames_->At(static_cast<std::size_t>(at)).id;
}

std::vector<std::string> cMP3ID3v2::FrameValues(std::int32_t index) const {
    const int at = Position(index);
    if (at < 0) throw OutOfRange(kSourceID3v2);
    std::vector<std::string> values;
    const FrameEntry& entry = frames_->At(static_cast<std::size_t>(at));
    // Values are decoded on each call; the list keeps them as they were read or added.
    for (const FrameValue& v : entry.values)
        values.push_back(FrameText(entry.id, v));
    return values;
}

std::vector<Picture> cMP3ID3v2::Pictures() const {
    std::vector<Picture> pictures;
    const int at = frames_->Find("APIC");
    if (at < 0) return pictures;
    // Values that yield no picture are skipped, so the result may be shorter than the number of
    // APIC values.
    for (const FrameValue& v : frames_->At(static_cast<std::size_t>(at)).values)
        if (auto picture = PictureOf(v)) pictures.push_back(std::move(*picture));
    return pictures;
}

// A missing frame counts as zero values here, whereas Frame and FrameValues throw for a bad
// number.
std::int32_t cMP3ID3v2::ValueCount(int at) const {
    return at < 0
               ? 0
               : static_cast<std::int32_t>(frames_->At(static_cast<std::size_t>(at)).values.size());
}

std::int32_t cMP3ID3v2::TagsInFrame(const std::string& frame) const {
    return ValueCount(frames_->Find(frame));
}

std::int32_t cMP3ID3v2::TagsInFrame(std::int32_t frame) const {
    return ValueCount(Position(frame));
}

void cMP3ID3v2::RemoveFrame(const std::string& frame) {
    const int at = frames_->Find(frame);
    if (at < 0) throw InvalidArgument(kSourceID3v2);
    frames_->Erase(static_cast<std::size_t>(at));
}

// Frames after the removed one move down by one number, so a caller removing several by number
// should go from the last to the first.
void cMP3ID3v2::RemoveFrame(std::int32_t frame) {
    const int at = Position(frame);
    if (at < 0) throw OutOfRange(kSourceID3v2);
    frames_->Erase(static_cast<std::size_t>(at));
}

void cMP3ID3v2::AddTag(const std::string& sFrame, const std::string& sTag) {
    // A new entry's identifier is written as it stands, so it must be one the reader takes
    // back; an existing entry, found in any letter case, keeps its own.
    if (frames_->Find(sFrame) < 0 && !StandardId(sFrame)) throw InvalidArgument(kSourceID3v2);
    // The absent second member marks a value given as text, unlike those from SetMP3File, which
    // carry raw bytes.
    frames_->Entry(sFrame).values.push_back({sTag, std::nullopt});
}

void cMP3ID3v2::RemoveTag(const std::string& sFrame, std::int32_t tagIndex) {
    const int at = frames_->Find(sFrame);
    if (at < 0) throw InvalidArgument(kSourceID3v2);
    auto& values = frames_->At(static_cast<std::size_t>(at)).values;
    if (tagIndex < 1 || tagIndex > static_cast<std::int32_t>(values.size()))
        throw InvalidArgument(kSourceID3v2);
    values.erase(values.begin() + (tagIndex - 1));
    // An entry goes with its last value, so no frame without values stays in the list.
    if (values.empty()) frames_->Erase(static_cast<std::size_t>(at));
}

void cMP3ID3v2::Drop(const std::string& id) {
    if (const int at = frames_->Find(id); at >= 0) frames_->Erase(static_cast<std::size_t>(at));
}

// The old entry is dropped with all its values, so exactly one remains, and the frame moves to the
// end of the list. The property keeps the plain text while the frame may get a leading NUL: "Hi"
// as a comment is stored as three characters.
void cMP3ID3v2::SetText(Text property, const std::string& value) {
    const Known& k = KnownOf(property);
    text_[property] = value;
    Drop(k.id);
    AddTag(k.id, k.nulFirst ? std::string(1, '\0') + value : value);
}

void cMP3ID3v2::SetYear(const std::string& v) {
    // A version-4 recording time would otherwise keep the old year for other readers.
    Drop("TDRC");
    SetText(kYear, v);
}

// Writes both genre properties in the form ParseGenre takes apart, such as "(17)Rock". Each setter
// changes one half and comes here, so the other half is written again unchanged.
void cMP3ID3v2::ReplaceTcon() {
    Drop("TCON");
    AddTag("TCON", "(" + std::to_string(genre_) + ")" + otherGenreName_);
}

void cMP3ID3v2::SetGenre(std::uint8_t v) {
    genre_ = v;
    ReplaceTcon();
}

void cMP3ID3v2::SetOtherGenreName(const std::string& v) {
    otherGenreName_ = v;
    ReplaceTcon();
}

void cMP3ID3v2::Update() {
    // BuildTag has finished before WriteTag is entered, so an error while building the tag leaves
    // the file as it was.
    WriteTag(mp3File_, BuildTag(frames_->Entries(), kSourceID3v2), kSourceID3v2);
}

} // namespace tunvera::tagctl
