#pragma once
// The logged-on user and the user's music and playlist folders, composed afresh at each use.

#include <string>
#include <string_view>

namespace tunvera::app::fs {

// The login name; raises fso::Error with the system's error code when it cannot be had.
std::string Get_User_Name();
// The name that a buffer of 255 characters receives for `login`.
std::string User_Name_Of(std::string_view login);

// <drive of the temporary folder>:\Documents and Settings\<user, trimmed>\My Documents\My Music
std::string My_Music_Folder(std::string_view temporaryFolder, std::string_view userName);
// The same followed by \My Playlists.
std::string My_Playlists_Folder(std::string_view temporaryFolder, std::string_view userName);

// The two folders of this user and machine.
std::string Get_My_Music_Folder();
std::string Get_My_Playlists_Folder();

} // namespace tunvera::app::fs
