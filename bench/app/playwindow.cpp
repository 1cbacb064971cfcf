// tunvera-bench-window: the real main window on the real display, playing one file chosen
// through Select Audio File for a number of seconds, then closing. The dialog is answered
// with the file given; everything else is the program's own.
// Usage: tunvera-bench-window <Windows-form path> <seconds>

#include "app/main/frmmain.h"
#include "hostparts.h"
#include "platform/ui/display.h"
#include "platform/ui/qtmessageboxes.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

namespace {

class ChosenFile : public tunvera::platform::ui::FileDialogs {
public:
    explicit ChosenFile(std::string path) : path_(std::move(path)) {}
    std::string Open(const tunvera::platform::ui::FileDialog&) override { return path_; }
    tunvera::platform::ui::SavedFile Save(const tunvera::platform::ui::FileDialog&) override {
        return {};
    }

private:
    std::string path_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <Windows-form path> <seconds>\n", argv[0]);
        return 2;
    }
    tunvera::platform::ui::PrepareDisplay();
    QApplication app(argc, argv);
    tunvera::platform::ui::DisplayOpened();
    tunvera::platform::ui::QtMessageBoxes boxes;
    ChosenFile dialogs(argv[1]);
    HostParts host;
    tunvera::app::main::frmMain window(host.With(boxes, dialogs));
    if (!window.Form_Load()) return 1;
    window.cmdPick_Click();
    bool playing = false;
    QTimer::singleShot(std::stoi(argv[2]) * 1000, &window, [&] {
        playing = tunvera::platform::mci::DeviceTablePort().SendString("status med mode").reply ==
                  "playing";
        window.cmd_Exit_Click();
    });
    QApplication::exec();
    // The file must still have been playing when the time was up.
    return playing ? 0 : 3;
}
