#include "platform/ui/qttrayicon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMenu>

namespace tunvera::platform::ui {
namespace {

const QString kWatcher = "org.kde.StatusNotifierWatcher";

} // namespace

QtTrayIcon::QtTrayIcon() = default;

void QtTrayIcon::WatchBus() {
    if (watching_) return;
    watching_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    watcherThere_ = bus.interface()->isServiceRegistered(kWatcher);
    auto* watcher =
        new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, &owner_);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, &owner_,
                     [this](const QString&, const QString&, const QString& owner) {
                         watcherThere_ = !owner.isEmpty();
                         watcherSaidYes_ = false;
                     });
}

QSystemTrayIcon& QtTrayIcon::Icon() {
    if (icon_) return *icon_;
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setContextMenu(menu_);
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, &owner_,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (!handler_) return;
                         // Qt reports a right-button press on the icon as a context request.
                         Activation activation = Activation::LeftClick;
                         switch (reason) {
                         case QSystemTrayIcon::Context:
                             // The tray shows the icon's menu itself: at the press on an
                             // XEmbed tray, where the host wants it on a StatusNotifierItem
                             // one (the pointer's last known place is stale on Wayland).
                             if (icon_->contextMenu()) return;
                             activation = Activation::RightButtonPress;
                             break;
                         case QSystemTrayIcon::DoubleClick:
                             activation = Activation::DoubleClick;
                             break;
                         case QSystemTrayIcon::MiddleClick:
                             activation = Activation::MiddleClick;
                             break;
                         default:
                             break;
                         }
                         handler_(activation, QCursor::pos());
                     });
    return *icon_;
}

bool QtTrayIcon::IsAvailable() {
    // The window asks every second while it is in the tray. With a StatusNotifierItem watcher
    // on the bus Qt asks it and waits for the answer (10 ms, or a hung panel's time), so a yes
    // is kept while the same watcher is there; an XEmbed tray is asked each time.
    WatchBus();
    if (!watcherThere_) return QSystemTrayIcon::isSystemTrayAvailable();
    if (!watcherSaidYes_) watcherSaidYes_ = QSystemTrayIcon::isSystemTrayAvailable();
    return watcherSaidYes_;
}

bool QtTrayIcon::Notify(Message message, const QIcon& icon, const QString& tip) {
    const bool shown = icon_ && icon_->isVisible();
    switch (message) {
    case Add:
        if (shown) return false;
        Icon().setIcon(icon);
        iconKey_ = icon.cacheKey();
        icon_->setToolTip(tip);
        icon_->show();
        return true;
    case Modify:
        if (!shown) return false;
        // The refresh comes every second with the same record: the tray hears only of a change.
        if (icon.cacheKey() != iconKey_) {
            icon_->setIcon(icon);
            iconKey_ = icon.cacheKey();
        }
        if (icon_->toolTip() != tip) icon_->setToolTip(tip);
        return true;
    case Delete:
        if (!shown) return false;
        icon_->hide();
        return true;
    }
    return false;
}

void QtTrayIcon::SetHandler(Handler handler) {
    handler_ = std::move(handler);
}

void QtTrayIcon::SetMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_) icon_->setContextMenu(menu);
}

} // namespace tunvera::platform::ui
