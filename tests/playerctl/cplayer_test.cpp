// cPlayer against a scripted MCI port: the command strings, their order, the events between
// them, the reading of replies and the end detection.

#include "playerctl/cplayer.h"
#include "scriptedmciport.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = tunvera::test::ScriptedMciPort::Log;

using ScriptedPort = tunvera::test::ScriptedMciPort;

// Writes the events into the same log, so that their place among the commands shows.
class LoggingHost : public tunvera::playerctl::cPlayerEvents {
public:
    explicit LoggingHost(Log& log) : log_(log) {}
    void OpenMedia(const std::string& file) override { log_.push_back("event OpenMedia " + file); }
    void Play() override { log_.push_back("event Play"); }
    void StopPlay() override {
        // Logged before the handler runs, so commands the handler sends stand after the event that
        // caused them.
        log_.push_back("event StopPlay");
        if (auto once = std::exchange(onStopPlay, nullptr)) once();
    }
    void Pause() override { log_.push_back("event Pause"); }
    // No expected log in these tests holds this entry, so an error raised where a whole log is
    // compared makes that test fail.
    void Error(std::int32_t, const std::string&) override { log_.push_back("event Error"); }
    std::function<void()> onStopPlay; // runs at the next StopPlay only

private:
    // Borrowed from the fixture, which must outlive this host.
    Log& log_;
};

class CPlayerTest : public testing::Test {
protected:
    // Must stay the first member: port and host are built on it, and player on port. Members are
    // built in this order and destroyed in reverse.
    Log log;
    ScriptedPort port{log};
    LoggingHost host{log};
    tunvera::playerctl::cPlayer player{port};
    void SetUp() override { player.SetEventSink(&host); }
};

struct MethodCase {
    const char* name;
    // Keyed by the exact command string. A command without an entry has no scripted reply, which
    // is how a failed open is played.
    std::map<std::string, std::string> replies;
    // The wide return type holds a bool, a status, a length or a string size alike. Calls without
    // a result use the comma operator to give 0.
    std::function<std::int64_t(tunvera::playerctl::cPlayer&)> call;
    Log expected;
    std::int64_t result;
};

// Each row compares the whole log of one call, so an extra, missing or misplaced entry fails. The
// position rows show the end rule: at 1200 of 3000 only the two status commands are sent, while at
// 3000 of 3000, or 0 of 0 with nothing open, a stop and StopPlay follow.
TEST_F(CPlayerTest, EachMethodSendsItsCommandsAndRaisesItsEvents) {
    // The quotes keep a name with a blank in one piece. A quote within the name would end it early
    // and turn the rest into further command words, so that row expects no open at all, even
    // though the port would answer 1 to either spelling.
    const std::string open = "open \"C:\\Music\\a b.mp3\" alias med";
    const std::vector<MethodCase> cases = {
        {"OpenMedia opened",
         {{open, "1"}},
         [](auto& p) { return p.OpenMedia("C:\\Music\\a b.mp3"); },
         {"close all", open, "set med time format milliseconds",
          "event OpenMedia C:\\Music\\a b.mp3"},
         1},
        {"OpenMedia failed",
         {},
         [](auto& p) { return p.OpenMedia("C:\\Music\\a b.mp3"); },
         {"close all", open, "set med time format milliseconds",
          "event OpenMedia C:\\Music\\a b.mp3"},
         0},
        {"OpenMedia empty name",
         {},
         [](auto& p) { return p.OpenMedia(""); },
         {"close all", "open \"\" alias med", "set med time format milliseconds",
          "event OpenMedia "},
         0},
        {"OpenMedia of a name with a quote sends no open",
         {{"open \"C:\\a\" alias med", "1"}, {"open \"C:\\a\" alias x.mp3\" alias med", "1"}},
         [](auto& p) { return p.OpenMedia("C:\\a\" alias x.mp3"); },
         {"close all", "set med time format milliseconds", "event OpenMedia C:\\a\" alias x.mp3"},
         0},
        {"MediaReset", {}, [](auto& p) { return p.MediaReset(), 0; }, {"close all"}, 0},
        {"MediaPlay", {}, [](auto& p) { return p.MediaPlay(), 0; }, {"play med", "event Play"}, 0},
        {"MediaStop",
         {},
         [](auto& p) { return p.MediaStop(), 0; },
         {"stop med", "event StopPlay"},
         0},
        {"MediaPause",
         {},
         [](auto& p) { return p.MediaPause(), 0; },
         {"pause med", "event Pause"},
         0},
        {"MediaPlayRepeat",
         {},
         [](auto& p) { return p.MediaPlayRepeat(), 0; },
         {"play med repeat"},
         0},
        {"MediaStatus",
         {{"status med mode", "paused"}},
         [](auto& p) { return p.MediaStatus(); },
         {"status med mode"},
         2},
        {"MediaLength",
         {{"status med length", "3000"}},
         [](auto& p) { return p.MediaLength(); },
         {"status med length"},
         3000},
        {"MediaSeek",
         {},
         [](auto& p) { return p.MediaSeek(1500), 0; },
         {"Seek med to 1500", "play med", "event Play"},
         0},
        {"MediaSeek negative",
         {},
         [](auto& p) { return p.MediaSeek(-30), 0; },
         {"Seek med to -30", "play med", "event Play"},
         0},
        {"MediaPosition before the end",
         {{"status med position", "1200"}, {"status med length", "3000"}},
         [](auto& p) { return p.MediaPosition(); },
         {"status med position", "status med length"},
         1200},
        {"MediaPosition at the end",
         {{"status med position", "3000"}, {"status med length", "3000"}},
         [](auto& p) { return p.MediaPosition(); },
         {"status med position", "status med length", "stop med", "event StopPlay"},
         3000},
        {"MediaPosition with nothing open",
         {},
         [](auto& p) { return p.MediaPosition(); },
         {"status med position", "status med length", "stop med", "event StopPlay"},
         0},
        {"EndPlay", {}, [](auto& p) { return p.EndPlay(), 0; }, {"stop med", "event StopPlay"}, 0},
        {"SecondsAsTimeString",
         {},
         [](auto& p) { return p.SecondsAsTimeString(61).size(); },
         {},
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One player and one log serve all rows, so the entries of the row before must go first.
        log.clear();
        // Replaces the whole map, so no reply carries over from the previous row.
        port.replies = c.replies;
        EXPECT_EQ(c.call(player), c.result);
        EXPECT_EQ(log, c.expected);
    }
}

// The match is exact in case and blanks: "Playing" and "paused " read as 0, the same as stopped. A
// NUL at the end does no harm; that reply is built with its length of 8, since a plain literal
// would end at the NUL.
TEST_F(CPlayerTest, ReadsStatusRepliesExactly) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"playing", 1}, {"paused", 2},  {"stopped", 0},   {"", 0},
        {"Playing", 0}, {"paused ", 0}, {"not ready", 0}, {std::string("playing\0", 8), 1},
    };
    for (const auto& [reply, status] : cases) {
        SCOPED_TRACE(reply);
        port.replies = {{"status med mode", reply}};
        EXPECT_EQ(player.MediaStatus(), status);
    }
}

