#include "app/fs/clsfso.h"

#include "app/fs/drivequery.h"
#include "app/fs/text.h"
#include "platform/drives/drives.h"
#include "platform/fso/fso.h"

namespace tunvera::app::fs {

namespace fso = platform::fso;
using platform::ui::Buttons;
using platform::ui::Icon;

bool clsFSO::File_Exist(const std::string& path) {
    if (text::Trim(path).empty()) return false;
    // The drive test without its look at the disk: a drive that is not ready shows in the
    // folder and file tests, which then find nothing; and a drive the map knows raises no
    // "device unavailable" to report.
    const std::string drive(text::Left(path, 2));
    if (text::Mid(path, 1) != ":" || !fso::DriveExists(drive) ||
        fso::GetDrive(drive).DriveType() == 0)
        return false;
    // A name without a dot near its end is taken for a folder here, so it is never a file.
    // With the dot the folder tested is the file's own, which exists whenever the file does;
    // a blank at the end of its name is part of the name, not trimmed away.
    if (text::Length(path) >= 4) {
        const bool parentTested = text::Right(path, 5).find('.') != std::string_view::npos;
        if ((!parentTested || Get_Path(path).empty()) && !Folder_Exist(path)) return false;
    }
    return fso::FileExists(path);
}

bool clsFSO::Folder_Exist(std::string path) {
    if (text::Right(path, 5).find('.') != std::string_view::npos) path = Get_Path(path);
    return fso::FolderExists(Remove_Trailing_Slash(path));
}

bool clsFSO::Drive_Exist(const std::string& path, int& driveType) {
    driveType = 0;
    if (text::Mid(path, 1) != ":") return false;
    const std::string drive(text::Left(path, 2));
    try {
        if (!fso::DriveExists(drive) || !IsDriveReady(drive)) return false;
        driveType = detail::Read_Drive_Type(drive);
        return true;
    } catch (const fso::Error&) {
        driveType = 0;
        return false;
    }
}

bool clsFSO::IsDriveReady(const std::string& drive) {
    return detail::Ask_Drive_Ready(boxes_, drive);
}

bool clsFSO::Create_Dir_Struct(const std::string& path) {
    if (text::Trim(path).empty()) return false;
    const std::string full = Add_Trailing_Slash(path);
    for (size_t slash = full.find('\\'); slash != std::string::npos;
         slash = full.find('\\', slash + 1)) {
        const std::string prefix = full.substr(0, slash);
        try {
            if (!fso::FolderExists(prefix)) fso::CreateFolder(prefix);
        } catch (const fso::Error& error) {
            boxes_.Show({"Error creating folder",
                         "Error: " + std::to_string(error.Number()) + "  " + error.Description() +
                             "\r\n\r\nAn error occured while trying to create " + prefix,
                         Buttons::OkOnly, Icon::Information});
            return false;
        }
    }
    return true;
}

std::string clsFSO::Get_Special_Folder(int which) {
    switch (which) {
    case 0:
        return platform::drives::WindowsFolder();
    case 1:
        return platform::drives::SystemFolder();
    case 2:
        return platform::drives::TemporaryFolder();
    default:
        return "";
    }
}

std::string clsFSO::Get_Path(const std::string& path) {
    return fso::GetParentFolderName(path);
}

std::string clsFSO::Path(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string clsFSO::Add_Trailing_Slash(const std::string& path) {
    std::string trimmed = text::Trim(path);
    if (trimmed.empty() || trimmed.back() != '\\') trimmed += '\\';
    return trimmed;
}

std::string clsFSO::Remove_Trailing_Slash(std::string& path) {
    path = text::Trim(path);
    if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

void clsFSO::Delete_File(const std::string& path) {
    fso::DeleteFile(path);
}

} // namespace tunvera::app::fs
