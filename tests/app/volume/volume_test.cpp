// The volume sliders of both windows: the percentage text, the volume window, which sliders
// lead while which window is shown, the start-up, the two failure messages, and the values
// that reach the sound server (read back with pactl).

#include "app/volume/volumesliders.h"
#include "pactl.h"
#include "windowfixture.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

namespace tunvera::test {
namespace {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::MessageBox;

// A move of the user's: the slider's Scroll runs, unlike a value set from code.
void UserMove(QSlider* slider, int value) {
    slider->setSliderPosition(value);
}

// Lets each timer time out `rounds` times, its handlers running each time.
bool LetTick(std::initializer_list<const QTimer*> timers, int rounds) {
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const QTimer* timer : timers)
        spies.push_back(std::make_unique<QSignalSpy>(timer, &QTimer::timeout));
    return Eventually(
        [&] {
            return std::all_of(spies.begin(), spies.end(),
                               [&](const auto& spy) { return spy->count() >= rounds; });
        },
        std::chrono::seconds(10), [] { QTest::qWait(10); });
}

// Whatever was queued to `receiver` before has run: a call queued behind it has.
bool QueuedRan(QObject& receiver) {
    const auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        &receiver, [ran] { *ran = true; }, Qt::QueuedConnection);
    return Eventually([&] { return *ran; }, std::chrono::seconds(10), [] { QTest::qWait(10); });
}

// Restores the default locale when it goes.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST(VolumePercentText, CutsToOneDecimalWithTheUsersSeparatorAndNeverReads100) {
    const struct {
        int v;
        const char* english;
        const char* german;
    } cases[] = {
        {0, "0", "0"},           {655, "0.9", "0,9"}, {6554, "10", "10"},
        {32767, "49.9", "49,9"}, {64881, "99", "99"}, {65535, "99.9", "99,9"},
    };
    for (const auto& c : cases) {
        {
            DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(app::volume::Volume_Percent_Text(c.v), c.english) << c.v;
        }
        DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(app::volume::Volume_Percent_Text(c.v), c.german) << c.v;
    }
}

using VolumeTest = MainWindowTest;

TEST_F(VolumeTest, StartUpSetsBothVolumesToHalfOnceAndWritesOnlyWhatChanges) {
    volumes.wave = 0x12345678u;
    auto& w = Start();
    auto& v = w.Volume_Form();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(volumes.masterWrites, std::vector<std::uint16_t>{32767});
    EXPECT_EQ(volumes.waveWrites, std::vector<std::uint32_t>{0x7FFF7FFFu});
    for (QLabel* label : {w.label_System_Volume, v.label_System_Volume})
        EXPECT_EQ(label->text(), "System Volume: 49.9%");
    for (QLabel* label : {w.label_MP3_Volume, v.label_MP3_Volume})
        EXPECT_EQ(label->text(), "MP3 Volume: 49.9%");
    for (QSlider* slider : {w.Slider1, w.Slider2, v.Slider1, v.Slider2})
        EXPECT_EQ(slider->toolTip(), "49.9");

    EXPECT_EQ(v.windowTitle(), "Tunvera - Volume Controls");
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(v.pos(), QPoint(0, 0));
    EXPECT_EQ(v.Label2->text().size(), 120);
    EXPECT_EQ(v.Label3->text(), v.Label2->text());
    EXPECT_TRUE(v.Timer1->isActive() && v.Timer2->isActive());
    EXPECT_TRUE(w.Timer6->isActive() && w.Timer7->isActive());

    // Ticks that find nothing changed write nothing.
    ASSERT_TRUE(LetTick({v.Timer1, v.Timer2, w.Timer6, w.Timer7}, 3));
    EXPECT_EQ(volumes.masterWrites.size(), 1u);
    EXPECT_EQ(volumes.waveWrites.size(), 1u);

    UserMove(w.Slider1, 65535);
    EXPECT_EQ(v.Slider1->value(), 65535);
    EXPECT_EQ(w.label_MP3_Volume->text(), "MP3 Volume: 99.9%");
    v.Timer1_Timer();
    v.Timer1_Timer();
    EXPECT_EQ(volumes.waveWrites, (std::vector<std::uint32_t>{0x7FFF7FFFu, 0xFFFFFFFFu}));
    EXPECT_EQ(v.label_MP3_Volume->text(), "MP3 Volume: 99.9%");
}

