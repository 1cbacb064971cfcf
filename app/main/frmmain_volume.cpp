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
    if (!volumeForm_->isVisible()) volumeForm_->Slider1->setValue(Slider1->value());
    app::volume::Show_Volume(Slider1, label_MP3_Volume, "MP3 Volume: ", shownMp3Volume_);
    QCoreApplication::processEvents();
}

void frmMain::Slider2_Scroll() {
    if (!volumeForm_->isVisible()) volumeForm_->Slider2->setValue(Slider2->value());
    app::volume::Show_Volume(Slider2, label_System_Volume, "System Volume: ", shownSystemVolume_);
    QCoreApplication::processEvents();
}

void frmMain::Timer6_Timer() {
    Slider1_Scroll();
}

void frmMain::Timer7_Timer() {
    Slider2_Scroll();
}

} // namespace tunvera::app::main
