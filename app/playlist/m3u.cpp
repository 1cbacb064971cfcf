#include "app/playlist/m3u.h"

#include "app/fs/hostpath.h"
#include "platform/fso/error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <map>
#include <set>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace tunvera::app::playlist {
namespace {

// Far more than the longest queue of full paths a player holds (32,767 entries of 260
// characters); a larger file is not a playlist and is not read into memory.
constexpr qint64 kLargestPlaylist = 16 << 20;

QString DecodePlaylistText(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder windows1252("windows-1252");
    return windows1252(bytes);
}

std::optional<QString> HostFile(const QString& windowsPath) {
    try {
        return QString::fromStdString(fs::Host_Path(windowsPath.toStdString()));
    } catch (const platform::fso::Error&) {
        return std::nullopt;
    }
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
    struct stat old = {};
    if (r.ok && ::stat(target.c_str(), &old) == 0) {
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

void Finish_Replacement(Replacement& r) {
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
    if (r.ok && ::rename(r.named.c_str(), r.target.c_str()) == 0)
        r.named.clear();
    else
        r.ok = false;
    if (!r.named.empty()) ::unlink(r.named.c_str());
    // Closed only now: the lock shows the temporary file in use until it is gone. The folder
    // is not flushed: a rename that a power cut loses leaves the whole old file, and flushing
    // the folder would double the cost of every write.
    ::close(r.fd);
}

// The host file a playlist's lines replace, or nothing when it must not or cannot be written.
std::optional<std::string> Writable_Target(const QString& path) {
    const auto host = HostFile(path);
    if (!host) return std::nullopt;
    const QFileInfo existing(*host);
    // A read-only playlist is the user's choice to keep it as it is.
    if (existing.exists() &&
        (!existing.isFile() || !existing.permissions().testFlag(QFile::WriteOwner)))
        return std::nullopt;
    // A link to a playlist stays a link: the file it names is replaced.
    return (existing.isSymLink() ? existing.canonicalFilePath() : *host).toStdString();
}

} // namespace

QStringList Split_Playlist_Text(const QByteArray& bytes, bool comments) {
    const QString text = DecodePlaylistText(bytes);
    QStringList lines;
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        QString line = text.sliced(start, end - start);
        // A mark at the start of any line is an encoding mark, not part of the entry.
        qsizetype marks = 0;
        while (marks < line.size() && line[marks] == QChar(0xFEFF))
            ++marks;
        line.remove(0, marks);
        if (comments || !line.startsWith(u'#')) lines.append(line);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') continue;
        take(i);
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) take(text.size());
    return lines;
}

std::optional<QStringList> Read_Playlist_Lines(const QString& path, bool comments) {
    const auto host = HostFile(path);
    if (!host) return std::nullopt;
    QFile file(*host);
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > kLargestPlaylist || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Split_Playlist_Text(file.readAll(), comments);
}

QString Resolve_Entry(const QString& line, const QString& playlistFolder) {
    if (line.size() >= 2 && line[1] == u':') return line;
    return playlistFolder + line;
}

QStringList Write_Playlists(const std::vector<Playlist_File>& playlists) {
    std::set<std::string> cleaned;
    std::vector<Replacement> replacements;
    std::vector<const QString*> paths;
    QStringList failed;
    for (const Playlist_File& playlist : playlists) {
        const auto target = Writable_Target(playlist.path);
        if (!target) {
            failed << playlist.path;
            continue;
        }
        QByteArray bytes;
        for (const QString& line : playlist.lines) {
            bytes += line.toUtf8();
            bytes += "\r\n";
        }
        replacements.push_back(Begin_Replacement(*target, bytes, cleaned));
        paths.push_back(&playlist.path);
    }
    Flush(replacements);
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        Finish_Replacement(replacements[i]);
        if (!replacements[i].ok) failed << *paths[i];
    }
    return failed;
}

bool Write_Playlist_Lines(const QString& path, const QStringList& lines) {
    return Write_Playlists({{path, lines}}).isEmpty();
}

QString Flatten_Folder_Name(const QString& folder) {
    QString flat = folder;
    flat.replace(u'\\', u'_');
    flat.replace(u':', u'_');
    return flat;
}

} // namespace tunvera::app::playlist