// Each handler with the other window shown and hidden: which slider takes which value, and
// what reaches the devices.
TEST_F(VolumeTest, TheShownWindowsSlidersLeadAndOnlyTheVolumeWindowWrites) {
    auto& w = Start();
    auto& v = w.Volume_Form();
    // The handlers run one at a time here, not from the timers.
    for (QTimer* timer : {w.Timer6, w.Timer7, v.Timer1, v.Timer2})
        timer->stop();
    enum Handler { Timer6, Timer7, Timer1, Timer2, Main1, Main2, Volume1, Volume2 };
    const struct {
        Handler handler;
        bool otherShown;              // the volume window for the main window's, and the reverse
        int main1, main2, vol1, vol2; // slider values after the handler, above the base
    } cases[] = {
        {Timer6, false, 100, 200, 100, 400},  {Timer6, true, 100, 200, 300, 400},
        {Timer7, false, 100, 200, 300, 200},  {Timer7, true, 100, 200, 300, 400},
        {Timer1, false, 300, 200, 300, 400},  {Timer1, true, 100, 200, 300, 400},
        {Timer2, false, 100, 400, 300, 400},  {Timer2, true, 100, 200, 300, 400},
        {Main1, false, 110, 200, 110, 400},   {Main1, true, 110, 200, 300, 400},
        {Main2, false, 100, 210, 300, 210},   {Main2, true, 100, 210, 300, 400},
        {Volume1, false, 310, 200, 310, 400}, {Volume1, true, 100, 200, 310, 400},
        {Volume2, false, 100, 410, 300, 410}, {Volume2, true, 100, 200, 300, 410},
    };
    // Each case starts from values of its own: a value already written is not written again.
    int base = 0;
    for (const auto& c : cases) {
        base += 1000;
        SCOPED_TRACE(testing::Message()
                     << "handler " << c.handler << ", other shown " << c.otherShown);
        const bool mainsHandler =
            c.handler == Timer6 || c.handler == Timer7 || c.handler == Main1 || c.handler == Main2;
        w.setVisible(mainsHandler || c.otherShown);
        v.setVisible(!mainsHandler || c.otherShown);
        // Set from code: no handler runs.
        w.Slider1->setValue(base + 100);
        w.Slider2->setValue(base + 200);
        v.Slider1->setValue(base + 300);
        v.Slider2->setValue(base + 400);
        EXPECT_EQ(v.Slider1->value(), base + 300);
        volumes.masterWrites.clear();
        volumes.waveWrites.clear();

        switch (c.handler) {
        case Timer6:
            w.Timer6_Timer();
            break;
        case Timer7:
            w.Timer7_Timer();
            break;
        case Timer1:
            v.Timer1_Timer();
            break;
        case Timer2:
            v.Timer2_Timer();
            break;
        case Main1:
            UserMove(w.Slider1, base + 110);
            break;
        case Main2:
            UserMove(w.Slider2, base + 210);
            break;
        case Volume1:
            UserMove(v.Slider1, base + 310);
            break;
        case Volume2:
            UserMove(v.Slider2, base + 410);
            break;
        }
        EXPECT_EQ(w.Slider1->value(), base + c.main1);
        EXPECT_EQ(w.Slider2->value(), base + c.main2);
        EXPECT_EQ(v.Slider1->value(), base + c.vol1);
        EXPECT_EQ(v.Slider2->value(), base + c.vol2);

        const bool wave = c.handler == Timer1 || c.handler == Volume1;
        const bool master = c.handler == Timer2 || c.handler == Volume2;
        EXPECT_EQ(volumes.waveWrites,
                  wave ? std::vector<std::uint32_t>{app::volume::Both_Channels(base + c.vol1)}
                       : std::vector<std::uint32_t>{});
        EXPECT_EQ(volumes.masterWrites,
                  master ? std::vector<std::uint16_t>{static_cast<std::uint16_t>(base + c.vol2)}
                         : std::vector<std::uint16_t>{});
    }
}

