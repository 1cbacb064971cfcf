/*
 * Puts the player on the session bus: two adaptors take the calls and property reads, and Mpris
 * holds the state behind them. Calls that act on the player go through Later and run on a later
 * turn of the event loop, while reads are answered at once. In the other direction the player's
 * change signals lead to Tell_Changes, which compares a fresh snapshot with told_, the last one,
 * and sends the differences. Cover art joins the metadata only after Heard has set heard_.
 */
#include "app/mpris/mpris.h"

#include "app/outside/outside.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace tunvera::app::mpris {
namespace {

using app::model::PlayerModel;

// The Mpris passed in is also the QObject parent, which is how ExportAdaptors finds the adaptor
// and why Qt deletes it. The property names are the bus interface itself, so renaming one breaks
// clients.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ True)
    Q_PROPERTY(bool CanRaise READ True)
    Q_PROPERTY(bool HasTrackList READ False)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit RootAdaptor(Mpris* mpris) : QDBusAbstractAdaptor(mpris), mpris_(*mpris) {}
    bool True() const { return true; }
    bool False() const { return false; }
    QString Identity() const { return "Tunvera"; }
    QString DesktopEntry() const { return "tunvera"; }
    QStringList SupportedUriSchemes() const { return {"file"}; }
    QStringList SupportedMimeTypes() const { return {"audio/mpeg", "audio/x-mpegurl"}; }

public slots:
    void Raise() {
        mpris_.Later([this] { mpris_.Player().Raise(); });
    }
    void Quit() {
        mpris_.Later([this] { mpris_.Player().Exit(); });
    }

private:
    Mpris& mpris_;
};

// Reads go straight to Mpris or its player. Writes and verbs are queued by Later, so a client that
// reads a property right after its call may still see the old value.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ One)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    explicit PlayerAdaptor(Mpris* mpris) : QDBusAbstractAdaptor(mpris), mpris_(*mpris) {}
    QString PlaybackStatus() const { return mpris_.Playback_Status(); }
    double One() const { return 1.0; }
    double Volume() const { return mpris_.Volume(); }
    void SetVolume(double volume) {
        mpris_.Later([this, volume] { mpris_.Set_Volume(volume); });
    }
    QVariantMap Metadata() const {
        // Read only by a client over the bus: the program's own signals take Mpris's.
        mpris_.Heard();
        return mpris_.Metadata();
    }
    qlonglong Position() const {
        // Milliseconds become the microseconds MPRIS counts in: 1500 gives 1500000. The LL keeps
        // the product in 64 bits, since a 32-bit one would overflow after about 35 minutes.
        return mpris_.Player().Current_File().isEmpty() ? 0 : mpris_.Player().Position() * 1000LL;
    }
    bool CanGoNext() const { return mpris_.Can_Go_Next(); }
    bool CanGoPrevious() const { return mpris_.Can_Go_Previous(); }
    bool CanPlay() const { return mpris_.Can_Play(); }
    bool CanPause() const { return mpris_.Can_Pause(); }
    // The slider is the window's own; a seek from outside would start the sound behind the
    // window's status.
    bool CanSeek() const { return false; }
    bool CanControl() const { return true; }

