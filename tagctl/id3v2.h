#pragma once
// The ID3v2 tag of an MP3 file: a frame list keyed by frame identifier, and the frames
// the player knows copied into named properties.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tunvera::tagctl {

class FrameList;
struct FrameValue;

// A picture of the tag (an APIC frame, or PIC in version 2): its type (3 is the front cover),
// MIME type and image bytes.
struct Picture {
    std::uint8_t type = 0;
    std::string mime;
    std::string data;
};

class cMP3ID3v2 {
public:
    cMP3ID3v2();
    ~cMP3ID3v2();
    cMP3ID3v2(const cMP3ID3v2&) = delete;
    cMP3ID3v2& operator=(const cMP3ID3v2&) = delete;

    const std::string& MP3File() const { return mp3File_; }
    // Stores the path and loads the file's tag.
    void SetMP3File(const std::string& path);
    // Writes the frame list into the file as its tag.
    void Update();

    bool HasID3v2Tag() const { return tagPosition_ > 0; }
    std::uint8_t ID3v2TagVersion() const { return tagVersion_; }
    std::uint8_t TagVersion() const { return tagVersion_; }
    // The 1-based position of the byte after "ID3"; 0 when the file had no tag.
    std::int32_t TagPosition() const { return tagPosition_; }

    // Frames are named by identifier (any letter case) or by 1-based position.
    std::int32_t FrameCount() const;
    std::string Frame(std::int32_t index) const;
    std::int32_t TagsInFrame(const std::string& frame) const;
    std::int32_t TagsInFrame(std::int32_t frame) const;
    std::vector<std::string> FrameValues(std::int32_t index) const;
    void RemoveFrame(const std::string& frame);
    void RemoveFrame(std::int32_t frame);
    // A new entry's identifier must be four capital letters or digits (error 5 otherwise).
    void AddTag(const std::string& sFrame, const std::string& sTag);
    void RemoveTag(const std::string& sFrame, std::int32_t tagIndex);
    // The tag's pictures in tag order, with their bytes as the file holds them (the frame
    // values give text); a compressed or encrypted picture is left out.
    std::vector<Picture> Pictures() const;

    enum Text {
        kTitle,
        kArtist,
        kAlbum,
        kYear,
        kComment,
        kTrack,
        kPlayCounter,
        kEncodedBy,
        kLinkTo,
        kOriginalArtist,
        kComposer,
        kCopyright,
        kAudioURL,
        kBuyURL,
        kArtistURL,
        kLyrics,
        kTextCount
    };
    const std::string& ArtistURL() const { return text_[kArtistURL]; }
    void SetArtistURL(const std::string& v) { SetText(kArtistURL, v); }
    const std::string& BuyURL() const { return text_[kBuyURL]; }
    void SetBuyURL(const std::string& v) { SetText(kBuyURL, v); }
    const std::string& AudioURL() const { return text_[kAudioURL]; }
    void SetAudioURL(const std::string& v) { SetText(kAudioURL, v); }
    const std::string& Copyright() const { return text_[kCopyright]; }
    void SetCopyright(const std::string& v) { SetText(kCopyright, v); }
    const std::string& Composer() const { return text_[kComposer]; }
    void SetComposer(const std::string& v) { SetText(kComposer, v); }
    const std::string& OriginalArtist() const { return text_[kOriginalArtist]; }
    void SetOriginalArtist(const std::string& v) { SetText(kOriginalArtist, v); }
    const std::string& LinkTo() const { return text_[kLinkTo]; }
    void SetLinkTo(const std::string& v) { SetText(kLinkTo, v); }
    const std::string& PlayCounter() const { return text_[kPlayCounter]; }
    void SetPlayCounter(const std::string& v) { SetText(kPlayCounter, v); }
    const std::string& EncodedBy() const { return text_[kEncodedBy]; }
    void SetEncodedBy(const std::string& v) { SetText(kEncodedBy, v); }
    const std::string& Title() const { return text_[kTitle]; }
    void SetTitle(const std::string& v) { SetText(kTitle, v); }
    const std::string& Artist() const { return text_[kArtist]; }
    void SetArtist(const std::string& v) { SetText(kArtist, v); }
    const std::string& Album() const { return text_[kAlbum]; }
    void SetAlbum(const std::string& v) { SetText(kAlbum, v); }
    const std::string& Year() const { return text_[kYear]; }
    void SetYear(const std::string& v);
    const std::string& Comment() const { return text_[kComment]; }
    void SetComment(const std::string& v) { SetText(kComment, v); }
    const std::string& Lyrics() const { return text_[kLyrics]; }
    void SetLyrics(const std::string& v) { SetText(kLyrics, v); }
    std::uint8_t Genre() const { return genre_; }
    void SetGenre(std::uint8_t v);
    const std::string& OtherGenreName() const { return otherGenreName_; }
    void SetOtherGenreName(const std::string& v);
    const std::string& Track() const { return text_[kTrack]; }
    void SetTrack(const std::string& v) { SetText(kTrack, v); }
    std::string GenreName(std::uint8_t genre) const;

private:
    void SetText(Text property, const std::string& value);
    void StoreFrame(const std::string& id, const FrameValue& frame);
    void ParseGenre(const std::string& value);
    void ReplaceTcon();
    int Position(std::int32_t frame) const;
    // The number of values of the entry at `at`; 0 for no entry (-1).
    std::int32_t ValueCount(int at) const;
    // Removes the entry of `id`, if there is one.
    void Drop(const std::string& id);

    std::string mp3File_;
    std::int32_t tagPosition_ = 0;
    std::uint8_t tagVersion_ = 0;
    std::array<std::string, kTextCount> text_;
    std::uint8_t genre_ = 255;
    std::string otherGenreName_;
    std::unique_ptr<FrameList> frames_;
};

} // namespace tunvera::tagctl
