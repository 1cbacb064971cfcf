#include "platform/ui/qtfiledialogs.h"

#include "platform/drives/characters.h"
#include "platform/drives/drives.h"
#include "platform/ui/portalfilechooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <filesystem>
#include <malloc.h>
#include <sys/stat.h>

namespace tunvera::platform::ui {
namespace {

std::optional<std::filesystem::path> HostFolder(const std::string& windowsFolder) {
    const auto host = drives::ToHostPath(windowsFolder);
    std::error_code error;
    if (host && std::filesystem::is_directory(*host, error)) return host;
    return std::nullopt;
}

QString ShownFolder(const std::string& windowsFolder) {
    const auto host = HostFolder(windowsFolder);
    return host ? QString::fromStdString(host->string()) : QDir::homePath();
}

// Where the portal's chooser starts and the name a save proposes: a proposed file on a drive
// brings its own folder, as Qt's dialog goes to a file it is given.
PortalQuestion Question(const FileDialog& dialog, bool save, const QWidget* owner) {
    PortalQuestion question{save, QString::fromStdString(dialog.title), PortalParent(owner), {},
                            {},   PortalFilters(dialog.filter)};
    if (const auto folder = HostFolder(dialog.initialFolder))
        question.folder = QByteArray::fromStdString(folder->native());
    if (dialog.fileName.empty()) return question;
    if (const auto host = drives::ToHostPath(dialog.fileName)) {
        std::error_code error;
        if (std::filesystem::is_directory(host->parent_path(), error))
            question.folder = QByteArray::fromStdString(host->parent_path().native());
        question.currentName =
            QString::fromStdString(drives::NameToText(host->filename().native()));
    } else {
        question.currentName = QString::fromStdString(dialog.fileName);
    }
    return question;
}

// The window the user chose from: the active one; where nothing is active (no window manager
// gives the focus), the one window shown that takes input, if there is just one.
QWidget* Owner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isEnabled() ||
            (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
            continue;
        if (shown) return nullptr;
        shown = window;
    }
    return shown;
}

} // namespace

QStringList QtFileDialogs::NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Takes description and pattern two at a time; a last description without a pattern is
    // dropped. "Music|*.mp3;*.m3u" gives "Music (*.mp3 *.m3u)", since Qt separates patterns by
    // spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        const QString bracketed = "(" + patterns + ")";
        filters << (parts[i].endsWith(bracketed) ? parts[i] : parts[i] + " " + bracketed);
    }
    return filters;
}

void QtFileDialogs::Refuse(const std::string& shown) {
    boxes_.Show(
        {"File not on a drive",
         "The file " + shown + "\r\nlies on no drive of this computer. Choose a file on a drive.",
         Buttons::OkOnly, Icon::Exclamation});
}

SavedFile QtFileDialogs::Run(const FileDialog& dialog, bool save) {
    QWidget* owner = parent_ ? parent_ : Owner();
    for (;;) {
        const PortalAnswer answer = AskPortal(Question(dialog, save, owner));
        if (answer.kind == PortalAnswer::Kind::NoPortal) {
            SavedFile chosen{RunQt(dialog, save, owner)};
            // The dialog's folder model and the completer's (every folder along a typed path,
            // each entry with its file information) are freed with it, megabytes that the heap
            // would otherwise keep for good.
            malloc_trim(0);
            return chosen;
        }
        if (answer.kind == PortalAnswer::Kind::Cancelled) return {};
        // The answer comes from outside: only a file of this machine on a drive is taken.
        const QString& uri = answer.uris.front();
        const auto host = PortalHostPath(uri);
        if (const auto windows = host ? drives::ToWindowsPath(*host) : std::nullopt) {
            // Every portal's save chooser asks before it answers with a file that is there
            // (the interface has no way to tell it not to), so a file there now was confirmed.
            struct stat status {};
            return {*windows, save && ::lstat(host->c_str(), &status) == 0};
        }
        Refuse(host ? drives::NameToText(*host) : uri.toStdString());
    }
}

std::string QtFileDialogs::RunQt(const FileDialog& dialog, bool save, QWidget* owner) {
    // Qt's platform theme shows the desktop's dialog where it has one, else Qt's own.
    QFileDialog box(owner, QString::fromStdString(dialog.title), ShownFolder(dialog.initialFolder));
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program asks its own question about a file that exists, once.
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setFileMode(save || !dialog.fileMustExist ? QFileDialog::AnyFile
                                                  : QFileDialog::ExistingFile);
    box.setNameFilters(NameFilters(dialog.filter));
    if (!dialog.fileName.empty()) {
        const auto host = drives::ToHostPath(dialog.fileName);
        box.selectFile(host ? QString::fromStdString(host->string())
                            : QString::fromStdString(dialog.fileName));
    }
    while (box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty()) {
        const QString chosen = box.selectedFiles().front();
        if (const auto windows = drives::ToWindowsPath(chosen.toStdString())) return *windows;
        Refuse(chosen.toStdString());
    }
    return {};
}

std::string QtFileDialogs::Open(const FileDialog& dialog) {
    return Run(dialog, false).file;
}
SavedFile QtFileDialogs::Save(const FileDialog& dialog) {
    return Run(dialog, true);
}

} // namespace tunvera::platform::ui
