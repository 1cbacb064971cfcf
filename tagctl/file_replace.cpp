#include "file_replace.h"

#include "tagctl/error.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevimark {

namespace {

constexpr std::size_t kCopyChunk = 1 << 20;
constexpr std::string_view kTempPrefix = ".brevimark-";
constexpr std::size_t kTempNameLength = kTempPrefix.size() + 6;

// A writer holds a lock on its temporary file for as long as it lives, so a temporary file
// that can be locked was left by a writer that was killed.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != kTempNameLength || !name.starts_with(kTempPrefix)) continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held = {};
        struct stat named = {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            S_ISREG(held.st_mode) && ::lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

std::string TempName(const std::string& folder) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string name = folder + "/" + std::string(kTempPrefix);
    for (int i = 0; i < 6; ++i)
        name += kChars[random() % (sizeof kChars - 1)];
    return name;
}

// Where the file system allows, the new content is built in a file without a name, which a
// killed writer cannot leave behind; it gets a name only for the moment before the rename.
class TempFile {
public:
    TempFile(const std::string& folder, const File& old) : old_(old) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            path_ = folder + "/" + std::string(kTempPrefix) + "XXXXXX";
            fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        }
        if (fd_ < 0) {
            path_.clear();
            old_.Fail(errno);
        }
        ::flock(fd_, LOCK_EX);
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(ByteView bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) old_.Fail(n < 0 ? errno : EIO);
            done += static_cast<std::size_t>(n);
        }
    }

    void Copy(std::int64_t offset, std::int64_t length) {
        loff_t in = offset;
        while (length > 0) {
            const ssize_t n = ::copy_file_range(
                old_.Descriptor(), &in, fd_, nullptr,
                static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyChunk)), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
                return CopyByReading(in, length);
            if (n < 0) old_.Fail(errno);
            if (n == 0) old_.Fail(EIO); // the file shrank under us
            length -= n;                // the kernel has moved `in` on
        }
    }

    // Keeps the old file's permission bits and owner, then makes the content durable and
    // puts it in the old file's place.
    void Commit(const std::string& target, const std::string& folder) {
        struct stat st {};
        if (::fstat(old_.Descriptor(), &st) != 0) old_.Fail(errno);
        if (::fchmod(fd_, st.st_mode & 07777) != 0) old_.Fail(errno);
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0 && errno != EPERM) old_.Fail(errno);
        if (::fsync(fd_) != 0) old_.Fail(errno);
        if (path_.empty()) Link(folder);
        if (::rename(path_.c_str(), target.c_str()) != 0) old_.Fail(errno);
        path_.clear();
        // Closed only now: the lock shows the temporary file in use until it is gone.
        ::close(fd_);
        fd_ = -1;
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }

private:
    void Link(const std::string& folder) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0;; ++attempt) {
            std::string name = TempName(folder);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                path_ = std::move(name);
                return;
            }
            if (errno != EEXIST || attempt == 100) old_.Fail(errno);
        }
    }

    void CopyByReading(std::int64_t offset, std::int64_t length) {
        while (length > 0) {
            const Bytes chunk = old_.ReadAt(
                offset, static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyChunk)));
            if (chunk.empty()) old_.Fail(EIO);
            Write(chunk);
            offset += static_cast<std::int64_t>(chunk.size());
            length -= static_cast<std::int64_t>(chunk.size());
        }
    }

    const File& old_;
    std::string path_;
    int fd_ = -1;
};

// The file a path names, through any symbolic links, so that a link stays a link.
std::string RealPath(const File& file) {
    char resolved[PATH_MAX];
    if (!::realpath(file.Path().c_str(), resolved)) file.Fail(errno);
    return resolved;
}

} // namespace

void ReplaceFile(const File& old, const std::vector<Piece>& pieces) {
    const std::string target = RealPath(old);
    const std::string folder = target.substr(0, std::max<std::size_t>(1, target.find_last_of('/')));
    RemoveStaleTemporaries(folder);
    TempFile temp(folder, old);
    for (const Piece& piece : pieces) {
        if (!piece.bytes.empty()) temp.Write(piece.bytes);
        if (piece.length > 0) temp.Copy(piece.offset, piece.length);
    }
    temp.Commit(target, folder);
}

} // namespace brevimark
