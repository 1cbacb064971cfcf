/*
 * Builds a small fixed-size, frameless tool window that shows how far a folder scan has come. The
 * constructor lays out the bar, counts, note and cancel button once; afterwards the scan pushes
 * new numbers in, and a cancel click travels back only as a flag.
 */
#include "app/playlist/formprogress.h"

#include "platform/widgets/twips.h"

namespace tunvera::app::playlist {

using platform::widgets::Make;
using platform::widgets::Place;

form_progress_playlist_2::form_progress_playlist_2(QWidget* owner) : QWidget(owner) {
    setObjectName("form_progress_playlist_2");
    setAccessibleName("form_progress_playlist_2");
    // No title-bar buttons, not movable by its frame, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(platform::widgets::Pixels(6855), platform::widgets::Pixels(2760));
    QFont bold = font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    setFont(bold);

    ProgressBar1 = Make<QProgressBar>(this, "ProgressBar1");
    Place(ProgressBar1, 240, 240, 6375, 375);
    ProgressBar1->setTextVisible(false);
    // An empty bar at the start: a range of 0 to 0 would make Qt show a busy indicator instead.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    Label1 = Make<QLabel>(this, "Label1", "folders processed: 0 - folders found: 0");
    Place(Label1, 240, 720, 6375, 300);
    Label2 = Make<QLabel>(this, "Label2",
                          "Please do not insert or remove any re-movable memory card devices "
                          "during this scan. DVD/CD-ROM Drives are not scanned during this "
                          "process. Network drives are scanned.");
    Label2->setWordWrap(true);
    Place(Label2, 240, 1080, 6375, 900);
    cmd_Cancel_Search = Make<QPushButton>(this, "cmd_Cancel_Search", "Cancel Search");
    cmd_Cancel_Search->setAccessibleName("Cancel Search");
    // Centred: 2400 + 2055 leaves 2400 of the form's 6855 on the right.
    Place(cmd_Cancel_Search, 2400, 2100, 2055, 450);
    // The click only sets Cancel_Search; it neither closes the window nor interrupts running work.
    connect(cmd_Cancel_Search, &QPushButton::clicked, this, [this] { cmd_Cancel_Search_Click(); });
}

void form_progress_playlist_2::Show_Counts(int processed, int found) {
    Label1->setText(QString("folders processed: %1 - folders found: %2").arg(processed).arg(found));
}

void form_progress_playlist_2::Set_Bar(int maximum, int value) {
    // The range goes first, since QProgressBar ignores a value outside its current range: at 0 to
    // 1, a value of 5 would be lost.
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(value);
}

} // namespace tunvera::app::playlist
