#pragma once
// Message boxes shown with QMessageBox.

#include "platform/ui/messageboxes.h"

class QWidget;

namespace tunvera::platform::ui {

class QtMessageBoxes : public MessageBoxes {
public:
    // The boxes are modal to `parent`, or to the application when it is null.
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    Answer Show(const MessageBox& box) override;

private:
    QWidget* parent_;
};

} // namespace tunvera::platform::ui
