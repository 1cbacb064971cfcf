// Playlist playback as the window shows it: Select Playlist's dialog, the skips, shuffle and
// repeat. The queue and its rules are the player model's.

#include "app/fs/username.h"
#include "app/main/frmmain.h"
#include "app/playlist/playlistfiles.h"

namespace tunvera::app::main {

void frmMain::Timer3_Timer() {
    model_.Next_Random();
}

void frmMain::Shuffle() {
    model_.Shuffle();
}

namespace {

// "<setting> = OFF" or "= ON" by the box's state, on the box and on its twin in the tray menu,
// which carries the check mark; the grey third state changes nothing. The new setting, if any.
std::optional<bool> Show_Setting(QCheckBox* box, QAction* twin, const QString& setting) {
    if (box->checkState() == Qt::PartiallyChecked) return std::nullopt;
    const bool on = box->checkState() == Qt::Checked;
    const QString caption = setting + (on ? " = ON" : " = OFF");
    box->setText(caption);
    twin->setText(caption);
    twin->setChecked(on);
    return on;
}

} // namespace

void frmMain::chk_Repeat_Click() {
    if (const auto on = Show_Setting(chk_Repeat, Repeat, "Repeat Play")) model_.Set_Repeat(*on);
}

void frmMain::chk_Shuffle_Click() {
    if (const auto on = Show_Setting(chk_Shuffle, Shufflex, "Shuffle Play"))
        model_.Set_Shuffle(*on);
}

QString frmMain::Choose_Playlist_File() {
    try {
        const std::string playlists = app::fs::Get_My_Playlists_Folder();
        if (!fso_.File_Exist(playlists)) fso_.Create_Dir_Struct(playlists);
        CommonDialog1.initialFolder = playlists;
        CommonDialog1.filter = app::playlist::kPlaylistFilter;
        CommonDialog1.fileName = services_.dialogs.Open(CommonDialog1);
        return QString::fromStdString(CommonDialog1.fileName).trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

void frmMain::Show_Unreadable_Playlist(const QString& path) {
    services_.boxes.Show(
        {"ERROR: Playlist file", "Unable to read the playlist file:\r\n" + path.toStdString()});
}

bool frmMain::File_Exists(const QString& path) {
    return fso_.File_Exist(path.toStdString());
}

void frmMain::Show_Window() {
    show();
    setEnabled(true);
    activateWindow();
    setFocus();
}

void frmMain::Skipped(bool fromMenu) {
    if (fromMenu || Pop_Up_Active) hide();
}

void frmMain::cmd_Select_Playlist_Click() {
    model_.Press_Select_Playlist();
}

void frmMain::cmd_Skip2NextSel_Click() {
    model_.Press_Skip_Next();
}

void frmMain::cmd_Skip2PrevSel_Click() {
    model_.Press_Skip_Previous();
}

void frmMain::Set_Playlist_Manager(std::function<QWidget*(app::model::PlayerModel&, QWidget*)> make) {
    if (!makePlaylistManager_)
        connect(Command1, &QPushButton::clicked, this, [this] {
            model_.Command(app::model::PlayerModel::Control::Others, [this] { Command1_Click(); });
        });
    makePlaylistManager_ = std::move(make);
}

void frmMain::Command1_Click() {
    if (!playlistManager_ && !makePlaylistManager_) return;
    model_.Set_Manager_Open(true);
    setVisible(false);
    setEnabled(false);
    // The manager's first load shows it; afterwards it is only shown again. It is enabled on
    // its own, as this window, its owner, is now disabled.
    if (!playlistManager_) playlistManager_ = makePlaylistManager_(model_, this);
    playlistManager_->setVisible(true);
    playlistManager_->setEnabled(true);
}

} // namespace tunvera::app::main