TEST_F(VolumeTest, ExitAndTheWindowManagersCloseHideTheVolumeWindow) {
    auto& w = Start();
    auto& v = w.Volume_Form();
    v.Show_Window();
    EXPECT_TRUE(v.isVisible() && v.isEnabled());
    QTest::mouseClick(v.cmd_Exit, Qt::LeftButton);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(v.isEnabled());
    v.Show_Window();
    v.close();
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(v.isEnabled());
}

TEST_F(VolumeTest, WithoutASoundServerBothMessagesShowAndThePlayerVolumeStillWorks) {
    volumes.mixerOpens = false;
    volumes.wave.reset();
    auto& w = Start();
    EXPECT_EQ(boxes.shown,
              (std::vector<MessageBox>{
                  {"Tunvera", "Couldn't get wave volume.", Buttons::OkOnly, Icon::None},
                  {"Tunvera", "Couldn't open the mixer.", Buttons::OkOnly, Icon::None},
              }));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(volumes.masterWrites.empty());
    EXPECT_EQ(volumes.waveWrites, std::vector<std::uint32_t>{0x7FFF7FFFu});

    UserMove(w.Slider2, 65535);
    w.Volume_Form().Timer2_Timer();
    EXPECT_TRUE(volumes.masterWrites.empty());
    EXPECT_EQ(w.Volume_Form().label_System_Volume->text(), "System Volume: 99.9%");
}

// The server's news of a master volume comes on a thread of its own; the window takes it to
// its sliders, counts it as written and writes nothing back. Its own write's echo, or news while
// the user holds a thumb, moves nothing.
TEST_F(VolumeTest, AnOutsideMasterVolumeMovesBothSystemSlidersAndIsNotWrittenBack) {
    auto& w = Start();
    auto& v = w.Volume_Form();
    ASSERT_TRUE(volumes.masterChanged);
    const auto fromServer = [this](std::uint16_t value) {
        std::thread([this, value] { volumes.masterChanged(value); }).join();
    };
    volumes.masterWrites.clear();

    fromServer(13107);
    // Taken in a call queued to the window, so taken once a call queued after it has run: so
    // is the news below that moves nothing waited for.
    ASSERT_TRUE(QueuedRan(v));
    EXPECT_EQ(w.Slider2->value(), 13107);
    EXPECT_EQ(v.Slider2->value(), 13107);
    EXPECT_TRUE(WaitFor([&] {
        return w.label_System_Volume->text() == "System Volume: 19.9%" &&
               v.label_System_Volume->text() == "System Volume: 19.9%";
    }));
    ASSERT_TRUE(LetTick({v.Timer1, v.Timer2, w.Timer6, w.Timer7}, 3));
    EXPECT_TRUE(volumes.masterWrites.empty());

    // The handlers run one at a time from here on.
    for (QTimer* timer : {w.Timer6, w.Timer7, v.Timer1, v.Timer2})
        timer->stop();
    UserMove(w.Slider2, 40000);
    // The echo of the value written before the move reaches the window before the move is
    // written: the move stands and is written.
    fromServer(13107);
    ASSERT_TRUE(QueuedRan(v));
    EXPECT_EQ(v.Slider2->value(), 40000);
    v.Timer2_Timer();
    EXPECT_EQ(volumes.masterWrites, std::vector<std::uint16_t>{40000});

    w.Slider2->setSliderDown(true);
    fromServer(1000);
    ASSERT_TRUE(QueuedRan(v));
    EXPECT_EQ(w.Slider2->value(), 40000);
    w.Slider2->setSliderDown(false);
}

// The host's devices: the sound server's default output and this process's stream.
class HostVolumeTest : public MainWindowTest {
protected:
    HostVolumeTest() {
        devices = &host;
        const auto sink = SinkVolumes();
        if (!sink.empty()) savedSink_ = std::to_string(sink.front());
    }
    ~HostVolumeTest() override {
        window.reset();
        if (!savedSink_.empty()) Pactl({"set-sink-volume", "@DEFAULT_SINK@", savedSink_});
    }

