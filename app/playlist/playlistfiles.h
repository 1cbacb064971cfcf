#pragma once
// Playlist files at Windows-form paths: read by the rules of m3u.h through the drive map, and
// written, in the form other players read, so that the old file stays whole until the new one
// is complete.

#include "app/playlist/m3u.h"

namespace tunvera::app::playlist {

// The drive path of a host path by the drive map.
std::optional<QString> Drive_Path_Of_Host(const std::string& hostPath);

// The lines of the playlist at a Windows-form path; nothing when it cannot be read or is far
// too large to be a playlist. How many lines past the most that are read it holds, in
// `leftOut` when given.
std::optional<QStringList> Read_Playlist_Lines(const QString& path, qsizetype* leftOut = nullptr);
// Its lines as a player reads them (Read_Entry, the playlist's own folder, the drive map).
std::optional<std::vector<PlaylistEntry>> Read_Playlist(const QString& path,
                                                         const FileTest& exists);
// The paths a player takes from the playlist: every entry but the comments, in file order.
std::optional<QStringList> Read_Playlist_Paths(const QString& path, const FileTest& exists);

// Writes the lines in place of whatever the file held, at the path the user chose (a link
// there is followed). A line that is a drive path is written as Written_Entry names its file
// for this playlist, so that other players find it; any other line as it stands. The old file
// stays whole until the new one is complete, and the new one is on the disk, with its name,
// when this returns. False when it cannot be written.
bool Write_Playlist_Lines(const QString& path, const QStringList& lines);

struct PlaylistFile {
    QString path;
    QStringList lines;
};
// Writes each playlist as Write_Playlist_Lines does, flushing them and their folders to disk
// together, but never through a link: a link at a playlist's name is replaced by the playlist,
// its target left as it was. The paths of those that could not be written, in order. Each holds
// an open file until the end: callers pass batches of tens, not thousands.
QStringList Write_Playlists(const std::vector<PlaylistFile>& playlists);

} // namespace tunvera::app::playlist
