#pragma once
// The desktop's system tray, which stands in for the shell's notification icon: an icon with a
// tip is added, modified and deleted by the shell's request codes, and the window learns of the
// mouse on the icon. As with the shell, a request the tray cannot honour is rejected quietly.

#include <QIcon>
#include <QPoint>
#include <QString>
#include <functional>

class QMenu;

namespace tunvera::platform::ui {

class TrayIcon {
public:
    // The shell's request codes.
    enum Message { Add = 0, Modify = 1, Delete = 2 };
    // What the mouse did on the icon.
    enum class Activation { RightButtonPress, LeftClick, DoubleClick, MiddleClick };
    using Handler = std::function<void(Activation activation, QPoint cursor)>;

    virtual ~TrayIcon() = default;
    // The desktop has a system tray to put the icon in.
    virtual bool IsAvailable() = 0;
    // Add fails for an icon already there, Modify for one that is not; Delete removes it.
    virtual bool Notify(Message message, const QIcon& icon, const QString& tip) = 0;
    // The mouse on the icon, with the cursor's place on the screen.
    virtual void SetHandler(Handler handler) = 0;
    // The icon's own menu, which the tray shows itself (a StatusNotifierItem host asks for it
    // over D-Bus); a right press it shows the menu for is not reported. Null takes it back.
    virtual void SetMenu(QMenu* menu) = 0;
};

} // namespace tunvera::platform::ui