TEST_F(CPlayerTest, ReadsNumbersFromTheLeadingDecimalPartRoundingHalvesToEven) {
    // Leading blanks are skipped and reading ends where the number does, so "7e" is 7 while
    // "1.5e1" is 15. A NUL between digits is passed over, which makes 12 of the three characters
    // 1, NUL, 2. Values beyond 32 bits are held at the nearest limit and do not wrap.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"", 0},
        {"abc", 0},
        {"3000", 3000},
        {"  42 ms", 42},
        {"12.5", 12},
        {"13.5", 14},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.51", 3},
        {".5", 0},
        {"1.5e1", 15},
        {"7e", 7},
        {"+8", 8},
        {"-", 0},
        {std::string("1\0"
                     "2",
                     3),
         12},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"1e999", INT32_MAX},
        {"1e-999", 0},
    };
    for (const auto& [reply, number] : cases) {
        SCOPED_TRACE(reply);
        // MediaLength serves as the probe because it returns the number it read and raises no
        // event.
        port.replies = {{"status med length", reply}};
        EXPECT_EQ(player.MediaLength(), number);
    }
}

// "0.4" is not zero as a fraction, yet it fails because it rounds to 0. A reply without a number,
// such as the alias "med", reads as 0 too.
TEST_F(CPlayerTest, OpenSucceedsOnANonZeroNumberOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true}, {"17", true}, {"0", false}, {"", false}, {"med", false}, {"0.4", false},
    };
    for (const auto& [reply, opened] : cases) {
        SCOPED_TRACE(reply);
        port.replies = {{"open \"C:\\a.mp3\" alias med", reply}};
        EXPECT_EQ(player.OpenMedia("C:\\a.mp3"), opened);
    }
}

// The player keeps no memory of having stopped: while position and length agree, every poll sends
// the stop and raises StopPlay again. A host that wants to act once per end must change that state
// itself, for instance by opening another file.
TEST_F(CPlayerTest, EveryPollAtTheEndStopsAgain) {
    port.replies = {{"status med position", "3000"}, {"status med length", "3000"}};
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(player.MediaPosition(), 3000);
    EXPECT_EQ(std::count(log.begin(), log.end(), "event StopPlay"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "stop med"), 3);
}

TEST_F(CPlayerTest, AStopPlayHandlerMayOpenTheNextFileOnAnotherInstance) {
    // Shares the port but has no event sink, so its OpenMedia adds commands to the log and no
    // event.
    tunvera::playerctl::cPlayer other(port);
    port.replies = {{"status med position", "3000"},
                    {"status med length", "3000"},
                    {"open \"C:\\b.mp3\" alias med", "1"}};
    bool opened = false;
    host.onStopPlay = [&] { opened = other.OpenMedia("C:\\b.mp3"); };
    // The result is the position read before the handler ran, although another file is open by the
    // time the call returns.
    EXPECT_EQ(player.MediaPosition(), 3000);
    EXPECT_TRUE(opened);
    // The first player sends nothing after its StopPlay event. By then "med" names the handler's
    // new file, and a late stop would hit that one.
    const Log expected = {"status med position",
                          "status med length",
                          "stop med",
                          "event StopPlay",
                          "close all",
                          "open \"C:\\b.mp3\" alias med",
                          "set med time format milliseconds"};
    EXPECT_EQ(log, expected);
}

// Hours are neither padded nor limited: 3725 is 3600 + 2 * 60 + 5, so 1:02:05. Below zero, hours
// and minutes round down while the seconds keep their sign: -3605 lies in minute -61, which is
// hour -2 plus 59 minutes, and the remaining -5 is written -05.
TEST_F(CPlayerTest, FormatsSecondsAsHoursMinutesSeconds) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "0:00:00"},        {59, "0:00:59"},
        {61, "0:01:01"},       {3600, "1:00:00"},
        {3725, "1:02:05"},     {45296, "12:34:56"},
        {360000, "100:00:00"}, {-30, "-1:59:-30"},
        {-3605, "-2:59:-05"},  {INT32_MAX, "596523:14:07"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(player.SecondsAsTimeString(seconds), text) << seconds;
    // Formatting is plain arithmetic and must send no command and raise no event.
    EXPECT_TRUE(log.empty());
}

} // namespace
