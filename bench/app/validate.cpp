// tunvera-bench-validate: validation by the real manager window over 500 folders of 50 MP3
// files, each with a playlist of its 50 files and one missing entry (every question answered
// No), timed against a plain stat() of every entry plus writing as many playlists with plain
// file writes, and with the same writes flushed; then Add of 5,000 files, OPEN of a
// 32,767-line playlist and Remove Selected of every other line of it, timed.
// Usage: tunvera-bench-validate [folders] (QT_QPA_PLATFORM=offscreen for no display)

#include "app/main/frmmain.h"
#include "hostparts.h"
#include "app/manager/formplaylist.h"

#include <QApplication>
#include <QListWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct AnswerNo : tunvera::platform::ui::MessageBoxes {
    int shown = 0;
    tunvera::platform::ui::Answer Show(const tunvera::platform::ui::MessageBox& box) override {
        ++shown;
        return box.buttons == tunvera::platform::ui::Buttons::YesNo
                   ? tunvera::platform::ui::Answer::No
                   : tunvera::platform::ui::Answer::Ok;
    }
};
struct OneDialog : tunvera::platform::ui::FileDialogs {
    std::string answer;
    std::string Open(const tunvera::platform::ui::FileDialog&) override { return answer; }
    tunvera::platform::ui::SavedFile Save(const tunvera::platform::ui::FileDialog&) override {
        return {};
    }
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int folders = argc > 1 ? std::atoi(argv[1]) : 500;
    constexpr int kEntries = 50;
    const auto world = fs::temp_directory_path() / "tunvera-bench-validate";
    fs::remove_all(world);
    std::vector<std::string> entries;
    for (int f = 0; f < folders; ++f) {
        const std::string name = "Folder " + std::to_string(f);
        fs::create_directories(world / "C" / "Music" / name);
        std::ofstream list(world / "C" / "Music" / name / "list.m3u", std::ios::binary);
        for (int e = 0; e < kEntries; ++e) {
            const std::string song = "Song " + std::to_string(e) + ".mp3";
            std::ofstream(world / "C" / "Music" / name / song) << "x";
            list << "C:\\Music\\" << name << "\\" << song << "\r\n";
            entries.push_back((world / "C" / "Music" / name / song).string());
        }
        list << "C:\\Music\\" << name << "\\missing.mp3\r\n";
    }
    // A library settled on disk, as a user's is: the flushes timed are the validation's own.
    ::sync();
    setenv("TUNVERA_DRIVES", ("C=" + (world / "C").string()).c_str(), 1);

    QApplication app(argc, argv);
    AnswerNo boxes;
    OneDialog dialogs;
    HostParts host;
    tunvera::app::main::frmMain window(host.With(boxes, dialogs));
    tunvera::app::manager::form_Playlist manager(window.Model(), &window, boxes, dialogs);

    auto start = Clock::now();
    manager.cmd_VALIDATE_Click();
    const double validation = Since(start);
    const int questions = boxes.shown - 1;

    start = Clock::now();
    int found = 0;
    for (const std::string& entry : entries) {
        struct stat st {};
        found += ::stat(entry.c_str(), &st) == 0;
    }
    const double statted = Since(start);
    for (int f = 0; f < 2 * folders; ++f) {
        std::ofstream out(world / ("plain " + std::to_string(f) + ".m3u"), std::ios::binary);
        for (int e = 0; e < kEntries; ++e)
            out << "C:\\Music\\Folder\\Song " << e << ".mp3\r\n";
    }
    const double plain = Since(start);

    // The same writes each flushed to disk before the next, as a write that must survive a
    // power cut is: the cost of safety alone, which the plain figure leaves out.
    start = Clock::now();
    for (int f = 0; f < 2 * folders; ++f) {
        const std::string text = "C:\\Music\\Folder\\Song.mp3\r\n";
        const int fd = ::open((world / ("flushed " + std::to_string(f) + ".m3u")).c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return 1;
        for (int e = 0; e < kEntries; ++e)
            if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                return 1;
        ::fsync(fd);
        ::close(fd);
    }
    const double flushed = statted + Since(start);

    // Add: 5,000 files of one folder, all selected.
    fs::create_directories(world / "C" / "Many");
    for (int i = 0; i < 5000; ++i)
        std::ofstream(world / "C" / "Many" / ("Track " + std::to_string(i) + ".mp3")) << "x";
    manager.list_Library_Folders_Click("C:\\Many");
    manager.File1->selectAll();
    start = Clock::now();
    manager.cmd_ADD_Click();
    const double add = Since(start);
    manager.selections->cmd_Reurn_Click();

    // Made only now: validation would check it too.
    fs::create_directories(world / "C" / "Big");
    {
        std::ofstream big(world / "C" / "Big" / "big.m3u", std::ios::binary);
        for (int i = 0; i < 32767; ++i)
            big << "C:\\Music\\Folder 1\\Song " << i << ".mp3\r\n";
    }
    dialogs.answer = "C:\\Big\\big.m3u";
    start = Clock::now();
    manager.cmd_OPEN_Click();
    const double open = Since(start);
    const int opened = manager.selections->list_Playlist->count();

    QListWidget* list = manager.selections->list_Playlist;
    for (int i = 0; i < list->count(); i += 2)
        list->item(i)->setSelected(true);
    start = Clock::now();
    manager.selections->cmd_Remove_Click();
    const double removed = Since(start);

    std::printf("validation of %d playlists of %d entries (%d questions): %.3f s\n"
                "stat of %d entries (%d found) and %d plain playlist writes: %.3f s, ratio %.1f\n"
                "the same, the writes flushed: %.3f s, ratio %.1f\n"
                "Add of %lld files: %.3f s; OPEN of a 32,767-line playlist: %.3f s (%d "
                "entries); Remove Selected of every other entry: %.3f s (%d left)\n",
                folders, kEntries, questions, validation, static_cast<int>(entries.size()), found,
                2 * folders, plain, validation / plain, flushed, validation / flushed,
                static_cast<long long>(manager.File1->selectedItems().size()), add, open, opened,
                removed, static_cast<int>(list->count()));
    fs::remove_all(world);
    return 0;
}