public slots:
    void Play() {
        mpris_.Later([this] { mpris_.Player().Resume_Or_Play(); });
    }
    void Pause() {
        mpris_.Later([this] { mpris_.Player().Pause(); });
    }
    void PlayPause() {
        mpris_.Later([this] { mpris_.Player().Play_Pause(); });
    }
    void Stop() {
        mpris_.Later([this] { mpris_.Player().Outside_Stop(); });
    }
    void Next() {
        // The test sits inside the queued part, so it judges the queue and buttons as they are
        // when the skip runs, not when the call came in.
        mpris_.Later([this] {
            if (mpris_.Can_Go_Next()) mpris_.Player().Skip_Next();
        });
    }
    void Previous() {
        mpris_.Later([this] {
            if (mpris_.Can_Go_Previous()) mpris_.Player().Skip_Previous();
        });
    }
    // Seek and SetPosition are part of the interface and so must exist; they answer normally and
    // change nothing, in keeping with CanSeek.
    void Seek(qlonglong offset) { (void)offset; }
    void SetPosition(const QDBusObjectPath& track, qlonglong position) {
        (void)track;
        (void)position;
    }
    // The call's message comes last: an adaptor has no call context of its own to reply from.
    void OpenUri(const QString& uri, const QDBusMessage& message) {
        const QUrl url(uri);
        if (!url.isLocalFile()) {
            // Without the delayed-reply mark Qt would send its own empty success reply as well as
            // this error.
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(
                QDBusError::InvalidArgs, "Only file: URIs are supported: " + uri));
            return;
        }
        const QString path = outside::Local_File(url);
        // The caller's success reply goes out before this runs, so it means only that the URI was
        // accepted, not that the file could be played.
        mpris_.Later([this, path] {
            mpris_.Player().Open_From_Outside(
                [this, path] { outside::Play_From_Outside(mpris_.Player(), path); });
        });
    }

signals:
    void Seeked(qlonglong position);

private:
    Mpris& mpris_;
};

} // namespace

// Each early return leaves registered_ false and the player's signals unconnected, so the object
// then stays silent and the destructor has nothing to undo.
Mpris::Mpris(PlayerModel& player, CoverArt* covers) : player_(player), covers_(covers) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    new RootAdaptor(this);
    auto* adaptor = new PlayerAdaptor(this);
    // The object goes up before the name is claimed, so that a client which sees the name appear
    // finds the interfaces already there.
    if (!bus.registerObject(outside::kObjectPath, this, QDBusConnection::ExportAdaptors)) return;
    if (!bus.registerService(outside::kService)) {
        bus.unregisterObject(outside::kObjectPath);
        return;
    }
    registered_ = true;
    // The starting snapshot: without it the first change would send the whole set of properties as
    // new.
    told_ = Properties();
    connect(&player_, &PlayerModel::Status_Changed, this, [this] { Tell_Changes(); });
    connect(&player_, &PlayerModel::Enabled_Changed, this, [this] { Tell_Changes(); });
    connect(&player_, &PlayerModel::File_Changed, this, [this] { Tell_Changes(); });
    connect(&player_, &PlayerModel::Queue_Changed, this, [this] { Tell_Changes(); });
    connect(&player_, &PlayerModel::Mp3_Volume_Changed, this, [this] { Tell_Changes(); });
    // A new track id only with the new file's own tag and length.
    connect(&player_, &PlayerModel::Now_Playing_Changed, this, [this] {
        // The order matters: Metadata builds the track id from track_ and the picture from
        // artUrl_, so both must be set before Tell_Changes for one signal to carry the new track
        // whole.
        ++track_;
        Find_Art();
        Tell_Changes();
    });
    // Position is not among the properties that Tell_Changes sends, so this signal is how clients
    // learn of a jump. It too is in microseconds.
    connect(&player_, &PlayerModel::Position_Jumped, adaptor,
            [adaptor](qint64 ms) { emit adaptor->Seeked(ms * 1000); });
}

