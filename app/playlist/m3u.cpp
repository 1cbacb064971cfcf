#include "app/playlist/m3u.h"

#include "platform/drives/characters.h"

namespace tunvera::app::playlist {
namespace {

namespace drives = platform::drives;

// The scheme of a URI ("http://...", "file:/..."): a letter, then letters, digits, "+", "-" or
// "."; at least two of them, so that a drive letter is no scheme. A file name may hold a colon
// ("Live: Part 1.mp3"), so the scheme must be followed by "//", or be "file:" and a "/".
qsizetype Scheme_Length(const QString& line) {
    if (line.isEmpty() || line[0] > u'z' || !line[0].isLetter()) return 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u':') {
            const QString after = line.mid(i + 1, 2);
            const bool file = line.left(i).compare(u"file", Qt::CaseInsensitive) == 0;
            return i >= 2 && (after == u"//" || (file && after.startsWith(u'/'))) ? i : 0;
        }
        if (c > u'z' || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')) return 0;
    }
    return 0;
}

int Hex_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes a percent-encoded path stands for; a "%" not followed by two hex digits stays.
std::string Percent_Decoded(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? Hex_Value(text[i + 1]) : -1;
        const int low = high >= 0 ? Hex_Value(text[i + 2]) : -1;
        if (low < 0) {
            bytes += text[i];
            continue;
        }
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// The host path of a file: URI (file:///a, file://localhost/a, file:/a); nothing for a file on
// another machine.
std::optional<std::string> File_Uri_Path(const QString& uri, qsizetype scheme) {
    QString rest = uri.mid(scheme + 1);
    if (rest.startsWith(u"//")) {
        const qsizetype slash = rest.indexOf(u'/', 2);
        const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (slash < 0 || !(host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0))
            return std::nullopt;
        rest = rest.mid(slash);
    }
    if (!rest.startsWith(u'/')) return std::nullopt;
    return Percent_Decoded(drives::TextToName(rest.toStdString()));
}

// A line naming a file by its host path or a URI: its drive path, or nothing when it names no
// file on a drive. Not such a line at all: nullopt in `named`.
std::optional<QString> Outside_Path(const QString& line, const DrivePathOf& drivePathOf,
                                    bool& named) {
    named = true;
    if (line.startsWith(u'/')) return drivePathOf(drives::TextToName(line.toStdString()));
    const qsizetype scheme = Scheme_Length(line);
    if (scheme == 0) {
        named = false;
        return std::nullopt;
    }
    if (line.left(scheme).compare(u"file", Qt::CaseInsensitive) != 0) return std::nullopt;
    const auto host = File_Uri_Path(line, scheme);
    return host ? drivePathOf(*host) : std::nullopt;
}

} // namespace

bool Has_Drive(const QString& path) {
    return path.size() >= 2 && path[1] == u':';
}

bool Is_Playlist_Name(const QString& path) {
    return path.endsWith(u".m3u", Qt::CaseInsensitive) ||
           path.endsWith(u".m3u8", Qt::CaseInsensitive);
}

QStringList Split_Playlist_Text(const QByteArray& bytes, qsizetype* leftOut) {
    QStringList lines;
    const auto take = [&](qsizetype start, qsizetype end) {
        const std::string_view line(bytes.constData() + start,
                                    static_cast<std::size_t>(end - start));
        QString text = QString::fromStdString(drives::TextOf(line));
        // A mark at the start of a line is an encoding mark, not part of the entry.
        qsizetype marks = 0;
        while (marks < text.size() && text[marks] == QChar(0xFEFF))
            ++marks;
        lines.append(text.mid(marks));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size() && lines.size() < kMostPlaylistLines; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        take(start, i);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size() && lines.size() < kMostPlaylistLines) {
        take(start, bytes.size());
        start = bytes.size();
    }
    if (leftOut) {
        // Counted, not kept: a line ends at each CR or LF, a CR LF being one end.
        *leftOut = 0;
        for (qsizetype i = start; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c != '\r' && c != '\n') continue;
            ++*leftOut;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = i + 1;
        }
        if (start < bytes.size()) ++*leftOut;
    }
    return lines;
}

QString Resolve_Entry(const QString& line, const QString& playlistFolder) {
    if (Has_Drive(line)) return line;
    QString relative = line;
    relative.replace(u'/', u'\\');
    // "./a.mp3" is the folder's "a.mp3": the path read back is the one written.
    while (relative.startsWith(u".\\"))
        relative.remove(0, 2);
    return playlistFolder + relative;
}

PlaylistEntry Read_Entry(const QString& line, const QString& playlistFolder,
                          const FileTest& exists, const DrivePathOf& drivePathOf) {
    using Kind = PlaylistEntry::Kind;
    if (line.trimmed().isEmpty()) return {Kind::Blank, line, playlistFolder};
    if (line.startsWith(u'#')) {
        // "#1 Crush.mp3" is a song; "#EXTINF:..." names nothing.
        const QString path = Resolve_Entry(line, playlistFolder);
        return exists(path) ? PlaylistEntry{Kind::File, line, path}
                            : PlaylistEntry{Kind::Comment, line, line};
    }
    if (Has_Drive(line)) return {Kind::File, line, line};
    bool named = false;
    const auto outside = Outside_Path(line, drivePathOf, named);
    if (!named) return {Kind::File, line, Resolve_Entry(line, playlistFolder)};
    return outside ? PlaylistEntry{Kind::File, line, *outside}
                   : PlaylistEntry{Kind::Elsewhere, line, line};
}

QString Opened_Line(const QString& line, const QString& playlistFolder,
                    const DrivePathOf& drivePathOf) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u"./") || trimmed.startsWith(u".\\"))
        return Resolve_Entry(trimmed, playlistFolder);
    if (trimmed.startsWith(u'#') || Has_Drive(trimmed)) return trimmed;
    bool named = false;
    const auto outside = Outside_Path(trimmed, drivePathOf, named);
    return outside.value_or(trimmed);
}

QString Written_Entry(const std::string& file, const std::string& playlistFolder) {
    std::string folder = playlistFolder;
    if (!folder.ends_with('/')) folder += '/';
    const bool below = file.size() > folder.size() && file.starts_with(folder);
    // A relative entry always starts with "./": no player takes it for a comment, and OPEN
    // tells it from the bare names of a folder playlist.
    const std::string entry = below ? "./" + file.substr(folder.size()) : file;
    return QString::fromStdString(drives::NameToText(entry));
}

QString Folder_Entry(const QString& name) {
    const bool misread =
        name.startsWith(u'#') || Has_Drive(name) || (!name.isEmpty() && name[0].isSpace());
    return misread ? "./" + name : name;
}

QByteArray Playlist_Bytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += QByteArray::fromStdString(drives::TextToName(line.toStdString()));
        bytes += "\r\n";
    }
    return bytes;
}

QString Flatten_Folder_Name(const QString& folder) {
    QString flat = folder;
    flat.replace(u'\\', u'_');
    flat.replace(u':', u'_');
    return flat;
}

} // namespace tunvera::app::playlist
