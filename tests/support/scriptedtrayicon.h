#pragma once
// A system tray for tests: there or not as the test says, holding at most one icon as the shell
// does, recording every request, and clicked by the test.

#include "platform/ui/trayicon.h"

#include <vector>

namespace tunvera::test {

class ScriptedTrayIcon : public platform::ui::TrayIcon {
public:
    bool available = true;
    // The icon in the tray, if any, with its tip.
    bool shown = false;
    QIcon icon;
    QString tip;
    std::vector<Message> requests;

    bool IsAvailable() override { return available; }
    bool Notify(Message message, const QIcon& newIcon, const QString& newTip) override {
        requests.push_back(message);
        if (!available || (message == Add) == shown) return false;
        shown = message != Delete;
        icon = newIcon;
        tip = newTip;
        return true;
    }
    void SetHandler(Handler newHandler) override { handler = std::move(newHandler); }
    void SetMenu(QMenu* newMenu) override { menu = newMenu; }

    // The mouse on the icon, as the tray reports it.
    void Click(Activation activation, QPoint cursor = {100, 100}) {
        if (handler) handler(activation, cursor);
    }

    Handler handler;
    QMenu* menu = nullptr;
};

} // namespace tunvera::test
