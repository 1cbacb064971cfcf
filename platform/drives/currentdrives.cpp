// The live drive map: rebuilt when TUNVERA_DRIVES changes or the kernel reports a change of
// the mount table, and otherwise served from memory. The kernel is asked at most ten times a
// second, so that a path lookup costs no extra system call. The letters of the volumes are
// remembered in $XDG_STATE_HOME/tunvera/drives (~/.local/state), so that a volume keeps its
// letter across starts and a playlist that names it keeps pointing at it.

#include "platform/drives/drivemap.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tunvera::platform::drives {
namespace {

std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

std::string ReadAll(int fd) {
    std::string text;
    if (lseek(fd, 0, SEEK_SET) != 0) return text;
    char buffer[8192];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool IsRemovableDevice(const std::string& device) {
    const std::filesystem::path sys = "/sys/dev/block/" + device;
    std::error_code error;
    const auto real = std::filesystem::canonical(sys, error);
    if (error) return false;
    if (real.native().find("/usb") != std::string::npos) return true;
    // A partition carries no flag of its own; its disk does.
    for (const auto& folder : {real, real.parent_path()})
        if (ReadSmallFile(folder / "removable") == "1") return true;
    return false;
}

std::vector<std::string> EmptyOpticalDrives(const std::vector<MountInfoEntry>& mounts) {
    std::vector<std::string> empty;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/block", error)) {
        if (!entry.path().filename().string().starts_with("sr")) continue;
        const std::string device = ReadSmallFile(entry.path() / "dev");
        bool mounted = false;
        for (const auto& mount : mounts)
            mounted = mounted || mount.device == device;
        if (!mounted) empty.push_back(device);
    }
    std::sort(empty.begin(), empty.end());
    return empty;
}

std::string DeviceNumber(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// The file systems' UUIDs by their devices ("major:minor"), as udev names them.
std::map<std::string, std::string> UuidsByDevice() {
    std::map<std::string, std::string> uuids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/disk/by-uuid", error)) {
        struct stat info {};
        if (stat(entry.path().c_str(), &info) == 0 && S_ISBLK(info.st_mode))
            uuids[DeviceNumber(info.st_rdev)] = entry.path().filename().string();
    }
    return uuids;
}

std::filesystem::path StateFile() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::filesystem::path base =
        state && *state == '/' ? std::filesystem::path(state) : HomeFolder() / ".local" / "state";
    return base / "tunvera" / "drives";
}

class DriveCache {
public:
    std::shared_ptr<const DriveList> Get() {
        std::lock_guard lock(mutex_);
        // An empty variable is as good as none.
        if (const char* variable = std::getenv("TUNVERA_DRIVES"); variable && *variable) {
            if (!drives_ || !fromVariable_ || variable_ != variable) {
                variable_ = variable;
                fromVariable_ = true;
                drives_ = std::make_shared<const DriveList>(ParseDriveVariable(variable_));
            }
            return drives_;
        }
        if (!drives_ || fromVariable_ || MountTableChanged()) {
            fromVariable_ = false;
            drives_ = std::make_shared<const DriveList>(FromMountTable());
        }
        return drives_;
    }

private:
    // The kernel flags a poll of the mount table with POLLPRI after each change.
    bool MountTableChanged() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        const long long tenths = now.tv_sec * 10LL + now.tv_nsec / 100'000'000;
        if (tenths == lastCheck_) return false;
        lastCheck_ = tenths;
        if (mountFd_ < 0) return true;
        pollfd watch{mountFd_, POLLPRI, 0};
        return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0;
    }

    DriveList FromMountTable() {
        if (mountFd_ < 0) mountFd_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        const auto mounts = ParseMountInfo(mountFd_ < 0 ? std::string() : ReadAll(mountFd_));
        const std::filesystem::path stateFile = StateFile();
        if (!letters_ || letters_->File() != stateFile) letters_.emplace(stateFile);
        const auto uuids = UuidsByDevice();
        const auto key = [&](const MountInfoEntry& mount) {
            auto uuid = uuids.find(mount.device);
            // A file system such as btrfs shows a device of its own in the mount table.
            struct stat info {};
            if (uuid == uuids.end() && stat(mount.source.c_str(), &info) == 0 &&
                S_ISBLK(info.st_mode))
                uuid = uuids.find(DeviceNumber(info.st_rdev));
            return uuid != uuids.end() ? "uuid:" + uuid->second
                                       : "mount:" + mount.mountPoint.native();
        };
        DriveList drives =
            DefaultDrives(mounts, HomeFolder(),
                          {IsRemovableDevice, key, EmptyOpticalDrives(mounts)}, letters_->memory);
        letters_->Save();
        return drives;
    }

    std::mutex mutex_;
    std::shared_ptr<const DriveList> drives_;
    bool fromVariable_ = false;
    std::string variable_;
    int mountFd_ = -1;
    long long lastCheck_ = -1;
    std::optional<RememberedLetters> letters_;
};

} // namespace

std::shared_ptr<const DriveList> CurrentDrives() {
    static DriveCache cache;
    return cache.Get();
}

std::vector<Drive> Drives() {
    return *drives::CurrentDrives();
}

std::shared_ptr<const Drive> FindDrive(char letter) {
    const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto list = drives::CurrentDrives();
    for (const auto& drive : *list)
        if (drive.letter == upper) return {list, &drive};
    return nullptr;
}

bool IsReady(const Drive& drive) {
    struct stat info {};
    return drive.hasMedium && !drive.root.empty() && stat(drive.root.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

} // namespace tunvera::platform::drives
