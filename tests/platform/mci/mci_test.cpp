// The MCI device table with real MP3 files playing into the sound server.

#include "pactl.h"
#include "mcireply.h"
#include "platform/mci/mci.h"
#include "platform/mci/mciport.h"
#include "testsupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tunvera::platform;
using namespace tunvera::platform::mci;
using tunvera::test::Eventually;
using tunvera::test::MakeMp3;
using tunvera::test::Pactl;
using tunvera::test::TempDir;
using tunvera::test::ToBytes;
using tunvera::test::WriteBytes;

// This process's streams on the sound server: their indexes, and whether each is corked.
// pulsesink's momentary probes of the output's formats, made before a stream, are left out.
struct ServerStream {
    // The server's own number for the stream. Tests compare it to tell a stream that was kept from
    // one that was built again.
    long index;
    // A corked stream is connected but held, so it makes no sound.
    bool corked;
};
std::vector<ServerStream> OwnStreams() {
    const std::string all = Pactl({"list", "sink-inputs"});
    // The closing quote is part of the search text, so process 12 does not match the streams of
    // process 123.
    const std::string pid = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    const std::string head = "Sink Input #";
    std::vector<ServerStream> streams;
    for (std::size_t start = all.find(head); start != std::string::npos;) {
        // For the last block there is no next heading and next is npos. The length passed to
        // substr is then larger than what is left, which substr cuts to the end of the text, and
        // the loop stops once start becomes npos.
        const std::size_t next = all.find(head, start + 1);
        const std::string block = all.substr(start, next - start);
        // The block begins with its heading, so the number is read right after it, and stol stops
        // at the first character that is no digit.
        if (block.find(pid) != std::string::npos &&
            block.find("media.name = \"pulsesink probe\"") == std::string::npos)
            streams.push_back({std::stol(block.substr(head.size())),
                               block.find("Corked: yes") != std::string::npos});
        start = next;
    }
    return streams;
}

// Makes the sample files once for the whole suite, in a folder that the tests see as drive C:. The
// device table belongs to the process and outlives a single test, so SetUp and TearDown both close
// all devices. Files a test adds to the folder stay there for the tests after it, which is why
// copies that are made repeatedly overwrite.
class MciTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir("mci");
        MakeMp3(*dir / "three.mp3", 3.0);
        MakeMp3(*dir / "one.mp3", 1.0);
        WriteBytes(*dir / "text.mp3", ToBytes("This is no audio at all, only a line of text.\n"));
        // The same bytes on each run, from 0 to 250: the first three are 0, 138 and 25. The value
        // 255 never comes up, and an MPEG audio frame has to start with it, so no frame can be
        // found by chance.
        std::vector<unsigned char> noise(20000);
        for (std::size_t i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<unsigned char>(i * 7919 % 251);
        WriteBytes(*dir / "noise.mp3", noise);
        // A folder whose name ends like a music file's: the open must look at what the name leads
        // to, and gives MCIERR_INVALID_FILE rather than "not found".
        std::filesystem::create_directory(*dir / "folder.mp3");
        // Must be set before the first open, as the commands name their files on C:. D: is left
        // out, and the error table relies on that for its rows with a missing drive.
        setenv("TUNVERA_DRIVES", ("C=" + dir->path().string()).c_str(), 1);
    }
    static void TearDownTestSuite() {
        // Devices are closed before the folder goes, so that none is left holding a file in it.
        mciSendString("close all");
        delete dir;
    }
    // Closing all must succeed with nothing open too. Starting from an empty table is what lets
    // the tests expect the first device to be number 1.
    void SetUp() override { ASSERT_EQ(mciSendString("close all").code, 0); }
    void TearDown() override { mciSendString("close all"); }

    static TempDir* dir;
};
TempDir* MciTest::dir = nullptr;

