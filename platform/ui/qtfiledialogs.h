#pragma once
// File dialogs shown with QFileDialog over the drive map: they start in the host folder of a
// drive path and answer with the Windows-form path of the chosen file. A file on no drive of
// the map is refused with a message, and the dialog comes back.

#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"

#include <QStringList>

class QWidget;

namespace tunvera::platform::ui {

class QtFileDialogs : public FileDialogs {
public:
    QtFileDialogs(MessageBoxes& boxes, QWidget* parent = nullptr)
        : boxes_(boxes), parent_(parent) {}
    std::string Open(const FileDialog& dialog) override;
    std::string Save(const FileDialog& dialog) override;

    // "mp3 audio files (*.mp3)|*.mp3" -> {"mp3 audio files (*.mp3)"}; a description that does
    // not name its pattern gets it in brackets, as Qt needs it there.
    static QStringList NameFilters(const std::string& filter);

private:
    std::string Run(const FileDialog& dialog, bool save);

    MessageBoxes& boxes_;
    QWidget* parent_;
};

} // namespace tunvera::platform::ui
