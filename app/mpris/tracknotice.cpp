#include "app/mpris/tracknotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

namespace tunvera::app::mpris {
namespace {

using app::model::PlayerModel;

const QString kService = "org.freedesktop.Notifications";
const QString kObject = "/org/freedesktop/Notifications";

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kObject, kService, method);
}

} // namespace

TrackNotice::TrackNotice(PlayerModel& player, std::function<bool()> inTray, CoverArt& covers)
    : inTray_(std::move(inTray)), covers_(covers) {
    connect(&player, &PlayerModel::Now_Playing_Changed, this,
            [this](const PlayerModel::Track& track) { Track_Changed(track); });
}

void TrackNotice::Track_Changed(const PlayerModel::Track& track) {
    // A new track has its tag and length; the same one told again (Play after Stop, a reopen
    // after a tag save) is no news.
    const bool fresh = !track.file.isEmpty() && track.length > 0 && track != last_;
    last_ = track;
    if (!fresh) return;
    // Asked once the command has ended: a skip from the tray menu hides the window after it
    // has started the next file.
    QTimer::singleShot(0, this, [this, track] {
        if (!inTray_()) return;
        waiting_ = track;
        if (!calling_) Send();
    });
}

void TrackNotice::Send() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!waiting_ || !bus.isConnected()) return;
    const PlayerModel::Track track = *waiting_;
    waiting_.reset();
    calling_ = true;
    auto* asked = new QDBusPendingCallWatcher(bus.asyncCall(Call("GetCapabilities")), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this,
            [this, track](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QStringList> capabilities = *call;
                if (capabilities.isError()) {
                    // No notification server: nothing is shown, and no cover is written for one.
                    calling_ = false;
                    return Send();
                }
                // A server that takes markup in the body would read a tag's "<" and "&" as its own.
                QString body = track.artist;
                if (capabilities.value().contains("body-markup")) body = body.toHtmlEscaped();
                const QString summary = !track.title.isEmpty()
                                            ? track.title
                                            : track.file.mid(track.file.lastIndexOf(u'\\') + 1);
                QVariantMap hints{{"desktop-entry", QString("tunvera")}};
                if (const QString cover = covers_.Url(track.file); !cover.isEmpty())
                    hints.insert("image-path", cover);
                QDBusMessage notify = Call("Notify");
                notify << QString("Tunvera") << id_ << QString("tunvera") << summary << body
                       << QStringList() << hints << -1;
                auto* sent = new QDBusPendingCallWatcher(
                    QDBusConnection::sessionBus().asyncCall(notify), this);
                connect(sent, &QDBusPendingCallWatcher::finished, this,
                        [this](QDBusPendingCallWatcher* reply) {
                            reply->deleteLater();
                            const QDBusPendingReply<uint> id = *reply;
                            if (!id.isError()) id_ = id.value();
                            calling_ = false;
                            Send();
                        });
            });
}

} // namespace tunvera::app::mpris
