// The transport: Select Audio File, Play, Pause/Resume, Stop, and the position display, as the
// player model runs them and this window shows them.

#include "app/fs/username.h"
#include "app/main/frmmain.h"
#include "app/main/timeline.h"

#include <QCursor>
#include <QToolTip>
#include <cmath>

namespace tunvera::app::main {

using app::model::PlayerModel;

namespace {

// Ties the buttons, the position slider and the time labels to the player model. Clicks only call
// the model's verbs; what comes of them returns as signals, which Connect_Model routes to the
// Show_ methods. While the model polls, Timer1 reads the position and moves the slider. Pressing
// the slider stops that poll and lets Timer2 show the time under the cursor, releasing it starts
// the poll again, and sld_Click does the seek. Positions and lengths are in milliseconds
// throughout.
QString Time_Text(std::int32_t ms) {
    return QString::fromStdString(playerctl::cPlayer::SecondsAsTimeString(Ms_To_Seconds(ms)));
}

} // namespace

// Run this once, before the model is put to work: a signal sent earlier reaches nobody, and a
// second call would make each handler run twice.
void frmMain::Connect_Model() {
    model_.Set_View(this);
    connect(&model_, &PlayerModel::Status_Changed, this,
            [this](PlayerModel::State state) { Show_Status(state); });
    connect(&model_, &PlayerModel::Tag_Changed, this, [this](const PlayerModel::Tag& tag) {
        // The names are gathered when the first tag is read.
        if (!Genre_List_Filled) {
            // Has to come before Show_Tag, whose genre label looks up the names gathered here. The
            // flag keeps later tags from adding them to the list again.
            Fill_Genre_List();
            Genre_List_Filled = true;
        }
        Show_Tag(tag);
    });
    connect(&model_, &PlayerModel::Enabled_Changed, this,
            [this](const PlayerModel::Enabled& enabled) { Show_Enabled(enabled); });
    connect(&model_, &PlayerModel::Pause_Caption_Changed, this,
            [this](bool resumes) { cmdPause->setText(resumes ? "Resume" : "Pause"); });
    connect(&model_, &PlayerModel::File_Changed, this,
            [this](const QString& file) { label_FileLocation->setText(file); });
    connect(&model_, &PlayerModel::Length_Known, this,
            [this](qint64 length) { Show_Media_Length(length); });
    connect(&model_, &PlayerModel::Polling_Changed, this, [this](bool on) { Show_Polling(on); });
    connect(&model_, &PlayerModel::Rewound, this, [this] { sld->setValue(0); });
    connect(&model_, &PlayerModel::Queue_Changed, this,
            [this](const QStringList& queue) { formPlay_->Set_Entries(queue); });
    connect(&model_, &PlayerModel::Settings_Changed, this, [this](bool repeat, bool shuffle) {
        // A grey box stays grey until the user sets it.
        if (chk_Repeat->checkState() != Qt::PartiallyChecked) chk_Repeat->setChecked(repeat);
        if (chk_Shuffle->checkState() != Qt::PartiallyChecked) chk_Shuffle->setChecked(shuffle);
    });
    connect(&model_, &PlayerModel::Mp3_Volume_Changed, this, [this](int value, bool moved) {
        // From the media controls: both sliders take it and the device is written at once.
        if (moved) return;
        // Both sliders take the value before the two scroll handlers are called, so Follow_Slider
        // finds them equal and carries no old volume from one to the other.
        Slider1->setValue(value);
        volumeForm_->Slider1->setValue(value);
        volumeForm_->Slider1_Scroll();
        Slider1_Scroll();
    });
}

// Statusx is an item of the tray menu, so Build_Pop_Up must have run before the first status
// arrives. A new State needs its own case, or the status and title show no text for it.
void frmMain::Show_Status(PlayerModel::State state) {
    QString status;
    switch (state) {
    case PlayerModel::State::Stopped:
        status = "STATUS: Stopped";
        break;
    case PlayerModel::State::Playing:
        status = "STATUS: Playing";
        break;
    case PlayerModel::State::Paused:
        status = "STATUS: Paused";
        break;
    case PlayerModel::State::Ended:
        status = "STATUS: End of Playlist";
        break;
    }
    Statusx->setText(status);
    setWindowTitle("Tunvera  --  " + status);
}

void frmMain::Show_Enabled(const PlayerModel::Enabled& e) {
    cmdPlay->setEnabled(e.play);
    cmdPause->setEnabled(e.pause);
    cmdStop->setEnabled(e.stop);
    cmd_Skip2NextSel->setEnabled(e.skips);
    cmd_Skip2PrevSel->setEnabled(e.skips);
    cmd_Edit_MP3_Tag->setEnabled(e.edit);
    cmd_Save_MP3_Data->setEnabled(e.save);
    for (QPushButton* button :
         {Command1, cmd_Select_Playlist, cmdPick, cmd_Send_to_Tray, cmd_Exit, cmd_About})
        button->setEnabled(e.others);
    // An open tag edit holds off the tray's items that play, stop or choose, as it does the
    // buttons they stand for.
    for (QAction* item : {SelectPlaylist, SelectAudioFile, Stopx, Playx, SkipPrev, SkipNext})
        item->setEnabled(e.menu);
    // Both flags must hold: with menuPause true but menu false, as during a tag edit, Pause stays
    // grey.
    Pause->setEnabled(e.menu && e.menuPause);
    Resumex->setEnabled(e.menu && e.menuResume);
    // Does not depend on e.menu, so a tag edit alone does not block the way back from the tray.
    Restore->setEnabled(e.restore);
}

void frmMain::Show_Polling(bool on) {
    if (on)
        Timer1->start();
    else
        Timer1->stop();
}

void frmMain::Show_Media_Length(qint64 length) {
    // The slider counts milliseconds, so its value goes to Seek and Time_Text unconverted. An int
    // holds about 24.8 days of them.
    sld->setMaximum(static_cast<int>(length));
    // A tenth of the length, with halves going to the even side in the default rounding mode:
    // 200000 gives 20000, and 12345 gives 1234.
    sld->setTickInterval(static_cast<int>(std::nearbyint(length / 10.0)));
    lblTotal->setText(Time_Text(static_cast<std::int32_t>(length)));
    label_TimeLine->setText(Build_Time_Line(label_TimeLine->text(), length));
}

void frmMain::Show_Corrupt_Media() {
    services_.boxes.Show({"ERROR opening media", "Media is corrupt - unable to open"});
}

// Returns an empty string for a cancelled dialog and for an exception alike, so the caller sees
// both as nothing chosen.
QString frmMain::Choose_Audio_File() {
    try {
        const std::string music = app::fs::Get_My_Music_Folder();
        // The dialog is to open in this folder, so it is created first when it does not exist.
        if (!fso_.File_Exist(music)) fso_.Create_Dir_Struct(music);
        CommonDialog1.initialFolder = music;
        CommonDialog1.fileMustExist = true;
        CommonDialog1.filter = "mp3 audio files (*.mp3)|*.mp3";
        const QString chosen = QString::fromStdString(services_.dialogs.Open(CommonDialog1));
        if (chosen.trimmed().isEmpty()) return {};
        CommonDialog1.fileName.clear();
        return chosen;
    } catch (const std::exception&) {
        return {};
    }
}

void frmMain::cmdPick_Click() {
    model_.Press_Select_Audio_File();
}

void frmMain::cmdPlay_Click() {
    model_.Press_Play();
}

void frmMain::cmdStop_Click() {
    model_.Press_Stop();
}

void frmMain::cmdPause_Click() {
    model_.Press_Pause();
}

void frmMain::Timer1_Timer() {
    // One reading for both: the end of the file is noticed once.
    const std::int32_t position = model_.Poll();
    sld->setValue(position);
    lblPos->setText(Time_Text(position));
}

void frmMain::sld_MouseDown() {
    // Otherwise Timer1_Timer would pull the slider back to the playing position while the user
    // drags it.
    model_.Set_Polling(false);
    timer2On_ = true;
    Timer2->start();
}

void frmMain::sld_MouseUp() {
    model_.Set_Polling(true);
    Set_Timer2(false);
}

// timer2On_ keeps what was asked for, and Suspend_Timers saves that rather than the timer's own
// state. The timer itself runs only while the slider is held; asked for with the slider released,
// it stays stopped and the tip is brought up to date once.
void frmMain::Set_Timer2(bool on) {
    timer2On_ = on;
    if (on && sld->isSliderDown()) {
        Timer2->start();
        return;
    }
    Timer2->stop();
    if (on) Timer2_Timer();
}

void frmMain::Timer2_Timer() {
    const QString tip = Time_Text(sld->value());
    if (sld->toolTip() != tip) sld->setToolTip(tip);
    // A tool tip normally waits for the mouse to rest, so during a drag it is shown at the cursor
    // by hand.
    if (sld->isSliderDown()) QToolTip::showText(QCursor::pos(), tip, sld);
}

void frmMain::sld_Click() {
    model_.Seek(sld->value());
    Timer2_Timer();
}

} // namespace tunvera::app::main
