#pragma once
// Files from outside the program: named on the command line, handed over by a second start,
// or opened through the desktop's media controls.

#include "app/model/playermodel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <string>
#include <string_view>

namespace tunvera::app::outside {

// Where a running Tunvera answers on the session bus: its media controls, whose OpenUri takes a
// file handed over.
inline constexpr const char* kService = "org.mpris.MediaPlayer2.tunvera";
inline constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

// Host paths are carried as text: valid UTF-8 as it is, each byte of a name that is not UTF-8 as
// a character of its own, so that the exact name comes back (platform/drives/characters.h).
QString Host_Text(std::string_view bytes);
std::string Host_Bytes(const QString& hostPath);

// The host path a local file: URL names, from its percent-encoded bytes; empty for any other URL.
QString Local_File(const QUrl& url);

// A command-line argument (its bytes as Host_Text gives them) as a host path: an absolute path,
// a path relative to the working folder, or a file: URI.
QString Argument_Path(const QString& argument);

// Plays a host file as Select Audio File would, or a playlist as Select Playlist would. A
// host path on no drive reaches the tag check as it is, which shows the missing-file message.
// A preview that holds the device ends first, as the manager's Stop ends it.
void Play_From_Outside(app::model::PlayerModel& player, const QString& hostPath);
// Several files or playlists play in the order given, as one queue, the way Select Playlist
// plays a playlist's entries; a playlist among them brings its entries where it stands.
void Play_From_Outside(app::model::PlayerModel& player, const QStringList& hostPaths);

// Hands a host file to the Tunvera that already runs; false when none answers on the bus.
bool Hand_Over(const QString& hostPath);

// MP3 files and playlists dropped on a window (and its controls) play as Play_From_Outside
// plays them; a drop of anything else is refused while it is dragged.
class FileDrop : public QObject {
public:
    FileDrop(QWidget* window, app::model::PlayerModel& player);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::model::PlayerModel& player_;
};

} // namespace tunvera::app::outside
