// The library walk run by the manager, and the scan that runs it.

#include "app/manager/formplaylist.h"

#include <QCoreApplication>
#include <algorithm>

namespace tunvera::app::manager {
namespace {

// The order of the library folder list, which sorts as Windows does, without regard to case.
bool Library_Order(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

void form_Playlist::Let_Events_Run() {
    // A pass over the pending events costs a system call or two; a folder takes microseconds.
    // Passes come at most every 10 ms, which still answers a click at once.
    if (eventsRan_.isValid() && eventsRan_.elapsed() < 10) return;
    QCoreApplication::processEvents();
    eventsRan_.start();
}

QStringList form_Playlist::Library_Folders() const {
    QStringList folders;
    for (int i = 0; i < list_Library_Folders->count(); ++i)
        folders.push_back(list_Library_Folders->item(i)->text());
    return folders;
}

void form_Playlist::Add_Library_Folder(const QString& folder) {
    if (libraryFolders_.contains(folder)) return;
    libraryFolders_.insert(folder);
    int low = 0, high = list_Library_Folders->count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (!Library_Order(folder, list_Library_Folders->item(middle)->text()))
            low = middle + 1;
        else
            high = middle;
    }
    list_Library_Folders->insertItem(low, folder);
}

QStringList form_Playlist::Library_Walk(playlist::LibraryWalker::Settings settings,
                                        ProgressWindow& progress) {
    QStringList drives;
    for (int position = 0; position < Drive1->ListCount(); ++position) {
        drives << Drive1->List(position);
        if (position < static_cast<int>(Drive_Slots.size()))
            Drive_Slots[position] = Drive1->List(position).left(2) + "\\";
    }
    playlist::LibraryWalker walk(drives, std::move(settings), drive_);
    walk_ = &walk;
    shownFolder_.clear();
    while (!progress.Cancelled() && walk.Step()) {
        if (walk.Found()) Add_Library_Folder(*walk.Found());
        Let_Events_Run();
    }
    Show_Walk(progress);
    walk_ = nullptr;
    // In the library folder list's order.
    QStringList found = walk.Library_Folders();
    std::stable_sort(found.begin(), found.end(), Library_Order);
    return found;
}

void form_Playlist::Show_Walk(ProgressWindow& progress) {
    progress.show();
    progress.raise();
    if (!walk_) return;
    progress.Show_Counts(walk_->Processed(), walk_->Taken());
    if (walk_->Taken() > 0) progress.Set_Bar(walk_->Taken(), walk_->Processed());
    const QString& folder = walk_->Folder();
    if (folder.isEmpty() || folder == shownFolder_) return;
    shownFolder_ = folder;
    // A folder that went since the walk passed it leaves the lists where they were.
    try {
        Drive1->SetDrive(walk_->Drive());
        Dir1->SetPath(folder);
        text_Folder_Sel->setPlainText(folder);
        File1->SetPattern(kMusicPattern);
        File1->SetPath(folder);
    } catch (const std::exception&) {
    }
}

void form_Playlist::cmd_Scan_Click() {
    if (!progress2) progress2 = std::make_unique<form_progress_playlist_2>(this);
    progress2->Cancel_Search = false;
    progress2->show();
    progress2->setWindowTitle(".mp3/.m3u file search in progress");
    setEnabled(false);
    // A disabled owner disables its pop-ups too; Cancel Search must stay live.
    progress2->setEnabled(true);
    progress2->activateWindow();
    progress2->cmd_Cancel_Search->setFocus();
    list_Library_Folders->clear();
    libraryFolders_.clear();
    Timer2->start();
    Let_Events_Run();

    Library_Walk({false, kMusicPattern}, *progress2);

    Reset_Lists();
    Timer2->stop();
    progress2->setEnabled(false);
    progress2->hide();
    setEnabled(true);
    activateWindow();
    setFocus();
    if (progress2->Cancel_Search)
        boxes_.Show({"mp3 file search aborted by user", "The scan was aborted by user"});
    else
        boxes_.Show({"mp3 file search", "The scan is completed"});
}

void form_Playlist::Timer2_Timer() {
    Show_Walk(*progress2);
}

} // namespace tunvera::app::manager
