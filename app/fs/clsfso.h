#pragma once
// Paths, folders and existence: the file-system questions every window asks. Paths are
// Windows-form text; the operations cut and compare them as text.

#include "platform/ui/messageboxes.h"

#include <string>

namespace tunvera::app::fs {

class clsFSO {
public:
    explicit clsFSO(platform::ui::MessageBoxes& boxes) : boxes_(boxes) {}

    // An existing file on a ready drive of known type whose last five characters hold a dot.
    bool File_Exist(const std::string& path);
    // The folder, or the file's folder when the last five characters hold a dot.
    bool Folder_Exist(std::string path);
    // The drive named by the first two characters exists and is ready; `driveType` gets its type.
    bool Drive_Exist(const std::string& path, int& driveType);
    // Shows "Device is not available" when the letter names no drive.
    bool IsDriveReady(const std::string& drive);
    // Creates every missing folder of the path; a failure shows "Error creating folder".
    bool Create_Dir_Struct(const std::string& path);
    // 0 the Windows folder, 1 the system folder, 2 the temporary folder; "" otherwise.
    std::string Get_Special_Folder(int which);
    std::string Get_Path(const std::string& path);
    std::string Path(const std::string& path);
    std::string Add_Trailing_Slash(const std::string& path);
    // Leaves `path` trimmed and gives it without one trailing backslash.
    std::string Remove_Trailing_Slash(std::string& path);
    // Raises fso::Error: 53 missing, 70 read-only or in use.
    void Delete_File(const std::string& path);

private:
    platform::ui::MessageBoxes& boxes_;
};

} // namespace tunvera::app::fs
