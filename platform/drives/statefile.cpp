// The program's own small state files. Someone else may have put anything at their names: a
// link, a pipe, a huge file. Such a thing is never followed, waited on or read in whole; a write
// goes to a fresh file of its own that then takes the name.

#include "platform/drives/drivemap.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::platform::drives {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A name beside the file that nothing else uses; created exclusively, so whatever sits at a
// name taken is left alone and another is tried.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + file.filename().string() + "-";
        for (int i = 0; i < 8; ++i)
            name += kChars[random() % (sizeof kChars - 1)];
        temporary = file.parent_path() / name;
        const int fd =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

std::optional<std::string> ReadStateFile(const std::filesystem::path& file) {
    const Descriptor fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > static_cast<off_t>(kStateFileLimit))
        return std::nullopt;
    // Read up to one byte past the limit: a file that grew meanwhile is refused as well.
    std::string text(kStateFileLimit + 1, '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = read(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > kStateFileLimit) return std::nullopt;
    text.resize(done);
    return text;
}

bool WriteStateFile(const std::filesystem::path& file, std::string_view text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary;
    const Descriptor fd(CreateTemporary(file, temporary));
    if (fd.get() < 0) return false;
    // A rename replaces the name whatever it is: a link there goes, its target stays as it was.
    if (!WriteAll(fd.get(), text) || fsync(fd.get()) != 0 ||
        rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    const Descriptor folder(open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) fsync(folder.get());
    return true;
}

RememberedLetters::RememberedLetters(std::filesystem::path file)
    : file_(std::move(file)), text_(ReadStateFile(file_)) {
    if (text_) memory = ParseLetterMemory(*text_);
}

void RememberedLetters::Save() {
    std::string text = LetterMemoryText(memory);
    // A file that could not be read, or held lines that were skipped, is written anew.
    if (text == text_) return;
    if (WriteStateFile(file_, text)) text_ = std::move(text);
}

} // namespace tunvera::platform::drives
