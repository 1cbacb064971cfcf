#include "atomicfile/atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <map>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace tunvera::atomicfile {
namespace {

constexpr std::size_t kCopyChunk = 1 << 20;
constexpr int kNameLetters = 6;
constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A writer holds a lock on its temporary file for as long as it lives, so a temporary file
// that can be locked was left by a writer that was killed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kNameLetters || !name.starts_with(prefix)) continue;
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

std::string TempName(const std::string& folder, const std::string& prefix) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string name = folder + "/" + prefix;
    for (int i = 0; i < kNameLetters; ++i)
        name += kChars[random() % (sizeof kChars - 1)];
    return name;
}

// Local disk file systems flush all their files at one request. Others (FUSE, network shares)
// may take that request as a no-op, so their files are flushed one by one.
bool FlushesWhole(int fd) {
    struct statfs fs = {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// Flushes open files, those on one disk by one request where it flushes whole: the errno of
// each, 0 where flushed.
std::vector<int> FlushAll(const std::vector<int>& fds) {
    std::vector<int> errors(fds.size(), 0);
    std::map<dev_t, std::vector<std::size_t>> byDevice;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        struct stat st = {};
        if (::fstat(fds[i], &st) != 0)
            errors[i] = errno;
        else
            byDevice[st.st_dev].push_back(i);
    }
    for (const auto& [device, group] : byDevice) {
        if (group.size() > 1 && FlushesWhole(fds[group.front()])) {
            if (::syncfs(fds[group.front()]) != 0)
                for (std::size_t i : group)
                    errors[i] = errno;
            continue;
        }
        for (std::size_t i : group)
            if (::fsync(fds[i]) != 0) errors[i] = errno;
    }
    return errors;
}

// The folders' errnos as FlushAll gives them, or their open's.
std::map<std::string, int> FlushFolders(const std::set<std::string>& folders) {
    std::map<std::string, int> errors;
    std::vector<int> fds;
    std::vector<std::string> opened;
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            errors[folder] = errno;
            continue;
        }
        fds.push_back(fd);
        opened.push_back(folder);
    }
    const std::vector<int> flushed = FlushAll(fds);
    for (std::size_t i = 0; i < fds.size(); ++i) {
        errors[opened[i]] = flushed[i];
        ::close(fds[i]);
    }
    return errors;
}

} // namespace

Replacement::Replacement(const std::string& path, const Rules& rules)
    : Replacement(path, rules, nullptr) {}

Replacement::Replacement(const std::string& path, const Rules& rules,
                         std::set<std::string>* cleaned)
    : target_(path), prefix_(rules.prefix) {
    Begin(rules, cleaned);
}

void Replacement::Begin(const Rules& rules, std::set<std::string>* cleaned) {
    struct stat info {};
    bool there = ::lstat(target_.c_str(), &info) == 0;
    if (!there && errno != ENOENT) return Fail(errno);
    if (there && S_ISLNK(info.st_mode) && rules.followLink) {
        if (char* resolved = ::realpath(target_.c_str(), nullptr)) {
            target_ = resolved;
            ::free(resolved);
            there = ::lstat(target_.c_str(), &info) == 0;
            if (!there && errno != ENOENT) return Fail(errno);
        }
    }
    folder_ = FolderOf(target_);
    // A link that stays at the name lends the new file nothing: its target is not replaced.
    const bool replacesFile = there && S_ISREG(info.st_mode);
    if (there && !S_ISLNK(info.st_mode) && !rules.anythingAtName) {
        if (S_ISDIR(info.st_mode)) return Fail(EISDIR);
        if (!S_ISREG(info.st_mode)) return Fail(EEXIST);
        // Root may write anything; the owner's write bit is what a read-only file means.
        if (!(info.st_mode & S_IWUSR)) return Fail(EACCES);
    }
    // A folder once for a batch.
    if (!cleaned || cleaned->insert(folder_).second) RemoveStaleTemporaries(folder_, prefix_);
    Open(replacesFile ? info.st_mode & 07777 : rules.newMode, replacesFile, info.st_uid,
         info.st_gid);
}

// Where the file system allows, the new content is built in a file without a name, which a
// killed writer cannot leave behind; it gets a name only for the moment before the rename.
void Replacement::Open(mode_t mode, bool keepOwner, uid_t uid, gid_t gid) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
        named_ = TempName(folder_, prefix_);
        // Exclusive: whatever sits at a name taken, a link too, is left alone.
        fd_ = ::open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        named_.clear();
        return Fail(errno);
    }
    ::flock(fd_, LOCK_EX);
    if (!keepOwner) return;
    // The owner first: a change of owner clears the set-user and set-group bits.
    if (::fchown(fd_, uid, gid) != 0 && errno != EPERM) return Fail(errno);
    if (::fchmod(fd_, mode) != 0) return Fail(errno);
}