Mpris::~Mpris() {
    if (!registered_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The name goes first, the reverse of the constructor, so that it never stands for an object
    // already taken down.
    bus.unregisterService(outside::kService);
    bus.unregisterObject(outside::kObjectPath);
}

void Mpris::Later(std::function<void()> verb) {
    // With this object as the timer's context, a verb still waiting when Mpris is destroyed is
    // dropped and does not run on dead references.
    QTimer::singleShot(0, this, std::move(verb));
}

void Mpris::Heard() {
    if (heard_) return;
    // Set before the two calls below, because Find_Art gives no picture while it is false. The
    // first metadata read thus already contains the cover, and later reads return at the top.
    heard_ = true;
    Find_Art();
    Tell_Changes();
}

void Mpris::Find_Art() {
    const QString& file = player_.Now_Playing().file;
    // The empty result matters as much as the URL: it clears the picture of the track before. A
    // null covers_ means no art at all.
    artUrl_ = heard_ && covers_ && !file.isEmpty() ? covers_->Url(file) : QString();
}

QString Mpris::Playback_Status() const {
    switch (player_.Current_State()) {
    case PlayerModel::State::Playing:
        return "Playing";
    case PlayerModel::State::Paused:
        return "Paused";
    case PlayerModel::State::Stopped:
    // MPRIS knows only three statuses, so a track that has run out is reported as stopped.
    case PlayerModel::State::Ended:
        break;
    }
    return "Stopped";
}

QVariantMap Mpris::Metadata() const {
    const PlayerModel::Track& track = player_.Now_Playing();
    if (track.file.isEmpty())
        return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                      "/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
    // The artist is a list in this vocabulary, and a missing one gives an empty list, not a list
    // holding an empty string. The length goes from milliseconds to microseconds: 240000 becomes
    // 240000000.
    QVariantMap metadata{
        {"mpris:trackid",
         QVariant::fromValue(QDBusObjectPath("/org/tunvera/Track/" + QString::number(track_)))},
        {"xesam:title", track.title},
        {"xesam:artist", track.artist.isEmpty() ? QStringList() : QStringList{track.artist}},
        {"xesam:album", track.album},
        {"mpris:length", track.length * 1000},
    };
    if (!artUrl_.isEmpty()) metadata.insert("mpris:artUrl", artUrl_);
    return metadata;
}

// Each follows the window's button that the verb stands for. A skip in a queue of one only
// pauses the file: not what a media key's Next or Previous means.
bool Mpris::Can_Go_Next() const {
    return player_.Enabled_Now().skips && player_.Queue().size() > 1;
}

bool Mpris::Can_Go_Previous() const {
    // One rule for both directions: the place in the queue plays no part, so the first and last
    // entries do not switch a button off.
    return Can_Go_Next();
}

bool Mpris::Can_Play() const {
    // Play resumes a paused file by the Pause button; without a current file Play would open
    // the file dialog: not a thing to do from outside.
    const auto& enabled = player_.Enabled_Now();
    if (player_.Current_State() == PlayerModel::State::Paused) return enabled.pause;
    return enabled.play && !player_.Current_File().isEmpty();
}

bool Mpris::Can_Pause() const {
    return player_.Enabled_Now().pause;
}

double Mpris::Volume() const {
    return player_.Mp3_Volume() / 65535.0;
}

void Mpris::Set_Volume(double volume) {
    // A negative volume is 0, as the interface has it; one that is no number asks for nothing.
    if (!std::isfinite(volume)) return;
    // Anything above 1.0 becomes full volume. The scale is 0 to 65535, so 0.5 gives 32767.5, is
    // rounded to 32768, and reads back as slightly more than 0.5.
    player_.Set_Mp3_Volume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 65535.0)));
}

// The properties that can change and are announced. The keys must match the names in
// PlayerAdaptor's Q_PROPERTY lines, and a new changing property needs an entry here or clients
// will not hear of it.
QVariantMap Mpris::Properties() const {
    return {{"PlaybackStatus", Playback_Status()},
            {"Metadata", Metadata()},
            {"CanGoNext", Can_Go_Next()},
            {"CanGoPrevious", Can_Go_Previous()},
            {"CanPlay", Can_Play()},
            {"CanPause", Can_Pause()},
            {"Volume", Volume()}};
}

// Safe to call on any signal, however often: where nothing differs, nothing is sent. If only the
// volume went from 0 to 65535, the message holds Volume 1.0 alone.
void Mpris::Tell_Changes() {
    const QVariantMap now = Properties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (told_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    told_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(outside::kObjectPath, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    // The arguments PropertiesChanged prescribes: the interface, the new values, and the names of
    // properties changed without a value. The last is empty because values are sent along.
    signal << QString("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace tunvera::app::mpris

#include "mpris.moc"
