// The About window's controls, their places in twips and their handlers.

#include "app/about/frmabout.h"

#include "app/about/fonts.h"
#include "platform/widgets/captions.h"
#include "platform/widgets/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace tunvera::app::about {
namespace {

using platform::widgets::Make;
using platform::widgets::Place;

// The position is in twips from the corner of `parent`, which is either the window or the contact
// frame. Text starts at the top left; a caller wanting another alignment sets it afterwards.
QLabel* Label(QWidget* parent, const char* name, const QString& caption, double points, int left,
              int top, int width, int height) {
    auto* label = Make<QLabel>(parent, name, caption);
    label->setFont(Sans_Serif_Bold(points));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label, left, top, width, height);
    return label;
}

// The buttons form one column, so just the top varies. Its right edge, 6600 + 1125 = 7725, is also
// that of the title and description, 3240 + 4485.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int top) {
    auto* button = Make<QPushButton>(parent, name, caption);
    Place(button, 6600, top, 1125, 375);
    return button;
}

constexpr char kDescription[] =
    "A no-frills MP3 player: it plays files and playlists, corrects their tags while the "
    "music plays and keeps your M3U playlists.";

constexpr char kContactText[] =
    "Due to the many different e-mail programs available please use your favorite one if you "
    "have suggestions, ideas, comments, problems, etc. with this program.  Not all e-mail will "
    "be answered but all will be read and considered. E-mail me at:";

} // namespace

// The window keeps references to `owner` and `documents`, so both must outlive it.
// `takePopUpActive` must hold a callable function, because each closing calls it.
frmAbout::frmAbout(QWidget* owner, Documents& documents, std::function<bool()> takePopUpActive,
                   const std::string& contactAddress)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      owner_(owner), documents_(documents), takePopUpActive_(std::move(takePopUpActive)) {
    setObjectName("frmAbout");
    setWindowTitle("Tunvera");
    setFixedSize(platform::widgets::Pixels(7935), platform::widgets::Pixels(6255));
    setFont(Sans_Serif_Bold(8.25));

    picIcon = Make<QLabel>(this, "picIcon");
    // Must come before the pixmap is set, since the picture is requested at the label's size at
    // that moment.
    Place(picIcon, 240, 240, 2865, 2898);
    picIcon->setAlignment(Qt::AlignCenter);
    // The program's picture is the application's icon, set where the program starts.
    picIcon->setPixmap(windowIcon().pixmap(picIcon->size()));

    lblTitle = Label(this, "lblTitle", "Tunvera", 18, 3240, 360, 4485, 480);
    lblTitle->setStyleSheet("color: black;");
    lblVersion = Label(this, "lblVersion", "Version: 1.00.00", 18, 3240, 840, 3885, 465);
    lblDescription = Label(this, "lblDescription", kDescription, 12, 3240, 1320, 4485, 1290);
    lblDescription->setStyleSheet("color: black;");
    // The width reaches exactly to the window's edge, 3240 + 4695 = 7935, so the build text is
    // centred over everything right of the picture.
    Label8 = Label(this, "Label8", "BUILD: 2008.02.02", 13.5, 3240, 2760, 4695, 375);
    Label8->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    frame_Email = Make<QGroupBox>(this, "frame_Email", "Contact Via E-mail:");
    frame_Email->setFont(Sans_Serif_Bold(9.75));
    Place(frame_Email, 240, 3240, 6175, 2745);
    // This label and the next are children of the frame: their places count from its corner, and
    // they show and hide with it.
    Label7 = Label(frame_Email, "Label7", kContactText, 9.75, 360, 360, 5535, 1455);
    Label2 = Label(frame_Email, "Label2", QString::fromStdString(contactAddress), 18, 840, 2040,
                   4455, 495);
    // A child hidden explicitly stays hidden when its window is shown, so the frame waits for the
    // Contact button.
    frame_Email->hide();

    cmd_License = Button(this, "cmd_License", "License", 3240);
    cmd_Contact = Button(this, "cmd_Contact", "Contact", 5040);
    cmdOK = Button(this, "cmdOK", "OK", 5640);
    // Enter is OK wherever the focus is; the other buttons answer only to a click or space.
    for (QPushButton* other : {cmd_License, cmd_Contact})
        other->setAutoDefault(false);
    cmdOK->setDefault(true);
    platform::widgets::FitCaptions(this);

    connect(cmd_License, &QPushButton::clicked, this, [this] { cmd_License_Click(); });
    connect(cmd_Contact, &QPushButton::clicked, this, [this] { cmd_Contact_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

// The owner is enabled again in cmdOK_Click, and only if the pop-up flag is clear by then. A flag
// left set would leave the main window disabled after OK.
void frmAbout::Open_From_Main() {
    // The owner first: disabling it afterwards would take its owned windows along.
    owner_->setEnabled(false);
    Show_Enabled();
}

// The owner is not touched here. The flag must still be set when the window closes, or cmdOK_Click
// would enable the main window and bring it forward.
void frmAbout::Open_From_Tray() {
    Show_Enabled();
}

void frmAbout::Show_Enabled() {
    // Needed at every opening after the first, because cmdOK_Click disables the window, and also
    // after Open_From_Main, where disabling the owner reaches this window.
    setEnabled(true);
    show();
    raise();
    activateWindow();
    setFocus();
}

void frmAbout::cmd_License_Click() {
    documents_.Open_License();
}

void frmAbout::cmd_Contact_Click() {
    frame_Email->show();
    // Lets the frame be drawn at once. It then stays visible until cmdOK_Click hides it, so the
    // next opening starts without it.
    QCoreApplication::processEvents();
}

// The one way out: the OK button, Escape and the window manager's close all end here.
void frmAbout::cmdOK_Click() {
    frame_Email->hide();
    hide();
    setEnabled(false);
    // Asking clears the flag, so it must be asked exactly once per closing. A second call would
    // answer false and enable the main window after an opening from the tray.
    if (!takePopUpActive_()) {
        owner_->setEnabled(true);
        owner_->activateWindow();
        owner_->setFocus();
    }
}

// QDialog's own version would merely hide the window, leaving the owner disabled and the pop-up
// flag unread.
void frmAbout::reject() {
    cmdOK_Click();
}

void frmAbout::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdOK_Click();
}

} // namespace tunvera::app::about
