#pragma once
// The library walk: every usable drive breadth first, a folder at a time, finding the library
// folders, those whose file list would show a file of the walk's pattern. It works on names, as
// the file system gives them, and knows nothing of the windows that show where it stands.

#include "app/fs/clsdrive.h"
#include "platform/names/namepattern.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace tunvera::app::playlist {

// The names of a folder's files that a file list with `pattern` shows, in its order; nothing
// when the folder cannot be listed.
std::optional<QStringList> Listed_Files(const QString& folder,
                                        const platform::names::NamePattern& pattern);

class LibraryWalker {
public:
    struct Settings {
        bool skip_network = false;
        QString pattern;
    };
    // `drives`: the drive list's entries, in its order; only their first two characters count.
    LibraryWalker(const QStringList& drives, Settings settings,
                   app::fs::cls_Drive& driveQuestions);

    // Examines the next folder; false when every drive is done.
    bool Step();

    // The drive root ("c:\") and folder examined last; empty before the first step.
    const QString& Drive() const { return drive_; }
    const QString& Folder() const { return folder_; }
    // The folder of the last step when it is a library folder.
    const std::optional<QString>& Found() const { return found_; }
    // Folders whose sub-folders have been examined, and folders taken in (drive roots aside).
    int Processed() const { return processed_; }
    int Taken() const { return taken_; }
    // The library folders in the order they were found, each path once: drive roots with
    // their backslash (c:\), other folders without (c:\Music).
    const QStringList& Library_Folders() const { return library_; }

private:
    struct Pending {
        QString folder;
        int parent; // the number of the folder taken in that holds it; 0 for a drive root's
    };
    bool Next_Drive();
    static bool Taken_In(const QString& folder);
    // Lists a folder: whether it is a library folder, and its sub-folders go to the back of the
    // pending folders. False when it cannot be listed.
    bool Examine(const QString& folder, int number);

    QStringList drives_;
    Settings settings_;
    platform::names::NamePattern pattern_;
    app::fs::cls_Drive& driveQuestions_;
    int nextDrive_ = 0;
    std::deque<Pending> pending_;
    QString drive_;
    QString folder_;
    std::optional<QString> found_;
    int processed_ = 0;
    int taken_ = 0;
    QStringList library_;
};

} // namespace tunvera::app::playlist
