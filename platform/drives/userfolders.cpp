// The desktop's documents and music folders, read as the XDG user-dirs rules say, and the
// old Windows user folders that stand for them.

#include "platform/drives/casefold.h"
#include "platform/drives/characters.h"
#include "platform/drives/drivemap.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::platform::drives {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value between the quotes, with the shell's backslash escapes undone.
std::optional<std::string> Unquote(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

std::filesystem::path Normal(const std::filesystem::path& path) {
    std::string text = path.lexically_normal().native();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string FileStamp(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return "-";
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

bool IsFolder(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the configuration names, before the look at the disk; read again only when the
// environment or the file changed.
class UserDirCache {
public:
    UserFolders Get() {
        const std::filesystem::path home = HomeFolder();
        std::string configHome = Variable("XDG_CONFIG_HOME");
        if (configHome.empty() || configHome.front() != '/') configHome = home / ".config";
        const std::filesystem::path file = std::filesystem::path(configHome) / "user-dirs.dirs";
        const std::string key = home.native() + '\n' + file.native() + '\n' + FileStamp(file) +
                                '\n' + Variable("XDG_DOCUMENTS_DIR") + '\n' +
                                Variable("XDG_MUSIC_DIR");
        std::lock_guard lock(mutex_);
        if (key != key_) {
            key_ = key;
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const auto named = ParseUserDirs(text.str(), home);
            const auto pick = [&](const char* name, const char* fallback) {
                const std::string fromEnvironment = Variable(name);
                if (!fromEnvironment.empty() && fromEnvironment.front() == '/')
                    return Normal(fromEnvironment);
                const auto it = named.find(name);
                return it != named.end() ? it->second : Normal(home / fallback);
            };
            folders_ = {Normal(home), pick("XDG_DOCUMENTS_DIR", "Documents"),
                        pick("XDG_MUSIC_DIR", "Music")};
        }
        return folders_;
    }

private:
    std::mutex mutex_;
    std::string key_;
    UserFolders folders_;
};

} // namespace

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::map<std::string, std::filesystem::path> ParseUserDirs(std::string_view text,
                                                           const std::filesystem::path& home) {
    std::map<std::string, std::filesystem::path> folders;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const size_t equals = line.find('=', first);
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(first, equals - first);
        if (!name.starts_with("XDG_") || !name.ends_with("_DIR")) continue;
        std::string_view value = line;
        value = value.substr(equals + 1);
        while (!value.empty() &&
               (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.remove_suffix(1);
        const auto path = Unquote(value);
        if (!path) continue;
        // "$HOME/yyy" is inside the home folder, "/yyy" absolute; no other form is allowed.
        if (*path == "$HOME" || path->starts_with("$HOME/"))
            folders[name] = Normal(home.native() + "/" + path->substr(5));
        else if (path->starts_with('/'))
            folders[name] = Normal(*path);
    }
    return folders;
}

UserFolders CurrentUserFolders() {
    static UserDirCache cache;
    UserFolders folders = cache.Get();
    // A folder that is not there stands for the home folder, so that making the user folders
    // makes nothing in the home folder but the program's own.
    for (auto* folder : {&folders.documents, &folders.music})
        if (!IsFolder(*folder)) *folder = folders.home;
    return folders;
}

// Later Windows versions keep the old user folders as junctions; so do we, on a C: that is the
// home folder (the default map, or a TUNVERA_DRIVES map whose C: is $HOME):
//   C:\Documents and Settings                     = the home folder (holding only this user)
//   C:\Documents and Settings\<login>             = the home folder, the user's profile
//   ...\<login>\My Documents                      = the documents folder
//   ...\<login>\My Documents\My Music             = the music folder
// Going back, a host path takes the drive whose folder holds it, so every file has the one
// path that a library scan finds; only a user folder outside every drive is named through
// its junction.
std::optional<Junction> UserFolderJunction(const Drive& drive,
                                           const std::vector<std::string_view>& names) {
    static const std::string kLayout[] = {"documents and settings", "", "my documents", "my music"};
    if (drive.letter != 'C' || names.empty() || FoldCase(names[0]) != kLayout[0])
        return std::nullopt;
    const UserFolders folders = CurrentUserFolders();
    if (Normal(drive.root) != folders.home) return std::nullopt;
    static const std::string login = FoldCase(LoginName());
    size_t matched = 1;
    while (matched < std::size(kLayout) && matched < names.size() &&
           FoldCase(names[matched]) == (matched == 1 ? login : kLayout[matched]))
        ++matched;
    const std::filesystem::path targets[] = {folders.home, folders.home, folders.home,
                                             folders.documents, folders.music};
    return Junction{targets[matched], matched};
}

std::optional<std::string> ThroughUserFolders(const std::filesystem::path& hostPath) {
    const auto drive = FindDrive('C');
    if (!drive) return std::nullopt;
    const UserFolders folders = CurrentUserFolders();
    if (Normal(drive->root) != folders.home) return std::nullopt;
    const std::string profile = "C:\\Documents and Settings\\" + LoginName();
    const std::pair<const std::filesystem::path*, std::string> junctions[] = {
        {&folders.music, profile + "\\My Documents\\My Music"},
        {&folders.documents, profile + "\\My Documents"},
    };
    const std::string& path = hostPath.native();
    const std::pair<const std::filesystem::path*, std::string>* best = nullptr;
    for (const auto& junction : junctions) {
        const std::string& target = junction.first->native();
        if (!path.starts_with(target) ||
            (path.size() != target.size() && path[target.size()] != '/' && target != "/"))
            continue;
        if (!best || target.size() > best->first->native().size()) best = &junction;
    }
    if (!best) return std::nullopt;
    std::string rest = NameToText(path.substr(best->first->native().size()));
    for (char& c : rest)
        if (c == '/') c = '\\';
    if (!rest.empty() && rest.front() != '\\') rest.insert(0, 1, '\\');
    return best->second + rest;
}

} // namespace tunvera::platform::drives
