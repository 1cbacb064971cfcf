// What the sound server's output plays of a file, recorded from its monitor: no other test may
// play meanwhile.

#include "mcireply.h"
#include "platform/mci/mci.h"
#include "soundcapture.h"
#include "testsupport.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using namespace tunvera::platform::mci;
using tunvera::test::Eventually;
using tunvera::test::MakeMp3;
using tunvera::test::TempDir;
using tunvera::test::ToBytes;
using tunvera::test::WriteBytes;

// Whole MP3 files of another tone hidden in the tags at both ends, as a tagger may keep a
// sound clip or a second cover in them: only the audio between the tags is heard, all of it.
TEST(MciHeard, OnlyTheAudioBetweenTheTagsIsHeardWhateverTheTagsHold) {
    TempDir dir("mci-heard");
    setenv("TUNVERA_DRIVES", ("C=" + dir.path().string()).c_str(), 1);
    using tunvera::test::Bytes;
    MakeMp3(dir / "hidden.mp3", {.seconds = 1.5, .hertz = 1000});
    MakeMp3(dir / "heard.mp3", {.seconds = 1.5, .hertz = 440});
    const Bytes hidden = tunvera::test::ReadBytes(dir / "hidden.mp3");
    const auto synchsafe = [](Bytes& out, std::size_t n) {
        for (int shift : {21, 14, 7, 0})
            out.push_back(static_cast<unsigned char>((n >> shift) & 0x7F));
    };
    const auto big = [](Bytes& out, std::size_t n) {
        for (int shift : {24, 16, 8, 0})
            out.push_back(static_cast<unsigned char>((n >> shift) & 0xFF));
    };
    const auto little = [](Bytes& out, std::size_t n) {
        for (int shift : {0, 8, 16, 24})
            out.push_back(static_cast<unsigned char>((n >> shift) & 0xFF));
    };
    // ID3v2.3 with one GEOB frame holding the clip.
    Bytes frame = ToBytes(std::string_view("\0audio/mpeg\0clip.mp3\0clip\0", 27));
    frame.insert(frame.end(), hidden.begin(), hidden.end());
    Bytes file = {'I', 'D', '3', 3, 0, 0};
    synchsafe(file, frame.size() + 10);
    file.insert(file.end(), {'G', 'E', 'O', 'B'});
    big(file, frame.size());
    file.insert(file.end(), {0, 0});
    file.insert(file.end(), frame.begin(), frame.end());
    const Bytes heard = tunvera::test::ReadBytes(dir / "heard.mp3");
    file.insert(file.end(), heard.begin(), heard.end());
    // An APEv2 tag with the clip as a binary item, then an ID3v1 record.
    Bytes ape;
    little(ape, hidden.size());
    little(ape, 1u << 1);
    const Bytes key = ToBytes(std::string_view("Clip\0", 5));
    ape.insert(ape.end(), key.begin(), key.end());
    ape.insert(ape.end(), hidden.begin(), hidden.end());
    const std::size_t items = ape.size();
    const Bytes apeFooter = ToBytes("APETAGEX");
    ape.insert(ape.end(), apeFooter.begin(), apeFooter.end());
    little(ape, 2000);
    little(ape, items + 32);
    little(ape, 1);
    little(ape, 0);
    ape.resize(ape.size() + 8, 0);
    file.insert(file.end(), ape.begin(), ape.end());
    Bytes record = ToBytes("TAGA tagged clip");
    record.resize(128, 0);
    record.back() = 255;
    file.insert(file.end(), record.begin(), record.end());
    WriteBytes(dir / "tagged.mp3", file);

    tunvera::test::MonitorRecording recording(dir.path());
    ASSERT_EQ(Reply("open \"C:\\tagged.mp3\" alias med"), "1");
    EXPECT_NEAR(Number("status med length"), 1500, 90);
    Reply("play med");
    ASSERT_TRUE(Eventually([] { return Reply("status med mode") == "stopped"; }));
    Reply("close all");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto tones = tunvera::test::Tones(recording.Stop());
    SCOPED_TRACE(tunvera::test::Describe(tones));
    EXPECT_EQ(tunvera::test::ToneMs(tones, 1000), 0);
    EXPECT_NEAR(tunvera::test::ToneMs(tones, 440), 1500, 150);
}

// Two recordings joined byte for byte, as "cat" joins them: the first one's Info frame still
// counts only its own frames, so the length told is a quarter of what the file holds. A host
// that stops once the position reads the length, as every host does, still hears all of it.
TEST(MciHeard, AFileLongerThanItsHeaderSaysIsHeardToItsEnd) {
    TempDir dir("mci-heard");
    setenv("TUNVERA_DRIVES", ("C=" + dir.path().string()).c_str(), 1);
    MakeMp3(dir / "first.mp3", {.seconds = 1.0});
    MakeMp3(dir / "second.mp3", {.seconds = 3.0, .infoFrame = false});
    tunvera::test::Bytes joined = tunvera::test::ReadBytes(dir / "first.mp3");
    const tunvera::test::Bytes second = tunvera::test::ReadBytes(dir / "second.mp3");
    joined.insert(joined.end(), second.begin(), second.end());
    WriteBytes(dir / "joined.mp3", joined);

    tunvera::test::MonitorRecording recording(dir.path());
    ASSERT_EQ(Reply("open \"C:\\joined.mp3\" alias med"), "1");
    const int length = Number("status med length");
    ASSERT_LT(length, 2000);
    Reply("play med");
    // The window's poll, every 100 ms.
    const bool ended = Eventually(
        [&] {
            const int position = Number("status med position");
            EXPECT_LE(position, length);
            return position == length;
        },
        std::chrono::seconds(8),
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    Reply("stop med");
    Reply("close all");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(ended);
    const auto tones = tunvera::test::Tones(recording.Stop());
    SCOPED_TRACE(tunvera::test::Describe(tones));
    EXPECT_NEAR(tunvera::test::ToneMs(tones, 440), 4000, 150);
}

} // namespace
