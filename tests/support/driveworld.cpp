/*
 * Lays out folders that stand for Windows drives and announces them through TUNVERA_DRIVES while
 * the object lives. The constructor keeps the old value, fills in its own folder for {root} and
 * creates the drive folders; the destructor puts the old value back. The variable belongs to the
 * whole process, so overlapping worlds must end in reverse order.
 */
#include "driveworld.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tunvera::test {
namespace {

std::string Replace(std::string text, std::string_view from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not expanded again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

DriveWorld::DriveWorld()
    : DriveWorld("C={root}/C;D={root}/D:removable;E={root}/E:cdrom:label=AUDIO_CD;"
                 "F={root}/F:cdrom:notready;N={root}/N:network") {}

DriveWorld::DriveWorld(const std::string& drives) {
    if (const char* old = std::getenv("TUNVERA_DRIVES")) previous_ = old;
    const std::string text = Replace(drives, "{root}", dir_.path().string());
    // Each drive's folder inside the world: the text from "=" to the first ":" or ";".
    for (size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) {
        // In "C=/w/C;D=..." this yields "/w/C"; without a delimiter the rest of the text is taken.
        // The "=" of a label also matches, but its text fails the prefix check below.
        const std::filesystem::path folder =
            text.substr(at + 1, text.find_first_of(":;", at) - at - 1);
        if (folder.native().starts_with(dir_.path().native()))
            std::filesystem::create_directories(folder);
    }
    setenv("TUNVERA_DRIVES", text.c_str(), 1);
}

DriveWorld::~DriveWorld() {
    if (previous_)
        setenv("TUNVERA_DRIVES", previous_->c_str(), 1);
    else
        unsetenv("TUNVERA_DRIVES");
}

std::filesystem::path DriveWorld::Host(std::string_view windowsPath) const {
    if (windowsPath.size() < 2 || windowsPath[1] != ':')
        throw std::invalid_argument("not a drive path");
    std::string rest(windowsPath.substr(2));
    for (char& c : rest)
        if (c == '\\') c = '/';
    // Appending a path with a leading slash would replace the drive folder instead of extending
    // it.
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    // The letter is used as written, so "C:\a\b.mp3" becomes C/a/b.mp3 under the world's folder,
    // whatever the drive text maps C to.
    const auto drive = dir_ / std::string(1, windowsPath[0]);
    return rest.empty() ? drive : drive / rest;
}

void DriveWorld::MakeFolder(std::string_view windowsPath) const {
    std::filesystem::create_directories(Host(windowsPath));
}

void DriveWorld::MakeFile(std::string_view windowsPath, std::string_view content) const {
    const auto file = Host(windowsPath);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

} // namespace tunvera::test
