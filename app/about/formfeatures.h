#pragma once
// The Features window: what the program does, as a list. Created on first use, afterwards only
// hidden and shown.

#include "app/about/addresses.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

namespace tunvera::app::about {

class form_Features : public QDialog {
public:
    // `owner` is the main window, disabled while the Features window is shown.
    explicit form_Features(QWidget* owner,
                           const std::string& betaTesterAddress = Beta_Tester_Address());

    // A double click on the main window's background.
    void Open();
    void Command1_Click();

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label11,
        *Label12;
    QPushButton* Command1;

protected:
    // The window has no cancel button: Escape does nothing.
    void reject() override {}
    // The window manager's close, like O.K., so that the main window is never left disabled.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* owner_;
};

} // namespace tunvera::app::about
