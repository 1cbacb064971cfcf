/*
 * Composes the folder paths from the temporary folder and the login name. The Get_ functions
 * without parameters ask platform::drives for both at each call and pass them to the functions
 * that take them as arguments.
 */
#include "app/fs/username.h"

#include "app/fs/text.h"
#include "platform/drives/drives.h"
#include "platform/fso/error.h"

namespace tunvera::app::fs {

std::string Get_User_Name() {
    return User_Name_Of(platform::drives::LoginName());
}

std::string User_Name_Of(std::string_view login) {
    // The name must fit a buffer of 255 characters with its terminating NUL.
    constexpr size_t kBufferSize = 255;
    constexpr int kInsufficientBuffer = 122;
    const std::string name(login);
    // The terminating NUL takes one place, so 254 characters pass and 255 raise the error.
    if (text::Length(name) >= kBufferSize)
        throw platform::fso::Error(kInsufficientBuffer, "A system call returned an error code of " +
                                                            std::to_string(kInsufficientBuffer));
    // Without a NUL, find gives npos and the whole name is returned.
    return name.substr(0, name.find('\0'));
}

std::string My_Music_Folder(std::string_view temporaryFolder, std::string_view userName) {
    // Just the drive letter is taken: D:\Temp and user Ann give D:\Documents and Settings\Ann\My
    // Documents\My Music.
    return std::string(text::Left(temporaryFolder, 1)) + ":\\Documents and Settings\\" +
           text::Trim(userName) + "\\My Documents\\My Music";
}

std::string My_Playlists_Folder(std::string_view temporaryFolder, std::string_view userName) {
    return My_Music_Folder(temporaryFolder, userName) + "\\My Playlists";
}

std::string Get_My_Music_Folder() {
    return My_Music_Folder(platform::drives::TemporaryFolder(), Get_User_Name());
}

std::string Get_My_Playlists_Folder() {
    return My_Playlists_Folder(platform::drives::TemporaryFolder(), Get_User_Name());
}

} // namespace tunvera::app::fs
