#include "app/playlist/librarywalk.h"

#include "app/fs/clsfolder.h"
#include "platform/fso/fso.h"

#include <algorithm>

namespace tunvera::app::playlist {

namespace fso = platform::fso;

std::optional<QStringList> Listed_Files(const QString& folder,
                                        const platform::names::NamePattern& pattern) {
    QStringList names;
    try {
        for (const auto& entry : fso::FolderEntries(folder.toStdString())) {
            // A file list does not show hidden files (a leading dot).
            if (entry.folder || entry.name.front() == '.') continue;
            const QString name = QString::fromStdString(entry.name);
            if (pattern.Matches(name)) names << name;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end(), platform::names::LessByName);
    return names;
}

LibraryWalker::LibraryWalker(const QStringList& drives, Settings settings,
                               app::fs::cls_Drive& driveQuestions)
    : drives_(drives), settings_(std::move(settings)), pattern_(settings_.pattern),
      driveQuestions_(driveQuestions) {}

bool LibraryWalker::Next_Drive() {
    while (nextDrive_ < drives_.size()) {
        const QString root = drives_[nextDrive_++].left(2) + "\\";
        const std::string drive = root.toStdString();
        try {
            if (!driveQuestions_.Is_Ready(drive) || driveQuestions_.Is_CD_ROM_DRIVE(drive) ||
                (settings_.skip_network && driveQuestions_.Is_Network_Drive(drive)))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        drive_ = root;
        // The root is tested whatever its attributes; it is listed once, for its sub-folders.
        if (Examine(root, 0)) return true;
    }
    return false;
}

bool LibraryWalker::Examine(const QString& folder, int number) {
    folder_ = folder;
    std::vector<fso::FolderEntry> entries;
    try {
        entries = fso::FolderEntries(folder.toStdString());
    } catch (const std::exception&) {
        return false;
    }
    const QString base = folder.endsWith(u'\\') ? folder : folder + u'\\';
    bool library = false;
    for (const auto& entry : entries) {
        if (entry.folder) {
            pending_.push_back({base + QString::fromStdString(entry.name), number});
            continue;
        }
        // A file list does not show hidden files (a leading dot).
        if (!library && entry.name.front() != '.' &&
            pattern_.Matches(QString::fromStdString(entry.name)))
            library = true;
    }
    if (library) {
        found_ = folder;
        library_ << folder;
    }
    return true;
}

bool LibraryWalker::Taken_In(const QString& folder) {
    // Not hidden, not system, with letters, existing. A link to a folder has no letters, so
    // the walk enters no loop and does not leave the drive.
    try {
        const std::string letters = app::fs::cls_Folder::Letters_Of(folder.toStdString());
        return !letters.empty() && letters.find_first_of("HS") == std::string::npos;
    } catch (const std::exception&) {
        return false;
    }
}

bool LibraryWalker::Step() {
    found_.reset();
    while (!pending_.empty()) {
        const Pending next = pending_.front();
        pending_.pop_front();
        processed_ = next.parent;
        // A folder that is hidden or cannot be listed is passed over, with all it holds.
        if (Taken_In(next.folder) && Examine(next.folder, taken_ + 1)) {
            ++taken_;
            return true;
        }
    }
    processed_ = taken_;
    return Next_Drive();
}

} // namespace tunvera::app::playlist