TEST_F(MciTest, BadInputGivesAnErrorCodeAndNoReply) {
    // With a real device open, a row that names med fails for the rest of its command and not for
    // want of a device. It also gives the duplicate alias row something to collide with.
    Reply("open \"C:\\three.mp3\" alias med");
    // Rows that look alike can fail at different stages. 99999999999 does not fit an integer and
    // is a bad integer, while 2147483647 is read as a number and is then out of range for the
    // file. Likewise a missing name is "not found", but a folder or a text file is found and then
    // refused as invalid.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", MCIERR_MISSING_COMMAND_STRING},
        {" \t ", MCIERR_MISSING_COMMAND_STRING},
        {"frob med", MCIERR_UNRECOGNIZED_COMMAND},
        {"\"play\" med", MCIERR_UNRECOGNIZED_COMMAND},
        {"play", MCIERR_MISSING_DEVICE_NAME},
        {"play nosuch", MCIERR_INVALID_DEVICE_NAME},
        {"play \"\"", MCIERR_INVALID_DEVICE_NAME},
        {"play all", MCIERR_CANNOT_USE_ALL},
        {"play med twice", MCIERR_UNRECOGNIZED_KEYWORD},
        {"pause med now", MCIERR_UNRECOGNIZED_KEYWORD},
        {"open \"C:\\one.mp3 alias x", MCIERR_NO_CLOSING_QUOTE},
        {"open", MCIERR_MISSING_PARAMETER},
        {"open \"\" alias x", MCIERR_FILENAME_REQUIRED},
        {"open C:\\one.mp3 alias", MCIERR_MISSING_PARAMETER},
        {"open C:\\one.mp3 alias med", MCIERR_DUPLICATE_ALIAS},
        {"open C:\\one.mp3 alias all", MCIERR_CANNOT_USE_ALL},
        {"open C:\\one.mp3 type mpegvideo", MCIERR_UNRECOGNIZED_KEYWORD},
        {"open C:\\missing.mp3 alias x", MCIERR_FILE_NOT_FOUND},
        {"open D:\\one.mp3 alias x", MCIERR_FILE_NOT_FOUND},
        {"open one.mp3 alias x", MCIERR_FILE_NOT_FOUND},
        {"open C:\\folder.mp3 alias x", MCIERR_INVALID_FILE},
        {"open C:\\text.mp3 alias x", MCIERR_INVALID_FILE},
        {"open C:\\noise.mp3 alias x", MCIERR_INVALID_FILE},
        {"seek med", MCIERR_MISSING_PARAMETER},
        {"seek med to", MCIERR_MISSING_PARAMETER},
        {"seek med from 5", MCIERR_UNRECOGNIZED_KEYWORD},
        {"seek med to -5", MCIERR_BAD_INTEGER},
        {"seek med to 99999999999", MCIERR_BAD_INTEGER},
        {"seek med to 12abc", MCIERR_BAD_INTEGER},
        {"seek med to 2147483647", MCIERR_OUTOFRANGE},
        {"set med", MCIERR_MISSING_PARAMETER},
        {"set med time format", MCIERR_MISSING_PARAMETER},
        {"set med time format frames", MCIERR_BAD_TIME_FORMAT},
        {"set med audio all off", MCIERR_UNRECOGNIZED_KEYWORD},
        {"status med", MCIERR_MISSING_PARAMETER},
        {"status med volume", MCIERR_UNRECOGNIZED_KEYWORD},
        {"status med mode now", MCIERR_UNRECOGNIZED_KEYWORD},
        {"cue med", MCIERR_MISSING_PARAMETER},
        {"cue med next", MCIERR_MISSING_PARAMETER},
        {"cue med after \"C:\\one.mp3\"", MCIERR_UNRECOGNIZED_KEYWORD},
        {"cue med next \"C:\\one.mp3\" now", MCIERR_UNRECOGNIZED_KEYWORD},
        {"cue med next \"C:\\missing.mp3\"", MCIERR_FILE_NOT_FOUND},
        {"cue med next \"D:\\one.mp3\"", MCIERR_FILE_NOT_FOUND},
        {"cue med next \"C:\\folder.mp3\"", MCIERR_INVALID_FILE},
        {"cue all next \"C:\\one.mp3\"", MCIERR_CANNOT_USE_ALL},
        {"cue nosuch next \"C:\\one.mp3\"", MCIERR_INVALID_DEVICE_NAME},
        {"close", MCIERR_MISSING_DEVICE_NAME},
        {"close nosuch", MCIERR_INVALID_DEVICE_NAME},
        {"close med now", MCIERR_UNRECOGNIZED_KEYWORD},
    };
    for (const auto& [command, code] : cases) {
        const MciResult result = mciSendString(command);
        EXPECT_EQ(result.code, code) << command;
        EXPECT_EQ(result.reply, "") << command;
    }
    // A cue is taken, or withdrawn, without a word.
    EXPECT_EQ(Reply("cue med next \"C:\\one.mp3\""), "");
    // An empty file name withdraws the cue set just above, and the keywords are taken in capitals
    // as well.
    EXPECT_EQ(Reply("CUE MED NEXT \"\""), "");
    // The device went through all of it untouched.
    EXPECT_EQ(Reply("status med mode"), "stopped");
    EXPECT_EQ(Reply("status med position"), "0");
    // Many of the refused opens asked for the alias x, and none of them may have left a device
    // under it.
    EXPECT_EQ(mciSendString("status x mode").code, MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciTest, OpenAnswersASmallDeviceIdentifierAndIsReadyAtOnce) {
    EXPECT_EQ(Reply("open \"C:\\three.mp3\" alias a"), "1");
    EXPECT_EQ(Reply("open C:\\one.mp3 alias b"), "2");
    EXPECT_NEAR(Number("status a length"), 3000, 60);
    EXPECT_NEAR(Number("status b length"), 1000, 60);
    EXPECT_EQ(Reply("status a mode"), "stopped");
    EXPECT_EQ(Reply("status a position"), "0");
    Reply("close a");
    // The lowest free number is given out again: b still holds 2, but closing a freed 1, so c gets
    // 1 and not 3.
    EXPECT_EQ(Reply("open C:\\one.mp3 alias c"), "1");
}

