/*
 * Brings files named by an argument, a bus call or a drop to the player, or hands one to a running
 * instance. Host names travel as text made by Host_Text and are turned back by Host_Bytes before
 * the drive mapping sees them; mixing the two forms would lose names that are not plain UTF-8.
 * Paths with a Windows form are played under it, the others as given. FileDrop feeds dropped files
 * into the same list playback.
 */
#include "app/outside/outside.h"

#include "app/fs/hostpath.h"
#include "app/playlist/m3u.h"
#include "app/playlist/playlistfiles.h"
#include "platform/drives/characters.h"
#include "platform/drives/drives.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <filesystem>

namespace tunvera::app::outside {

QString Host_Text(std::string_view bytes) {
    return QString::fromStdString(platform::drives::NameToText(bytes));
}

std::string Host_Bytes(const QString& hostPath) {
    return platform::drives::TextToName(hostPath.toStdString());
}

// Gives an empty string for anything but a file URL. The path is taken still percent-encoded and
// decoded to raw bytes, so "%E9" arrives as the single byte E9 for Host_Text to deal with.
QString Local_File(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // Another machine's file keeps the form toLocalFile gives it; it is on no drive.
    if (!url.host().isEmpty() && url.host().compare("localhost", Qt::CaseInsensitive) != 0)
        return url.toLocalFile();
    // toLocalFile reads the bytes as UTF-8 and loses those that are not.
    return Host_Text(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

QString Argument_Path(const QString& argument) {
    if (argument.startsWith("file:")) return Local_File(QUrl(argument));
    std::error_code error;
    // Resolved against the current directory, without needing the file to exist. The normal form
    // drops "." and ".." by text alone: in /music, "../a.mp3" becomes "/a.mp3". If the directory
    // cannot be had, the argument stays as it was.
    const auto path = std::filesystem::absolute(Host_Bytes(argument), error);
    return error ? argument : Host_Text(path.lexically_normal().native());
}

void Play_From_Outside(app::model::PlayerModel& player, const QString& hostPath) {
    const auto windows = platform::drives::ToWindowsPath(Host_Bytes(hostPath));
    if (!windows) {
        player.Play_Audio_File(hostPath);
        return;
    }
    const QString path = QString::fromStdString(*windows);
    if (app::playlist::Is_Playlist_Name(path))
        player.Play_Playlist_File(path);
    else
        player.Play_Audio_File(path);
}

void Play_From_Outside(app::model::PlayerModel& player, const QStringList& hostPaths) {
    if (hostPaths.isEmpty()) return;
    // A single playlist is opened as a playlist file here; in the loop below it would be flattened
    // into a queue of its entries.
    if (hostPaths.size() == 1) {
        Play_From_Outside(player, hostPaths.front());
        return;
    }
    const auto exists = [](const QString& path) {
        try {
            std::error_code error;
            return std::filesystem::is_regular_file(app::fs::Host_Path(path.toStdString()), error);
        } catch (const std::exception&) {
            return false; // on no ready drive
        }
    };
    QStringList queue;
    // Several playlists share what one queue holds.
    for (const QString& hostPath : hostPaths) {
        if (queue.size() >= app::playlist::kMostPlaylistEntries) break;
        // A file on no drive stays as given: its turn shows the missing-file message.
        const auto windows = platform::drives::ToWindowsPath(Host_Bytes(hostPath));
        const QString path = windows ? QString::fromStdString(*windows) : hostPath;
        if (windows && app::playlist::Is_Playlist_Name(path)) {
            // A playlist that gives no entries list adds nothing, and the files after it still go
            // in.
            if (const auto entries = app::playlist::Read_Playlist_Paths(path, exists))
                queue << *entries;
        } else {
            queue << path;
        }
    }
    player.Play_Handed_Queue(queue);
}

namespace {

// The host paths of a drag that holds only local MP3 files and playlists; empty otherwise.
QStringList Dropped_Files(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        const QString path = Local_File(url);
        const QFileInfo file(path);
        std::error_code error;
        // One unsuitable item refuses the whole drag: three MP3 files and a picture give an empty
        // list. The regular-file test also turns away a folder named like an MP3, and a failed
        // lookup counts as no file.
        if (path.isEmpty() || !std::filesystem::is_regular_file(Host_Bytes(path), error) ||
            !(file.suffix().compare("mp3", Qt::CaseInsensitive) == 0 ||
              app::playlist::Is_Playlist_Name(file.fileName())))
            return {};
        paths << path;
    }
    return paths;
}

} // namespace

// The window is the parent and so deletes the filter. Without setAcceptDrops it would get no drag
// events to filter.
FileDrop::FileDrop(QWidget* window, app::model::PlayerModel& player)
    : QObject(window), player_(player) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!Dropped_Files(drag->mimeData()).isEmpty() &&
            (drag->possibleActions() & Qt::CopyAction)) {
            // Copy is forced even if the source proposes a move, since a source that believes its
            // files were moved may delete the originals.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = Dropped_Files(drop->mimeData());
        if (paths.isEmpty()) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The drag's source waits for the answer: the files play once it has had it.
        QMetaObject::invokeMethod(
            this, [this, paths] { Play_From_Outside(player_, paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool Hand_Over(const QString& hostPath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath,
                                                       "org.mpris.MediaPlayer2.Player", "OpenUri");
    // The name's exact bytes, percent-encoded: fromLocalFile would encode the text's UTF-8.
    const QByteArray path = QByteArray::fromStdString(Host_Bytes(hostPath));
    call << "file://" + QString::fromLatin1(path.toPercentEncoding("/"));
    // True means the other instance accepted the URI, which it answers before playing. An error
    // reply, or none within five seconds, gives false.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

} // namespace tunvera::app::outside
