/*
 * Reads the last 128 bytes of a file into properties and writes them back as Windows-1252 fields
 * of fixed width. SetMP3File stores the path that Update opens again, so it has to be called
 * first. Update looks for the marker anew instead of relying on what the earlier read found.
 */
#include "tagctl/id3v1.h"

#include "fileio.h"
#include "tagctl/error.h"
#include "tagctl/genres.h"
#include "textcodec.h"

#include <algorithm>

namespace tunvera::tagctl {

namespace {

constexpr std::int64_t kRecordSize = 128;

bool IsMarker(ByteView bytes) {
    return bytes.size() >= 3 && bytes[0] == 'T' && bytes[1] == 'A' && bytes[2] == 'G';
}

// NULs go wherever they stand, then surrounding blanks.
std::string ReadField(ByteView field) {
    std::string s = text::WithoutNuls(text::FromCp1252(field));
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Longer values are cut at the width and shorter ones padded with blanks, which ReadField trims
// again. Each field must fill its width exactly, or all later ones shift.
void PutField(Bytes& out, const std::string& value, std::size_t width) {
    Bytes bytes = text::ToCp1252(value);
    bytes.resize(width, ' ');
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

std::string cMP3ID3v1::GenreName(std::uint8_t genre) const {
    return tagctl::GenreName(genre);
}

void cMP3ID3v1::SetMP3File(const std::string& path) {
    mp3File_ = path;
    // The reset comes before the open, so a file that cannot be opened leaves empty properties,
    // not those of the previous file.
    hasTag_ = false;
    title_.clear(), artist_.clear(), album_.clear(), year_.clear(), comment_.clear();
    genre_ = 255;
    track_ = 0;

    const File file(path, File::Mode::Read, kSourceID3v1);
    if (file.Length() <= kRecordSize) return;
    const Bytes record = file.ReadAt(file.Length() - kRecordSize, kRecordSize);
    if (record.size() != kRecordSize || !IsMarker(record)) return;
    const ByteView r(record);
    hasTag_ = true;
    title_ = ReadField(r.subspan(3, 30));
    artist_ = ReadField(r.subspan(33, 30));
    album_ = ReadField(r.subspan(63, 30));
    year_ = ReadField(r.subspan(93, 4));
    // The comment ends at byte 124; byte 125 is not read here, and Update writes it as 0.
    comment_ = ReadField(r.subspan(97, 28));
    track_ = r[126];
    genre_ = r[127];
}

void cMP3ID3v1::Update() {
    File file(mp3File_, File::Mode::Write, kSourceID3v1);
    const std::int64_t length = file.Length();
    if (length == 0)
        throw Error(kNotAnMp3File, kSourceID3v1, mp3File_ + " is not a valid MP3 file.");
    if (length <= kRecordSize) return;

    // The parts add up to the record size, 3 + 30 + 30 + 30 + 4 + 28 + 3 = 128, in the order
    // SetMP3File slices them.
    Bytes record = {'T', 'A', 'G'};
    PutField(record, title_, 30);
    PutField(record, artist_, 30);
    PutField(record, album_, 30);
    PutField(record, year_, 4);
    PutField(record, comment_, 28);
    record.insert(record.end(), {0, track_, genre_});

    if (IsMarker(file.ReadAt(length - kRecordSize, 3))) {
        // The marker is already in place, so only the 125 bytes after it are overwritten.
        file.WriteAt(length - kRecordSize + 3, ByteView(record).subspan(3));
    } else {
        try {
            file.WriteAt(length, record);
        } catch (const Error&) {
            // A record cut short by a full disk would be junk at the end of the audio.
            file.Truncate(length);
            throw;
        }
    }
    file.Sync();
}

} // namespace tunvera::tagctl