    // Reads until the values show, with the window's timers running meanwhile.
    static std::vector<long> Settled(const std::function<std::vector<long>()>& read,
                                     long expected) {
        return ReadBackUntil(
            read,
            [expected](const std::vector<long>& v) {
                return v.size() == 2 && std::abs(v[0] - expected) <= 1 && v[1] == v[0];
            },
            [](int ms) { QTest::qWait(ms); });
    }

    platform::audio::HostVolumes host;

private:
    std::string savedSink_;
};

TEST_F(HostVolumeTest, StartUpAndMovesReachTheServerAndOtherChangesAreNotUndone) {
    Pactl({"set-sink-volume", "@DEFAULT_SINK@", "20%"});
    auto& w = Start();
    EXPECT_TRUE(boxes.shown.empty());
    dialogs.answers = {Mp3(MyMusic() + "\\song.mp3", 20.0)};
    QTest::mouseClick(w.cmdPick, Qt::LeftButton);
    ASSERT_EQ(Status(), "STATUS: Playing");

    const auto pair = [](long v) { return std::vector<long>{v, v}; };
    EXPECT_EQ(Settled(SinkVolumes, 32767), pair(32767));
    // The stream's level passes through the server's cubic scale and may round by one.
    auto stream = Settled(OwnStreamVolumes, 32767);
    ASSERT_EQ(stream.size(), 2u);
    EXPECT_NEAR(stream[0], 32767, 1);

    UserMove(w.Slider1, 65535);
    UserMove(w.Slider2, 49151);
    EXPECT_EQ(Settled(OwnStreamVolumes, 65536), pair(65536));
    EXPECT_EQ(Settled(SinkVolumes, 49152), pair(49152));

    // Another mixer's changes stand while the sliders stay where they are.
    const auto own = OwnStream();
    ASSERT_TRUE(own);
    Pactl({"set-sink-volume", "@DEFAULT_SINK@", "20%"});
    Pactl({"set-sink-input-volume", std::to_string(own->index), "30%"});
    const auto sink = Settled(SinkVolumes, 13107);
    stream = Settled(OwnStreamVolumes, 19661);
    // Each write is done when its handler returns: the ticks' writes have reached the server.
    ASSERT_TRUE(LetTick({w.Volume_Form().Timer1, w.Volume_Form().Timer2, w.Timer6, w.Timer7}, 3));
    EXPECT_EQ(SinkVolumes(), sink);
    EXPECT_EQ(OwnStreamVolumes(), stream);
    // The system sliders follow the other mixer, which sets 20%.
    for (QSlider* slider : {w.Slider2, w.Volume_Form().Slider2})
        EXPECT_EQ(slider->value(), 13107);
    EXPECT_EQ(w.label_System_Volume->text(), "System Volume: 19.9%");
}

// Another output made the default: the system sliders and labels show its volume, and neither
// output's volume is written.
TEST_F(HostVolumeTest, TheSystemSliderFollowsTheDefaultOutputAndItsVolume) {
    auto& w = Start();
    const auto shows = [&](const char* label) {
        return WaitFor([&] {
            return w.label_System_Volume->text() == label &&
                   w.Volume_Form().label_System_Volume->text() == label;
        });
    };
    ASSERT_TRUE(shows("System Volume: 49.9%"));
    {
        OtherDefaultSink other("70%");
        EXPECT_TRUE(shows("System Volume: 69.9%")) << w.label_System_Volume->text().toStdString();
        Pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"});
        EXPECT_TRUE(shows("System Volume: 29.9%")) << w.label_System_Volume->text().toStdString();
        ASSERT_TRUE(
            LetTick({w.Volume_Form().Timer1, w.Volume_Form().Timer2, w.Timer6, w.Timer7}, 3));
        EXPECT_EQ(SinkVolumes(), (std::vector<long>{19660, 19660}));
        EXPECT_EQ(ChannelVolumes(Pactl({"get-sink-volume", other.first()})),
                  (std::vector<long>{32767, 32767}));
    }
    EXPECT_TRUE(shows("System Volume: 49.9%"));
}

} // namespace
} // namespace tunvera::test
