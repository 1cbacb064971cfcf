// The library walk over every usable drive, and the scan that runs it.

#include "app/playlist/formplaylist.h"

#include <QCoreApplication>
#include <algorithm>
#include <deque>
#include <vector>

namespace tunvera::app::playlist {
namespace {

// Searches the drives for folders holding files that match a pattern and collects them, sorted and
// without repeats, in list_Library_Folders. Library_Walk does the search on the interface thread,
// and Let_Events_Run keeps the windows answering, which is also how a cancel click gets through.
// Painting is held during a scan: Show_Folder and the progress window keep their latest text, and
// a timer calls Paint_Held to show it now and then. Hold_Painting must be called again with false
// to bring normal painting back.
std::deque<QString> Split(const std::string& list) {
    std::deque<QString> paths;
    // Splitting an empty string gives one empty piece, which the walk would take for a folder. A
    // folder without subfolders must give no paths.
    if (list.empty()) return paths;
    for (const QString& path : QString::fromStdString(list).split('|'))
        paths.push_back(path);
    return paths;
}

} // namespace

// The first call runs a pass at once, since the timer is not yet valid. It restarts after the
// pass, so the time spent handling events does not count towards the 10 ms.
void form_Playlist::Let_Events_Run() {
    // A pass over the pending events costs a system call or two; a folder takes microseconds.
    // Passes come at most every 10 ms, which still answers a click at once.
    if (eventsRan_.isValid() && eventsRan_.elapsed() < 10) return;
    QCoreApplication::processEvents();
    eventsRan_.start();
}

// Returns a copy in the list box's sorted order, so the caller can clear the list box or start
// another walk while using it.
QStringList form_Playlist::Library_Folders() const {
    QStringList folders;
    for (int i = 0; i < list_Library_Folders->count(); ++i)
        folders.push_back(list_Library_Folders->item(i)->text());
    return folders;
}

void form_Playlist::Add_Library_Folder(const QString& folder) {
    // The set answers this without going through the list box, and the walk relies on it when it
    // offers a drive root twice.
    if (libraryFolders_.contains(folder)) return;
    libraryFolders_.insert(folder);
    // The list box sorts as Windows does, without regard to case.
    int low = 0, high = list_Library_Folders->count();
    // Finds the first item that sorts after the folder, so equal names go behind those already
    // there. Adding "c" to a, b, d: middle 1 is "b", low becomes 2; middle 2 is "d", high becomes
    // 2; it goes in at 2.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (list_Library_Folders->item(middle)->text().compare(folder, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    list_Library_Folders->insertItem(low, folder);
}

void form_Playlist::Show_Folder(const QString& folder, const QString& pattern) {
    Dir1->Set_Path(folder);
    Let_Events_Run();
    // Laying the box's text out costs more than reading a folder: it is laid out when painted.
    if (updatesEnabled())
        text_Folder_Sel->setPlainText(folder);
    else
        heldFolderText_ = folder;
    Let_Events_Run();
    // The pattern is set before the path, so that the new folder is listed with the pattern of
    // this walk. Callers read File1->List_Count() right afterwards.
    File1->Set_Pattern(pattern);
    File1->Set_Path(folder);
    Let_Events_Run();
}

// settings.progress is used without a check and must be set, although its default is null. Folders
// found before a cancel stay in the list.
void form_Playlist::Library_Walk(const Walk_Settings& settings) {
    Walk_Progress& progress = *settings.progress;
    std::vector<QString> queue;
    // The queue is not shortened: read counts the folders whose subfolders have been listed, and
    // both carry on across drives, so the counts shown are totals.
    size_t read = 0;
    // Drive_Slots has a fixed size, so positions past its end are not visited.
    const int drives = std::min<int>(Drive1->List_Count(), static_cast<int>(Drive_Slots.size()));
    for (int position = 0; position < drives; ++position) {
        QString root;
        std::deque<QString> pending;
        try {
            root = Drive1->List(position).left(2) + "\\";
            Drive_Slots[position] = root;
            const std::string drive = root.toStdString();
            if (!drive_.Is_Ready(drive) || drive_.Is_CD_ROM_DRIVE(drive) ||
                (settings.skip_network && drive_.Is_Network_Drive(drive)))
                continue;
            Drive1->Set_Drive(root);
            pending = Split(walkFso_.Get_DirList(drive));
            pending.push_front(root);
        } catch (const std::exception&) {
            // A drive that fails while being examined is passed over, and the walk goes on with
            // the next.
            continue;
        }
        for (;;) {
            while (!pending.empty()) {
                const QString folder = pending.front();
                const std::string path = folder.toStdString();
                try {
                    // The root is shown whatever its attributes, since a root marked hidden or
                    // system would fail the test below and its own files would be missed.
                    if (folder == root) {
                        Show_Folder(folder, settings.pattern);
                        if (File1->List_Count() > 0) Add_Library_Folder(folder);
                    }
                    // Not hidden, not system, with letters, existing. Links to folders carry
                    // no attribute letters, so no link loop is entered.
                    const std::string letters = app::fs::cls_Folder::LettersOf(path);
                    // A folder refused here is not queued either, so nothing beneath it is
                    // visited.
                    if (letters.find_first_of("HS") == std::string::npos && !letters.empty()) {
                        Show_Folder(folder, settings.pattern);
                        queue.push_back(folder);
                        progress.Set_Maximum(static_cast<int>(queue.size()));
                        progress.Show_Counts(static_cast<int>(read),
                                             static_cast<int>(queue.size()));
                        if (File1->List_Count() > 0) Add_Library_Folder(folder);
                    }
                } catch (const std::exception&) {
                    // The folder cannot be examined: it is skipped.
                }
                pending.pop_front();
                // Checked after each folder, including skipped ones. The click itself arrives in
                // one of the event passes made by Show_Folder.
                if (progress.Cancelled()) return;
            }
            if (read == queue.size()) break;
            ++read;
            try {
                pending = Split(walkFso_.Get_DirList(queue[read - 1].toStdString()));
            } catch (const std::exception&) {
                // A folder that can no longer be listed counts as having no subfolders, and the
                // walk continues.
                pending.clear();
            }
            progress.Show_Counts(static_cast<int>(read), static_cast<int>(queue.size()));
            progress.Set_Bar(static_cast<int>(queue.size()), static_cast<int>(read));
        }
    }
}

// Unlike validation, a scan includes network drives. The manager stays disabled until the end, so
// its buttons cannot start a second walk during the event passes.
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

