// The main window as the other windows see it, and the button that opens the playlist manager.
// The face is a companion object rather than a base class because the window's own fields
// Current_File and PlayList_File_Sel would hide the face's accessors of the same names.

#include "app/main/frmmain.h"

#include <algorithm>
#include <vector>

namespace tunvera::app::main {

// Passes calls on to the window it refers to and keeps no copy of the player's state; its own data
// is the list of listeners. It holds a plain reference, so it must not be used after the window is
// gone.
class frmMain::Face_ : public app::shared::MainPlayer {
public:
    explicit Face_(frmMain& w) : w_(w) {}

    void cmdPlay_Click() override { w_.cmdPlay_Click(); }
    void cmdStop_Click() override { w_.cmdStop_Click(); }
    void cmdPause_Click() override { w_.cmdPause_Click(); }
    void cmdPick_Click() override { w_.cmdPick_Click(); }
    void cmd_Select_Playlist_Click() override { w_.cmd_Select_Playlist_Click(); }
    void cmd_Skip2NextSel_Click() override { w_.cmd_Skip2NextSel_Click(); }
    void cmd_Skip2PrevSel_Click() override { w_.cmd_Skip2PrevSel_Click(); }
    void Shuffle() override { w_.Shuffle(); }
    cadenzor::cPlayer& Player() override { return w_.cPlayer1; }
    void Lend_Player(bool lent) override { w_.lendPlayer(lent); }
    // The path is read from the label, which setFileLocation writes, and not from the window's
    // field of the same name.
    QString Current_File() const override { return w_.label_FileLocation->text(); }
    void Set_Current_File(const QString& path) override { w_.setFileLocation(path); }
    QStringList Queue() const override { return w_.playQueue(); }
    void Set_Queue(const QStringList& entries) override { w_.setPlayQueue(entries); }
    bool Shuffle_On() const override { return w_.chk_Shuffle->isChecked(); }
    bool Repeat_On() const override { return w_.chk_Repeat->isChecked(); }
    // A change of the check box also runs chk_Shuffle_Click through stateChanged; setting the
    // value it already has runs nothing.
    void Set_Shuffle(bool on) override { w_.chk_Shuffle->setChecked(on); }
    void Set_Repeat(bool on) override { w_.chk_Repeat->setChecked(on); }
    QString Status() const override { return w_.Statusx->text(); }
    QString PlayList_File_Sel() const override { return w_.PlayList_File_Sel; }
    void Set_PlayList_File_Sel(const QString& path) override { w_.PlayList_File_Sel = path; }
    void Set_Restore_Enabled(bool enabled) override { w_.Restore->setEnabled(enabled); }
    // Undoes the hiding and disabling done in Command1_Click. The window is enabled before it asks
    // for the focus, as a disabled widget cannot take it.
    void Show_Main_Window() override {
        w_.show();
        w_.setEnabled(true);
        w_.activateWindow();
        w_.setFocus();
    }
    QWidget* Window() override { return &w_; }
    void Play_Audio_File(const QString& path) override { w_.playAudioFile(path); }
    void Play_Playlist_File(const QString& path) override { w_.playPlaylistFile(path); }
    QString Pause_Caption() const override { return w_.cmdPause->text(); }
    bool Skips_Enabled() const override { return w_.cmd_Skip2NextSel->isEnabled(); }
    Shown_Track Now_Playing() const override {
        // An empty location means that there is no track, whatever the tag labels and the slider
        // still show.
        if (w_.label_FileLocation->text().isEmpty()) return {};
        return {w_.label_Title->text(), w_.label_Artist->text(), w_.label_Album->text(),
                w_.sld->maximum(), w_.sld->value()};
    }
    void Exit() override { w_.cmd_Exit_Click(); }
    void Add_Listener(app::shared::MainPlayerListener* listener) override {
        // A listener added twice is kept once, so it is told once per change.
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void Remove_Listener(app::shared::MainPlayerListener* listener) override {
        std::erase(listeners, listener);
    }

    // A listener may remove itself while it is told.
    template <class Tell> void Each(Tell tell) {
        // The round runs over a copy, so a removal cannot invalidate the loop, and the search in
        // the live list skips those removed meanwhile. With A, B and C, if A removes B, B is still
        // in the copy but is not told, and C is. A listener added during the round waits for the
        // next one.
        const auto all = listeners;
        for (auto* listener : all)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
                tell(*listener);
    }

    // Borrowed pointers: a listener has to remove itself before it is destroyed.
    std::vector<app::shared::MainPlayerListener*> listeners;

private:
    frmMain& w_;
};

app::shared::MainPlayer& frmMain::Face() {
    // Made at the first call. Until then nobody can have registered, so the tell functions just
    // skip a null face_.
    if (!face_) face_ = std::make_shared<Face_>(*this);
    return *face_;
}

void frmMain::tellStatus(const QString& status) {
    if (face_) face_->Each([&](auto& listener) { listener.Status_Changed(status); });
}

void frmMain::setFileLocation(const QString& path) {
    // Compared before the label is overwritten. The listeners are told after it, so one that asks
    // for Current_File gets the new path, and setting the same path again tells nobody.
    const bool changed = label_FileLocation->text() != path;
    label_FileLocation->setText(path);
    if (changed && face_) face_->Each([&](auto& listener) { listener.Now_Playing_Changed(path); });
}

void frmMain::tellPlaylistSelected(const QString& path) {
    if (face_) face_->Each([&](auto& listener) { listener.Playlist_Selected(path); });
}

void frmMain::setPlaylistManager(std::function<QWidget*(app::shared::MainPlayer&)> make) {
    // The test comes before the assignment: a second maker replaces the first without a second
    // connection, which would run Command1_Click twice per click.
    if (!makePlaylistManager_)
        connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);
    makePlaylistManager_ = std::move(make);
}

void frmMain::Command1_Click() {
    // With neither a manager nor a way to make one, the window stays as it is; hiding it would
    // leave nothing in its place.
    if (!playlistManager_ && !makePlaylistManager_) return;
    Face().Set_Restore_Enabled(false);
    setVisible(false);
    setEnabled(false);
    // The manager's first load shows it; afterwards it is only shown again. It is enabled on
    // its own, as this window, its owner, is now disabled.
    if (!playlistManager_) playlistManager_ = makePlaylistManager_(Face());
    playlistManager_->setVisible(true);
    playlistManager_->setEnabled(true);
}

void frmMain::lendPlayer(bool lent) {
    // A repeated call must not get through: a second lend would find Timer1 already stopped, store
    // false, and the return would leave it off.
    if (lent == playerLent_) return;
    playerLent_ = lent;
    if (lent) {
        // Noted before the stop, so that a timer that was idle when the player was lent stays idle
        // on return.
        pollWhenReturned_ = Timer1->isActive();
        Timer1->stop();
    } else if (pollWhenReturned_) {
        Timer1->start();
    }
}

} // namespace tunvera::app::main
