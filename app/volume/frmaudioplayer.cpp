/*
 * Shows two volume sliders and carries their values to the wave and master volumes. Two timers run
 * the same handlers as the user's moves, ten times a second; each handler passes its value to the
 * main window's slider while that window is hidden, refreshes its label and writes to the device
 * if the value differs from the last one written. Changes of the master volume made elsewhere come
 * back through a watcher and are recorded as already written, so that the next tick does not send
 * them out again. Form_Load must run before any of this starts.
 */
#include "app/volume/frmaudioplayer.h"

#include "app/volume/volumesliders.h"
#include "platform/widgets/captions.h"
#include "platform/widgets/twips.h"

#include <QCloseEvent>
#include <QFontMetricsF>

namespace tunvera::app::volume {
namespace {

using platform::widgets::Button;
using platform::widgets::kTwipsPerPixel;
using platform::widgets::Label;
using platform::widgets::Slider;

// The blanks place the marks, so changing their number shifts every mark that follows.
const QString kScaleCaption = "   0%         10%        20%         30%         40%        50%  "
                              "      60%         70%         80%         90%      100%";

QSlider* VolumeSlider(QWidget* parent, const char* name, const char* label, int top,
                      int largeChange, int smallChange) {
    QSlider* slider = Slider(parent, name, 240, top, 7215, 675);
    // The range is that of a 16-bit volume, so a value fits std::uint16_t uncut; the ticks stand
    // about a tenth of it apart.
    slider->setRange(0, 65535);
    slider->setTickInterval(6553);
    slider->setPageStep(largeChange);
    slider->setSingleStep(smallChange);
    platform::widgets::NameBy(slider, label);
    return slider;
}

// The marks stand under the slider's positions: one fixed-pitch font spread over the width.
QLabel* Scale(QWidget* parent, const char* name, int top) {
    QLabel* scale = Label(parent, name, "", 240, top, 7335);
    QFont pitch("Monospace");
    pitch.setStyleHint(QFont::TypeWriter);
    pitch.setPixelSize(8);
    // The width left over is shared among the characters: 500 pixels for 100 characters that take
    // 400 gives each 1 pixel more. Text wider than the label gives a negative spacing and is drawn
    // together.
    const qreal natural = QFontMetricsF(pitch).horizontalAdvance(kScaleCaption);
    pitch.setLetterSpacing(QFont::AbsoluteSpacing,
                           (scale->width() - natural) / kScaleCaption.size());
    scale->setFont(pitch);
    scale->setText(kScaleCaption);
    return scale;
}

QFont Bold(QWidget* window) {
    QFont bold = window->font();
    bold.setFamily("MS Sans Serif");
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    return bold;
}

} // namespace

frmAudioPlayer::frmAudioPlayer(platform::ui::MessageBoxes& boxes, platform::audio::Volumes& devices,
                               MainVolumeSliders main)
    : boxes_(boxes), devices_(devices), main_(main) {
    setObjectName("frmAudioPlayer");
    setWindowTitle("Tunvera - Volume Controls");
    // A sizable border without the control box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(7665 / kTwipsPerPixel, 4200 / kTwipsPerPixel);

    label_System_Volume = Label(this, "label_System_Volume", "System Volume:", 240, 240, 6855, 255);
    Slider2 = VolumeSlider(this, "Slider2", "System Volume", 480, 5, 1);
    Label2 = Scale(this, "Label2", 1200);
    label_MP3_Volume = Label(this, "label_MP3_Volume", "Mp3 Player Volume:", 240, 1800, 6855, 255);
    Slider1 = VolumeSlider(this, "Slider1", "MP3 Volume", 2160, 6500, 650);
    Label3 = Scale(this, "Label3", 2880);
    cmd_Exit = Button(this, "cmd_Exit", "Exit", 5760, 3360, 1095, 495);
    for (QWidget* control :
         std::initializer_list<QWidget*>{label_System_Volume, label_MP3_Volume, cmd_Exit})
        control->setFont(Bold(this));
    platform::widgets::FitCaptions(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(100);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    Connect_Scroll(Slider1, this, [this] { Slider1_Scroll(); });
    Connect_Scroll(Slider2, this, [this] { Slider2_Scroll(); });
    connect(cmd_Exit, &QPushButton::clicked, this, [this] { cmd_Exit_Click(); });
}

// The watcher's callback holds this window's pointer, so it is taken back here. `devices_` must
// therefore outlive the window.
frmAudioPlayer::~frmAudioPlayer() {
    devices_.WatchMaster({});
}

void frmAudioPlayer::Form_Load() {
    // The wave volume must be on Slider1 before the timers start, because the first tick passes on
    // whatever the slider shows, and a new slider stands at 0.
    Get_Current_Volume();
    move(0, 0);
    Slider2->setValue(32767);
    Open_Master_Mixer();
    Timer1->start();
    Timer2->start();
}

void frmAudioPlayer::Form_Unload() {
    Timer1->stop();
    Timer2->stop();
    hide();
}

// On failure Slider1 keeps the value it had, and loading goes on after the message.
void frmAudioPlayer::Get_Current_Volume() {
    const auto volume = devices_.WaveVolume();
    if (!volume) {
        boxes_.Show({"Tunvera", "Couldn't get wave volume."});
        return;
    }
    // The upper 16 bits are one channel, and the other is ignored: 0x80004000 puts the slider at
    // 0x8000, which is 32768. Later writes give both channels the same value.
    Slider1->setValue(static_cast<int>(*volume >> 16));
}

// Without a mixer nothing is watched and Write_Master_Volume does nothing, but the system slider
// and its label still move.
void frmAudioPlayer::Open_Master_Mixer() {
    mixerOpen_ = devices_.OpenMixer();
    if (!mixerOpen_) {
        boxes_.Show({"Tunvera", "Couldn't open the mixer."});
        return;
    }
    // The news comes on the server's thread; the sliders are this window's.
    devices_.WatchMaster([this](std::uint16_t value) {
        QMetaObject::invokeMethod(
            this, [this, value] { Master_Volume_Changed(value); }, Qt::QueuedConnection);
    });
}

void frmAudioPlayer::Master_Volume_Changed(std::uint16_t value) {
    // The echo of this window's own write; or a thumb the user holds, whose value stands.
    if (writtenMaster_ == value || Slider2->isSliderDown() || main_.Slider2->isSliderDown()) return;
    // Recorded before the sliders move. With 40000 from outside, the next tick finds Slider2 at
    // 40000, equal to `writtenMaster_`, and writes nothing.
    writtenMaster_ = value;
    Slider2->setValue(value);
    main_.Slider2->setValue(value);
}

// mp3Moved comes before mp3Volume is asked, so the device gets the volume the player holds after
// the move, not the one before it.
void frmAudioPlayer::Slider1_Scroll() {
    if (!main_.window->isVisible()) main_.Slider1->setValue(Slider1->value());
    Show_Volume(Slider1, label_MP3_Volume, "MP3 Volume: ", shownMp3Volume_);
    main_.mp3Moved(Slider1->value());
    Write_Wave_Volume(main_.mp3Volume());
}

void frmAudioPlayer::Slider2_Scroll() {
    if (!main_.window->isVisible()) main_.Slider2->setValue(Slider2->value());
    Write_Master_Volume(Slider2->value());
    Show_Volume(Slider2, label_System_Volume, "System Volume: ", shownSystemVolume_);
}

// A tick counts as a move: a value set from code raises no scroll, and reaches the device this
// way.
void frmAudioPlayer::Timer1_Timer() {
    Slider1_Scroll();
}

void frmAudioPlayer::Timer2_Timer() {
    Slider2_Scroll();
}

void frmAudioPlayer::Write_Master_Volume(int value) {
    if (!mixerOpen_) return;
    const auto master = static_cast<std::uint16_t>(value);
    if (writtenMaster_ == master) return;
    // A value the server did not take is tried again at the next tick.
    if (devices_.WriteMaster(master)) writtenMaster_ = master;
}

// For 32768 both halves are 0x8000, so 0x80008000 is written. A refused write leaves
// `writtenWave_` alone, and the next tick tries again.
void frmAudioPlayer::Write_Wave_Volume(int value) {
    const std::uint32_t wave = Both_Channels(value);
    if (writtenWave_ == wave) return;
    if (devices_.WriteWave(wave)) writtenWave_ = wave;
}

void frmAudioPlayer::cmd_Exit_Click() {
    Hide_Window();
}

// Ignoring the event keeps Qt from closing the window, which is only hidden.
void frmAudioPlayer::closeEvent(QCloseEvent* event) {
    event->ignore();
    Hide_Window();
}

// The timers run on while the window is hidden, so its sliders still reach the devices.
void frmAudioPlayer::Hide_Window() {
    setEnabled(false);
    hide();
}

void frmAudioPlayer::Show_Window() {
    setEnabled(true);
    show();
}

} // namespace tunvera::app::volume