TEST_F(MciTest, KeywordsAndNamesIgnoreCase) {
    EXPECT_EQ(Reply("OPEN \"C:\\THREE.MP3\" ALIAS Tune"), "1");
    Reply("Set TUNE Time Format MilliSeconds");
    Reply("set tune time format ms");
    EXPECT_NEAR(Number("Status tune LENGTH"), 3000, 60);
    // Without an alias the device goes by its file name.
    EXPECT_EQ(Reply("open C:\\one.mp3"), "2");
    // The name is matched without regard to case, like an alias, so the path may be written
    // differently from the way it was opened.
    EXPECT_NEAR(Number("status c:\\ONE.mp3 length"), 1000, 60);
    Reply("CLOSE ALL");
    EXPECT_EQ(mciSendString("status tune mode").code, MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciTest, PlaysPausesSeeksAndStops) {
    Reply("open \"C:\\three.mp3\" alias med");
    Reply("play med");
    EXPECT_EQ(Reply("status med mode"), "playing");
    // The mode says "playing" at once, while the position starts to move later, so the test waits
    // for it before it pauses.
    ASSERT_TRUE(Eventually([] { return Number("status med position") > 0; }));

    Reply("pause med");
    EXPECT_EQ(Reply("status med mode"), "paused");
    const int paused = Number("status med position");
    // Only time shows a position that stands still.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Number("status med position"), paused);
    Reply("resume med");
    EXPECT_EQ(Reply("status med mode"), "playing");

    // A seek stops where it lands; play goes on from there.
    Reply("seek med to 2000");
    EXPECT_EQ(Reply("status med mode"), "stopped");
    // The position must be the very millisecond asked for, not that of a nearby point in the file.
    EXPECT_EQ(Reply("status med position"), "2000");
    Reply("play med");
    ASSERT_TRUE(Eventually([] { return Number("status med position") > 2000; }));

    Reply("stop med");
    EXPECT_EQ(Reply("status med mode"), "stopped");
    const int stopped = Number("status med position");
    // As after the pause: only time shows it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Number("status med position"), stopped);
    // Stop keeps the place that was reached. It goes back neither to the start nor to the last
    // seek point.
    EXPECT_GT(stopped, 2000);
}

// The window's Pause, a move of the slider and Resume. A pause that corks the output while the
// sound server's clock for it is still settling (soon after it started, or as the end of the
// file drains), then a seek and a play, left the sought stream at the seek point, "playing",
// for good. When the pause falls decides, so the rounds pause at moments spread over that
// stretch, each on a connection to the sound server of its own, as a program started anew.
TEST_F(MciTest, PlayAfterASeekWhilePausedGoesOnToTheEnd) {
    MakeMp3(*dir / "two.mp3", 2.0);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        Reply("open \"C:\\two.mp3\" alias med");
        Reply("set med time format milliseconds");
        const int length = Number("status med length");
        const int target = length - 300;
        Reply("play med");
        // The pause comes after 1350 to 1700 ms in steps of 50: rounds 0 and 8 wait 1350 ms,
        // rounds 7 and 15 wait 1700. Sixteen rounds thus try each of the eight moments twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(1350 + round % 8 * 50));
        Reply("pause med");
        Reply("seek med to " + std::to_string(target));
        Reply("play med");
        // A stream stuck at the seek point would go on reporting exactly the target, so the
        // position has to pass it and not merely reach it.
        EXPECT_TRUE(Eventually([&] { return Number("status med position") > target; }));
        ASSERT_TRUE(Eventually([] { return Reply("status med mode") == "stopped"; }));
        EXPECT_EQ(Number("status med position"), length);
        Reply("close all");
        // The next round must not begin while a stream of this one is still on the server, or it
        // would not start on a connection of its own.
        ASSERT_TRUE(Eventually([] { return OwnStreams().empty(); }));
    }
}

