#pragma once
// Replacing a file's whole content so that its path holds the complete old file or the complete
// new one at every instant: the new content is built in a temporary file beside it, flushed to
// the disk, renamed over the path, and the folder is flushed. Plain C++ and the system calls,
// for the tag library and the program alike.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Hidden: the tag library holds its own copy and offers none of it to its users.
#pragma GCC visibility push(hidden)

namespace tunvera::atomicfile {

struct Rules {
    // The temporary files' names: this (a hidden name, ".brevimark-") and six letters or
    // digits. Those of this naming that no writer holds, left by one that was killed, are
    // removed from the folder before a write.
    std::string prefix;
    // A link at the path: followed to the file it names (a link that names nothing is itself
    // replaced), or else replaced, its target left as it was.
    bool followLink = false;
    // The name is the program's own: whatever stands there, a pipe or a read-only file, is
    // replaced. Otherwise only a regular file that its owner may write is.
    bool anythingAtName = false;
    // The mode of a file that is new, less the umask. One that replaces a file keeps that
    // file's mode and owner.
    mode_t newMode = 0666;
};

struct Content {
    std::string path;
    std::string_view bytes;
};

// Replaces each file as a Replacement does, all of them together: the files on one disk are
// flushed by one request where its file system allows, and so are the folders after the
// renames, so that a hundred files cost two waits for the disk, not two hundred. Each file's
// errno, 0 where it was written. Each holds an open file until the end: pass tens, not
// thousands.
std::vector<int> ReplaceAll(const std::vector<Content>& files, const Rules& rules);

// One file's whole content; its errno, 0 when it was written.
int Replace(const std::string& path, std::string_view bytes, const Rules& rules);

// One file's new content on its way: Write and Copy fill it, Commit puts it in place. The first
// failure is kept as its errno and every later step does nothing; a replacement that is not
// committed leaves the old file and no temporary file.
class Replacement {
public:
    Replacement(const std::string& path, const Rules& rules);
    ~Replacement();
    Replacement(Replacement&& other) noexcept;
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    Replacement& operator=(Replacement&&) = delete;

    // 0 while every step has succeeded.
    int Error() const { return error_; }
    void Write(std::string_view bytes);
    // `length` bytes of the open file `fd` from `offset`; a file that ends sooner is EIO.
    void Copy(int fd, std::int64_t offset, std::int64_t length);
    // Flushes the new file, renames it over the path and flushes the folder. A failure of the
    // folder's flush is reported, though the new file is in place. True when all succeeded.
    bool Commit();

private:
    friend std::vector<int> ReplaceAll(const std::vector<Content>&, const Rules&);
    Replacement(const std::string& path, const Rules& rules, std::set<std::string>* cleaned);
    void Begin(const Rules& rules, std::set<std::string>* cleaned);
    void Open(mode_t mode, bool keepOwner, uid_t uid, gid_t gid);
    void Fail(int errnum);
    void Sync();
    void Rename();
    void Close();

    std::string target_;
    std::string folder_;
    std::string prefix_;
    std::string named_; // the temporary file's name, while it has one
    int fd_ = -1;
    int error_ = 0;
    bool synced_ = false;
};

} // namespace tunvera::atomicfile

#pragma GCC visibility pop
