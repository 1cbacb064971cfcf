// The transport: Select Audio File, Play, Pause/Resume, Stop, and the position display.

#include "app/fs/username.h"
#include "app/main/frmmain.h"
#include "app/main/timeline.h"

#include <QCursor>
#include <QToolTip>
#include <cmath>

namespace tunvera::app::main {

void frmMain::setStatus(const QString& status) {
    Statusx->setText(status);
    setWindowTitle("Tunvera  --  " + status);
    tellStatus(status);
}

void frmMain::enableTransport(bool on) {
    for (QPushButton* button : {cmdStop, cmdPlay, cmdPause, cmd_Skip2NextSel, cmd_Skip2PrevSel})
        button->setEnabled(on);
}

bool frmMain::showMediaLength() {
    const std::int32_t length = cPlayer1.MediaLength();
    if (length <= 0) return false;
    sld->setMaximum(length);
    sld->setTickInterval(static_cast<int>(std::nearbyint(length / 10.0)));
    lblTotal->setText(QString::fromStdString(cPlayer1.SecondsAsTimeString(MsToSeconds(length))));
    label_TimeLine->setText(Build_Time_Line(label_TimeLine->text(), length));
    return true;
}

bool frmMain::checkCurrentFile() {
    Current_File = label_FileLocation->text();
    Show_Tag_Info();
    if (Tag_Read_Failed) setFileLocation("");
    return !Tag_Read_Failed;
}

void frmMain::showCorruptMedia() {
    services_.boxes.Show({"ERROR opening media", "Media is corrupt - unable to open"});
}

void frmMain::cmdPick_Click() {
    selectAudioFile();
}

bool frmMain::selectAudioFile() {
    std::string chosen;
    try {
        const std::string music = app::fs::Get_My_Music_Folder();
        if (!fso_.File_Exist(music)) fso_.Create_Dir_Struct(music);
        CommonDialog1.initialFolder = music;
        CommonDialog1.fileMustExist = true;
        CommonDialog1.filter = "mp3 audio files (*.mp3)|*.mp3";
        chosen = services_.dialogs.Open(CommonDialog1);
        if (QString::fromStdString(chosen).trimmed().isEmpty()) return true;
        CommonDialog1.fileName.clear();
    } catch (const std::exception&) {
        return true;
    }
    return playAudioFile(QString::fromStdString(chosen));
}

bool frmMain::playAudioFile(const QString& path) {
    setFileLocation(path);
    cmdStop_Click();
    clearTagLabels();
    if (!checkCurrentFile()) return true;
    cPlayer1.OpenMedia(label_FileLocation->text().toStdString());
    Play_Is_Active = false;
    if (!showMediaLength()) {
        showCorruptMedia();
        return false;
    }
    cmdPlay_Click();
    return true;
}

void frmMain::cmdPlay_Click() {
    enableTransport(true);
    setStatus("STATUS: Playing");
    if (Play_Is_Active) return;
    if (label_FileLocation->text().isEmpty()) {
        // A chosen file already reported unplayable is not opened and reported again.
        const bool playable = selectAudioFile();
        if (label_FileLocation->text().isEmpty() || !playable) return;
    }
    if (!checkCurrentFile()) return;
    networkMarker();
    cPlayer1.OpenMedia(label_FileLocation->text().toStdString());
    Play_Is_Active = true;
    if (!showMediaLength()) {
        // A file the system cannot open: told as on Select Audio File, and nothing plays.
        // Stopped first, so that no position poll under the message box advances the queue.
        cmdStop_Click();
        showCorruptMedia();
        return;
    }
    cPlayer1.MediaPlay();
    Timer1->start();
}

void frmMain::cmdStop_Click() {
    cmdPlay->setEnabled(true);
    for (QPushButton* button : {cmdPause, cmd_Skip2NextSel, cmd_Skip2PrevSel})
        button->setEnabled(false);
    setStatus("STATUS: Stopped");
    Play_Is_Active = false;
    Timer1->stop();
    cPlayer1.EndPlay();
    sld->setValue(0);
}

void frmMain::cmdPause_Click() {
    // The caption is the pause state: the tray menu's Pause and Resume rely on deciding by it.
    if (cmdPause->text() == "Pause") {
        for (QPushButton* button : {cmdStop, cmdPlay, cmd_Skip2NextSel, cmd_Skip2PrevSel})
            button->setEnabled(false);
        cmdPause->setEnabled(true);
        setStatus("STATUS: Paused");
        Pause->setEnabled(false);
        Resumex->setEnabled(true);
        cmd_Edit_MP3_Tag->setEnabled(false);
        cPlayer1.MediaPause();
        cmdPause->setText("Resume");
    } else if (cmdPause->text() == "Resume") {
        enableTransport(true);
        setStatus("STATUS: Playing");
        Pause->setEnabled(true);
        Resumex->setEnabled(false);
        cmd_Edit_MP3_Tag->setEnabled(true);
        cPlayer1.MediaPlay();
        cmdPause->setText("Pause");
    }
}

void frmMain::Timer1_Timer() {
    sld->setValue(cPlayer1.MediaPosition());
    lblPos->setText(QString::fromStdString(
        cPlayer1.SecondsAsTimeString(MsToSeconds(cPlayer1.MediaPosition()))));
}

void frmMain::sld_MouseDown() {
    Timer1->stop();
    timer2On_ = true;
    Timer2->start();
}

void frmMain::sld_MouseUp() {
    Timer1->start();
    Set_Timer2(false);
}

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
    const QString tip =
        QString::fromStdString(cPlayer1.SecondsAsTimeString(MsToSeconds(sld->value())));
    if (sld->toolTip() != tip) sld->setToolTip(tip);
    if (sld->isSliderDown()) QToolTip::showText(QCursor::pos(), tip, sld);
}

void frmMain::sld_Click() {
    cPlayer1.MediaSeek(sld->value());
    Timer2_Timer();
}

} // namespace tunvera::app::main
