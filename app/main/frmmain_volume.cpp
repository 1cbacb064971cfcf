// The volume sliders: while this window is shown they lead and the volume window's twins
// follow (and write the devices); while it is hidden in the tray, they follow.

#include "app/main/frmmain.h"
#include "app/volume/volumesliders.h"

#include <QCoreApplication>

namespace tunvera::app::main {

void frmMain::Volume_Start_Up() {
    volumeForm_->Form_Load();
    for (QSlider* slider : {volumeForm_->Slider1, volumeForm_->Slider2, Slider1, Slider2})
        slider->setValue(32767);
    Timer6_Timer();
    Timer7_Timer();
    volumeForm_->Timer1_Timer();
    volumeForm_->Timer2_Timer();
}

void frmMain::Slider1_Scroll() {
    Follow_Slider1();
    QCoreApplication::processEvents();
}

void frmMain::Slider2_Scroll() {
    Follow_Slider2();
    QCoreApplication::processEvents();
}

// The timers' rounds let events run as a move does only when the round changed something:
// ten times a second a round mostly finds everything as it was, and a pass of the event loop
// for nothing costs more than the round itself.
void frmMain::Timer6_Timer() {
    if (Follow_Slider1()) QCoreApplication::processEvents();
}

void frmMain::Timer7_Timer() {
    if (Follow_Slider2()) QCoreApplication::processEvents();
}

bool frmMain::Follow_Slider1() {
    return Follow_Slider(Slider1, volumeForm_->Slider1, label_MP3_Volume, "MP3 Volume: ",
                         shownMp3Volume_);
}

bool frmMain::Follow_Slider2() {
    return Follow_Slider(Slider2, volumeForm_->Slider2, label_System_Volume, "System Volume: ",
                         shownSystemVolume_);
}

bool frmMain::Follow_Slider(QSlider* slider, QSlider* twin, QLabel* label, const char* caption,
                            int& shown) {
    const bool moved = !volumeForm_->isVisible() && twin->value() != slider->value();
    if (moved) twin->setValue(slider->value());
    const int before = shown;
    app::volume::Show_Volume(slider, label, caption, shown);
    return moved || before != shown || slider->isSliderDown();
}

} // namespace tunvera::app::main
