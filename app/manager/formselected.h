#pragma once
// The playlist being built, shown for editing, and the dialog that names a new playlist.

#include "platform/widgets/limitededits.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <functional>

namespace tunvera::app::manager {

// The bar between a widened name and the path repeated after it.
inline const QString kEntryBar = "      |";

class form_Playlist_Selected : public QWidget {
public:
    explicit form_Playlist_Selected(QWidget* owner);

    // How an entry came into the playlist being built.
    enum class EntryKind {
        Plain,  // a line of an opened playlist
        File,   // a file added from the file list
        Chosen, // the playlist chosen in the main window
    };

    void cmd_Clear_Click();
    void cmd_Clear_Selected_Click();
    void cmd_Move_Up_Click();
    void cmd_Move_Down_Click();
    void cmd_Remove_Click();
    void cmd_Reurn_Click();
    void FlatScrollBar1_Change(int value);

    // `text` followed by blanks until the window's font measures it wider than text_Test.
    QString Widen(const QString& text) const;
    // The widened text, the bar and the widened text again after `folder`.
    QString Entry(const QString& text, const QString& folder = {}) const;
    // Appends a file entry for `name` in `folder` (which ends with a backslash), a
    // chosen-playlist entry, or plain entries. An entry keeps the path it stands for, whatever
    // its name holds ("|" included).
    void Add_Files(const QStringList& names, const QString& folder);
    void Add_Chosen(const QString& path);
    void Add_Plain(const QStringList& lines);
    // The texts of the entries, and the kind and path of the entry in row `row`: a plain
    // entry's path is its text, trimmed.
    QStringList Entries() const;
    EntryKind Kind(int row) const;
    QString Entry_Path(int row) const;
    // The scroll range of the widest entry, as `font` measures it.
    void Set_Scroll_Range(const QFont& font);

    // Run by Return after the scroll bar is back at 0: the manager takes over again.
    std::function<void()> Returned;

    QLabel *Label1, *label_Playlist_Name;
    QListWidget* list_Playlist;
    QGroupBox* frame_Selected;
    QPushButton *cmd_Clear, *cmd_Clear_Selected, *cmd_Move_Up, *cmd_Move_Down, *cmd_Remove;
    QPushButton* cmd_Reurn;
    QScrollBar* FlatScrollBar1;
    QPlainTextEdit* text_Test;
    QFrame* Frame2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class form_NEW_Playlist_name : public QWidget {
public:
    explicit form_NEW_Playlist_name(QWidget* owner);

    void text_Playlist_Name_Change();
    void cmd_OK_Click();
    void cmd_cancel_Click();

    bool Name_Valid = true;
    std::function<void(const QString& name)> Accepted;
    std::function<void()> Cancelled;

    QGroupBox* frame_Name;
    platform::widgets::LimitedTextEdit* text_Playlist_Name;
    QPushButton *cmd_OK, *cmd_cancel;
    QLabel* label_Error;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

inline const QString kInvalidNameText = "INVALID Character in file name. \r\nLetters: ' / \\ : * ? "
                                        "< > | '\r\nare not allowed in a filename";

} // namespace tunvera::app::manager
