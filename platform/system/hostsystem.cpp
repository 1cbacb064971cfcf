#include "platform/audio/audio.h"
#include "platform/system/system.h"

#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>

namespace tunvera::platform::system {

HostSystem::HostSystem() = default;
HostSystem::~HostSystem() = default;

int HostSystem::OutputCount() {
    return audio::OutputCount();
}

bool HostSystem::AnotherInstanceRunning() {
    if (lock_ && lock_->isLocked()) return false;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    lock_ = std::make_unique<QLockFile>(folder + "/tunvera.lock");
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
