#pragma once
// The playing file's picture for the desktop (the media controls' mpris:artUrl, the track
// notification's image): the tag's front cover, else its first picture, else cover.jpg,
// folder.jpg or front.jpg beside the file, in any letter case. Pictures are outside data: one
// over 16 MB is passed over, only JPEG, PNG and GIF pictures are taken, and each is written
// once into the cache folder, named by the hash of its bytes, atomically and never through a
// link; the least recently used go once the folder holds too many.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tunvera::app::mpris {

inline constexpr std::size_t kMostPictureBytes = 16 << 20;

struct Cover {
    std::string bytes;
    std::string extension; // "jpg", "png", "gif"
};

// The picture of a host file, from its tag or its folder; nothing when it has none.
std::optional<Cover> Find_Cover(const std::filesystem::path& hostFile);

struct CoverLimits {
    std::size_t files = 64;
    std::uintmax_t bytes = 64 << 20;
};

// Stores a cover as <cacheHome>/tunvera/covers/<sha-256>.<extension>, once; an existing copy
// counts as used now. Gives its path; nothing when it cannot be written there.
std::optional<std::filesystem::path> Store_Cover(const std::filesystem::path& cacheHome,
                                                 const Cover& cover, CoverLimits limits = {});

// $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path Default_Cache_Home();

class CoverArt {
public:
    explicit CoverArt(std::filesystem::path cacheHome = Default_Cache_Home(),
                       CoverLimits limits = {})
        : cacheHome_(std::move(cacheHome)), limits_(limits) {}

    // The file: URL of a Windows-form file's cover in the cache; empty when it has none. The
    // same file, unchanged, is not read again.
    QString Url(const QString& windowsFile);

private:
    struct Key {
        std::string host;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const Key&) const = default;
    };

    std::filesystem::path cacheHome_;
    CoverLimits limits_;
    std::optional<Key> last_;
    std::optional<std::filesystem::path> lastCover_;
};

} // namespace tunvera::app::mpris
