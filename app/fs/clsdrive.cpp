/*
 * Answers whether a drive is ready, a CD-ROM or a network drive. The two type questions share
 * IsOfType, which turns each failure raised by the drive calls into false.
 */
#include "app/fs/clsdrive.h"

#include "app/fs/drivequery.h"
#include "app/fs/text.h"
#include "platform/fso/fso.h"

namespace tunvera::app::fs {

bool cls_Drive::Is_Ready(const std::string& drive) {
    return detail::AskDriveReady(boxes_, drive);
}

bool cls_Drive::Is_CD_ROM_DRIVE(const std::string& drive) {
    return IsOfType(drive, static_cast<int>(platform::drives::DriveType::CdRom));
}

bool cls_Drive::Is_Network_Drive(const std::string& drive) {
    return IsOfType(drive, static_cast<int>(platform::drives::DriveType::Network));
}

bool cls_Drive::IsOfType(const std::string& drive, int type) {
    if (text::Mid(drive, 1) != ":") return false;
    const std::string letter(text::Left(drive, 2));
    try {
        // Existence is asked first, so a letter without a drive answers false before Is_Ready can
        // show its message.
        if (!platform::fso::DriveExists(letter) || !Is_Ready(letter)) return false;
        return detail::ReadDriveType(letter) == type;
    } catch (const platform::fso::Error&) {
        return false;
    }
}

} // namespace tunvera::app::fs
