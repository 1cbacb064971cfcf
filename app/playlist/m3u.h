#pragma once
// M3U playlists: one path per line, CR LF after every line. Text in, entries out; the file
// helpers only add reading and writing through the drive map.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tunvera::app::playlist {

// The entries of a playlist's bytes. Lines end at CR LF or a lone CR (a lone LF stays inside
// the line); a last line without an end still counts. Lines beginning with "#" are comments or
// directives of other programs and are left out, as is a byte-order mark. Text that is not
// valid UTF-8 was written on Windows and is read as Windows-1252.
// With `comments`, the "#" lines are kept, for a reader that shows the whole file.
QStringList Split_Playlist_Text(const QByteArray& bytes, bool comments = false);

// The entries of the playlist at a Windows-form path; nothing when it cannot be read or is far
// too large to be a playlist.
std::optional<QStringList> Read_Playlist_Lines(const QString& path, bool comments = false);

// An entry whose second character is ":" stands as it is; any other is relative to the
// playlist's folder, which ends with a backslash.
QString Resolve_Entry(const QString& line, const QString& playlistFolder);

// Writes the lines, each ended by CR LF, in place of whatever the file held. The old file stays
// whole until the new one is complete. False when it cannot be written.
bool Write_Playlist_Lines(const QString& path, const QStringList& lines);

struct Playlist_File {
    QString path;
    QStringList lines;
};
// Writes each playlist as Write_Playlist_Lines does, flushing them to disk together; the paths
// of those that could not be written, in order. Each holds an open file until the end: callers
// pass batches of tens, not thousands.
QStringList Write_Playlists(const std::vector<Playlist_File>& playlists);

// C:\Music\Rock -> C__Music_Rock: the name part of a rebuilt folder playlist.
QString Flatten_Folder_Name(const QString& folder);

} // namespace tunvera::app::playlist
