#include "app/playlist/m3u.h"

#include "app/fs/hostpath.h"
#include "platform/fso/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace tunvera::app::playlist {
namespace {

// Far more than the longest queue of full paths a player holds (32,767 entries of 260
// characters); a larger file is not a playlist and is not read into memory.
constexpr qint64 kLargestPlaylist = 16 << 20;

QString DecodePlaylistText(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder windows1252("windows-1252");
    return windows1252(bytes);
}

std::optional<QString> HostFile(const QString& windowsPath) {
    try {
        return QString::fromStdString(fs::Host_Path(windowsPath.toStdString()));
    } catch (const platform::fso::Error&) {
        return std::nullopt;
    }
}

} // namespace

QStringList Split_Playlist_Text(const QByteArray& bytes) {
    const QString text = DecodePlaylistText(bytes);
    QStringList lines;
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        const QString line = text.sliced(start, end - start);
        if (!line.startsWith(u'#')) lines.append(line);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') continue;
        take(i);
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) take(text.size());
    return lines;
}

std::optional<QStringList> Read_Playlist_Lines(const QString& path) {
    const auto host = HostFile(path);
    if (!host) return std::nullopt;
    QFile file(*host);
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > kLargestPlaylist || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Split_Playlist_Text(file.readAll());
}

QString Resolve_Entry(const QString& line, const QString& playlistFolder) {
    if (line.size() >= 2 && line[1] == u':') return line;
    return playlistFolder + line;
}

bool Write_Playlist_Lines(const QString& path, const QStringList& lines) {
    const auto host = HostFile(path);
    if (!host) return false;
    const QFileInfo existing(*host);
    // A read-only playlist is the user's choice to keep it as it is.
    if (existing.exists() &&
        (!existing.isFile() || !existing.permissions().testFlag(QFile::WriteOwner)))
        return false;
    QSaveFile file(*host);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const QString& line : lines) {
        file.write(line.toUtf8());
        file.write("\r\n");
    }
    return file.commit();
}

QString Flatten_Folder_Name(const QString& folder) {
    QString flat = folder;
    flat.replace(u'\\', u'_');
    flat.replace(u':', u'_');
    return flat;
}

} // namespace tunvera::app::playlist
