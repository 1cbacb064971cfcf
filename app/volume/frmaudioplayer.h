#pragma once
// The volume window: twins of the main window's two volume sliders, shown from the tray while
// the main window is hidden. Only this window's sliders reach the devices.

#include "platform/audio/volumes.h"
#include "platform/ui/messageboxes.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

namespace tunvera::app::volume {

// The part of the main window that this window keeps in step with.
struct MainVolumeSliders {
    QSlider* Slider1; // the player volume
    QSlider* Slider2; // the system volume
    QWidget* window;  // while it is visible, its sliders lead
    // The player's MP3 volume, which the sliders move and the device is written from.
    std::function<void(int)> mp3Moved;
    std::function<int()> mp3Volume;
};

class frmAudioPlayer : public QWidget {
public:
    frmAudioPlayer(platform::ui::MessageBoxes& boxes, platform::audio::Volumes& devices,
                   MainVolumeSliders main);
    ~frmAudioPlayer() override;

    // Reads the wave volume, moves to the screen's corner, opens the mixer and starts the
    // timers; the window stays hidden.
    void Form_Load();
    // Hidden, and no more ticks: the program ends.
    void Form_Unload();
    void Get_Current_Volume();
    void Open_Master_Mixer();
    void Timer1_Timer();
    void Timer2_Timer();
    void Slider1_Scroll();
    void Slider2_Scroll();
    // The master volume changed outside (another mixer, another default output): both system
    // sliders show it, and it counts as written.
    void Master_Volume_Changed(std::uint16_t value);
    void cmd_Exit_Click();
    // Disabled, invisible and hidden; and the way back.
    void Hide_Window();
    void Show_Window();

    QLabel *label_System_Volume, *Label2, *label_MP3_Volume, *Label3;
    QSlider *Slider1, *Slider2;
    QPushButton* cmd_Exit;
    QTimer *Timer1, *Timer2;

protected:
    // The window manager's close (there is no control box) hides it, as Exit does.
    void closeEvent(QCloseEvent* event) override;

private:
    void Write_Master_Volume(int value);
    void Write_Wave_Volume(int value);

    platform::ui::MessageBoxes& boxes_;
    platform::audio::Volumes& devices_;
    MainVolumeSliders main_;
    bool mixerOpen_ = false;
    // The values the two labels show (Show_Volume).
    int shownMp3Volume_ = -1;
    int shownSystemVolume_ = -1;
    // What Tunvera last wrote: the devices are written only when a slider asks for something
    // else, so that other volume controls of the desktop are not undone ten times a second.
    std::optional<std::uint16_t> writtenMaster_;
    std::optional<std::uint32_t> writtenWave_;
};

} // namespace tunvera::app::volume
