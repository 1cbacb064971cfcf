#include "app/manager/formprogress.h"

#include "platform/widgets/captions.h"
#include "platform/widgets/twips.h"

namespace tunvera::app::manager {

using platform::widgets::Make;
using platform::widgets::NameBy;
using platform::widgets::Place;

ProgressWindow::ProgressWindow(QWidget* owner, const char* name, const char* note, bool& flag)
    : QWidget(owner), flag_(&flag) {
    setObjectName(name);
    // A title bar for the caption, without buttons; not in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::widgets::Pixels(6855), platform::widgets::Pixels(2760));
    QFont bold = font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    setFont(bold);

    // Known by the count under it.
    ProgressBar1 = NameBy(Make<QProgressBar>(this, "ProgressBar1"), "folders processed");
    Place(ProgressBar1, 240, 240, 6375, 375);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    Label1 = Make<QLabel>(this, "Label1", "folders processed: 0 - folders found: 0");
    Place(Label1, 240, 720, 6375, 300);
    Label2 = Make<QLabel>(this, "Label2", note);
    Label2->setWordWrap(true);
    Place(Label2, 240, 1080, 6375, 900);
}

QPushButton* ProgressWindow::Cancel_Button(const char* name, const char* caption) {
    QPushButton* button =
        platform::widgets::CaptionedButton(this, name, caption, 2400, 2100, 2055, 450);
    // The last control of the window.
    platform::widgets::FitCaptions(this);
    return button;
}

void ProgressWindow::Show_Counts(int processed, int found) {
    Label1->setText(QString("folders processed: %1 - folders found: %2").arg(processed).arg(found));
}

void ProgressWindow::Set_Bar(int maximum, int value) {
    ProgressBar1->setRange(0, maximum <= 0 ? 1 : maximum);
    ProgressBar1->setValue(maximum <= 0 ? 1 : value);
}

form_progress_playlist_2::form_progress_playlist_2(QWidget* owner)
    : ProgressWindow(owner, "form_progress_playlist_2",
                      "Please do not insert or remove any re-movable memory card devices during "
                      "this scan. DVD/CD-ROM Drives are not scanned during this process. Network "
                      "drives are scanned.",
                      Cancel_Search) {
    cmd_Cancel_Search = Cancel_Button("cmd_Cancel_Search", "Cancel Search");
    connect(cmd_Cancel_Search, &QPushButton::clicked, this, [this] { cmd_Cancel_Search_Click(); });
}

form_progress_playlist::form_progress_playlist(QWidget* owner)
    : ProgressWindow(owner, "form_progress_playlist",
                      "Please do not insert or remove any re-movable memory card devices during "
                      "this scan. Network Drives and DVD/CD-ROM Drives are not scanned during "
                      "this process.",
                      Cancel_Validation) {
    cmd_Cancel_Validate = Cancel_Button("cmd_Cancel_Validate", "Cancel Process");
    connect(cmd_Cancel_Validate, &QPushButton::clicked, this,
            [this] { cmd_Cancel_Validate_Click(); });
}

} // namespace tunvera::app::manager
