#include "app/mpris/mpris.h"

#include "app/mpris/outside.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace tunvera::app::mpris {
namespace {

const QString kPlaying = "STATUS: Playing";
const QString kPaused = "STATUS: Paused";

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
        mpris_.Later([this] { mpris_.Player().Show_Main_Window(); });
    }
    void Quit() {
        mpris_.Later([this] { mpris_.Player().Exit(); });
    }

private:
    Mpris& mpris_;
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ One)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ One)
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
    QVariantMap Metadata() const { return mpris_.Metadata(); }
    qlonglong Position() const { return mpris_.Player().Now_Playing().position * 1000; }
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
        mpris_.Later([this] { mpris_.Play(); });
    }
    void Pause() {
        mpris_.Later([this] { mpris_.Pause(); });
    }
    void PlayPause() {
        mpris_.Later([this] { mpris_.Play_Pause(); });
    }
    void Stop() {
        mpris_.Later([this] { mpris_.Stop(); });
    }
    void Next() {
        mpris_.Later([this] {
            if (mpris_.Can_Go_Next()) mpris_.Player().cmd_Skip2NextSel_Click();
        });
    }
    void Previous() {
        mpris_.Later([this] {
            if (mpris_.Can_Go_Previous()) mpris_.Player().cmd_Skip2PrevSel_Click();
        });
    }
    void Seek(qlonglong offset) { (void)offset; }
    void SetPosition(const QDBusObjectPath& track, qlonglong position) {
        (void)track;
        (void)position;
    }
    // The call's message comes last: an adaptor has no call context of its own to reply from.
    void OpenUri(const QString& uri, const QDBusMessage& message) {
        const QUrl url(uri);
        if (!url.isLocalFile()) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(
                QDBusError::InvalidArgs, "Only file: URIs are supported: " + uri));
            return;
        }
        const QString path = url.toLocalFile();
        mpris_.Later([this, path] { Play_From_Outside(mpris_.Player(), path); });
    }

signals:
    void Seeked(qlonglong position);

private:
    Mpris& mpris_;
};

} // namespace

Mpris::Mpris(app::shared::MainPlayer& player) : player_(player) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    new RootAdaptor(this);
    new PlayerAdaptor(this);
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) return;
    if (!bus.registerService(kService)) {
        bus.unregisterObject(kObjectPath);
        return;
    }
    registered_ = true;
    told_ = {{"PlaybackStatus", Playback_Status()},
             {"Metadata", Metadata()},
             {"CanGoNext", Can_Go_Next()},
             {"CanGoPrevious", Can_Go_Previous()},
             {"CanPlay", Can_Play()},
             {"CanPause", Can_Pause()}};
    player_.Add_Listener(this);
}

Mpris::~Mpris() {
    if (!registered_) return;
    player_.Remove_Listener(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kService);
    bus.unregisterObject(kObjectPath);
}

void Mpris::Later(std::function<void()> verb) {
    QTimer::singleShot(0, this, std::move(verb));
}

QString Mpris::Playback_Status() const {
    const QString status = player_.Status();
    if (status == kPlaying) return "Playing";
    if (status == kPaused) return "Paused";
    return "Stopped";
}

QVariantMap Mpris::Metadata() const {
    const QString file = player_.Current_File();
    if (file.isEmpty())
        return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                      "/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
    const auto shown = player_.Now_Playing();
    QVariantMap metadata{
        {"mpris:trackid",
         QVariant::fromValue(QDBusObjectPath("/org/tunvera/Track/" + QString::number(track_)))},
        {"xesam:title", shown.title},
        {"xesam:artist", shown.artist.isEmpty() ? QStringList() : QStringList{shown.artist}},
        {"xesam:album", shown.album},
        {"mpris:length", shown.length * 1000},
    };
    return metadata;
}

bool Mpris::Can_Go_Next() const {
    return player_.Skips_Enabled() && player_.Queue().size() > 1;
}

bool Mpris::Can_Go_Previous() const {
    return Can_Go_Next();
}

bool Mpris::Can_Play() const {
    // Play without a current file would open the file dialog: not a thing to do from outside.
    return !player_.Current_File().isEmpty();
}

bool Mpris::Can_Pause() const {
    const QString status = player_.Status();
    return status == kPlaying || status == kPaused;
}

// The Pause button toggles by its caption, so each verb presses it only when that caption
// does what the verb asks.
void Mpris::Play() {
    const QString status = player_.Status();
    if (status == kPaused && player_.Pause_Caption() == "Resume")
        player_.cmdPause_Click();
    else if (status != kPlaying && Can_Play())
        player_.cmdPlay_Click();
}

void Mpris::Pause() {
    if (player_.Status() == kPlaying && player_.Pause_Caption() == "Pause")
        player_.cmdPause_Click();
}

void Mpris::Play_Pause() {
    if (player_.Status() == kPlaying)
        Pause();
    else
        Play();
}

void Mpris::Stop() {
    if (Can_Pause()) player_.cmdStop_Click();
}

void Mpris::Status_Changed(const QString& status) {
    (void)status;
    Tell_Changes();
}

void Mpris::Now_Playing_Changed(const QString& file) {
    (void)file;
    ++track_;
    Tell_Changes();
}

void Mpris::Tell_Changes() {
    // The window tells a new file before its tag and length are shown: told once it settles.
    if (tellPending_) return;
    tellPending_ = true;
    Later([this] {
        tellPending_ = false;
        const QVariantMap now{{"PlaybackStatus", Playback_Status()},
                              {"Metadata", Metadata()},
                              {"CanGoNext", Can_Go_Next()},
                              {"CanGoPrevious", Can_Go_Previous()},
                              {"CanPlay", Can_Play()},
                              {"CanPause", Can_Pause()}};
        QVariantMap changed;
        for (auto it = now.begin(); it != now.end(); ++it)
            if (told_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
        told_ = now;
        if (changed.isEmpty()) return;
        QDBusMessage signal = QDBusMessage::createSignal(
            kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        signal << QString("org.mpris.MediaPlayer2.Player") << changed << QStringList();
        QDBusConnection::sessionBus().send(signal);
    });
}

} // namespace tunvera::app::mpris

#include "mpris.moc"
