#pragma once
// Message boxes as Windows shows them: a title, a text, a set of buttons and an icon, and the
// button the user pressed. The program shows them through this interface so that tests can
// record them and script the answers.

#include <string>

namespace tunvera::platform::ui {

// The button sets and icons keep their Windows values (vbOKOnly, vbYesNo, vbCritical ...).
enum class Buttons : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
};

enum class Icon : int {
    None = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

// Which button has the focus at first, counted from the left.
enum class DefaultButton : int { First = 0, Second = 256, Third = 512 };

enum class Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBox {
    std::string title;
    std::string text; // lines joined by CR LF
    Buttons buttons = Buttons::OkOnly;
    Icon icon = Icon::None;
    DefaultButton defaultButton = DefaultButton::First;
    std::string details = {}; // more lines, behind the box's "Show Details..." button

    bool operator==(const MessageBox&) const = default;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and gives the button pressed; a box closed without a button
    // answers Cancel where there is one, otherwise its last button (OK, No, Ignore).
    virtual Answer Show(const MessageBox& box) = 0;
};

} // namespace tunvera::platform::ui
