/*
 * Finds a picture for an audio file, keeps a copy in a bounded cache folder and answers with a
 * file URL to that copy. CoverArt::Url maps the player's path to a host path, and Find_Cover
 * searches the tag, then the file's folder. Store_Cover writes the picture under a name made from
 * its content and lets Prune trim the folder. Url remembers its last answer, so asking again about
 * an unchanged file searches nothing.
 */
#include "app/mpris/coverart.h"

#include "app/fs/hostpath.h"
#include "atomicfile/atomicfile.h"
#include "tagctl/id3v2.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tunvera::app::mpris {
namespace {

namespace fs = std::filesystem;

// The type its first bytes say, whatever its name or MIME type claims.
std::string Image_Extension(std::string_view bytes) {
    if (bytes.starts_with("\xff\xd8\xff")) return "jpg";
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "gif";
    return {};
}

// Pictures from the tag and from the folder both pass here, so an empty, oversized or unrecognised
// one is refused the same way. The extension found becomes the ending of the cached file's name.
std::optional<Cover> As_Cover(std::string bytes) {
    if (bytes.empty() || bytes.size() > kMostPictureBytes) return std::nullopt;
    std::string extension = Image_Extension(bytes);
    if (extension.empty()) return std::nullopt;
    return Cover{std::move(bytes), std::move(extension)};
}

std::optional<Cover> Tag_Cover(const fs::path& hostFile) {
    std::vector<tagctl::Picture> pictures;
    try {
        tagctl::cMP3ID3v2 tag;
        tag.SetMP3File(hostFile.string());
        // A tag that cannot be read counts as one without pictures, so Find_Cover goes on to the
        // folder.
        pictures = tag.Pictures();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The front cover first, then the pictures in the tag's order.
    std::stable_partition(pictures.begin(), pictures.end(),
                          [](const tagctl::Picture& p) { return p.type == 3; });
    // A picture that As_Cover refuses does not end the search; the next one is tried.
    for (tagctl::Picture& picture : pictures)
        if (auto cover = As_Cover(std::move(picture.data))) return cover;
    return std::nullopt;
}

// Owns one file descriptor and closes it once; -1 stands for none. Copying is barred because two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// A regular file's bytes, at most the bound: its type known before it is opened, and the
// descriptor that same file.
std::optional<std::string> Read_Small_File(const fs::path& path) {
    struct stat before {};
    // Checked before the open because opening a pipe or a device can block or have effects of its
    // own.
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode) ||
        before.st_size > static_cast<off_t>(kMostPictureBytes))
        return std::nullopt;
    // O_NONBLOCK keeps the open from hanging if a pipe has taken the name since the check;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat opened {};
    // The same device and inode number show that the name was not given to another file between
    // the two calls.
    if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
        return std::nullopt;
    std::string bytes;
    std::array<char, 65536> block;
    for (;;) {
        const ssize_t got = ::read(fd.get(), block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        bytes.append(block.data(), static_cast<std::size_t>(got));
        // Checked again while reading, since the file may have grown after its size was taken; at
        // most one block beyond the bound is ever held.
        if (bytes.size() > kMostPictureBytes) return std::nullopt;
    }
}

// The order of kNames decides, not the order of the listing: any spelling of cover.jpg is tried
// before folder.jpg. Names match without regard to case, and a candidate that cannot be read or is
// no known picture gives way to the next.
std::optional<Cover> Folder_Cover(const fs::path& folder) {
    static constexpr std::array<const char*, 3> kNames = {"cover.jpg", "folder.jpg", "front.jpg"};
    std::array<std::vector<std::string>, kNames.size()> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    while (const dirent* entry = ::readdir(dir.get()))
        for (std::size_t i = 0; i < kNames.size(); ++i)
            if (::strcasecmp(entry->d_name, kNames[i]) == 0) found[i].push_back(entry->d_name);
    for (std::vector<std::string>& names : found) {
        // Several spellings of one name: the same one each time.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (auto bytes = Read_Small_File(folder / name))
                if (auto cover = As_Cover(std::move(*bytes))) return cover;
    }
    return std::nullopt;
}

// A folder inside `parent`, made when missing; never a link.
Descriptor Open_Folder(int parent, const char* name) {
    // A folder that already exists is fine; if something else holds the name, the open below fails
    // and the caller gets an empty Descriptor.
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return Descriptor();
    return Descriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Matches just the names Store_Cover makes: 64 lowercase hex digits, a dot and a known extension.
// Prune relies on it to leave other files alone.
bool Is_Cover_Name(std::string_view name) {
    const auto dot = name.find('.');
    if (dot != 64) return false;
    const std::string_view extension = name.substr(dot + 1);
    return std::all_of(name.begin(), name.begin() + 64,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }) &&
           (extension == "jpg" || extension == "png" || extension == "gif");
}

// The least recently used covers go until the folder is within its bounds. Nothing else in the
// folder is touched (the writer removes its own leftovers).
void Prune(int folder, const std::string& kept, const CoverLimits& limits) {
    struct Entry {
        std::string name;
        std::int64_t used;
        std::uintmax_t size;
    };
    std::vector<Entry> covers;
    // closedir closes the descriptor its stream was given, so the stream gets a duplicate and the
    // caller's stays open. Both share one read position, so the listing needs a `folder` not yet
    // read through; Store_Cover opens it anew each time.
    const int listing = ::dup(folder);
    if (listing < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing), ::closedir);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        struct stat status {};
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        if (Is_Cover_Name(name) && name != kept)
            covers.push_back({name,
                              static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                                  status.st_mtim.tv_nsec,
                              static_cast<std::uintmax_t>(status.st_size)});
    }
    std::sort(covers.begin(), covers.end(),
              [](const Entry& a, const Entry& b) { return a.used > b.used; });
    struct stat keptStatus {};
    std::uintmax_t total = ::fstatat(folder, kept.c_str(), &keptStatus, AT_SYMLINK_NOFOLLOW) == 0
                               ? static_cast<std::uintmax_t>(keptStatus.st_size)
                               : 0;
    // The kept cover counts first and is never removed, even when it exceeds the limits alone.
    std::size_t count = 1;
    for (const Entry& cover : covers) {
        // Newest first, each cover stays if it still fits. With 100 bytes allowed, 40 kept and
        // others of 50, 30 and 10, the 50 stays (90), the 30 goes (120) and the 10 stays (100).
        if (count + 1 <= limits.files && total + cover.size <= limits.bytes) {
            ++count;
            total += cover.size;
            continue;
        }
        ::unlinkat(folder, cover.name.c_str(), 0);
    }
}

} // namespace