    Hold_Painting(*progress2, true);
    Library_Walk({false, kMusicPattern, progress2.get()});
    // Done on a cancelled walk too, as the walk simply returns here; otherwise the manager would
    // stay unpainted.
    Hold_Painting(*progress2, false);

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
    Paint_Held(*progress2);
}

// On release the held folder text goes in while painting is still off, so it appears together with
// the rest of the window.
void form_Playlist::Hold_Painting(Progress_Window& progress, bool hold) {
    if (!hold) Show_Held_Text();
    setUpdatesEnabled(!hold);
    progress.setUpdatesEnabled(!hold);
    if (!hold) progress.Show_Held();
}

void form_Playlist::Show_Held_Text() {
    // Empty when no folder has been held back since the last call, so a tick without news does not
    // lay the text out again.
    if (!heldFolderText_) return;
    text_Folder_Sel->setPlainText(*heldFolderText_);
    heldFolderText_.reset();
}

void form_Playlist::Paint_Held(Progress_Window& progress) {
    progress.show();
    progress.raise();
    Show_Held_Text();
    progress.Show_Held();
    for (QWidget* window : {static_cast<QWidget*>(this), static_cast<QWidget*>(&progress)}) {
        // A window that paints normally is left alone. The timer runs slightly longer than the
        // hold, and without this test a tick outside it would switch painting off.
        if (window->updatesEnabled()) continue;
        window->setUpdatesEnabled(true);
        // Paints at once. A queued update would come only after painting has been switched off
        // again on the next line, and nothing would be shown.
        window->repaint();
        window->setUpdatesEnabled(false);
    }
}

} // namespace tunvera::app::playlist
