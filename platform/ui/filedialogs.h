#pragma once
// The common open and save dialogs, as Windows shows them: a title, a starting folder, a filter
// of "description|pattern" pairs, and a chosen file, all in Windows form. Tests script them.

#include <string>

namespace tunvera::platform::ui {

struct FileDialog {
    std::string title;
    std::string initialFolder; // Windows form, e.g. C:\Documents and Settings\ann\My Music
    std::string filter;        // "mp3 audio files (*.mp3)|*.mp3", pairs joined by "|"
    std::string fileName;      // proposed name; a full Windows-form path or a bare name
    bool fileMustExist = false;
};

struct SavedFile {
    std::string file; // Windows form; empty when the user cancelled
    // The chooser itself asked whether to replace the file that is there, and was told yes:
    // the program does not ask again.
    bool overwriteConfirmed = false;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file as a Windows-form path; empty when the user cancelled.
    virtual std::string Open(const FileDialog& dialog) = 0;
    virtual SavedFile Save(const FileDialog& dialog) = 0;
};

} // namespace tunvera::platform::ui