std::optional<Cover> Find_Cover(const fs::path& hostFile) {
    if (auto cover = Tag_Cover(hostFile)) return cover;
    return Folder_Cover(hostFile.parent_path());
}

fs::path Default_Cache_Home() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative or empty value is passed over in favour of .cache under HOME.
    if (cache && *cache == '/') return cache;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".cache";
}

std::optional<fs::path> Store_Cover(const fs::path& cacheHome, const Cover& cover,
                                    CoverLimits limits) {
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, the open below fails.
    fs::create_directories(cacheHome, error);
    const Descriptor home(::open(cacheHome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!home) return std::nullopt;
    const Descriptor program = Open_Folder(home.get(), "tunvera");
    if (!program) return std::nullopt;
    const Descriptor folder = Open_Folder(program.get(), "covers");
    if (!folder) return std::nullopt;

    // Named by content, so tracks that share a picture share one cached file. fromRawData does not
    // copy; cover.bytes outlives the hashing.
    const std::string name =
        QCryptographicHash::hash(
            QByteArray::fromRawData(cover.bytes.data(), static_cast<qsizetype>(cover.bytes.size())),
            QCryptographicHash::Sha256)
            .toHex()
            .toStdString() +
        "." + cover.extension;
    const fs::path path = cacheHome / "tunvera" / "covers" / name;
    struct stat status {};
    // A regular file of this name and size is taken as the same picture and not written again. Its
    // times are set to now, which Prune reads as its last use.
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) == cover.bytes.size()) {
        ::utimensat(folder.get(), name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
        Prune(folder.get(), name, limits);
        return path;
    }
    // Through the one writer, into the folder opened without following links: the name holds
    // the whole picture or none, and a link there is replaced, not followed.
    const std::string inFolder = "/proc/self/fd/" + std::to_string(folder.get()) + "/" + name;
    if (atomicfile::Replace(inFolder, cover.bytes, {".tunvera-cover-", false, false, 0600}) != 0)
        return std::nullopt;
    Prune(folder.get(), name, limits);
    return path;
}

QString CoverArt::Url(const QString& windowsFile) {
    std::optional<fs::path> host;
    try {
        host = app::fs::Host_Path(windowsFile.toStdString());
    } catch (const std::exception&) {
        return {}; // on no ready drive
    }
    struct stat status {};
    if (::stat(host->c_str(), &status) != 0) return {};
    // Replacing or rewriting the audio file changes the key and so leads to a new search. The time
    // is joined into nanoseconds: 2 s and 5 ns give 2000000005.
    const Key key{host->native(), status.st_dev, status.st_ino, status.st_size,
                  static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                      status.st_mtim.tv_nsec};
    // The copy asked for last is still there: the same answer.
    if (last_ != key || (lastCover_ && !fs::is_regular_file(fs::symlink_status(*lastCover_)))) {
        last_ = key;
        lastCover_.reset();
        if (const auto cover = Find_Cover(*host))
            lastCover_ = Store_Cover(cacheHome_, *cover, limits_);
    }
    if (!lastCover_) return {};
    // Percent-encoded, so a space in the path becomes %20.
    return QUrl::fromLocalFile(QFile::decodeName(lastCover_->c_str())).toString(QUrl::FullyEncoded);
}

} // namespace tunvera::app::mpris
