#include "app/playlist/playlistfiles.h"

#include "app/fs/hostpath.h"
#include "atomicfile/atomicfile.h"
#include "platform/drives/characters.h"
#include "platform/drives/drives.h"
#include "platform/fso/error.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::app::playlist {
namespace {

// Far more than the longest queue of full paths a player holds (32,767 entries of 260
// characters); a larger file is not a playlist and is not read into memory.
constexpr off_t kLargestPlaylist = 16 << 20;

// The host path keeps a name's exact bytes, which a QString would not.
std::optional<std::string> Host_File(const QString& windowsPath) {
    try {
        return fs::Host_Path(windowsPath.toStdString());
    } catch (const platform::fso::Error&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> Read_Whole(const std::string& host) {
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

// The host paths of drive paths, as Host_File gives them. A folder is looked up once for all its
// files and a file by one look at its exact name, so that a playlist of thousands costs about
// one system call a file; a name in another case is left to the drive map.
class HostFiles {
public:
    std::optional<std::string> operator()(const QString& path) {
        const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
        const QString name = path.mid(cut + 1);
        if (cut < 2 || name.isEmpty() || name == u"." || name == u"..") return Host_File(path);
        auto it = folders_.find(path.left(cut));
        if (it == folders_.end()) {
            Folder folder{Host_File(path.left(cut)), false};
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
        return Host_File(path);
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
    const auto playlist = Host_File(path);
    if (!playlist) return lines;
    const std::string folder = playlist->substr(0, playlist->find_last_of('/'));
    HostFiles hostFile;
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

// Playlists are replaced through a hidden temporary file in their own folder. A read-only
// playlist is the user's choice to keep it as it is, and is not replaced.
QStringList Write(const std::vector<PlaylistFile>& playlists, bool followLinks) {
    const atomicfile::Rules rules{.prefix = ".tunvera-m3u-", .followLink = followLinks};
    std::vector<QByteArray> bytes;
    std::vector<atomicfile::Content> files;
    std::vector<bool> onDrive;
    bytes.reserve(playlists.size());
    for (const PlaylistFile& playlist : playlists) {
        const auto host = Host_File(playlist.path);
        onDrive.push_back(host.has_value());
        if (!host) continue;
        bytes.push_back(Playlist_Bytes(Host_Lines(playlist.path, playlist.lines)));
        files.push_back({*host, {bytes.back().constData(), std::size_t(bytes.back().size())}});
    }
    const std::vector<int> errors = atomicfile::ReplaceAll(files, rules);
    QStringList failed;
    for (std::size_t i = 0, written = 0; i < playlists.size(); ++i)
        if (!onDrive[i] || errors[written++] != 0) failed << playlists[i].path;
    return failed;
}

} // namespace

std::optional<QString> Drive_Path_Of_Host(const std::string& hostPath) {
    const auto windows = platform::drives::ToWindowsPath(hostPath);
    if (!windows) return std::nullopt;
    return QString::fromStdString(*windows);
}

std::optional<QStringList> Read_Playlist_Lines(const QString& path, qsizetype* leftOut) {
    const auto host = Host_File(path);
    if (!host) return std::nullopt;
    const auto bytes = Read_Whole(*host);
    if (!bytes) return std::nullopt;
    return Split_Playlist_Text(*bytes, leftOut);
}

std::optional<std::vector<PlaylistEntry>> Read_Playlist(const QString& path,
                                                         const FileTest& exists) {
    const auto lines = Read_Playlist_Lines(path);
    if (!lines) return std::nullopt;
    // The playlist's folder: the path up to and including its last backslash.
    const QString folder = path.left(path.lastIndexOf(u'\\') + 1);
    std::vector<PlaylistEntry> entries;
    qsizetype named = 0;
    for (const QString& line : *lines) {
        entries.push_back(Read_Entry(line, folder, exists, Drive_Path_Of_Host));
        if (entries.back().kind != PlaylistEntry::Kind::Comment &&
            ++named == kMostPlaylistEntries)
            break;
    }
    return entries;
}

std::optional<QStringList> Read_Playlist_Paths(const QString& path, const FileTest& exists) {
    const auto entries = Read_Playlist(path, exists);
    if (!entries) return std::nullopt;
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(entries->size()));
    for (const PlaylistEntry& entry : *entries)
        if (entry.kind != PlaylistEntry::Kind::Comment) paths << entry.path;
    return paths;
}

bool Write_Playlist_Lines(const QString& path, const QStringList& lines) {
    return Write({{path, lines}}, true).isEmpty();
}

QStringList Write_Playlists(const std::vector<PlaylistFile>& playlists) {
    return Write(playlists, false);
}

} // namespace tunvera::app::playlist
