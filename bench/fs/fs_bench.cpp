// File_Exist against a plain stat() of the same host paths, and the file-system object's one look
// at a folder (FolderEntries, what the library walk reads) against a plain readdir() of the same
// folder, in a temporary world of drives.

#include "app/fs/clsfso.h"
#include "platform/fso/fso.h"
#include "platform/ui/messageboxes.h"
#include "testsupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 2500; // half of the 100,000 paths exist
constexpr int kSubFolders = 5000;

struct NoBoxes : tunvera::platform::ui::MessageBoxes {
    tunvera::platform::ui::Answer Show(const tunvera::platform::ui::MessageBox&) override {
        return tunvera::platform::ui::Answer::Ok;
    }
};

struct World {
    // The drive variable is set before any benchmark asks for a path on C:, and the folders' dates
    // are set last, because creating an entry in a folder renews that folder's modification time.
    World() {
        setenv("TUNVERA_DRIVES", ("C=" + dir.path().string()).c_str(), 1);
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = "Artist " + std::to_string(f);
            fs::create_directories(dir / "Music" / folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const std::string name = "Track " + std::to_string(i);
                std::ofstream(dir / "Music" / folder / (name + ".mp3")) << "x";
                // Each file made is followed by a name that is never created, so hits and misses
                // alternate in the list.
                windowsPaths.push_back("C:\\Music\\" + folder + "\\" + name + ".mp3");
                windowsPaths.push_back("C:\\Music\\" + folder + "\\" + name + " (missing).mp3");
            }
        }
        for (const auto& path : windowsPaths) {
            // Dropping the first three characters removes "C:\", so "C:\Music\Artist 0\Track
            // 0.mp3" becomes "Music/Artist 0/Track 0.mp3" under the temporary folder.
            std::string host = dir.path().string() + "/" + path.substr(3);
            for (char& c : host)
                if (c == '\\') c = '/';
            hostPaths.push_back(host);
        }
        // A folder dated in the future, as a camera or a wrong clock leaves one.
        fs::create_directories(dir / "Future");
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const std::string name = "Track " + std::to_string(i);
            std::ofstream(dir / "Future" / (name + ".mp3")) << "x";
            futurePaths.push_back("C:\\Future\\" + name + ".mp3");
            futurePaths.push_back("C:\\Future\\" + name + " (missing).mp3");
        }
        for (int i = 0; i < kSubFolders; ++i)
            fs::create_directories(dir / "Many" / ("Folder " + std::to_string(i)));
        // Folders changed long ago, as a music library is.
        const auto old = fs::last_write_time(dir / "Many") - std::chrono::hours(24);
        // The iterator yields what lies below the drive's root but not the root itself, which
        // keeps its present date.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_directory()) fs::last_write_time(entry.path(), old);
        // Has to follow the loop, which dates this folder old as well. One day back plus 365 days
        // leaves it about 364 days ahead of the clock.
        fs::last_write_time(dir / "Future", old + std::chrono::hours(24 * 365));
    }
    tunvera::test::TempDir dir{"tunvera-bench"};
    std::vector<std::string> windowsPaths;
    std::vector<std::string> hostPaths;
    std::vector<std::string> futurePaths;
};

// The first call builds the tree and later calls share it. The benchmarks call this outside their
// timed loops, so the building is not measured.
World& TheWorld() {
    static World world;
    return world;
}

// One iteration is a pass over the whole list, and one clsFSO serves all passes of a run, so
// anything it keeps between calls carries over. Counting paths as items gives a rate per path,
// which stays comparable between lists of 100,000 and 5,000 paths, where the time per iteration
// does not.
void FileExistOf(benchmark::State& state, const std::vector<std::string>& paths) {
    NoBoxes boxes;
    tunvera::app::fs::clsFSO fso(boxes);
    for (auto _ : state)
        for (const auto& path : paths)
            benchmark::DoNotOptimize(fso.File_Exist(path));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}

void BM_FileExist(benchmark::State& state) {
    FileExistOf(state, TheWorld().windowsPaths);
}
BENCHMARK(BM_FileExist)->Unit(benchmark::kMillisecond);

void BM_FileExistFutureDated(benchmark::State& state) {
    FileExistOf(state, TheWorld().futurePaths);
}
BENCHMARK(BM_FileExistFutureDated)->Unit(benchmark::kMillisecond);

void BM_Stat(benchmark::State& state) {
    auto& world = TheWorld();
    for (auto _ : state) {
        for (const auto& path : world.hostPaths) {
            struct stat info {};
            // The mode is read only when stat succeeds, so a missing path counts as no file.
            benchmark::DoNotOptimize(stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.hostPaths.size()));
}
BENCHMARK(BM_Stat)->Unit(benchmark::kMillisecond);

void BM_FolderEntries(benchmark::State& state) {
    // Called for its effect alone: run by itself through a filter, this benchmark still needs the
    // drive set and the folder filled.
    TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(tunvera::platform::fso::FolderEntries("C:\\Many"));
}
BENCHMARK(BM_FolderEntries)->Unit(benchmark::kMicrosecond);

void BM_Readdir(benchmark::State& state) {
    const std::string folder = (TheWorld().dir / "Many").string();
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        // The entry's own type spares a stat per name, and the leading-dot test drops "." and
        // "..". Names are copied because a later readdir may overwrite the entry.
        while (const dirent* entry = readdir(dir))
            if (entry->d_type == DT_DIR && entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        closedir(dir);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_Readdir)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
