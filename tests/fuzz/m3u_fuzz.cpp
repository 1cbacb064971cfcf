#include "m3u_fuzz.h"

#include "app/playlist/m3u.h"

#include <cstdio>
#include <cstdlib>

namespace m3ufuzz {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "playlist check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = tunvera::app::playlist::Split_Playlist_Text(bytes);
    QByteArray saved;
    for (const QString& line : lines) {
        Check(!line.contains(u'\r'), "a line holds a CR");
        Check(!line.startsWith(u'#'), "a comment is an entry");
        Check(!line.startsWith(QChar(0xFEFF)), "a mark stays in an entry");
        const QString resolved = tunvera::app::playlist::Resolve_Entry(line, "C:\\Music\\");
        Check(resolved.endsWith(line), "the entry is lost in its path");
        // What Write_Playlist_Lines puts in the file.
        saved += line.toUtf8();
        saved += "\r\n";
    }
    Check(tunvera::app::playlist::Split_Playlist_Text(saved) == lines, "a write and a read differ");
}

} // namespace m3ufuzz
