#include "platform/audio/audio.h"
#include "platform/system/system.h"

#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::platform::system {
namespace {

// A folder where no one else can put or hold a file: a folder itself, not a link to one, of
// this user, and writable by no one else.
bool IsOwnFolder(const std::string& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::optional<std::string> InstanceLockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && IsOwnFolder(runtime))
        return runtime;
    // Not a shared temporary folder, where another user could hold the lock first.
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base = state && *state == '/'
                                 ? std::string(state)
                                 : QDir::homePath().toStdString() + "/.local/state";
    std::error_code error;
    std::filesystem::create_directories(base, error);
    const std::string folder = base + "/tunvera";
    mkdir(folder.c_str(), 0700);
    if (IsOwnFolder(folder)) return folder;
    return std::nullopt;
}

HostSystem::HostSystem() = default;
HostSystem::~HostSystem() = default;

int HostSystem::OutputCount() {
    return audio::OutputCount();
}

bool HostSystem::AnotherInstanceRunning() {
    if (lock_ && lock_->isLocked()) return false;
    const auto folder = InstanceLockFolder();
    // No folder of the user's own: no other copy can be told apart, so this one runs.
    if (!folder) return false;
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(*folder) + "/tunvera.lock");
    // A lock left by a copy that crashed is taken over once its process is gone.
    lock_->setStaleLockTime(0);
    return !lock_->tryLock(0);
}

ScreenSize HostSystem::PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Device pixels: on a scaled desktop size() is in device-independent pixels, so 1920x1080
    // at 150 % would read 1280x720.
    const QSizeF size = QSizeF(screen->size()) * screen->devicePixelRatio();
    return {qRound(size.width()), qRound(size.height())};
}

OsLevel HostSystem::OperatingSystem() {
    return {5.01f, 2, 2600};
}

} // namespace tunvera::platform::system
