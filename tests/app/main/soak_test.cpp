// A long playlist of short files played through the real window, with skips both ways, pauses,
// seeks, a natural end now and then, and a tag saved every few files: every file gets a stream
// of its own in the sound server, and nothing grows with the number of files played (heap,
// descriptors, MCI devices). bench/soak runs the same flow under heaptrack.

#include "platform/mci/mci.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <set>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; its header is not always installed with the compiler.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tunvera::test {
namespace {

constexpr int kFiles = 300;
constexpr int kWarmUp = 10;   // descriptors and devices are counted from here on
constexpr int kHeapFrom = 50; // the heap is compared between here and the end
constexpr int kFdSlack = 4;   // descriptors opened lazily once (a cache, a D-Bus connection)
// A leaked pipeline costs some hundred kilobytes of heap a file, a leaked window part with its
// children some kilobytes: 250 files of either grow the heap by far more than this, while
// caches that fill once stay well under it.
constexpr std::size_t kHeapGrowth = 1536 * 1024;

// Bytes of heap in use: the allocator's own count, which freed memory does not blur as RSS.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

int OpenDevices() {
    const auto result = platform::mci::mciSendString("sysinfo all quantity open");
    EXPECT_EQ(result.code, 0);
    return result.code == 0 ? std::stoi(result.reply) : -1;
}

// This process's playback streams in the sound server: index and whether it is corked.
std::vector<std::pair<long, bool>> OwnStreams() {
    const auto run = Run({"pactl", "list", "sink-inputs"});
    const std::string& all = run.output;
    const std::string pid = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    const std::string head = "Sink Input #";
    std::vector<std::pair<long, bool>> streams;
    for (std::size_t start = all.find(head); start != std::string::npos;) {
        const std::size_t next = all.find(head, start + 1);
        const std::string block = all.substr(start, next - start);
        if (block.find(pid) != std::string::npos)
            streams.emplace_back(std::stol(block.substr(head.size())),
                                 block.find("Corked: yes") != std::string::npos);
        start = next;
    }
    return streams;
}

const char* const kReadTitles = R"(
import sys
from mutagen.id3 import ID3
for name in sys.argv[1:]:
    print(ID3(name).get('TIT2', ['']).text[0] if 'TIT2' in ID3(name) else '')
)";

class SoakTest : public MainWindowTest {
protected:
    // Waits until `path` plays with one stream of ours that was not there before, and notes it;
    // a file that `followed` the one before by itself may play on in that one's stream.
    bool Heard(const std::string& path, bool followed = false) {
        const QString file = QString::fromStdString(path);
        return WaitFor([&] {
            seen = window->label_FileLocation->text().toStdString();
            if (window->label_FileLocation->text() != file) return false;
            const auto streams = OwnStreams();
            for (const auto& [index, corked] : streams)
                seen += " #" + std::to_string(index) + (corked ? " corked" : "");
            if (streams.size() != 1 || streams[0].second) return false;
            if (streams[0].first == lastStream) return followed;
            lastStream = streams[0].first;
            streamsSeen.push_back(lastStream);
            return true;
        });
    }
    bool Corked(bool corked) {
        return WaitFor([&] {
            const auto streams = OwnStreams();
            return streams.size() == 1 && streams[0].second == corked;
        });
    }

    long lastStream = -1;
    std::vector<long> streamsSeen;
    std::string seen; // what the last wait saw: the file shown and our streams
};

