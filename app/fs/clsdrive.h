#pragma once
// Drive questions: ready, CD-ROM, network. The text names a drive by its first two characters.

#include "platform/ui/messageboxes.h"

#include <string>

namespace tunvera::app::fs {

class cls_Drive {
public:
    explicit cls_Drive(platform::ui::MessageBoxes& boxes) : boxes_(boxes) {}
    // Shows "Device is not available" when the letter names no drive.
    bool Is_Ready(const std::string& drive);
    bool Is_CD_ROM_DRIVE(const std::string& drive);
    bool Is_Network_Drive(const std::string& drive);

private:
    bool Is_Of_Type(const std::string& drive, int type);

    platform::ui::MessageBoxes& boxes_;
};

} // namespace tunvera::app::fs
