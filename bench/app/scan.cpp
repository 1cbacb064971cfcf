// tunvera-bench-scan: the library scan of the real manager window over a generated tree of
// folders (a drive of TUNVERA_DRIVES), timed against `find` listing the same tree's .mp3 and
// .m3u files. Prints both times, their ratio and the peak memory of the process.
// Usage: tunvera-bench-scan <folders> (QT_QPA_PLATFORM=offscreen for no display)

#include "app/main/frmmain.h"
#include "hostparts.h"
#include "app/manager/formplaylist.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

struct Quiet : tunvera::platform::ui::MessageBoxes {
    tunvera::platform::ui::Answer Show(const tunvera::platform::ui::MessageBox&) override {
        return tunvera::platform::ui::Answer::Ok;
    }
};
struct NoDialogs : tunvera::platform::ui::FileDialogs {
    std::string Open(const tunvera::platform::ui::FileDialog&) override { return {}; }
    tunvera::platform::ui::SavedFile Save(const tunvera::platform::ui::FileDialog&) override {
        return {};
    }
};

// 20 top folders, each of 20 middle folders, each holding the rest; every 20th holds music.
void MakeTree(const std::filesystem::path& root, int folders) {
    // Leaves per middle folder: 20000 folders give 50, and 20 * 20 * 50 makes 20000 again. The
    // division drops any remainder, so 1000 gives 2 leaves and 800 folders; below 400 the floor of
    // 1 applies.
    const int leaves = std::max(1, folders / 400);
    int made = 0;
    // Each loop also checks the running total, which stops small trees early: 30 folders fill Top
    // 0 with 20 middle folders and Top 1 with 10.
    for (int a = 0; a < 20 && made < folders; ++a)
        for (int b = 0; b < 20 && made < folders; ++b)
            for (int c = 0; c < leaves && made < folders; ++c, ++made) {
                const auto dir = root / ("Top " + std::to_string(a)) /
                                 ("Mid " + std::to_string(b)) / ("Leaf " + std::to_string(c));
                std::filesystem::create_directories(dir);
                // The count is raised only after this line, so the first folder made gets a song,
                // then the 21st, and so on: 1000 songs in 20000 folders.
                if (made % 20 == 0) std::ofstream(dir / "song.mp3") << "x";
            }
}

} // namespace

int main(int argc, char** argv) {
    const int folders = argc > 1 ? std::atoi(argv[1]) : 20000;
    const auto world = std::filesystem::temp_directory_path() / "tunvera-bench-scan";
    std::filesystem::remove_all(world);
    MakeTree(world / "C", folders);
    setenv("TUNVERA_DRIVES", ("C=" + (world / "C").string()).c_str(), 1);

    QApplication app(argc, argv);
    Quiet boxes;
    NoDialogs dialogs;
    HostParts host;
    tunvera::app::main::frmMain window(host.With(boxes, dialogs));
    tunvera::app::manager::form_Playlist manager(window.Model(), &window, boxes, dialogs);

    const auto start = std::chrono::steady_clock::now();
    manager.cmd_Scan_Click();
    const double scan =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string find =
        "find '" + (world / "C").string() + "' \\( -name '*.mp3' -o -name '*.m3u' \\) > /dev/null";
    const auto findStart = std::chrono::steady_clock::now();
    if (std::system(find.c_str()) != 0) return 1;
    const double listed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - findStart).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("folders %d, library folders %lld\nscan %.3f s, find %.3f s, ratio %.1f\n"
                "peak memory %ld KiB\n",
                folders, static_cast<long long>(manager.Library_Folders().size()), scan, listed,
                scan / listed, usage.ru_maxrss);
    std::filesystem::remove_all(world);
    return 0;
}
