#include "app/playlist/playlistfiles.h"

#include "app/fs/hostpath.h"
#include "platform/drives/characters.h"
#include "platform/drives/drives.h"
#include "platform/fso/error.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace tunvera::app::playlist {
namespace {

// Far more than the longest queue of full paths a player holds (32,767 entries of 260
// characters); a larger file is not a playlist and is not read into memory.
constexpr off_t kLargestPlaylist = 16 << 20;

// The host path keeps a name's exact bytes, which a QString would not.
std::optional<std::string> HostFile(const QString& windowsPath) {
    try {
        return fs::Host_Path(windowsPath.toStdString());
    } catch (const platform::fso::Error&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> ReadWhole(const std::string& host) {
    // The type is known before anything is opened: opening a device may act on it (a serial
    // line's control lines) and a named pipe may wait.
    struct stat named {};
    if (::stat(host.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return std::nullopt;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == named.st_dev &&
        info.st_ino == named.st_ino && info.st_size <= kLargestPlaylist) {
        QByteArray read(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < read.size()) {
            const ssize_t n =
                ::read(fd, read.data() + done, static_cast<size_t>(read.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        read.truncate(done);
        bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

// Playlists are replaced through a hidden temporary file in their own folder. The writer locks
// it for as long as it lives, so one that can be locked was left by a writer that was killed.
constexpr std::string_view kTempPrefix = ".tunvera-m3u-";
constexpr std::size_t kTempNameLength = kTempPrefix.size() + 6;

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

bool WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// A playlist on its way to replace its target: its whole bytes are in a temporary file in the
// target's folder, without a name where the file system allows it (a killed writer leaves
// nothing), named only for the moment before the rename.
struct Replacement {
    std::string target;
    std::string folder;
    std::string named;
    int fd = -1;
    bool ok = false;
};

Replacement Begin_Replacement(const std::string& target, const QByteArray& bytes,
                              std::set<std::string>& cleaned) {
    Replacement r;
    r.target = target;
    const std::size_t slash = target.find_last_of('/');
    r.folder = slash == 0 ? "/" : target.substr(0, slash);
    if (cleaned.insert(r.folder).second) RemoveStaleTemporaries(r.folder);
    r.fd = ::open(r.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (r.fd < 0) {
        for (int attempt = 0; r.fd < 0 && attempt < 100; ++attempt) {
            r.named = TempName(r.folder);
            r.fd = ::open(r.named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (r.fd < 0 && errno != EEXIST) break;
        }
        if (r.fd < 0) {
            r.named.clear();
            return r;
        }
    }
    ::flock(r.fd, LOCK_EX);
    r.ok = WriteAll(r.fd, bytes);
    // The new file keeps the old one's permissions and owner; a link's target lends it none.
    struct stat old = {};
    if (r.ok && ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        r.ok = ::fchmod(r.fd, old.st_mode & 07777) == 0;
        if (::fchown(r.fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) r.ok = false;
    }
    return r;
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

// Every temporary file reaches the disk before any is renamed, so each path holds the whole old
// or the whole new file at every instant. One flush of a file system covers all the files on
// it: a thousand playlists cost one wait for the disk, not a thousand.
void Flush(std::vector<Replacement>& replacements) {
    std::map<dev_t, std::vector<Replacement*>> byDevice;
    for (Replacement& r : replacements) {
        struct stat st = {};
        if (!r.ok || ::fstat(r.fd, &st) != 0)
            r.ok = false;
        else
            byDevice[st.st_dev].push_back(&r);
    }
    for (auto& [device, group] : byDevice) {
        if (group.size() > 1 && FlushesWhole(group.front()->fd)) {
            if (::syncfs(group.front()->fd) != 0)
                for (Replacement* r : group)
                    r->ok = false;
            continue;
        }
        for (Replacement* r : group)
            if (::fsync(r->fd) != 0) r->ok = false;
    }
}

// The rename of a new file reaches the disk with its folder.
bool FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

void Finish_Replacement(Replacement& r, bool flushFolder) {
    if (r.fd < 0) return;
    if (r.ok && r.named.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(r.fd);
        for (int attempt = 0; r.named.empty() && attempt < 100; ++attempt) {
            std::string name = TempName(r.folder);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                r.named = std::move(name);
            else if (errno != EEXIST)
                break;
        }
        r.ok = !r.named.empty();
    }
    // A rename replaces the name, whatever it is: a link there goes, its target stays as it was.
    if (r.ok && ::rename(r.named.c_str(), r.target.c_str()) == 0)
        r.named.clear();
    else
        r.ok = false;
    if (!r.named.empty()) ::unlink(r.named.c_str());
    // A rename that a power cut loses leaves the whole old file. One playlist the user saves
    // is flushed with its folder; a batch is not, which would double the cost of every write.
    if (r.ok && flushFolder) r.ok = FlushFolder(r.folder);
    // Closed only now: the lock shows the temporary file in use until it is gone.
    ::close(r.fd);
}

// The host paths of drive paths, as HostFile gives them. A folder is looked up once for all its
// files and a file by one look at its exact name, so that a playlist of thousands costs about
// one system call a file; a name in another case is left to the drive map.
class Host_Files {
public:
    std::optional<std::string> operator()(const QString& path) {
        const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
        const QString name = path.mid(cut + 1);
        if (cut < 2 || name.isEmpty() || name == u"." || name == u"..") return HostFile(path);
        auto it = folders_.find(path.left(cut));
        if (it == folders_.end()) {
            Folder folder{HostFile(path.left(cut)), false};
            struct stat info {};
            folder.there =
                folder.host && ::stat(folder.host->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            it = folders_.insert(path.left(cut), std::move(folder));
        }
        if (!it->host) return std::nullopt;
        std::string file = *it->host;
        if (!file.ends_with('/')) file += '/';
        file += platform::drives::TextToName(name.toStdString());
        struct stat info {};
        // In a folder that is not there, no name matches in another case either.
        if (!it->there || ::lstat(file.c_str(), &info) == 0) return file;
        return HostFile(path);
    }

private:
    struct Folder {
        std::optional<std::string> host;
        bool there = false;
    };
    QHash<QString, Folder> folders_;
};

// The lines as other players read them: a drive path as Written_Entry names its file for a
// playlist at `path`; any other line, and a drive path on no ready drive, as it stands.
QStringList Host_Lines(const QString& path, const QStringList& lines) {
    const auto playlist = HostFile(path);
    if (!playlist) return lines;
    const std::string folder = playlist->substr(0, playlist->find_last_of('/'));
    Host_Files hostFile;
    QStringList written;
    written.reserve(lines.size());
    for (const QString& line : lines) {
        const auto file = Has_Drive(line) ? hostFile(line) : std::nullopt;
        if (!file) {
            written << line;
            continue;
        }
        // Relative only on the playlist's own drive, so that it reads back as the same drive
        // path even where one drive's folder lies inside another's.
        const bool sameDrive = Has_Drive(path) && line[0].toUpper() == path[0].toUpper();
        written << (sameDrive ? Written_Entry(*file, folder)
                              : QString::fromStdString(platform::drives::NameToText(*file)));
    }
    return written;
}

// The host file a playlist's lines replace, or nothing when it must not or cannot be written.
// With `followLink` a link at the path stands for the file it names, which is replaced;
// without, the link itself is.
std::optional<std::string> Writable_Target(const QString& path, bool followLink) {
    auto host = HostFile(path);
    if (!host) return std::nullopt;
    struct stat info {};
    if (::lstat(host->c_str(), &info) != 0) return host;
    if (S_ISLNK(info.st_mode)) {
        if (!followLink) return host;
        char* resolved = ::realpath(host->c_str(), nullptr);
        if (!resolved) return host; // a dangling link: the link itself is replaced
        host = resolved;
        ::free(resolved);
        if (::lstat(host->c_str(), &info) != 0) return host;
    }
    // A read-only playlist is the user's choice to keep it as it is.
    if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) return std::nullopt;
    return host;
}

QStringList Write(const std::vector<Playlist_File>& playlists, bool followLinks,
                  bool flushFolders) {
    std::set<std::string> cleaned;
    std::vector<Replacement> replacements;
    std::vector<const QString*> paths;
    QStringList failed;
    for (const Playlist_File& playlist : playlists) {
        const auto target = Writable_Target(playlist.path, followLinks);
        if (!target) {
            failed << playlist.path;
            continue;
        }
        replacements.push_back(Begin_Replacement(
            *target, Playlist_Bytes(Host_Lines(playlist.path, playlist.lines)), cleaned));
        paths.push_back(&playlist.path);
    }
    Flush(replacements);
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        Finish_Replacement(replacements[i], flushFolders);
        if (!replacements[i].ok) failed << *paths[i];
    }
    return failed;
}

} // namespace

std::optional<QString> Drive_Path_Of_Host(const std::string& hostPath) {
    const auto windows = platform::drives::ToWindowsPath(hostPath);
    if (!windows) return std::nullopt;
    return QString::fromStdString(*windows);
}

std::optional<QStringList> Read_Playlist_Lines(const QString& path, qsizetype* leftOut) {
    const auto host = HostFile(path);
    if (!host) return std::nullopt;
    const auto bytes = ReadWhole(*host);
    if (!bytes) return std::nullopt;
    return Split_Playlist_Text(*bytes, leftOut);
}

std::optional<std::vector<Playlist_Entry>> Read_Playlist(const QString& path,
                                                         const File_Test& exists) {
    const auto lines = Read_Playlist_Lines(path);
    if (!lines) return std::nullopt;
    // The playlist's folder: the path up to and including its last backslash.
    const QString folder = path.left(path.lastIndexOf(u'\\') + 1);
    std::vector<Playlist_Entry> entries;
    qsizetype named = 0;
    for (const QString& line : *lines) {
        entries.push_back(Read_Entry(line, folder, exists, Drive_Path_Of_Host));
        if (entries.back().kind != Playlist_Entry::Kind::Comment &&
            ++named == kMost_Playlist_Entries)
            break;
    }
    return entries;
}

std::optional<QStringList> Read_Playlist_Paths(const QString& path, const File_Test& exists) {
    const auto entries = Read_Playlist(path, exists);
    if (!entries) return std::nullopt;
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(entries->size()));
    for (const Playlist_Entry& entry : *entries)
        if (entry.kind != Playlist_Entry::Kind::Comment) paths << entry.path;
    return paths;
}

bool Write_Playlist_Lines(const QString& path, const QStringList& lines) {
    return Write({{path, lines}}, true, true).isEmpty();
}

QStringList Write_Playlists(const std::vector<Playlist_File>& playlists) {
    return Write(playlists, false, false);
}

} // namespace tunvera::app::playlist
