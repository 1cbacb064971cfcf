/*
 * Turns a file argument into a host path, plays a host path in this process, or passes one over
 * the session bus to whichever process owns the service name.
 */
#include "app/mpris/outside.h"

#include "app/mpris/mpris.h"
#include "app/playlist/m3u.h"
#include "platform/drives/drives.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

namespace tunvera::app::mpris {

QString Argument_Path(const QString& argument) {
    if (argument.startsWith("file:")) return QUrl(argument).toLocalFile();
    return QFileInfo(argument).absoluteFilePath();
}

void Play_From_Outside(app::model::PlayerModel& player, const QString& hostPath) {
    const auto windows = platform::drives::ToWindowsPath(hostPath.toStdString());
    // With no Windows form the host path goes to the player as audio, even when its name is a
    // playlist's.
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

bool Hand_Over(const QString& hostPath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath,
                                                       "org.mpris.MediaPlayer2.Player", "OpenUri");
    call << QUrl::fromLocalFile(hostPath).toString();
    // Blocks for up to five seconds; an error or a timeout comes back as another message type and
    // gives false.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

} // namespace tunvera::app::mpris
