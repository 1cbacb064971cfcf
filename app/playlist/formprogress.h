#pragma once
// The progress windows of the library scan and of validation, and what the library walk needs
// of any progress window: its counts, its bar and its cancel flag.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace tunvera::app::playlist {

class Walk_Progress {
public:
    virtual ~Walk_Progress() = default;
    virtual void Show_Counts(int processed, int found) = 0;
    virtual void Set_Maximum(int maximum) = 0;
    virtual void Set_Bar(int maximum, int value) = 0;
    virtual bool Cancelled() const = 0;
};

// A bar, the counts, a fixed note and a cancel button that sets the window's flag.
class Progress_Window : public QWidget, public Walk_Progress {
public:
    // While the window's painting is held, the counts and the bar change only when it is
    // painted again (Show_Held): a walk changes them at every folder.
    void Show_Counts(int processed, int found) override;
    void Set_Maximum(int maximum) override;
    // A range of one value shows as a full bar, not as a bar that waits.
    void Set_Bar(int maximum, int value) override;
    bool Cancelled() const override { return *flag_; }
    void Show_Held();

    QProgressBar* ProgressBar1;
    QLabel *Label1, *Label2;

protected:
    Progress_Window(QWidget* owner, const char* name, const char* note, bool& flag);
    QPushButton* Cancel_Button(const char* name, const char* caption);

private:
    bool* flag_;
    struct Shown {
        int processed = 0, found = 0, minimum = 0, maximum = 1, value = 0;
        bool counts = false, bar = false;
    } held_;
};

class form_progress_playlist_2 : public Progress_Window {
public:
    explicit form_progress_playlist_2(QWidget* owner);
    void cmd_Cancel_Search_Click() { Cancel_Search = true; }

    bool Cancel_Search = false;
    QPushButton* cmd_Cancel_Search;
};

class form_progress_playlist : public Progress_Window {
public:
    explicit form_progress_playlist(QWidget* owner);
    void cmd_Cancel_Validate_Click() { Cancel_Validation = true; }

    bool Cancel_Validation = false;
    QPushButton* cmd_Cancel_Validate;
};

} // namespace tunvera::app::playlist