TEST_F(MciTest, TheEndStopsWithThePositionAtTheLengthExactly) {
    Reply("open \"C:\\one.mp3\" alias med");
    const int length = Number("status med length");
    // Playing the last 300 ms is enough to reach the end without waiting for the whole file.
    Reply("seek med to " + std::to_string(length - 300));
    Reply("play med");
    ASSERT_TRUE(Eventually([] { return Reply("status med mode") == "stopped"; }));
    // Equality matters here, not nearness: a host may take the position reaching the length as its
    // sign that the file is over.
    EXPECT_EQ(Number("status med position"), length);
    // Play at the end starts nothing.
    Reply("play med");
    EXPECT_EQ(Reply("status med mode"), "stopped");
    EXPECT_EQ(Number("status med position"), length);
    // The length is the limit of the range, so one millisecond more is refused and not cut down to
    // it.
    EXPECT_EQ(mciSendString("seek med to " + std::to_string(length + 1)).code, MCIERR_OUTOFRANGE);
    // From the start it plays again.
    Reply("seek med to start");
    Reply("play med");
    EXPECT_EQ(Reply("status med mode"), "playing");
}

TEST_F(MciTest, EveryKindOfMp3OpensWithItsLengthAndPlaysToItsEnd) {
    for (const auto& [name, shape] : tunvera::test::KindsOfMp3()) {
        SCOPED_TRACE(name);
        MakeMp3(*dir / (name + ".mp3"), shape);
        ASSERT_EQ(Reply("open \"C:\\" + name + ".mp3\" alias med"), "1");
        // Without an info frame the encoder's delay and the last frame's filler play too.
        const int length = Number("status med length");
        // The margin is six percent of the nominal length: a shape of 2 seconds may report from
        // 1880 to 2120 ms.
        EXPECT_NEAR(length, shape.seconds * 1000, shape.seconds * 1000 * 0.06);
        Reply("seek med to " + std::to_string(length - 400));
        Reply("play med");
        ASSERT_TRUE(Eventually([] { return Reply("status med mode") == "stopped"; }));
        // Whatever length the open reported, rough or exact, the position must end on that same
        // number.
        EXPECT_EQ(Number("status med position"), length);
        Reply("close all");
    }
}

TEST_F(MciTest, RepeatStartsOverAtTheEnd) {
    Reply("open \"C:\\one.mp3\" alias med");
    Reply("play med repeat");
    int highest = 0;
    // The start of a new round shows as a position below the highest one seen. With readings of
    // 400, 900 and 50, the third ends the wait. The highest must first pass 500, so that small
    // readings near the beginning are not taken for a repeat.
    ASSERT_TRUE(Eventually([&] {
        const int position = Number("status med position");
        highest = std::max(highest, position);
        return highest > 500 && position < highest;
    }));
    EXPECT_EQ(Reply("status med mode"), "playing");
}

