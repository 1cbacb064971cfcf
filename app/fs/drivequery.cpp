#include "app/fs/drivequery.h"

#include "platform/fso/fso.h"

#include <cctype>

namespace tunvera::app::fs::detail {
namespace {

void Show_Device_Unavailable(platform::ui::MessageBoxes& boxes, char letter) {
    const std::string text =
        std::string("Device drive:  (") + letter + ":" + "\\ )  is not available" +
        "\r\nPossible causes:" + "\r\n1. Removable media has been removed" +
        "\r\n2. The file has been moved, deleted, or renamed" + "\r\n" +
        "\r\nPlease re-insert removable media" + "\r\nor re-run the 'Scan' function'";
    boxes.Show({"Device is not available", text, platform::ui::Buttons::OkOnly,
                platform::ui::Icon::Critical});
}

} // namespace

bool Ask_Drive_Ready(platform::ui::MessageBoxes& boxes, std::string_view text) {
    if (text.empty()) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'Z') return false;
    try {
        return platform::fso::GetDrive(std::string{letter, ':'}).IsReady();
    } catch (const platform::fso::Error& error) {
        if (error.Number() == platform::fso::kDeviceUnavailable)
            Show_Device_Unavailable(boxes, letter);
        return false;
    }
}

int Read_Drive_Type(std::string_view drive) {
    // Of the drive's properties only the type is used. The others cannot fail on a drive
    // just found ready, so they are not read: each would cost a look at the disk.
    return platform::fso::GetDrive(drive).DriveType();
}

} // namespace tunvera::app::fs::detail
