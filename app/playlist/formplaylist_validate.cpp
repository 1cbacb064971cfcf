// Validation: every stored playlist checked against the files that exist, the broken ones
// deleted on the user's word, and one playlist per music folder written afresh.

#include "app/fs/username.h"
#include "app/playlist/formplaylist.h"
#include "app/playlist/m3u.h"
#include "platform/fso/error.h"

#include <QCoreApplication>
#include <QHash>

namespace tunvera::app::playlist {
namespace {

// Runs the four validation steps: a walk for folders with music or playlists, a check of the
// playlists in them, a second walk for folders with MP3 files, and the writing of two playlists
// for each of those. cmd_VALIDATE_Click drives them in that order, and list_Library_Folders
// carries the result of each walk to the step after it. Painting is held throughout, and Timer3
// shows the progress between events. Close_Validation ends finished and cancelled runs alike.
const QString kFailureText =
    "An error has ocurred validating a M3u file. This error can occur when the source file or "
    "folder has been 'moved' to another location, or has been 'deleted' from the location, or "
    "has been 'renamed'.This M3u list may also be refering to a mapped network drive that is "
    "currently disconnected.\r\n\r\nDo you wish to delete this file??  (Yes or NO) THE COMPLETE "
    "FILE MAY NOT BE SHOWN HERE\r\nSOURCE FILE NAME AND CONTENTS:\r\n";

} // namespace

// Needs progress1, which cmd_VALIDATE_Click creates before it starts Timer3. Ticks arrive only
// while events are being processed, hence the Let_Events_Run calls in the long loops.
void form_Playlist::Timer3_Timer() {
    Paint_Held(*progress1);
}

void form_Playlist::cmd_VALIDATE_Click() {
    if (!progress1) progress1 = std::make_unique<form_progress_playlist>(this);
    form_progress_playlist& progress = *progress1;
    // The progress window is kept between runs, so a cancel from the previous run must be cleared
    // or this one would stop at its first check.
    progress.Cancel_Validation = false;
    Timer3->start();
    progress.show();
    progress.activateWindow();
    progress.setWindowTitle("VALIDATING .m3u files -- search in progress (Step 1 of 4)");
    setEnabled(false);
    // A disabled owner disables its pop-ups too; Cancel Process must stay live.
    progress.setEnabled(true);
    progress.cmd_Cancel_Validate->setFocus();
    list_Library_Folders->clear();
    // The set and the list box must be emptied together: a folder left in the set would be taken
    // as already listed and not added again.
    libraryFolders_.clear();
    Let_Events_Run();

    // Stays in force until Close_Validation, so a return that bypassed it would leave both windows
    // without painting.
    Hold_Painting(progress, true);
    Library_Walk({true, kMusicPattern, &progress});
    // The walk's last counts, before the steps that write their own text over them.
    progress.Show_Held();
    if (progress.Cancel_Validation) return Close_Validation();
    Reset_Lists();

    // Check_Playlists does not look at Cancel_Validation, so the button is off while it runs and
    // comes back for the second walk.
    progress.cmd_Cancel_Validate->setEnabled(false);
    Check_Playlists(Library_Folders());

    progress.cmd_Cancel_Validate->setEnabled(true);
    progress.setWindowTitle("VALIDATING .mp3 file search in progress  (Step 3 of 4)");
    list_Library_Folders->clear();
    libraryFolders_.clear();
    Let_Events_Run();
    // The narrower pattern leaves out folders that hold only playlists, as there would be no MP3
    // files to list for them. Network drives are skipped in both walks.
    Library_Walk({true, "*.mp3", &progress});
    progress.Show_Held();
    if (progress.Cancel_Validation) return Close_Validation();
    Reset_Lists();
    progress.cmd_Cancel_Validate->setEnabled(false);

    const QStringList folders = Library_Folders();
    if (!folders.isEmpty()) {
        Build_Playlists(folders);
        progress.cmd_Cancel_Validate->setEnabled(true);
    }
    Close_Validation();
}

void form_Playlist::Check_Playlists(const QStringList& folders) {
    form_progress_playlist& progress = *progress1;
    const int last = static_cast<int>(folders.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        progress.Label1->setText(
            QString("VALIDATING folders processed: %1 of: %2 (Step 2 of 4)").arg(i).arg(last));
        progress.Set_Bar(last, i);
        Let_Events_Run();
        QString folder = folders[i];
        // Drive roots already end in a backslash and other folders may not; the names below are
        // appended directly.
        if (!folder.endsWith(u'\\')) folder += u'\\';
        QStringList names;
        try {
            File1->Set_Pattern("*.m3u");
            File1->Set_Path(folder);
            // The names are copied out of the shared file list first, so the loop below does not
            // depend on File1 while messages are shown and files are deleted.
            for (int n = 0; n < File1->List_Count(); ++n)
                names << File1->List(n);
        } catch (const std::exception&) {
            continue; // the folder went away since the walk
        }
        for (const QString& name : names) {
            const QString path = folder + name;
            // Comment lines are asked for here so that the report can show the playlist's
            // contents; the loop below keeps them out of the file check.
            const auto lines = Read_Or_Report(path, true);
            // A playlist that cannot be read is reported but not offered for deletion, since
            // nothing is known about its entries.
            if (!lines) continue;
            QString report = path + "\r\n";
            bool failed = false;
            for (const QString& line : *lines) {
                const QString entry = line.trimmed();
                // Blank lines and the comments and directives of other players name no file.
                if (entry.isEmpty() || entry.startsWith(u'#')) {
                    report += line + "\r\n";
                    continue;
                }
                const bool whole =
                    entry.toLower().endsWith(".mp3") && entry.size() >= 2 && entry[1] == u':';
                const QString file = whole ? entry : folder + entry;
                // One missing file is enough to fail the playlist. The loop goes on so that the
                // report lists the remaining lines too.
                if (!fso_.File_Exist(file.toStdString())) failed = true;
                report += file + "\r\n";
            }
            if (!failed) continue;
            const auto answer =
                boxes_.Show({"ERROR: m3u file fails validation",
                             (kFailureText + report).toStdString(), platform::ui::Buttons::YesNo});
            if (answer != platform::ui::Answer::Yes) continue;
            try {
                fso_.Delete_File(path.toStdString());
            } catch (const std::exception&) {
                Show_File_Failure("delete", path);
            }
        }
    }
}

// Each folder gets a playlist inside it with bare file names, and one in the playlists folder with
// full paths. For C:\Rock holding a.mp3 these list "a.mp3" and "C:\Rock\a.mp3".
void form_Playlist::Build_Playlists(const QStringList& folders) {
    form_progress_playlist& progress = *progress1;
    const int count = static_cast<int>(folders.size());
    progress.Set_Bar(count - 1, 0);
    progress.Label1->setText(QString("0 of %1 records processed").arg(count));
    progress.show();
    progress.setWindowTitle(".m3u playlist build in progress  (Step 4 of 4)");
    Let_Events_Run();
    // Folders whose flattened names meet (c:\a_b and c:\a\b) would share one collected
    // playlist; the later ones get a number, so none overwrites another.
    QHash<QString, int> collectedNames;
    // Written a few dozen at a time, each batch flushed to disk at once.
    constexpr std::size_t kBatch = 64;
    std::vector<Playlist_File> batch;
    const QString playlists = Playlists_Folder();
    for (int i = 0; i < count; ++i) {
        progress.Set_Bar(count - 1, i);
        std::string folder = folders[i].toStdString();
        const QString bare = QString::fromStdString(fso_.Remove_Trailing_Slash(folder));
        const QString flat = Flatten_Folder_Name(folders[i]);
        const QString folderList = bare + "\\aaa - " + flat + ".m3u";
        // A name not seen before starts at 0, so its first folder counts 1 and gets no suffix; the
        // second gets " (2)". Lower case is used because Windows file names differing only in case
        // are the same file.
        const int seen = ++collectedNames[flat.toLower()];
        const QString collected = playlists + "\\aaa - " + flat +
                                  (seen > 1 ? QString(" (%1)").arg(seen) : QString()) + ".m3u";
        QStringList names, full;
        try {
            File1->Set_Pattern("*.mp3");
            File1->Set_Path(folders[i]);
            for (int n = 0; n < File1->List_Count(); ++n) {
                names << File1->List(n);
                full << bare + "\\" + File1->List(n);
            }
        } catch (const std::exception&) {
            // A folder gone since the walk gets two empty playlists, as one emptied would.
        }
        batch.push_back({folderList, names});
        batch.push_back({collected, full});
        // Two files per folder fill a batch after 32 folders, and the last folder flushes what is
        // left: 70 folders are written as 64, 64 and 12 files.
        if (batch.size() >= kBatch || i == count - 1) {
            for (const QString& failed : Write_Playlists(batch))
                Show_File_Failure("write", failed);
            batch.clear();
        }
        progress.Label1->setText(QString("%1 of %2 records processed").arg(i).arg(count));
        Let_Events_Run();
    }
}

// Painting is released before the timer stops and the window hides, so text still held back
// reaches the controls. The manager is enabled again before the closing message, which depends on
// the cancel flag.
void form_Playlist::Close_Validation() {
    Reset_Lists();
    Hold_Painting(*progress1, false);
    Timer3->stop();
    progress1->setEnabled(false);
    progress1->hide();
    setEnabled(true);
    activateWindow();
    setFocus();
    if (progress1->Cancel_Validation)
        boxes_.Show(
            {"VALIDATION Scan was Aborted by User", "The VALIDATION scan was aborted by user"});
    else
        boxes_.Show({"VALIDATION Scan Complete", "The VALIDATION scan is completed"});
}

} // namespace tunvera::app::playlist
