#pragma once
// M3U playlists. Readers take what other players write as well as the drive paths this program
// wrote before; writers name each file as every player on this host finds it (Written_Entry),
// every line ended by CR LF. The rules are pure functions, text in and entries out; the file
// helpers add reading and writing through the drive map.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tunvera::app::playlist {

// The playlist dialogs' filter: the Windows form and the UTF-8 form other players write.
inline const std::string kPlaylistFilter = "m3u playlist files (*.m3u;*.m3u8)|*.m3u;*.m3u8";
// A path whose second character is ":": a drive path (C:\Music\a.mp3).
bool Has_Drive(const QString& path);
// A name ending in ".m3u" or ".m3u8", in any case.
bool Is_Playlist_Name(const QString& path);

// A playlist gives at most as many entries as a play queue holds.
inline constexpr qsizetype kMostPlaylistEntries = 32767;
// Lines read at most: room beside each entry for a comment (#EXTINF) and a blank line, so that
// a file of line ends costs no more than its size.
inline constexpr qsizetype kMostPlaylistLines = 4 * kMostPlaylistEntries;

// The lines of a playlist's bytes, the first kMostPlaylistLines of them. A line ends at CR LF,
// a lone CR or a lone LF; a last line without an end still counts; a byte-order mark is no part
// of a line. Each line is read as UTF-8 where it is valid UTF-8, else as Windows-1252. The lines
// past those, counted, in `leftOut` when given.
QStringList Split_Playlist_Text(const QByteArray& bytes, qsizetype* leftOut = nullptr);

// What the file names in a line mean: a path as the program writes it (C:\Music\a.mp3) for a
// host path (/home/ann/Music/a.mp3) or a file: URI on a drive. Nothing for a host path or URI on
// no drive, and for any other URI (http:, ...), which is never fetched.
using DrivePathOf = std::function<std::optional<QString>(const std::string& hostPath)>;
// Whether a drive path names an existing file.
using FileTest = std::function<bool(const QString& path)>;

// An entry whose second character is ":" stands as it is; any other is relative to the
// playlist's folder, which ends with a backslash. "/" separates folders in a relative entry, and
// a leading "./" names the folder itself.
QString Resolve_Entry(const QString& line, const QString& playlistFolder);

struct PlaylistEntry {
    enum class Kind {
        File,      // `path` is the drive path the line names
        Elsewhere, // a host path or URI on no drive: a missing source, `path` is the line
        Blank,     // nothing but blanks: `path` is the playlist's folder
        Comment,   // "#EXTM3U", "#EXTINF:..."; a "#" line that names an existing file is a File
    };
    Kind kind;
    QString line; // as read
    QString path;
};

// One line as a player reads it, untrimmed.
PlaylistEntry Read_Entry(const QString& line, const QString& playlistFolder,
                          const FileTest& exists, const DrivePathOf& drivePathOf);

// A line as OPEN keeps it: trimmed, a host path or file: URI on a drive and an entry that starts
// with "./" (as this program writes one in the playlist's folder) in their drive form, any other
// line (relative, a comment) as it stands.
QString Opened_Line(const QString& line, const QString& playlistFolder,
                    const DrivePathOf& drivePathOf);

// How a playlist names a file so that every player finds it, whatever its working folder: a
// file in the playlist's folder or below as "./" and its names below that folder, joined by "/"
// (the playlist still plays when its drive is mounted elsewhere); any other file by its host
// path. Both are host paths, and the line keeps their exact bytes. No player knows the drive
// letters of this program.
QString Written_Entry(const std::string& file, const std::string& playlistFolder);
// A bare name in a folder playlist; "./" before a name that other players would take for a
// comment ("#1 Crush.mp3") or this program for a drive ("a:b.mp3").
QString Folder_Entry(const QString& name);

// The bytes of a playlist file: each line followed by CR LF, as UTF-8, a name that is not UTF-8
// with its own bytes (drives/characters.h).
QByteArray Playlist_Bytes(const QStringList& lines);

// C:\Music\Rock -> C__Music_Rock: the name part of a rebuilt folder playlist.
QString Flatten_Folder_Name(const QString& folder);

} // namespace tunvera::app::playlist
