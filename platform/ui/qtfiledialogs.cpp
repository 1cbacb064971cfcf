/*
 * Runs the program's open and save requests in Qt's file dialog. Open and Save differ only in the
 * flag they hand to Run, which turns the Windows-form folder, name and filter into what Qt expects
 * and translates the chosen host path back. A choice that has no drive path leads to a message and
 * another round of the same dialog, so a caller gets either a Windows-form path or an empty
 * string.
 */
#include "platform/ui/qtfiledialogs.h"

#include "platform/drives/drives.h"

#include <QDir>
#include <QFileDialog>
#include <filesystem>

namespace tunvera::platform::ui {
namespace {

// A folder that maps to no host path, or to something that is not a directory, gives way to the
// home folder.
QString HostFolder(const std::string& windowsFolder) {
    const auto host = drives::ToHostPath(windowsFolder);
    if (host && std::filesystem::is_directory(*host)) return QString::fromStdString(host->string());
    return QDir::homePath();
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

std::string QtFileDialogs::Run(const FileDialog& dialog, bool save) {
    QFileDialog box(parent_, QString::fromStdString(dialog.title),
                    HostFolder(dialog.initialFolder));
    // Qt's own dialog, so that it looks and behaves the same on every desktop and in tests.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program asks its own question about a file that exists, once.
    box.setOption(QFileDialog::DontConfirmOverwrite);
    // fileMustExist counts only when opening; a save must accept a name that does not exist yet.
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
        boxes_.Show({"File not on a drive",
                     "The file " + chosen.toStdString() +
                         "\r\nlies on no drive of this computer. Choose a file on a drive.",
                     Buttons::OkOnly, Icon::Exclamation});
    }
    return {};
}

std::string QtFileDialogs::Open(const FileDialog& dialog) {
    return Run(dialog, false);
}
std::string QtFileDialogs::Save(const FileDialog& dialog) {
    return Run(dialog, true);
}

} // namespace tunvera::platform::ui
