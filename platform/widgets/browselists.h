#pragma once
// The drive, folder and file lists of a browsing window, as Windows draws them: Windows-form
// paths, drives named by letter and colon. They learn about drives and folders only through a
// ListSource, so that the program decides what a drive and a folder are.

#include "platform/names/namepattern.h"

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace tunvera::platform::widgets {

class ListSource {
public:
    virtual ~ListSource() = default;
    // One entry per drive, in letter order: letter and colon, then what the user knows it by.
    virtual std::vector<std::string> DriveEntries() = 0;
    // The full form of a folder's path (C:\ for a root, no trailing "\" otherwise); throws
    // for a folder that is not there or whose drive is not ready.
    virtual std::string FolderPath(const std::string& folder) = 0;
    // The full paths of a folder's sub-folders; throws when they cannot be listed.
    virtual std::vector<std::string> SubFolders(const std::string& folder) = 0;
    // The names of a folder's files that the user sees (not hidden ones); throws likewise.
    virtual std::vector<std::string> FileNames(const std::string& folder) = 0;
};

class DriveListBox : public QComboBox {
public:
    DriveListBox(ListSource& source, QWidget* parent);
    // Reads the drives again, keeping the current one where it is still there; when it is gone,
    // the first drive becomes current and Change runs.
    void Refresh();
    // The current entry; its first two characters are the letter and colon.
    QString Drive() const { return currentText(); }
    // Makes the drive named by the text's first two characters current; runs Change when that
    // is another drive. False when the list has no such drive.
    bool SetDrive(const QString& drive);
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    std::function<void()> Change;

protected:
    // While it is shown, the list follows volumes that come and go.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ListSource& source_;
    QTimer follow_;
};

// The current folder and its parents above its sub-folders. Lines are numbered as Windows
// numbers them: the current folder -1, its parent -2, ..., the sub-folders from 0.
class DirListBox : public QListWidget {
public:
    DirListBox(ListSource& source, QWidget* parent);
    QString Path() const { return path_; }
    // Throws, leaving the list as it was, when the folder cannot be shown.
    void SetPath(const QString& path);
    int ListCount() const { return static_cast<int>(subFolders_.size()); }
    // The number of the selected line.
    int ListIndex() const { return currentRow() - static_cast<int>(parents_.size()); }
    // The path of line `index` (-1 the current folder, ... ; 0 .. ListCount()-1 sub-folders).
    QString List(int index) const;
    // A line was clicked; its number.
    std::function<void(int index)> Click;

private:
    ListSource& source_;
    QString path_;
    QStringList parents_; // root first, the current folder last
    QStringList subFolders_;
};

// The files of a folder matching a pattern ("*.mp3;*.m3u"), sorted by name. A line shows a
// name as a person reads it; List() gives it as the program's text, exact to the byte.
class FileListBox : public QListWidget {
public:
    FileListBox(ListSource& source, QWidget* parent);
    QString Pattern() const { return pattern_.Text(); }
    void SetPattern(const QString& pattern);
    QString Path() const { return path_; }
    // Throws, leaving the list as it was, when the folder cannot be listed.
    void SetPath(const QString& path);
    int ListCount() const { return static_cast<int>(names_.size()); }
    QString List(int index) const { return names_.value(index); }
    // The name of the file double-clicked.
    std::function<void(const QString& name)> DblClick;

private:
    void Refresh();

    ListSource& source_;
    names::NamePattern pattern_;
    QString path_;
    QStringList names_;
};

} // namespace tunvera::platform::widgets
