#pragma once
// The tray icon over QSystemTrayIcon (the XEmbed tray on X11, StatusNotifierItem over D-Bus).

#include "platform/ui/trayicon.h"

#include <QSystemTrayIcon>

namespace tunvera::platform::ui {

class QtTrayIcon : public TrayIcon {
public:
    QtTrayIcon();

    bool IsAvailable() override;
    bool Notify(Message message, const QIcon& icon, const QString& tip) override;
    void Set_Handler(Handler handler) override;
    void Set_Menu(QMenu* menu) override;

private:
    QSystemTrayIcon icon_;
    Handler handler_;
    qint64 iconKey_ = 0;
    // A StatusNotifierItem tray's watcher owns its name on the session bus; Qt's yes while it
    // does, kept until the watcher comes or goes.
    bool watcherThere_ = false;
    bool watcherSaidYes_ = false;
};

} // namespace tunvera::platform::ui
