#pragma once
// MCI command strings ("open \"C:\\a.mp3\" alias med", "status med position",
// "sysinfo all quantity open", ...) over a device table that belongs to the whole process. Each
// device plays one file through GStreamer on the system's default audio output.
//
// One verb is our own: "cue med next \"C:\\b.mp3\"" names the file that is to follow the
// device's own without a gap, in the same output stream ("cue med next \"\"" withdraws it).
// The reply is empty; a file that is missing or no regular file fails as open does
// (275, 296) and leaves nothing cued. The host then plays on as ever: when it reads the
// position at the length, stops, closes all and, at once (200 ms at most), opens exactly that
// file, the open takes over the sound that already runs, and its "play" goes on with it.
// Every other sequence (a seek, a stop or pause, a second stop, another file, a changed or
// withdrawn cue, "close all" with no such open) plays as without a cue, and nothing of the
// cued file stays audible. A cued file that fails to play is dropped; the device's own file
// plays to its end.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace tunvera::platform::mci {

// MCI's own error numbers; 0 is success.
enum MciError : int {
    MCIERR_INVALID_DEVICE_ID = 257,
    MCIERR_UNRECOGNIZED_KEYWORD = 259,
    MCIERR_UNRECOGNIZED_COMMAND = 261,
    MCIERR_HARDWARE = 262,
    MCIERR_INVALID_DEVICE_NAME = 263,
    MCIERR_DEVICE_OPEN = 265,
    MCIERR_CANNOT_LOAD_DRIVER = 266,
    MCIERR_MISSING_COMMAND_STRING = 267,
    MCIERR_BAD_INTEGER = 270,
    MCIERR_MISSING_PARAMETER = 273,
    MCIERR_FILE_NOT_FOUND = 275,
    MCIERR_DEVICE_NOT_READY = 276,
    MCIERR_CANNOT_USE_ALL = 279,
    MCIERR_OUTOFRANGE = 282,
    MCIERR_DUPLICATE_ALIAS = 289,
    MCIERR_MISSING_DEVICE_NAME = 292,
    MCIERR_BAD_TIME_FORMAT = 293,
    MCIERR_NO_CLOSING_QUOTE = 294,
    MCIERR_INVALID_FILE = 296,
    MCIERR_FILENAME_REQUIRED = 304,
};

struct MciResult {
    int code = 0;      // 0 on success, otherwise an MciError
    std::string reply; // empty whenever the command failed
};

// Handles one command string. File names are Windows-form paths on the drive map.
MciResult mciSendString(std::string_view command);

// Opens a file (a host path) ahead, on a thread of its own, while the program gets ready: the
// next "open" takes that device, prerolled and silent, if it names this file, and opens its
// own otherwise. Nothing sounds before a "play".
void Prepare(const std::filesystem::path& file);

// Whether the file opened ahead is open, prerolled and unchanged, waiting at most `within` for
// its preroll to end.
bool PreparedReady(const std::filesystem::path& file,
                   std::chrono::milliseconds within = std::chrono::milliseconds(0));

// Loads the sound system and the parts that play an MP3 on a thread of its own, so that a
// program can build its window meanwhile and the first open does not wait for them. The
// loading is over when the returned thread has been joined (on its destruction). Called first
// thing, it also gives the process's threads one heap (M_ARENA_MAX) before any of them starts.
std::jthread LoadInBackground();

} // namespace tunvera::platform::mci
