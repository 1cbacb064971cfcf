#include "m3u_fuzz.h"

#include "app/playlist/m3u.h"

#include <cstdio>
#include <cstdlib>

namespace m3ufuzz {

namespace {

using tunvera::app::playlist::PlaylistEntry;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "playlist check failed: %s\n", what);
        std::abort();
    }
}

// The reading rules' world: /home/ann is drive C:, and a name holding "Crush" exists.
std::optional<QString> OnDriveC(const std::string& host) {
    if (!host.starts_with("/home/ann/")) return std::nullopt;
    return "C:\\" + QString::fromStdString(host.substr(10)).replace(u'/', u'\\');
}

bool Exists(const QString& path) {
    return path.contains(u"Crush");
}

// A character that stands for a stray byte of a name (U+F780 to U+F7FF).
bool HoldsStrayByte(const QString& line) {
    for (const QChar c : line)
        if (c.unicode() >= 0xF780 && c.unicode() <= 0xF7FF) return true;
    return false;
}

} // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
    using namespace tunvera::app::playlist;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = Split_Playlist_Text(bytes);
    const QString folder = "C:\\Music\\";
    bool strays = false;
    for (const QString& line : lines) {
        Check(!line.contains(u'\r') && !line.contains(u'\n'), "a line holds a line end");
        Check(!line.startsWith(QChar(0xFEFF)), "a mark stays in a line");
        strays = strays || HoldsStrayByte(line);
        const PlaylistEntry entry = Read_Entry(line, folder, Exists, OnDriveC);
        Check(entry.line == line, "the entry lost its line");
        switch (entry.kind) {
        case PlaylistEntry::Kind::Comment:
            Check(line.startsWith(u'#') && entry.path == line, "a comment that is no comment");
            break;
        case PlaylistEntry::Kind::Blank:
            Check(line.trimmed().isEmpty() && entry.path == folder, "a blank line that is not");
            break;
        case PlaylistEntry::Kind::Elsewhere:
            Check(entry.path == line, "a missing source that is not the line");
            break;
        case PlaylistEntry::Kind::File:
            Check(entry.path.size() >= 2 && entry.path[1] == u':', "a file with no drive");
            break;
        }
        Check(!Opened_Line(line, folder, OnDriveC).startsWith(u' '), "an opened line not trimmed");
    }
    // What a save writes, the next open reads; a line that holds a stray byte's character is
    // written as that byte.
    if (!strays)
        Check(Split_Playlist_Text(Playlist_Bytes(lines)) == lines, "a write and a read differ");
}

} // namespace m3ufuzz
