#pragma once
// The progress window of the library scan, and what the library walk needs of any progress
// window: its counts, its bar and its cancel flag.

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

class form_progress_playlist_2 : public QWidget, public Walk_Progress {
public:
    explicit form_progress_playlist_2(QWidget* owner);
    void cmd_Cancel_Search_Click() { Cancel_Search = true; }

    void Show_Counts(int processed, int found) override;
    void Set_Maximum(int maximum) override { ProgressBar1->setMaximum(maximum); }
    void Set_Bar(int maximum, int value) override;
    bool Cancelled() const override { return Cancel_Search; }

    bool Cancel_Search = false;
    QProgressBar* ProgressBar1;
    QLabel *Label1, *Label2;
    QPushButton* cmd_Cancel_Search;
};

} // namespace tunvera::app::playlist
