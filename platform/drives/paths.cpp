// Translation between Windows-form paths and host paths.

#include "platform/drives/casefold.h"
#include "platform/drives/characters.h"
#include "platform/drives/drivemap.h"

#include <cctype>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace tunvera::platform::drives {
namespace {

// The names of a folder by their folded form. A listing is kept while the folder's time
// stamps stay the same; a folder whose names changed in the last seconds is read again each
// time, since a change within the clock's granularity would not show in its time stamps.
class ListingCache {
public:
    std::optional<std::string> Find(const std::string& folder, const struct stat& info,
                                    std::string_view name) {
        const std::string folded = drives::FoldCase(name);
        std::lock_guard lock(mutex_);
        auto it = listings_.find(folder);
        if (it == listings_.end() || !Same(it->second, info)) {
            // A folder being written to (a batch of playlists, say) is looked through for the
            // one name: listing it whole at every look would cost its size each time. A time
            // stamp in the future is settled: the next change sets the clock's time.
            const time_t now = std::time(nullptr);
            if (info.st_mtim.tv_sec <= now && info.st_mtim.tv_sec + kSettleSeconds >= now)
                return Scan(folder, folded);
            Listing listing = Read(folder, info);
            if (it == listings_.end()) {
                // The folder kept longest makes room, one at a time.
                if (listings_.size() >= kMaxFolders) {
                    listings_.erase(order_.front());
                    order_.pop_front();
                }
                order_.push_back(folder);
            }
            it = listings_.insert_or_assign(folder, std::move(listing)).first;
        }
        return Pick(it->second, folded);
    }

private:
    static constexpr size_t kMaxFolders = 256;
    static constexpr time_t kSettleSeconds = 2;

    struct Listing {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        std::unordered_map<std::string, std::string> names; // folded -> as on disk
    };

    static bool Same(const Listing& listing, const struct stat& info) {
        return listing.device == info.st_dev && listing.inode == info.st_ino &&
               listing.modified.tv_sec == info.st_mtim.tv_sec &&
               listing.modified.tv_nsec == info.st_mtim.tv_nsec &&
               listing.changed.tv_sec == info.st_ctim.tv_sec &&
               listing.changed.tv_nsec == info.st_ctim.tv_nsec;
    }

    static Listing Read(const std::string& folder, const struct stat& info) {
        Listing listing{info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, {}};
        DIR* dir = opendir(folder.c_str());
        if (!dir) return listing;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            // Of names that read alike but for case, the smallest wins, whatever the disk order.
            auto [it, added] = listing.names.try_emplace(drives::FoldCase(name), name);
            if (!added && name < it->second) it->second = name;
        }
        closedir(dir);
        return listing;
    }

    static std::optional<std::string> Scan(const std::string& folder, const std::string& folded) {
        std::optional<std::string> found;
        DIR* dir = opendir(folder.c_str());
        if (!dir) return found;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == ".." || drives::FoldCase(name) != folded) continue;
            if (!found || name < *found) found = std::string(name);
        }
        closedir(dir);
        return found;
    }

    static std::optional<std::string> Pick(const Listing& listing, const std::string& folded) {
        const auto it = listing.names.find(folded);
        if (it == listing.names.end()) return std::nullopt;
        return it->second;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
    std::deque<std::string> order_; // the folders kept, the first kept first
};

ListingCache& Listings() {
    static ListingCache cache;
    return cache;
}

void Join(std::string& path, std::string_view name) {
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
}

struct WindowsPath {
    char letter = 0;
    std::vector<std::string_view> parts; // into the text parsed
};

// "X:" followed by names separated by "\" or "/"; "." is dropped and ".." takes away the
// name before it, never more than there is, as Windows does.
std::optional<WindowsPath> Parse(std::string_view path) {
    if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])) ||
        path.find('\0') != std::string_view::npos)
        return std::nullopt;
    WindowsPath parsed{static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))), {}};
    size_t start = 2;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parsed.parts.empty()) parsed.parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parsed.parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parsed;
}

// Exact names first, one lstat for the whole path; only a miss costs a look at the folders.
// `status` ends as the lstat of the path found, or empty when nothing is there.
std::string Resolve(const std::filesystem::path& root, const std::vector<std::string_view>& parts,
                    std::optional<struct stat>& status) {
    std::string full = root.native();
    for (const auto part : parts)
        Join(full, part);
    struct stat info {};
    if (lstat(full.c_str(), &info) == 0) {
        status = info;
        return full;
    }
    if (parts.empty()) return full;

    const auto lastSlash = full.rfind('/');
    std::string parent = lastSlash == 0 ? std::string("/") : full.substr(0, lastSlash);
    if (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        const auto match = Listings().Find(parent, info, parts.back());
        Join(parent, match.value_or(std::string(parts.back())));
        if (match && lstat(parent.c_str(), &info) == 0) status = info;
        return parent;
    }

    std::string current = root.native();
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string candidate = current;
        Join(candidate, parts[i]);
        if (lstat(candidate.c_str(), &info) == 0) {
            current = std::move(candidate);
            continue;
        }
        std::optional<std::string> match;
        if (stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            match = Listings().Find(current, info, parts[i]);
        if (!match) {
            for (size_t j = i; j < parts.size(); ++j)
                Join(current, parts[j]);
            return current;
        }
        Join(current, *match);
    }
    if (lstat(current.c_str(), &info) == 0) status = info;
    return current;
}

} // namespace

std::optional<HostLocation> Locate(std::string_view windowsPath) {
    // The names' exact bytes: a stray byte carried as a character of its own is one again.
    const std::string bytes = TextToName(windowsPath);
    const auto parsed = Parse(bytes);
    if (!parsed) return std::nullopt;
    auto drive = FindDrive(parsed->letter);
    if (!drive || drive->root.empty()) return std::nullopt;
    HostLocation location{std::move(drive), {}, std::nullopt};
    if (const auto junction = drives::UserFolderJunction(*location.drive, parsed->parts)) {
        const std::vector<std::string_view> rest(parsed->parts.begin() + junction->names,
                                                 parsed->parts.end());
        location.path = Resolve(junction->target, rest, location.status);
        return location;
    }
    location.path = Resolve(location.drive->root, parsed->parts, location.status);
    return location;
}

std::optional<std::filesystem::path> ToHostPath(std::string_view windowsPath) {
    auto location = Locate(windowsPath);
    if (!location || !location->drive->hasMedium) return std::nullopt;
    return std::move(location->path);
}

std::optional<std::string> ToWindowsPath(const std::filesystem::path& hostPath) {
    std::error_code error;
    std::string path = std::filesystem::absolute(hostPath, error).lexically_normal().native();
    if (error || path.find('\\') != std::string::npos) return std::nullopt;
    if (path.size() > 1 && path.back() == '/') path.pop_back();

    const Drive* best = nullptr;
    const auto drives = drives::CurrentDrives();
    for (const auto& drive : *drives) {
        const std::string& root = drive.root.native();
        if (root.empty() || !path.starts_with(root)) continue;
        if (path.size() != root.size() && path[root.size()] != '/' && root != "/") continue;
        if (!best || root.size() > best->root.native().size()) best = &drive;
    }
    if (!best) return drives::ThroughUserFolders(path);

    std::string rest = NameToText(path.substr(best->root.native().size()));
    if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    for (char& c : rest)
        if (c == '/') c = '\\';
    return std::string{best->letter, ':', '\\'} + rest;
}

} // namespace tunvera::platform::drives
