#pragma once
// The player's way to the tags of the file that plays: its ID3v2 tag read for the display, and
// both tags saved from the edited values. Plain C++ over the tag library's two tag objects.

#include "app/tagsave/tagsave.h"
#include "tagctl/mp3tags.h"

#include <optional>
#include <string>

namespace tunvera::app::tagsave {

// What the tag display shows of a file: the texts of its ID3v2 tag (UTF-8) and its genre
// number, 255 for none.
struct FileTag {
    std::string artist, title, album, year, track, comment, originalArtist, composer, copyright,
        encodedBy, linkTo;
    int genre = 255;
};

class TagStore {
public:
    virtual ~TagStore() = default;
    // Makes the tag objects (the tag control's Init).
    virtual void Init() = 0;
    // The ID3v2 tag of the file at a host path; nothing when the file cannot be read.
    virtual std::optional<FileTag> Read(const std::string& hostPath) = 0;
    // Both tags of the file at a host path, as Save_Tags writes them.
    virtual SaveResult Save(const std::string& hostPath, const TagValues& values,
                            const SaveHooks& hooks) = 0;
};

// The tag store over one tag control.
class LibraryTagStore : public TagStore {
public:
    void Init() override;
    std::optional<FileTag> Read(const std::string& hostPath) override;
    SaveResult Save(const std::string& hostPath, const TagValues& values,
                    const SaveHooks& hooks) override;

private:
    tagctl::cMP3Tags tags_;
};

} // namespace tunvera::app::tagsave
