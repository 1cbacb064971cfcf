// Validation: every stored playlist checked against the files that exist, the broken ones
// deleted on the user's word, and one playlist per music folder written afresh.

#include "app/manager/formplaylist.h"
#include "app/playlist/playlistfiles.h"

#include <QSet>
#include <algorithm>

namespace tunvera::app::manager {
namespace {

const QString kFailureText =
    "An error has ocurred validating a M3u file. This error can occur when the source file or "
    "folder has been 'moved' to another location, or has been 'deleted' from the location, or "
    "has been 'renamed'.This M3u list may also be refering to a mapped network drive that is "
    "currently disconnected.\r\n\r\nDo you wish to delete this file??  (Yes or NO) THE COMPLETE "
    "FILE MAY NOT BE SHOWN HERE\r\nSOURCE FILE NAME AND CONTENTS:\r\n";

// Lines that a message box shows in its text; the rest wait behind its "Show Details..." button,
// up to a number a person can read: the others are counted, not shown.
constexpr qsizetype kShownLines = 20;
constexpr qsizetype kDetailLines = 1000;

platform::ui::MessageBox Long_Box(const char* title, const QString& head, const QStringList& lines,
                                  platform::ui::Buttons buttons = platform::ui::Buttons::OkOnly) {
    QString text = head, details;
    const qsizetype shown = std::min(lines.size(), kShownLines + kDetailLines);
    for (qsizetype i = 0; i < shown; ++i)
        (i < kShownLines ? text : details) += lines[i] + "\r\n";
    if (shown < lines.size())
        details += QString("(%1 more lines not shown)\r\n").arg(lines.size() - shown);
    return {title,
            text.toStdString(),
            buttons,
            platform::ui::Icon::None,
            platform::ui::DefaultButton::First,
            details.toStdString()};
}

} // namespace

bool form_Playlist::Exists(const QString& path) {
    return fso_.File_Exist(path.toStdString());
}

void form_Playlist::Timer3_Timer() {
    Show_Walk(*progress1);
}

void form_Playlist::cmd_VALIDATE_Click() {
    if (!progress1) progress1 = std::make_unique<form_progress_playlist>(this);
    form_progress_playlist& progress = *progress1;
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
    libraryFolders_.clear();
    Let_Events_Run();

    const QStringList checked = Library_Walk({true, kMusicPattern}, progress);
    if (progress.Cancel_Validation) return Close_Validation({});
    Reset_Lists();

    progress.cmd_Cancel_Validate->setEnabled(false);
    Check_Playlists(checked);

    progress.cmd_Cancel_Validate->setEnabled(true);
    progress.setWindowTitle("VALIDATING .mp3 file search in progress  (Step 3 of 4)");
    list_Library_Folders->clear();
    libraryFolders_.clear();
    Let_Events_Run();
    const QStringList music = Library_Walk({true, "*.mp3"}, progress);
    if (progress.Cancel_Validation) return Close_Validation({});
    Reset_Lists();
    progress.cmd_Cancel_Validate->setEnabled(false);

    QStringList failures;
    if (!music.isEmpty()) {
        failures = Build_Playlists(music);
        progress.cmd_Cancel_Validate->setEnabled(true);
    }
    Close_Validation(failures);
}

void form_Playlist::Check_Playlists(const QStringList& folders) {
    form_progress_playlist& progress = *progress1;
    const platform::names::NamePattern playlists(kPlaylistPattern);
    const auto exists = [this](const QString& path) { return Exists(path); };
    const int last = static_cast<int>(folders.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        progress.Label1->setText(
            QString("VALIDATING folders processed: %1 of: %2 (Step 2 of 4)").arg(i).arg(last));
        progress.Set_Bar(last, i);
        Let_Events_Run();
        QString folder = folders[i];
        if (!folder.endsWith(u'\\')) folder += u'\\';
        const auto names = playlist::Listed_Files(folder, playlists);
        if (!names) continue; // the folder went away since the walk
        for (const QString& name : *names) {
            const QString path = folder + name;
            const auto entries = playlist::Read_Playlist(path, exists);
            if (!entries) {
                Show_File_Failure("read", path);
                continue;
            }
            // A playlist fails only for an entry that names no file a player would find:
            // blank lines and the comments of other players are no entries.
            QStringList report{path};
            bool failed = false;
            for (const playlist::PlaylistEntry& entry : *entries) {
                // A long playlist on a slow drive keeps the window answering.
                Let_Events_Run();
                using Kind = playlist::PlaylistEntry::Kind;
                const bool checked = entry.kind == Kind::File || entry.kind == Kind::Elsewhere;
                report << (checked ? entry.path : entry.line);
                if (checked && !(entry.kind == Kind::File && Exists(entry.path))) failed = true;
            }
            if (!failed) continue;
            const auto answer =
                boxes_.Show(Long_Box("ERROR: m3u file fails validation", kFailureText, report,
                                     platform::ui::Buttons::YesNo));
            if (answer != platform::ui::Answer::Yes) continue;
            try {
                fso_.Delete_File(path.toStdString());
            } catch (const std::exception&) {
                Show_File_Failure("delete", path);
            }
        }
    }
}

QStringList form_Playlist::Build_Playlists(const QStringList& folders) {
    form_progress_playlist& progress = *progress1;
    const int count = static_cast<int>(folders.size());
    progress.Set_Bar(count - 1, 0);
    progress.Label1->setText(QString("0 of %1 records processed").arg(count));
    progress.show();
    progress.setWindowTitle(".m3u playlist build in progress  (Step 4 of 4)");
    Let_Events_Run();
    const platform::names::NamePattern mp3("*.mp3");
    // Folders whose flattened names meet (c:\a_b and c:\a\b) would share one collected
    // playlist; the later ones get a number, so that no name is written twice.
    QSet<QString> collectedNames;
    QStringList failures;
    // Written a few dozen at a time, each batch flushed to disk at once.
    constexpr std::size_t kBatch = 64;
    std::vector<playlist::PlaylistFile> batch;
    const auto write = [&] {
        failures << playlist::Write_Playlists(batch);
        batch.clear();
    };
    const QString playlists = Playlists_Folder();
    for (int i = 0; i < count; ++i) {
        progress.Set_Bar(count - 1, i);
        // Only the backslash goes: a folder's name may end in a blank.
        const QString& folder = folders[i];
        const QString bare = folder.endsWith(u'\\') ? folder.chopped(1) : folder;
        const QString flat = playlist::Flatten_Folder_Name(folder);
        QString collected = flat;
        for (int n = 2; collectedNames.contains(collected.toLower()); ++n)
            collected = QString("%1 (%2)").arg(flat).arg(n);
        collectedNames.insert(collected.toLower());
        const QString folderList = bare + "\\aaa - " + flat + ".m3u";
        const QString collectedList = playlists + "\\aaa - " + collected + ".m3u";
        // A folder that cannot be listed keeps the playlists it had.
        if (const auto names = playlist::Listed_Files(folder, mp3)) {
            QStringList bareNames, full;
            for (const QString& name : *names) {
                bareNames << playlist::Folder_Entry(name);
                full << bare + "\\" + name;
            }
            batch.push_back({folderList, bareNames});
            batch.push_back({collectedList, full});
        } else {
            failures << folderList << collectedList;
        }
        if (batch.size() >= kBatch) write();
        progress.Label1->setText(QString("%1 of %2 records processed").arg(i).arg(count));
        Let_Events_Run();
    }
    write();
    return failures;
}

void form_Playlist::Close_Validation(const QStringList& failures) {
    Reset_Lists();
    Timer3->stop();
    progress1->setEnabled(false);
    progress1->hide();
    setEnabled(true);
    activateWindow();
    setFocus();
    if (!failures.isEmpty())
        boxes_.Show(
            Long_Box("ERROR: Playlist file", "Unable to write the playlist files:\r\n", failures));
    if (progress1->Cancel_Validation)
        boxes_.Show(
            {"VALIDATION Scan was Aborted by User", "The VALIDATION scan was aborted by user"});
    else
        boxes_.Show({"VALIDATION Scan Complete", "The VALIDATION scan is completed"});
}

} // namespace tunvera::app::manager
