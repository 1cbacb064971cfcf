#pragma once
// The 128-byte ID3v1 record at the end of an MP3 file.

#include <cstdint>
#include <string>

namespace tunvera::tagctl {

class cMP3ID3v1 {
public:
    const std::string& MP3File() const { return mp3File_; }
    // Stores the path and reads the file's record into the properties.
    void SetMP3File(const std::string& path);
    // Writes the properties into the file's record, appending one when there is none.
    void Update();

    bool HasID3v1Tag() const { return hasTag_; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& value) { title_ = value; }
    const std::string& Artist() const { return artist_; }
    void SetArtist(const std::string& value) { artist_ = value; }
    const std::string& Album() const { return album_; }
    void SetAlbum(const std::string& value) { album_ = value; }
    const std::string& Year() const { return year_; }
    void SetYear(const std::string& value) { year_ = value; }
    std::uint8_t Track() const { return track_; }
    void SetTrack(std::uint8_t value) { track_ = value; }
    const std::string& Comment() const { return comment_; }
    void SetComment(const std::string& value) { comment_ = value; }
    std::uint8_t Genre() const { return genre_; }
    void SetGenre(std::uint8_t value) { genre_ = value; }
    std::string GenreName(std::uint8_t genre) const;

private:
    std::string mp3File_;
    bool hasTag_ = false;
    std::string title_, artist_, album_, year_, comment_;
    std::uint8_t track_ = 0;
    std::uint8_t genre_ = 0;
};

} // namespace tunvera::tagctl
