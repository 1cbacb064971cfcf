#pragma once
// The progress windows of the library scan and of validation: a caption in a title bar without
// buttons, a bar, the counts, a fixed note and a cancel button that sets the window's flag.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace tunvera::app::manager {

class ProgressWindow : public QWidget {
public:
    // "folders processed: 3 - folders found: 5".
    void Show_Counts(int processed, int found);
    // A range of one value shows as a full bar, not as a bar that waits.
    void Set_Bar(int maximum, int value);
    bool Cancelled() const { return *flag_; }

    QProgressBar* ProgressBar1;
    QLabel *Label1, *Label2;

protected:
    ProgressWindow(QWidget* owner, const char* name, const char* note, bool& flag);
    QPushButton* Cancel_Button(const char* name, const char* caption);

private:
    bool* flag_;
};

class form_progress_playlist_2 : public ProgressWindow {
public:
    explicit form_progress_playlist_2(QWidget* owner);
    void cmd_Cancel_Search_Click() { Cancel_Search = true; }

    bool Cancel_Search = false;
    QPushButton* cmd_Cancel_Search;
};

class form_progress_playlist : public ProgressWindow {
public:
    explicit form_progress_playlist(QWidget* owner);
    void cmd_Cancel_Validate_Click() { Cancel_Validation = true; }

    bool Cancel_Validation = false;
    QPushButton* cmd_Cancel_Validate;
};

} // namespace tunvera::app::manager
