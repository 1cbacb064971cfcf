#pragma once
// A file opened for one tag call: every failure becomes the library's error for the
// file's path and the calling class.

#include "textcodec.h"

#include <cstdint>
#include <string>

namespace tunvera::tagctl {

class File {
public:
    enum class Mode { Read, Write };
    // Writing requires an existing regular file whose owner may write it (the read-only
    // attribute); nothing is ever created here.
    File(const std::string& path, Mode mode, std::string source);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::int64_t Length() const { return length_; }
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    const std::string& Source() const { return source_; }

    // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
    Bytes ReadAt(std::int64_t offset, std::size_t count) const;
    void WriteAt(std::int64_t offset, ByteView bytes);
    // Best effort: used only to undo a failed append.
    bool Truncate(std::int64_t length) noexcept;
    void Sync();

    [[noreturn]] void Fail(int errnum) const;

private:
    [[noreturn]] void NotAFile() const;

    int fd_ = -1;
    std::int64_t length_ = 0;
    std::string path_;
    std::string source_;
};

} // namespace tunvera::tagctl