TEST_F(MciTest, CloseAllClosesEveryDeviceAndTheNextOpenTakesTheAlias) {
    Reply("open \"C:\\three.mp3\" alias med");
    Reply("open \"C:\\one.mp3\" alias other");
    Reply("play med");
    Reply("close all");
    // Closing a device that is already gone is an error like any other use of its alias, although
    // "close all" with nothing open is not.
    for (const char* command : {"status med mode", "status other mode", "play med", "close med"})
        EXPECT_EQ(mciSendString(command).code, MCIERR_INVALID_DEVICE_NAME) << command;
    EXPECT_EQ(Reply("open \"C:\\one.mp3\" alias med"), "1");
    // The alias held the 3 second file before, so a length near 1000 shows that nothing of the old
    // device is left behind it.
    EXPECT_NEAR(Number("status med length"), 1000, 60);
    EXPECT_EQ(Reply("close all"), "");
}

TEST_F(MciTest, AFileOpenedAheadIsReadyWhenOpenedAndUnchangedTakenSilentByItsOpenDroppedByAnother) {
    // Taken: the open keeps the prerolled stream, which stays corked until the play.
    Prepare(dir->path() / "three.mp3");
    // The question is about one particular file: another file is not ready, even when the call is
    // given time to wait.
    EXPECT_FALSE(PreparedReady(dir->path() / "one.mp3", std::chrono::seconds(1)));
    // Asked with time to wait, the answer waits for the preroll.
    ASSERT_TRUE(PreparedReady(dir->path() / "three.mp3", std::chrono::seconds(10)));
    ASSERT_TRUE(Eventually([] { return OwnStreams().size() == 1; }));
    const ServerStream ahead = OwnStreams().front();
    EXPECT_TRUE(ahead.corked);
    EXPECT_EQ(Reply("open \"C:\\three.mp3\" alias med"), "1");
    EXPECT_NEAR(Number("status med length"), 3000, 60);
    ASSERT_EQ(OwnStreams().size(), 1u);
    // An equal number proves that the open took over the stream made ahead. A stream built anew
    // would have a number of its own, even with the same file and length.
    EXPECT_EQ(OwnStreams().front().index, ahead.index);
    EXPECT_TRUE(OwnStreams().front().corked);
    Reply("play med");
    // The list is asked for twice within the condition, and front may not be called on an empty
    // one, so emptiness is tested first.
    EXPECT_TRUE(Eventually([] { return !OwnStreams().empty() && !OwnStreams().front().corked; }));
    ASSERT_TRUE(Eventually([] { return Number("status med position") > 0; }));
    Reply("close all");

    // Dropped: another file's open builds its own stream and the one opened ahead goes.
    Prepare(dir->path() / "one.mp3");
    ASSERT_TRUE(Eventually([] { return OwnStreams().size() == 1; }));
    const long other = OwnStreams().front().index;
    EXPECT_EQ(Reply("open \"C:\\three.mp3\" alias med"), "1");
    EXPECT_NEAR(Number("status med length"), 3000, 60);
    // The dropped stream may take a moment to leave the server, so the count is waited for. The
    // number is then compared to show that the one remaining is not the stream opened ahead.
    ASSERT_TRUE(Eventually([] { return OwnStreams().size() == 1; }));
    EXPECT_NE(OwnStreams().front().index, other);
    Reply("close all");

    // A file rewritten since it was opened ahead is no longer ready.
    const auto changed = *dir / "changed.mp3";
    std::filesystem::copy_file(*dir / "three.mp3", changed);
    Prepare(changed);
    // The file has to be ready once before it is rewritten. Otherwise the false expected
    // afterwards could simply mean that the preparation had not finished.
    ASSERT_TRUE(Eventually([&] { return PreparedReady(changed); }));
    std::filesystem::copy_file(*dir / "one.mp3", changed,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(PreparedReady(changed));
}

TEST_F(MciTest, AnOpenRightAfterCloseAllTakesTheUnusedDeviceOfTheSameUnchangedFile) {
    const auto file = *dir / "again.mp3";
    // What comes between the first open and the second, whether the stream is kept, and the
    // length the second open finds.
    const struct {
        const char* name;
        // Runs while the first device is open, and has to close it in some way so that the alias
        // is free for the second open.
        std::function<void()> between;
        bool kept;
        // Rows that leave the file alone inherit 3000, the length of three.mp3. The rewritten file
        // is the exception with 1000, which shows that the second open read the new contents.
        int length = 3000;
    } cases[] = {
        {"nothing", [] { Reply("close all"); }, true},
        {"played",
         [] {
             Reply("play med");
             Reply("stop med");
             Reply("close all");
         },
         false},
        {"cued",
         [] {
             Reply("cue med next \"C:\\one.mp3\"");
             Reply("close all");
         },
         false},
        {"another command",
         [] {
             Reply("close all");
             // The query touches no device, yet it comes between the close and the open. That
             // alone ends the chance to keep the stream.
             Reply("sysinfo all quantity open");
         },
         false},
        {"closed by its alias", [] { Reply("close med"); }, false},
        {"the file rewritten",
         [&] {
             Reply("close all");
             // Path and alias stay the same and just the contents change, so a match by name would
             // wrongly hand out the old 3 second stream.
             std::filesystem::copy_file(*dir / "one.mp3", file,
                                        std::filesystem::copy_options::overwrite_existing);
         },
         false, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the 3 second contents back at the start of each round, so that a row does not
        // depend on what an earlier one did to the file.
        std::filesystem::copy_file(*dir / "three.mp3", file,
                                   std::filesystem::copy_options::overwrite_existing);
        Reply("open \"C:\\again.mp3\" alias med");
        ASSERT_TRUE(Eventually([] { return OwnStreams().size() == 1; }));
        const long first = OwnStreams().front().index;
        c.between();
        Reply("open \"C:\\again.mp3\" alias med");
        ASSERT_TRUE(Eventually([] { return OwnStreams().size() == 1; }));
        // Checks both directions at once: where kept is true the number must be the same, and
        // where it is false it must differ.
        EXPECT_EQ(OwnStreams().front().index == first, c.kept);
        EXPECT_NEAR(Number("status med length"), c.length, 60);
        EXPECT_EQ(Reply("status med position"), "0");
        // A stream that was taken over must still be able to play, not just report its length and
        // position.
        Reply("play med");
        EXPECT_TRUE(Eventually([] { return Number("status med position") > 0; }));
        Reply("close all");
    }
    // Kept, with no open after it: the device goes by itself.
    Reply("open \"C:\\again.mp3\" alias med");
    Reply("close all");
    // After "close all" an unused device may stay a while for an open that could follow. With
    // none, its stream has to leave the server within three seconds, without a further command to
    // push it out.
    EXPECT_TRUE(Eventually([] { return OwnStreams().empty(); }, std::chrono::seconds(3)));
}

TEST_F(MciTest, SysinfoCountsTheOpenDevices) {
    EXPECT_EQ(Reply("sysinfo all quantity open"), "0");
    Reply("open \"C:\\three.mp3\" alias a");
    Reply("open \"C:\\one.mp3\" alias b");
    EXPECT_EQ(Reply("SYSINFO ALL QUANTITY OPEN"), "2");
    Reply("close a");
    EXPECT_EQ(Reply("sysinfo all quantity open"), "1");
    // Just the count of all open devices is answered. Device b is open at this point, so its row
    // is refused because a single device is named, not because the device is missing.
    const std::pair<const char*, int> refused[] = {
        {"sysinfo", MCIERR_MISSING_DEVICE_NAME},
        {"sysinfo b quantity open", MCIERR_INVALID_DEVICE_NAME},
        {"sysinfo all quantity", MCIERR_UNRECOGNIZED_KEYWORD},
        {"sysinfo all name 1 open", MCIERR_UNRECOGNIZED_KEYWORD}};
    for (const auto& [command, code] : refused) {
        const MciResult result = mciSendString(command);
        EXPECT_EQ(result.code, code) << command;
        EXPECT_EQ(result.reply, "") << command;
    }
}

TEST_F(MciTest, AFileThatVanishesWhilePlayingEndsCleanly) {
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>>
        cases = {
            {"removed", [](const auto& file) { std::filesystem::remove(file); }},
            {"emptied", [](const auto& file) { std::filesystem::resize_file(file, 0); }},
        };
    for (const auto& [name, vanish] : cases) {
        SCOPED_TRACE(name);
        const auto file = *dir / "vanishing.mp3";
        // The round before removed or emptied the file, so it is copied afresh, over whatever is
        // left.
        std::filesystem::copy_file(*dir / "three.mp3", file,
                                   std::filesystem::copy_options::overwrite_existing);
        Reply("open \"C:\\vanishing.mp3\" alias med");
        const int length = Number("status med length");
        Reply("play med");
        // The file must vanish during playback and not before it, so the test waits until the
        // position has moved.
        ASSERT_TRUE(Eventually([] { return Number("status med position") > 0; }));
        // The two cases differ underneath. A removed file keeps its data for as long as it is held
        // open, whereas an emptied one has nothing more to read past what was already taken in.
        vanish(file);
        ASSERT_TRUE(Eventually([] { return Reply("status med mode") == "stopped"; }));
        // Even when the data ran out early, the position goes to the full length told at the open,
        // so a host that waits for that number is not left waiting.
        EXPECT_EQ(Number("status med position"), length);
        Reply("play med");
        EXPECT_EQ(Reply("status med mode"), "stopped");
        Reply("close all");
    }
}

TEST_F(MciTest, ThePlayersPortPassesTheTablesCodeAndReplyThrough) {
    tunvera::playerctl::MciPort& port = DeviceTablePort();
    const struct {
        const char* command;
        int code;
        const char* reply;
    } cases[] = {
        {"open \"C:\\missing.mp3\" alias med", MCIERR_FILE_NOT_FOUND, ""},
        {"open \"C:\\one.mp3\" alias med", 0, "1"},
        {"status med mode", 0, "stopped"},
        {"status x mode", MCIERR_INVALID_DEVICE_NAME, ""},
        {"frob med", MCIERR_UNRECOGNIZED_COMMAND, ""},
    };
    for (const auto& c : cases) {
        // The port has a result type of its own, so code and reply are carried over from the
        // table's. The rows run in order: the failed open leaves the alias med free, the next one
        // takes it as device 1, and the status row needs that device.
        const tunvera::playerctl::MciResult result = port.SendString(c.command);
        EXPECT_EQ(result.code, c.code) << c.command;
        EXPECT_EQ(result.reply, c.reply) << c.command;
    }
    // The same table as the program's own calls.
    EXPECT_EQ(Reply("sysinfo all quantity open"), "1");
}

TEST_F(MciTest, TheConsolePrintsOneLinePerCommandAndRunsWithoutASoundServer) {
    // No server at all: the console still answers every command and ends.
    const char* server = std::getenv("PULSE_SERVER");
    // The text is copied before the variable is changed, since the pointer from getenv may not
    // stay valid after that. Later the pointer is tested only for null, to tell a variable that
    // was unset from one that was empty.
    const std::string saved = server ? server : "";
    // Names a socket that does not exist. The console is a separate process and inherits this
    // setting, and it is put back as soon as the console has ended.
    setenv("PULSE_SERVER", ("unix:" + (*dir / "no-server").string()).c_str(), 1);
    const auto run = tunvera::test::Run({TUNVERA_MCI_CONSOLE, "open \"C:\\one.mp3\" alias med",
                                         "status med mode", "frob", "close all"});
    if (server)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    // Cuts the output at line ends. Text after the last line end is not collected, so a final line
    // without one would make the count below fail.
    for (std::size_t start = 0, end; (end = run.output.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(run.output.substr(start, end - start));
    // Must stop the test here when it fails, because the checks below reach into the list by
    // position.
    ASSERT_EQ(lines.size(), 4u) << run.output;
    // A line is the code, a tab and the reply, so a command without a reply ends in the tab. The
    // unknown command does not stop the console: "close all" after it is still answered.
    EXPECT_EQ(lines[2], "261\t");
    EXPECT_EQ(lines[3], "0\t");
    // Whether the file opens depends on a sound card; the two lines agree either way.
    EXPECT_TRUE((lines[0] == "0\t1" && lines[1] == "0\tstopped") ||
                (lines[0].rfind("0\t", 0) != 0 && lines[1] == "263\t"))
        << run.output;
}

} // namespace
