// The program's own small state files. Someone else may have put anything at their names: a
// link, a pipe, a huge file. Such a thing is never followed, waited on or read in whole; a write
// goes to a fresh file of its own that then takes the name.

#include "atomicfile/atomicfile.h"
#include "platform/drives/drivemap.h"

#include <cerrno>
#include <fcntl.h>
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
    // The name is the program's own: whatever someone put there is replaced, a link's target
    // staying as it was.
    const atomicfile::Rules rules{.prefix = "." + file.filename().string() + "-",
                                  .anythingAtName = true};
    return atomicfile::Replace(file, text, rules) == 0;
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
