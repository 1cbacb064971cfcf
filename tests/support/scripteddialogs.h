#pragma once
// Scripted open and save dialogs, and a scripted machine for the start-up checks.

#include "platform/system/system.h"
#include "platform/ui/filedialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace tunvera::test {

class ScriptedFileDialogs : public platform::ui::FileDialogs {
public:
    // Answers in order; once they run out, every dialog is cancelled.
    std::deque<std::string> answers;
    std::vector<platform::ui::FileDialog> shown;
    // A save chooser that asks itself before it takes a file that exists, as a portal's does.
    bool confirmsOverwrite = false;
    std::string Open(const platform::ui::FileDialog& dialog) override;
    platform::ui::SavedFile Save(const platform::ui::FileDialog& dialog) override;
};

class ScriptedSystem : public platform::system::System {
public:
    int outputs = 1;
    bool anotherInstance = false;
    platform::system::ScreenSize screen{1280, 1024};
    platform::system::OsLevel os{5.01f, 2, 2600};
    int OutputCount() override { return outputs; }
    bool AnotherInstanceRunning() override { return anotherInstance; }
    platform::system::ScreenSize PrimaryScreenSize() override { return screen; }
    platform::system::OsLevel OperatingSystem() override { return os; }
};

} // namespace tunvera::test
