/*
 * Shows a message box with QMessageBox and gives its result as an Answer. ButtonsOf supplies one
 * ordered list of Qt buttons paired with answers, and Show uses it three times: to add the
 * buttons, to find the default one and to turn the pressed button back into its answer. An icon or
 * button set is translated on the way in, so callers never meet Qt's own values.
 */
#include "platform/ui/qtmessageboxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace tunvera::platform::ui {
namespace {

using Button = std::pair<QMessageBox::StandardButton, Answer>;

// The order matters to Show: the default button is picked by its position here, and the last entry
// is the answer of a box closed without a button when the set has no Cancel.
std::vector<Button> ButtonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::OkOnly:
        return {{QMessageBox::Ok, Answer::Ok}};
    case Buttons::OkCancel:
        return {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {{QMessageBox::Abort, Answer::Abort},
                {QMessageBox::Retry, Answer::Retry},
                {QMessageBox::Ignore, Answer::Ignore}};
    case Buttons::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes},
                {QMessageBox::No, Answer::No},
                {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::YesNo:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Buttons::RetryCancel:
        return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    }
    // Reached only by a number cast to Buttons that is none of its enumerators; such a box gets a
    // single OK.
    return {{QMessageBox::Ok, Answer::Ok}};
}

QMessageBox::Icon IconOf(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Answer QtMessageBoxes::Show(const MessageBox& box) {
    // Plain text, so that a path or name that looks like markup shows as it is.
    QMessageBox dialog(IconOf(box.icon), QString::fromStdString(box.title),
                       QString::fromStdString(box.text).replace("\r\n", "\n"),
                       QMessageBox::NoButton, parent_);
    dialog.setTextFormat(Qt::PlainText);
    if (!box.details.empty())
        dialog.setDetailedText(QString::fromStdString(box.details).replace("\r\n", "\n"));
    const auto buttons = ButtonsOf(box.buttons);
    for (const auto& [standard, answer] : buttons)
        dialog.addButton(standard);
    // The values 0, 256 and 512 become positions 0, 1 and 2. A position past the end is held to
    // the last button: Third on a YesNo box gives min(2, 1) = 1, which is No.
    const size_t first = static_cast<size_t>(box.defaultButton) / 256;
    dialog.setDefaultButton(buttons[std::min(first, buttons.size() - 1)].first);
    dialog.exec();
    const QAbstractButton* pressed = dialog.clickedButton();
    bool hasCancel = false;
    for (const auto& [standard, answer] : buttons) {
        if (pressed && pressed == dialog.button(standard)) return answer;
        hasCancel = hasCancel || answer == Answer::Cancel;
    }
    // No listed button was pressed, so the loop has seen the whole set and hasCancel is final.
    return hasCancel ? Answer::Cancel : buttons.back().second;
}

} // namespace tunvera::platform::ui
