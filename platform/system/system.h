#pragma once
// What the program asks of the machine before it starts: sound outputs, another running copy,
// the screen size and the operating-system level.

#include <memory>
#include <optional>
#include <string>

class QLockFile;

namespace tunvera::platform::system {

// The operating-system level as the system-information control reports it: version as major
// plus minor / 100 (5.1 reads 5.01), platform identifier (2 = the NT family) and build.
struct OsLevel {
    float version = 0;
    int platform = 0;
    int build = 0;
};

// In device pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
};

class System {
public:
    virtual ~System() = default;
    virtual int OutputCount() = 0;
    // True when another copy of the program holds the per-user instance lock.
    virtual bool AnotherInstanceRunning() = 0;
    virtual ScreenSize PrimaryScreenSize() = 0;
    virtual OsLevel OperatingSystem() = 0;
};

// Where the instance lock lies: the user's runtime folder ($XDG_RUNTIME_DIR) when it is a folder
// of the user's own that no one else may write to, else $XDG_STATE_HOME/tunvera
// (~/.local/state/tunvera), made for it; nothing when neither is such a folder.
std::optional<std::string> InstanceLockFolder();

// This machine: the sound server's outputs, a QLockFile in the instance lock folder (held
// until this object goes), the primary screen of the running QGuiApplication, and the level of
// Windows XP Service Pack 2, which the program was made for.
class HostSystem : public System {
public:
    HostSystem();
    ~HostSystem() override;
    int OutputCount() override;
    bool AnotherInstanceRunning() override;
    ScreenSize PrimaryScreenSize() override;
    OsLevel OperatingSystem() override;

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace tunvera::platform::system