TEST_F(SoakTest, ThreeHundredFilesPlayWithoutAnythingStickingOrGrowing) {
    auto& w = Start();

    // A few distinct short files, linked under many names; the files whose tag is saved and the
    // ones paused and sought in are copies of a longer one, since a save rewrites its file; so is
    // the last, which plays on while the counts are taken. A short file lasts long enough that a
    // busy machine still sees its stream before it ends and the next one follows by itself.
    const auto folder = world.Host("C:\\Soak");
    std::filesystem::create_directories(folder);
    for (int k = 0; k < 5; ++k)
        MakeMp3(folder / ("seed" + std::to_string(k) + ".mp3"), 3.0, 96 + 32 * k);
    MakeMp3(folder / "long.mp3", 5.0);
    const auto saves = [](int i) { return i % 10 == 7; };
    const auto pauses = [](int i) { return i % 10 == 3; };
    const auto backs = [](int i) { return i % 25 == 12; };
    const auto ends = [](int i) { return i % 50 == 49 && i + 1 < kFiles; };
    std::vector<std::string> paths;
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "song" + std::to_string(i) + ".mp3";
        if (saves(i) || pauses(i) || i + 1 == kFiles)
            std::filesystem::copy_file(folder / "long.mp3", folder / name);
        else
            std::filesystem::create_hard_link(folder / ("seed" + std::to_string(i % 5) + ".mp3"),
                                              folder / name);
        paths.push_back("C:\\Soak\\" + name);
        list += name + "\r\n";
    }
    world.MakeFile("C:\\Soak\\soak.m3u", list);

    const int devicesBefore = OpenDevices();
    dialogs.answers = {"C:\\Soak\\soak.m3u"};
    QTest::mouseClick(w.cmd_Select_Playlist, Qt::LeftButton);
    ASSERT_EQ(Queue().size(), kFiles);

    std::vector<int> unheard;
    int descriptorsAfterWarmUp = 0, devicesAfterWarmUp = 0;
    std::size_t heapFrom = 0, residentFrom = 0;
    for (int i = 0; i < kFiles; ++i) {
        if (!Heard(paths[i], i > 0 && ends(i - 1))) {
            ADD_FAILURE() << paths[i] << " not heard; last seen " << seen << " after stream #"
                          << lastStream;
            unheard.push_back(i);
            ASSERT_LT(unheard.size(), 5u)
                << "stuck at " << paths[i] << ": " << w.label_FileLocation->text().toStdString()
                << ", " << Status().toStdString();
        }
        if (i + 1 == kWarmUp) {
            descriptorsAfterWarmUp = OpenDescriptors();
            devicesAfterWarmUp = OpenDevices();
        }
        if (i + 1 == kHeapFrom) {
            heapFrom = HeapInUse();
            residentFrom = ResidentBytes();
        }
        if (pauses(i)) {
            QTest::mouseClick(w.cmdPause, Qt::LeftButton);
            EXPECT_EQ(Status(), "STATUS: Paused");
            EXPECT_TRUE(Corked(true)) << paths[i];
            QTest::mouseClick(w.cmdPause, Qt::LeftButton);
            EXPECT_TRUE(Corked(false)) << paths[i];
            // A click on the groove at about half seeks there.
            QTest::mouseClick(w.sld, Qt::LeftButton, {},
                              QPoint(w.sld->width() / 2, w.sld->height() / 2));
            EXPECT_GT(w.sld->value(), w.sld->maximum() / 3) << paths[i];
            EXPECT_GE(device.MediaPosition(), w.sld->value() - 100) << paths[i];
        }
        if (saves(i)) {
            QTest::mouseClick(w.cmd_Edit_MP3_Tag, Qt::LeftButton);
            w.text_Title->clear();
            QTest::keyClicks(w.text_Title, QString("Soak %1").arg(i));
            QTest::mouseClick(w.cmd_Save_MP3_Data, Qt::LeftButton);
            EXPECT_EQ(Status(), "STATUS: Playing") << paths[i];
            EXPECT_EQ(device.MediaStatus(), 1) << paths[i];
        }
        if (backs(i)) {
            QTest::mouseClick(w.cmd_Skip2PrevSel, Qt::LeftButton);
            EXPECT_TRUE(Heard(paths[i - 1])) << "back to " << paths[i - 1];
            QTest::mouseClick(w.cmd_Skip2NextSel, Qt::LeftButton);
            EXPECT_TRUE(Heard(paths[i])) << "again " << paths[i];
        }
        if (ends(i)) continue; // it plays to its end and the next one follows by itself
        if (i + 1 == kFiles) break;
        QTest::mouseClick(w.cmd_Skip2NextSel, Qt::LeftButton);
    }
    EXPECT_TRUE(unheard.empty()) << unheard.size() << " files never had a stream";
    // Every file, and every replay, had a stream of its own.
    EXPECT_EQ(std::set<long>(streamsSeen.begin(), streamsSeen.end()).size(), streamsSeen.size());

    const int descriptorsAtEnd = OpenDescriptors();
    const int devicesAtEnd = OpenDevices();
    const std::size_t heapAtEnd = HeapInUse();
    const std::size_t residentAtEnd = ResidentBytes();
    std::printf("soak: heap in use after %d files %zu bytes, after %d files %zu bytes\n", kHeapFrom,
                heapFrom, kFiles, heapAtEnd);
    std::printf("soak: resident after %d files %zu bytes, after %d files %zu bytes\n", kHeapFrom,
                residentFrom, kFiles, residentAtEnd);
    std::printf("soak: descriptors after %d files %d, after %d files %d\n", kWarmUp,
                descriptorsAfterWarmUp, kFiles, descriptorsAtEnd);
    EXPECT_LE(descriptorsAtEnd, descriptorsAfterWarmUp + kFdSlack);
    EXPECT_EQ(devicesAfterWarmUp, 1);
    EXPECT_EQ(devicesAtEnd, 1);
    EXPECT_LE(heapAtEnd, heapFrom + kHeapGrowth);

    // Stop holds the file's stream corked; the window gone, nothing of it is left.
    QTest::mouseClick(w.cmdStop, Qt::LeftButton);
    EXPECT_TRUE(Corked(true));
    EXPECT_TRUE(boxes.shown.empty());
    window.reset();
    EXPECT_TRUE(WaitFor([] { return OwnStreams().empty(); }));
    EXPECT_EQ(OpenDevices(), devicesBefore);

    // The saved titles read back from the files.
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", kReadTitles};
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i)
        if (saves(i)) {
            argv.push_back(world.Host(paths[i]).string());
            expected.push_back("Soak " + std::to_string(i));
        }
    const auto run = test::Run(argv);
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    for (const std::string& title : expected) {
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, title);
    }
}

} // namespace
} // namespace tunvera::test
