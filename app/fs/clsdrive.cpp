/*
 * Tells whether a drive is ready and whether it is a CD-ROM or network drive. Both type questions
 * run through one check that tests the text's form, the drive's existence and its readiness before
 * reading the type. Nothing is remembered between calls.
 */
#include "app/fs/clsdrive.h"

#include "app/fs/drivequery.h"
#include "app/fs/text.h"
#include "platform/fso/fso.h"

namespace tunvera::app::fs {

bool cls_Drive::Is_Ready(const std::string& drive) {
    return detail::Ask_Drive_Ready(boxes_, drive);
}

bool cls_Drive::Is_CD_ROM_DRIVE(const std::string& drive) {
    return Is_Of_Type(drive, static_cast<int>(platform::drives::DriveType::CdRom));
}

bool cls_Drive::Is_Network_Drive(const std::string& drive) {
    return Is_Of_Type(drive, static_cast<int>(platform::drives::DriveType::Network));
}

// "D:\Music" is asked about as "D:", while "\\server\share" has no colon in second place and gives
// false without a look at any drive.
bool cls_Drive::Is_Of_Type(const std::string& drive, int type) {
    if (text::Mid(drive, 1) != ":") return false;
    const std::string letter(text::Left(drive, 2));
    try {
        // Existence comes first so that an unknown letter normally gives a quiet false, not the
        // message box Is_Ready can show. False can also mean a CD-ROM drive that is not ready.
        if (!platform::fso::DriveExists(letter) || !Is_Ready(letter)) return false;
        return detail::Read_Drive_Type(letter) == type;
    } catch (const platform::fso::Error&) {
        return false;
    }
}

} // namespace tunvera::app::fs
