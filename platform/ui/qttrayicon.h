#pragma once
// The tray icon over QSystemTrayIcon (the XEmbed tray on X11, StatusNotifierItem over D-Bus).

#include "platform/ui/trayicon.h"

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

namespace tunvera::platform::ui {

// Nothing of the tray is made before it is first needed: Qt's icon and the bus's watcher each
// ask the session bus, which a program that never goes to the tray need not wait for at start.
class QtTrayIcon : public TrayIcon {
public:
    QtTrayIcon();

    bool IsAvailable() override;
    bool Notify(Message message, const QIcon& icon, const QString& tip) override;
    void SetHandler(Handler handler) override;
    void SetMenu(QMenu* menu) override;

private:
    QSystemTrayIcon& Icon();
    void WatchBus();

    QObject owner_;                         // of the watcher and the icon's connections
    std::unique_ptr<QSystemTrayIcon> icon_; // goes before its owner's connections
    QPointer<QMenu> menu_;
    bool watching_ = false;
    Handler handler_;
    qint64 iconKey_ = 0;
    // A StatusNotifierItem tray's watcher owns its name on the session bus; Qt's yes while it
    // does, kept until the watcher comes or goes.
    bool watcherThere_ = false;
    bool watcherSaidYes_ = false;
};

} // namespace tunvera::platform::ui
