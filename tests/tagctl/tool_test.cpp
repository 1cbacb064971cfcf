/*
 * Runs the tag tool as a separate process and checks its exit status, its output and what it
 * leaves in the file. The tests build an MP3 in a temporary directory, start the tool through one
 * helper, and then read the file back with the library or byte for byte, so the results checked
 * have been through the disk. They cover a set over an existing tag followed by a show, calls that
 * must be refused, and the conversions between typed values and what each tag can hold.
 */
#include "tagbytes.h"
#include "tagctl/mp3tags.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace tagtest;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;

// Under a time limit: a tool that hangs ends with 124 instead of stalling the tests.
tunvera::test::RunResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"timeout", "10", TUNVERA_TAG_TOOL});
    return tunvera::test::Run(args);
}

TEST(TagTool, SetWritesBothTagsAsTheEditorSaves) {
    TempDir dir;
    const auto file = (dir / "a.mp3").string();
    // The frame body is encoding byte 0, the description k, a NUL and the value v. With 20 bytes
    // of padding the new frames cannot fit in the old tag, so it has to grow while keeping this
    // frame.
    WriteBytes(file, Cat({Tag(3, Frame3("TXXX", {0, 'k', 0, 'v'}), 20), RealMp3()}));
    const std::string title = "A title longer than thirty characters ☃";
    const auto set =
        Tool({"set", file, "--title", title, "--artist", "Ärtist", "--album", "Al", "--year",
              "2004", "--track", "7", "--genre", "Synth Pop", "--comment", "C"});
    ASSERT_EQ(set.status, 0) << set.output;

    tunvera::tagctl::cMP3ID3v1 v1;
    v1.SetMP3File(file);
    // Cut after 30 characters, which drops the snowman; the ID3v2 title below stays whole.
    EXPECT_EQ(v1.Title(), "A title longer than thirty cha");
    EXPECT_EQ(v1.Artist(), "Ärtist");
    EXPECT_EQ(v1.Track(), 7);
    EXPECT_EQ(v1.Genre(), 147);
    tunvera::tagctl::cMP3ID3v2 v2;
    v2.SetMP3File(file);
    EXPECT_EQ(v2.Title(), title);
    EXPECT_EQ(v2.Genre(), 147);
    // The frame that was already there stays first, and the new ones follow in the order of the
    // save, whatever the order of the options.
    const std::vector<std::string> order = {"TXXX", "TCON", "COMM", "TPE1",
                                            "TIT2", "TALB", "TRCK", "TYER"};
    // Frames are numbered from 1, so the loop adds one to its index; the count is asserted first
    // to keep those numbers in range.
    ASSERT_EQ(v2.FrameCount(), static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(v2.Frame(static_cast<int>(i) + 1), order[i]);

    const auto show = Tool({"show", file});
    EXPECT_EQ(show.status, 0);
    // The added newline makes each match reach the end of its line. The full title can only come
    // from the ID3v2 part, and [kv] shows that the NUL between description and value is not part
    // of the output.
    for (const std::string& line :
         std::vector<std::string>{"ID3v1: yes", "  Title: " + title, "  Genre: 147 Synth Pop",
                                  "  TIT2: [" + title + "]", "  TXXX: [kv]"})
        EXPECT_NE(show.output.find(line + "\n"), std::string::npos) << line << "\n" << show.output;
}

TEST(TagTool, FailuresNameTheErrorAndChangeNothing) {
    TempDir dir;
    const auto file = (dir / "a.mp3").string();
    WriteBytes(file, RealMp3());
    const auto fifo = dir / "pipe.mp3";
    // Opening a pipe that has no writer can block for good, so the tool must report it like a
    // missing file instead of waiting.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // A missing file in an existing directory gives 53, a missing directory 76. The track 256 is
    // the first value past a byte.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"show", (dir / "missing.mp3").string()},
         "error 53 (Brevimark.cMP3ID3v1): File not found"},
        {{"show", fifo.string()}, "error 53 (Brevimark.cMP3ID3v1): File not found"},
        {{"set", fifo.string(), "--title", "x"}, "error 53 (Brevimark.cMP3ID3v1): File not found"},
        {{"set", (dir / "no" / "a.mp3").string(), "--title", "x"},
         "error 76 (Brevimark.cMP3ID3v1): Path not found"},
        {{"set", file, "--genre", "Polka Rock"}, "unknown genre"},
        {{"set", file, "--track", "256"}, "track"},
        {{"set", file, "--colour", "red"}, "usage"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = Tool(args);
        EXPECT_NE(r.status, 0) << args[1];
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    }
    EXPECT_EQ(ReadBytes(file), RealMp3());
}

TEST(TagTool, SetFollowsTheWindowsSaveRules) {
    TempDir dir;
    const auto file = (dir / "a.mp3").string();
    WriteBytes(file, RealMp3());
    // Genre names match trimmed; ID3v1 gets the first 30 characters, however many bytes.
    const std::string title = std::string(28, 'a') + "ÄÖÜ";
    const auto set = Tool({"set", file, "--genre", " Jazz ", "--title", title, "--track", "7.5",
                           "--composer", "Comp"});
    ASSERT_EQ(set.status, 0) << set.output;
    tunvera::tagctl::cMP3ID3v1 v1;
    v1.SetMP3File(file);
    EXPECT_EQ(v1.Genre(), 8);
    EXPECT_EQ(v1.Title(), std::string(28, 'a') + "ÄÖ");
    // ID3v1 holds the track as a number, so 7.5 is rounded to 8, while ID3v2 keeps the text as
    // typed.
    EXPECT_EQ(v1.Track(), 8);
    tunvera::tagctl::cMP3ID3v2 v2;
    v2.SetMP3File(file);
    EXPECT_EQ(v2.Genre(), 8);
    EXPECT_EQ(v2.Title(), title);
    EXPECT_EQ(v2.Track(), "7.5");
    EXPECT_EQ(v2.Composer(), "Comp");
}

} // namespace
