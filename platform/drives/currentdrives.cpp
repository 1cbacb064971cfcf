// The live drive map: rebuilt when TUNVERA_DRIVES changes or the kernel reports a change of
// the mount table, and otherwise served from memory. The kernel is asked at most ten times a
// second, so that a path lookup costs no extra system call.

#include "platform/drives/drivemap.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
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

int EmptyOpticalDrives(const std::vector<MountInfoEntry>& mounts) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/block", error)) {
        if (!entry.path().filename().string().starts_with("sr")) continue;
        const std::string device = ReadSmallFile(entry.path() / "dev");
        bool mounted = false;
        for (const auto& mount : mounts)
            mounted = mounted || mount.device == device;
        if (!mounted) ++count;
    }
    return count;
}

class DriveCache {
public:
    std::shared_ptr<const DriveList> Get() {
        std::lock_guard lock(mutex_);
        if (const char* variable = std::getenv("TUNVERA_DRIVES")) {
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
        return DefaultDrives(mounts, HomeFolder(), IsRemovableDevice, EmptyOpticalDrives(mounts));
    }

    std::mutex mutex_;
    std::shared_ptr<const DriveList> drives_;
    bool fromVariable_ = false;
    std::string variable_;
    int mountFd_ = -1;
    long long lastCheck_ = -1;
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
