#pragma once
// The About window: the program's name, version, build and picture, the licence agreement, and
// how to reach the makers by e-mail. Created on first use, afterwards only hidden and shown.

#include "app/about/addresses.h"
#include "app/about/documents.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>

namespace tunvera::app::about {

class frmAbout : public QDialog {
public:
    // `owner` is the main window, which the About window gives back when it closes.
    // `takePopUpActive` gives the main window's Pop_Up_Active and clears it: the About window
    // opened from the tray leaves the main window as it is.
    frmAbout(QWidget* owner, Documents& documents, std::function<bool()> takePopUpActive,
             const std::string& contactAddress = Contact_Address());

    // The main window's About button: the main window stays disabled until OK.
    void Open_From_Main();
    // The tray menu's item, after it has set Pop_Up_Active.
    void Open_From_Tray();

    void cmd_License_Click();
    void cmd_Contact_Click();
    void cmdOK_Click();

    QLabel *picIcon, *lblTitle, *lblVersion, *lblDescription, *Label8;
    QGroupBox* frame_Email;
    QLabel *Label7, *Label2;
    QPushButton *cmd_License, *cmd_Contact, *cmdOK;

protected:
    // Escape, like OK.
    void reject() override;
    // The window manager's close, like OK, so that the main window is never left disabled.
    void closeEvent(QCloseEvent* event) override;

private:
    void Show_Enabled();

    QWidget* owner_;
    Documents& documents_;
    std::function<bool()> takePopUpActive_;
};

} // namespace tunvera::app::about
