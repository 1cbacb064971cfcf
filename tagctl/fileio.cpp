#include "fileio.h"

#include "tagctl/error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::tagctl {

namespace {

bool IsRegular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

File::File(const std::string& path, Mode mode, std::string source)
    : path_(path), source_(std::move(source)) {
    if (path.empty()) throw Error(52, source_, "Bad file name or number");
    // The type is known before anything is opened: opening a device may act on it (a serial
    // line's control lines) and a named pipe may wait.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) Fail(errno);
    if (S_ISDIR(named.st_mode)) Fail(EISDIR);
    if (!S_ISREG(named.st_mode)) NotAFile();
    // Non-blocking all the same: the name may have been given to a pipe since; refused below.
    fd_ = ::open(path.c_str(),
                 (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0 && errno == ENXIO && !IsRegular(path)) NotAFile(); // a socket
    if (fd_ < 0) Fail(errno);
    try {
        struct stat st {};
        if (fstat(fd_, &st) != 0) Fail(errno);
        if (S_ISDIR(st.st_mode)) Fail(EISDIR);
        if (!S_ISREG(st.st_mode) || st.st_dev != named.st_dev || st.st_ino != named.st_ino)
            NotAFile();
        // Root may write anything; the owner's write bit is what a read-only attribute means.
        if (mode == Mode::Write && !(st.st_mode & S_IWUSR)) Fail(EACCES);
        length_ = st.st_size;
    } catch (...) {
        ::close(fd_); // no destructor runs for a constructor that throws
        throw;
    }
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

// Only regular files hold tags: a pipe, device or socket is no file here, as the host's
// existence test also says.
void File::NotAFile() const {
    throw Error(53, source_, "File not found");
}

void File::Fail(int errnum) const {
    throw SystemError(errnum, path_, source_);
}

Bytes File::ReadAt(std::int64_t offset, std::size_t count) const {
    // Never more than the file holds, whatever a size field claims.
    const std::int64_t left = offset < length_ ? length_ - offset : 0;
    if (static_cast<std::uint64_t>(left) < count) count = static_cast<std::size_t>(left);
    Bytes out(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, out.data() + done, count - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

void File::WriteAt(std::int64_t offset, ByteView bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
}

bool File::Truncate(std::int64_t length) noexcept {
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

void File::Sync() {
    if (::fdatasync(fd_) != 0) Fail(errno);
}

} // namespace tunvera::tagctl