Replacement::Replacement(Replacement&& other) noexcept
    : target_(std::move(other.target_)), folder_(std::move(other.folder_)),
      prefix_(std::move(other.prefix_)), named_(std::move(other.named_)), fd_(other.fd_),
      error_(other.error_), synced_(other.synced_) {
    other.fd_ = -1;
    other.named_.clear();
}

Replacement::~Replacement() {
    Close();
}

// The name goes before the lock, so that no other writer takes the file for a stale one.
void Replacement::Close() {
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Replacement::Fail(int errnum) {
    if (error_ == 0) error_ = errnum;
}

void Replacement::Write(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Replacement::Copy(int fd, std::int64_t offset, std::int64_t length) {
    loff_t in = offset;
    while (error_ == 0 && length > 0) {
        const ssize_t n = ::copy_file_range(
            fd, &in, fd_, nullptr,
            static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyChunk)), 0);
        if (n < 0 && errno == EINTR) continue;
        // The end of the file comes to the reading below, which tells it.
        if (n == 0 || (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                 errno == EOPNOTSUPP)))
            break;
        if (n < 0) return Fail(errno);
        length -= n; // the kernel has moved `in` on
    }
    // Where the kernel cannot copy between these files, by reading; a file that ends sooner
    // than the range has shrunk under us.
    std::string chunk;
    while (error_ == 0 && length > 0) {
        chunk.resize(static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyChunk)));
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), in);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? errno : EIO);
        Write(std::string_view(chunk).substr(0, static_cast<std::size_t>(n)));
        in += n;
        length -= n;
    }
}

void Replacement::Sync() {
    if (error_ == 0 && !synced_ && ::fsync(fd_) != 0) Fail(errno);
    synced_ = true;
}

// A rename replaces the name, whatever it is: a link there goes, its target stays as it was.
void Replacement::Rename() {
    if (error_ == 0 && named_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; named_.empty(); ++attempt) {
            std::string name = TempName(folder_, prefix_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                named_ = std::move(name);
            else if (errno != EEXIST || attempt == kNameAttempts)
                return Fail(errno);
        }
    }
    if (error_ == 0 && ::rename(named_.c_str(), target_.c_str()) != 0) return Fail(errno);
    if (error_ == 0) named_.clear();
}

bool Replacement::Commit() {
    Sync();
    Rename();
    // A rename that a power cut loses leaves the whole old file; flushed, the new one stays.
    if (error_ == 0) Fail(FlushFolders({folder_}).at(folder_));
    // Closed only now: the lock shows the temporary file in use until it is gone.
    Close();
    return error_ == 0;
}

// Every temporary file reaches the disk before any is renamed, so each path holds the whole old
// or the whole new file at every instant.
std::vector<int> ReplaceAll(const std::vector<Content>& files, const Rules& rules) {
    std::set<std::string> cleaned;
    std::vector<Replacement> replacements;
    replacements.reserve(files.size());
    for (const Content& file : files) {
        replacements.push_back(Replacement(file.path, rules, &cleaned));
        replacements.back().Write(file.bytes);
    }
    std::vector<int> fds;
    std::vector<Replacement*> open;
    for (Replacement& r : replacements)
        if (r.error_ == 0) {
            fds.push_back(r.fd_);
            open.push_back(&r);
        }
    const std::vector<int> flushed = FlushAll(fds);
    std::set<std::string> folders;
    for (std::size_t i = 0; i < open.size(); ++i) {
        open[i]->Fail(flushed[i]);
        open[i]->synced_ = true;
        open[i]->Rename();
        if (open[i]->error_ == 0) folders.insert(open[i]->folder_);
    }
    const std::map<std::string, int> folderErrors = FlushFolders(folders);
    std::vector<int> errors;
    for (Replacement& r : replacements) {
        if (r.error_ == 0) r.Fail(folderErrors.at(r.folder_));
        r.Close();
        errors.push_back(r.error_);
    }
    return errors;
}

int Replace(const std::string& path, std::string_view bytes, const Rules& rules) {
    return ReplaceAll({{path, bytes}}, rules).front();
}

} // namespace tunvera::atomicfile
