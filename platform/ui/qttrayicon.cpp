#include "platform/ui/qttrayicon.h"

#include <QCursor>
#include <QMenu>

namespace tunvera::platform::ui {

QtTrayIcon::QtTrayIcon() {
    QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (!handler_) return;
                         // Qt reports a right-button press on the icon as a context request.
                         Activation activation = Activation::LeftClick;
                         switch (reason) {
                         case QSystemTrayIcon::Context:
                             // The tray shows the icon's menu itself: at the press on an
                             // XEmbed tray, where the host wants it on a StatusNotifierItem
                             // one (the pointer's last known place is stale on Wayland).
                             if (icon_.contextMenu()) return;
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
}

bool QtTrayIcon::IsAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayIcon::Notify(Message message, const QIcon& icon, const QString& tip) {
    switch (message) {
    case Add:
        if (icon_.isVisible()) return false;
        icon_.setIcon(icon);
        iconKey_ = icon.cacheKey();
        icon_.setToolTip(tip);
        icon_.show();
        return true;
    case Modify:
        if (!icon_.isVisible()) return false;
        // The refresh comes every second with the same record: the tray hears only of a change.
        if (icon.cacheKey() != iconKey_) {
            icon_.setIcon(icon);
            iconKey_ = icon.cacheKey();
        }
        if (icon_.toolTip() != tip) icon_.setToolTip(tip);
        return true;
    case Delete:
        if (!icon_.isVisible()) return false;
        icon_.hide();
        return true;
    }
    return false;
}

void QtTrayIcon::Set_Handler(Handler handler) {
    handler_ = std::move(handler);
}

void QtTrayIcon::Set_Menu(QMenu* menu) {
    icon_.setContextMenu(menu);
}

} // namespace tunvera::platform::ui
