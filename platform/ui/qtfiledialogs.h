#pragma once
// File dialogs over the drive map: they start in the host folder of a drive path and answer
// with the Windows-form path of the chosen file. The desktop's own chooser comes first: the
// portal's where one answers on the session bus, else the one Qt's platform theme gives (the
// GTK dialog on a GTK desktop, KDE's under Plasma), else Qt's own. A file on no drive of the
// map is refused with a message, and the chooser comes back.

#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"

#include <QStringList>

class QWidget;

namespace tunvera::platform::ui {

class QtFileDialogs : public FileDialogs {
public:
    // Without a parent the chooser stands over the window that is active when it opens.
    QtFileDialogs(MessageBoxes& boxes, QWidget* parent = nullptr)
        : boxes_(boxes), parent_(parent) {}
    std::string Open(const FileDialog& dialog) override;
    SavedFile Save(const FileDialog& dialog) override;

    // "mp3 audio files (*.mp3)|*.mp3" -> {"mp3 audio files (*.mp3)"}; a description that does
    // not name its pattern gets it in brackets, as Qt needs it there.
    static QStringList NameFilters(const std::string& filter);

private:
    SavedFile Run(const FileDialog& dialog, bool save);
    std::string RunQt(const FileDialog& dialog, bool save, QWidget* owner);
    void Refuse(const std::string& shown);

    MessageBoxes& boxes_;
    QWidget* parent_;
};

} // namespace tunvera::platform::ui
