// The Features window's list, its places in twips and its O.K. button.

#include "app/about/formfeatures.h"

#include "app/about/fonts.h"
#include "platform/widgets/captions.h"
#include "platform/widgets/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace tunvera::app::about {
using platform::widgets::Make;
using platform::widgets::Place;

// The flags ask for a title bar without the usual system menu and close button, so O.K. is the
// visible way out. `owner` must not be null: Open and Command1_Click use it without a test.
form_Features::form_Features(QWidget* owner, const std::string& betaTesterAddress)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner) {
    setObjectName("form_Features");
    setWindowTitle("Tunvera - Features");
    setFixedSize(platform::widgets::Pixels(6315), platform::widgets::Pixels(9390));
    setFont(Sans_Serif_Bold(9.75));

    // Items share a left edge and a width, so a call gives just the top and the height. The places
    // are fixed numbers, not a layout: a longer caption needs a greater height by hand.
    const auto label = [this](const char* name, int top, int height, const QString& caption) {
        auto* control = Make<QLabel>(this, name, platform::widgets::Shown(caption));
        control->setWordWrap(true);
        control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Place(control, 240, top, 5775, height);
        return control;
    };
    Label1 = label("Label1", 240, 375, "Features List:");
    Label1->setFont(Sans_Serif_Bold(18));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // From here down each item starts 105 twips below the end of the one before: 840 + 255 + 105 =
    // 1200 for Label3. If one item grows, the tops of those after it must move by the same amount.
    Label2 = label("Label2", 840, 255, "1. Basic no frills player. ");
    Label3 = label("Label3", 1200, 255, "2. Very Low System Resource Demand.");
    Label4 = label("Label4", 1560, 735,
                   "3. Edit the Mp3 information tag while the music is playing. (except on "
                   "network drives and DVD/CD-Rom drives.)");
    Label5 = label("Label5", 2400, 495,
                   "4. Use the MP3 && M3U playlist manager to create you own custom playlists.");
    Label6 = label("Label6", 3000, 735,
                   "5. The program will hide in the System Applet tray where you can control all "
                   "the basic functions from its pop-up menu.");
    Label7 = label("Label7", 3840, 495,
                   "6. This program makes zero (0) registry entries in the System Registry.");
    Label8 = label("Label8", 4440, 495,
                   "7. An internet connection is not required.                 (except to "
                   "purchase the product)");
    Label11 =
        label("Label11", 5040, 1695,
              "8. Pro-rated upgrade to next maojor version.  The longer you own this "
              "product the larger your discount will be when the next major version is "
              "released. You could next the next major version release for FREE.          "
              "      (if you would like to be a beta tester e-mail me at \"" +
                  QString::fromStdString(betaTesterAddress) + "\" subject line: BETA TESTER)");
    Label12 =
        label("Label12", 6840, 495, "9. This program will NEVER erase or delete any MP3 file.");

    Command1 = Make<QPushButton>(this, "Command1", "O.K.");
    // The right edge, 4680 + 1335 = 6015, is that of the labels, 240 + 5775.
    Place(Command1, 4680, 8880, 1335, 375);
    platform::widgets::FitCaptions(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void form_Features::Open() {
    // The owner first: disabling it afterwards would take its owned windows along.
    owner_->setEnabled(false);
    // Command1_Click leaves this window explicitly disabled, and disabling the owner reaches it
    // too. Without this line it would come up with a dead button.
    setEnabled(true);
    show();
    raise();
    activateWindow();
    setFocus();
}

void form_Features::Command1_Click() {
    hide();
    // Enabling the owner also enables its children, except those disabled explicitly. This line
    // therefore keeps the hidden window disabled until the next Open.
    setEnabled(false);
    owner_->setEnabled(true);
    owner_->activateWindow();
    owner_->setFocus();
    // Waiting events are handled inside this call, so other handlers may run before it returns.
    QCoreApplication::processEvents();
}

// QDialog's own handler closes by way of reject(), which is empty here and would leave the window
// standing. The event is refused and the O.K. path hides the window instead, which keeps the
// object for the next Open.
void form_Features::closeEvent(QCloseEvent* event) {
    event->ignore();
    Command1_Click();
}

} // namespace tunvera::app::about
