/*
 * Builds the main window over the fixture's scripted services and reads back what a test checks.
 * Start must come first, since Queue, Status and TransportButtons go straight through the window
 * pointer. The probe instead puts its questions to the process's device table, the same port the
 * window is given, so it sees the device the player drives.
 */
#include "windowfixture.h"

#include "app/fs/username.h"
#include "platform/drives/drives.h"
#include "platform/mci/mciport.h"

#include <QTest>
#include <cstdlib>

namespace tunvera::test {
namespace {

// A reply that is empty or does not begin with a number counts as 0, so a failed question looks
// like position or length 0.
std::int32_t Number(const char* question) {
    return static_cast<std::int32_t>(std::strtol(
        platform::mci::DeviceTablePort().SendString(question).reply.c_str(), nullptr, 10));
}

} // namespace

std::int32_t DeviceProbe::MediaStatus() const {
    const std::string mode = platform::mci::DeviceTablePort().SendString("status med mode").reply;
    return mode == "playing" ? 1 : mode == "paused" ? 2 : 0;
}

std::int32_t DeviceProbe::MediaPosition() const {
    return Number("status med position");
}

std::int32_t DeviceProbe::MediaLength() const {
    return Number("status med length");
}

MainWindowTest::MainWindowTest() = default;

MainWindowTest::~MainWindowTest() {
    // The window goes first, while the boxes, dialogs and other services it was given still exist.
    window.reset();
}

app::main::frmMain& MainWindowTest::Start() {
    // `devices` is read here, so a test must redirect it before Start. On a second call the new
    // window is built before the old one is destroyed, and earlier references then dangle.
    window = std::make_unique<app::main::frmMain>(app::main::Services{
        boxes, dialogs, system, *devices, viewer, tray, platform::mci::DeviceTablePort()});
    EXPECT_TRUE(window->Form_Load());
    return *window;
}

std::string MainWindowTest::Mp3(const std::string& windowsPath, double seconds) {
    const auto host = world.Host(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    MakeMp3(host, seconds);
    return windowsPath;
}

std::string MainWindowTest::MyMusic() const {
    return app::fs::Get_My_Music_Folder();
}

bool MainWindowTest::WaitFor(const std::function<bool()>& condition, int milliseconds) {
    // The window's events run between the answers.
    return Eventually(condition, std::chrono::milliseconds(milliseconds), [] { QTest::qWait(10); });
}

QStringList MainWindowTest::Queue() {
    return window->Play_Form().Entries();
}

QString MainWindowTest::Status() {
    return window->Statusx->text();
}

std::string MainWindowTest::TransportButtons() {
    std::string states;
    // With just Stop and Pause enabled the result is "10100".
    for (const QPushButton* button : {window->cmdStop, window->cmdPlay, window->cmdPause,
                                      window->cmd_Skip2NextSel, window->cmd_Skip2PrevSel})
        states += button->isEnabled() ? '1' : '0';
    return states;
}

std::vector<std::string> MainWindowTest::Titles() const {
    std::vector<std::string> titles;
    for (const auto& box : boxes.shown)
        titles.push_back(box.title);
    return titles;
}

} // namespace tunvera::test
