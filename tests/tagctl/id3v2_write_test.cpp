/*
 * Edits tags through cMP3ID3v2 and checks the bytes Update leaves on disk. The usual path is the
 * fixture's Rewrite, which writes a file, loads it, applies an edit and calls Update; Reload then
 * opens the result with a fresh object. One rule runs through the tests: the audio comes out
 * unchanged, whether the tag is written in place, made larger or put in front. The others cover
 * the order of the frame list, which identifiers AddTag takes, how text is encoded, and which
 * frames are carried over byte for byte or converted to version 3, the version Update writes.
 */
#include "tagbytes.h"
#include "tagctl/mp3tags.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace tagtest;
using namespace std::string_view_literals;
using tunvera::tagctl::cMP3ID3v2;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;

Bytes Text(std::string_view s) {
    return Cat({{0}, Str(s)});
}

// The needle must appear in one piece, so searching for several frames at once also proves their
// order and that nothing stands between them.
bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

// The size check comes first because the subtraction would otherwise reach before the start of the
// file.
bool EndsWith(const Bytes& file, const Bytes& tail) {
    return file.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), file.end() - tail.size());
}

class ID3v2Write : public ::testing::Test {
protected:
    // Writes `file`, loads it, lets `edit` change the object, updates and returns the bytes.
    template <typename Edit> Bytes Rewrite(const Bytes& file, Edit edit) {
        // The order matters: edit has to run on the loaded object, since it may look at what was
        // found and its changes join the frames already there.
        WriteBytes(path, file);
        cMP3ID3v2 tag;
        tag.SetMP3File(path.string());
        edit(tag);
        tag.Update();
        return ReadBytes(path);
    }
    // A new object knows only what is on disk, so the checks cannot be met by values the editing
    // object still remembers.
    std::unique_ptr<cMP3ID3v2> Reload() {
        auto tag = std::make_unique<cMP3ID3v2>();
        tag->SetMP3File(path.string());
        return tag;
    }
    TempDir dir;
    // Must stay below dir, because members are initialised in the order of their declaration and
    // this one is built from it.
    std::filesystem::path path = dir / "a.mp3";
};

TEST_F(ID3v2Write, RoomAndPlacement) {
    const Bytes audio = RealMp3();
    const Bytes smallOld = Tag(3, Frame3("TIT2", Text("old")), 200); // room 220
    struct Case {
        const char* name;
        Bytes before;      // what precedes the audio
        std::size_t value; // length of the one TIT2 value written
        std::size_t room;  // bytes before the audio afterwards
        bool inPlace;
    };
    // A title of n characters makes a tag of 10 + 10 + 1 + n bytes: the tag header, the frame
    // header, the encoding byte and the text. 199 gives 220, just the room noted for smallOld, and
    // being equal is not enough to stay in place. 2023 gives 2044 and already moves on to 4096.
    // 2975 gives 2996, which fits in the old 4096 bytes; in the last case it does so only if the
    // size is read as a plain integer, as the synchsafe reading would be 2048.
    const Case cases[] = {
        {"no tag: room rounded up to 2048", {}, 276, 2048, false},
        {"a tag of exactly 2048 bytes gets 4096", {}, 2023, 4096, false},
        {"shorter than the old room: in place", Tag(3, {}, 4086), 2975, 4096, true},
        {"as long as the old room: rewritten", smallOld, 199, 2048, false},
        {"the plain form of the size, 4096", PlainTag(Frame3("TIT2", Text("old")), 4096), 2975,
         4096, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes after = Rewrite(Cat({c.before, audio}),
                                    [&](cMP3ID3v2& t) { t.SetTitle(std::string(c.value, 'v')); });
        ASSERT_EQ(after.size(), c.room + audio.size());
        EXPECT_TRUE(EndsWith(after, audio));
        EXPECT_EQ(Bytes(after.begin(), after.begin() + 6), (Bytes{'I', 'D', '3', 3, 0, 0}));
        if (!c.inPlace) {
            // After a rewrite the size field counts the room without the ten header bytes: 2048
            // gives 2038, stored as 00 00 0F 76.
            EXPECT_EQ(Bytes(after.begin() + 6, after.begin() + 10),
                      Synchsafe32(static_cast<std::uint32_t>(c.room - 10)));
        }
        EXPECT_EQ(Reload()->Title(), std::string(c.value, 'v'));
    }
}

TEST_F(ID3v2Write, NeverWritesPastTheEndOfAPublishedTag) {
    // A synchsafe size of 110 reads as 110 plain, and 0x0F76 (2038) as 3958: either plain
    // reading would run into the audio.
    const Bytes audio = RealMp3();
    for (const std::size_t padding : {std::size_t{90}, std::size_t{2020}}) {
        const Bytes old = Tag(3, Frame3("TPE1", Text("artist")), padding);
        // The new title is longer than either old tag, so the file has to be rewritten. Were the
        // second size taken as plain, the title would seem to fit in place and would overwrite the
        // start of the audio.
        const Bytes after =
            Rewrite(Cat({old, audio}), [](cMP3ID3v2& t) { t.SetTitle(std::string(2100, 'x')); });
        EXPECT_TRUE(EndsWith(after, audio)) << padding;
        EXPECT_EQ(Reload()->Artist(), "artist");
    }
}

TEST_F(ID3v2Write, ATagBehindAudioKeepsItsPlaceAndAnUnknownOneGetsANewTagFirst) {
    const Bytes audio = Audio(100);
    // The version 3 tag holds 52 bytes and must grow for a title of 100 characters, yet it stays
    // behind the 100 bytes of audio, at position 104. The version 5 tag is not understood, so it
    // is left alone and a new tag goes to the front of the file.
    const std::pair<Bytes, int> cases[] = {
        {Tag(3, Frame3("TPE1", Text("a")), 30), 104},
        {Cat({Str("ID3"), {5, 0, 0}, Synchsafe32(30), Bytes(30, 0)}), 4},
    };
    for (const auto& [old, position] : cases) {
        const Bytes file = Cat({audio, old, Audio(500)});
        const Bytes after = Rewrite(file, [](cMP3ID3v2& t) { t.SetTitle(std::string(100, 't')); });
        const auto t = Reload();
        EXPECT_EQ(t->TagPosition(), position);
        EXPECT_EQ(t->Title(), std::string(100, 't'));
        // With a new tag in front the whole old file follows it, so the leading audio moves to
        // offset 2048. Otherwise that audio stays at 0 and only the last 500 bytes have to match
        // at the end.
        EXPECT_TRUE(EndsWith(after, position == 4 ? file : Audio(500)));
        EXPECT_TRUE(
            std::equal(audio.begin(), audio.end(), after.begin() + (position == 4 ? 2048 : 0)));
    }
}

// Frames that never begin FF FB let the search run into the audio, where a damaged copy or a
// coincidence in the bitstream can leave "ID3" and a header that looks sound.
TEST_F(ID3v2Write, AStrayTagHeaderInsideTheAudioLeavesTheAudioWhole) {
    struct Case {
        const char* name;
        tunvera::test::Mp3Shape shape;
        std::size_t at; // where "ID3" is wanted
    };
    const Case cases[] = {
        {"MPEG-1 layer III", {.seconds = 2}, 3000},
        {"MPEG-1 with CRC (FF FA)", {.seconds = 2, .crc = true}, 6000},
        {"MPEG-2 (FF F3)", {.seconds = 2, .rate = 22050, .kbps = 48}, 6000},
        {"MPEG-2.5 (FF E3)", {.seconds = 2, .rate = 8000, .channels = 1, .kbps = 32}, 6000},
        {"inside the first frame",
         {.seconds = 2, .rate = 22050, .kbps = 48, .infoFrame = false},
         20},
    };
    // A complete version 3 header that claims 100 bytes after itself, which in this place would be
    // audio.
    const Bytes stray = Cat({Str("ID3"), {3, 0, 0}, Synchsafe32(100)});
    const Bytes sync = {0xFF, 0xFB};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tunvera::test::MakeMp3(path, c.shape);
        Bytes file = ReadBytes(path);
        // The search sees all of its first block, and beyond it only what comes before FF FB,
        // which the bitstream may hold by chance.
        const auto pair = std::search(file.begin(), file.end(), sync.begin(), sync.end());
        // When FF FB does not occur, pair is the end of the file and the wanted place is used.
        // Otherwise a header ending at 6010 is kept only if the pair comes later; if not, it goes
        // to 3000, inside the first block, where it is found in any case.
        const std::size_t end = c.at + stray.size();
        const std::size_t at =
            end <= 4096 || end <= static_cast<std::size_t>(pair - file.begin()) ? c.at : 3000;
        // The header overwrites audio bytes and inserts none, so the file keeps its length and the
        // size check below stays simple.
        std::copy(stray.begin(), stray.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        SCOPED_TRACE("\"ID3\" at " + std::to_string(at));
        // A title that fits in the stray header's room, and one that does not.
        for (const std::size_t length : {std::size_t{1}, std::size_t{200}}) {
            SCOPED_TRACE(length);
            const Bytes after = Rewrite(file, [&](cMP3ID3v2& t) {
                // Proves that the loader did find the stray header. Without this the test would
                // also pass when the search missed it, and would show nothing about Update.
                EXPECT_EQ(t.TagPosition(), static_cast<std::int32_t>(at + 4));
                t.SetTitle(std::string(length, 't'));
            });
            // Both lengths lead to the same result: the stray header's room is not used even if
            // the title fits, and a new tag of 2048 bytes goes in front of the untouched file.
            EXPECT_EQ(after.size(), file.size() + 2048);
            EXPECT_TRUE(EndsWith(after, file));
            const auto t = Reload();
            EXPECT_EQ(t->TagPosition(), 4);
            EXPECT_EQ(t->Title(), std::string(length, 't'));
        }
    }
}

TEST_F(ID3v2Write, ATagBehindBytesThatAreNoRunningAudioIsWrittenInPlace) {
    const Bytes frame = Audio(417); // one frame, as long as its header says
    // One frame is not enough to count as running audio: a matching header has to follow where the
    // frame's length says, here at offset 417. The second case has another sample rate there and
    // the third an invalid bit rate, so the tag behind them is taken for a real one and keeps its
    // place.
    const std::pair<const char*, Bytes> cases[] = {
        {"text", Bytes(300, 'x')},
        {"a frame, then a header of another sample rate", Cat({frame, {0xFF, 0xFB, 0x94, 0x64}})},
        {"a frame, then a header with a bit rate no stream has",
         Cat({frame, {0xFF, 0xFB, 0xF0, 0x64}})},
    };
    const Bytes old = Tag(3, Frame3("TPE1", Text("a")), 100);
    for (const auto& [name, before] : cases) {
        SCOPED_TRACE(name);
        const Bytes after =
            Rewrite(Cat({before, old, Audio(500)}), [](cMP3ID3v2& t) { t.SetTitle("t"); });
        // The old tag has 122 bytes and the new frames need far fewer, so the file must not change
        // its length.
        EXPECT_EQ(after.size(), before.size() + old.size() + 500);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_TRUE(EndsWith(after, Audio(500)));
        const auto t = Reload();
        EXPECT_EQ(t->TagPosition(), static_cast<std::int32_t>(before.size() + 4));
        EXPECT_EQ(t->Title(), "t");
        EXPECT_EQ(t->Artist(), "a");
    }
}

TEST_F(ID3v2Write, ARewriteCopiesALargeFileWhole) {
    // The extra 17 bytes make the length odd, so a copy in blocks of an even size has to handle a
    // partial last block.
    const Bytes audio = Audio((std::size_t{3} << 20) + 17);
    const Bytes after = Rewrite(audio, [](cMP3ID3v2& t) { t.SetTitle("t"); });
    EXPECT_EQ(after.size(), audio.size() + 2048);
    EXPECT_TRUE(EndsWith(after, audio));
}

TEST_F(ID3v2Write, SettersMoveTheirFrameToTheEnd) {
    const Bytes frames =
        Cat({Frame3("TPE1", Text("a")), Frame3("TIT2", Text("t")), Frame3("TALB", Text("b"))});
    // SetTitle takes TIT2 out of the middle and adds it at the end. The two genre setters share
    // one TCON frame, which ends up as "(13)Rock". Setting an empty comment does not remove the
    // frame but writes one without text.
    Rewrite(Cat({Tag(3, frames, 100), Audio(500)}), [](cMP3ID3v2& t) {
        t.SetTitle("X");
        t.SetOtherGenreName("Rock");
        t.SetGenre(13);
        t.SetComment("");
    });
    const auto t = Reload();
    const std::vector<std::string> order = {"TPE1", "TALB", "TIT2", "TCON", "COMM"};
    ASSERT_EQ(t->FrameCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->Frame(i + 1), order[static_cast<std::size_t>(i)]);
    EXPECT_EQ(t->Title(), "X");
    EXPECT_EQ(t->Genre(), 13);
    EXPECT_EQ(t->OtherGenreName(), "Rock");
    EXPECT_EQ(t->Comment(), "");
    const Bytes file = ReadBytes(path);
    EXPECT_TRUE(Contains(file, Frame3("TCON", Text("(13)Rock"))));
    // An empty comment still has its encoding byte, its language and the NUL that ends an empty
    // description.
    EXPECT_TRUE(Contains(file, Frame3("COMM", Cat({{0}, Str("eng"), {0}}))));
}

TEST_F(ID3v2Write, FrameOperations) {
    WriteBytes(path, Cat({Tag(3, Frame3("TIT2", Text("t")), 50), Audio(500)}));
    cMP3ID3v2 t;
    t.SetMP3File(path.string());
    // AddTag extends the frame list but not the field behind Artist(), which stays empty. The
    // second call, in small letters, adds its value to the same TPE1 entry.
    t.AddTag("TPE1", "a");
    t.AddTag("tpe1", "b");
    t.AddTag("XID3", "never written");
    EXPECT_EQ(t.TagsInFrame("TPE1"), 2);
    EXPECT_EQ(t.Artist(), "");
    // The opposite holds too: the frame is gone from the list while Title() still answers "t".
    // Update goes by the list, so TIT2 is not in the file.
    t.RemoveFrame("TIT2");
    EXPECT_EQ(t.Title(), "t");
    t.Update();
    const Bytes file = ReadBytes(path);
    EXPECT_TRUE(Contains(file, Cat({Frame3("TPE1", Text("a")), Frame3("TPE1", Text("b"))})));
    EXPECT_FALSE(Contains(file, Str("TIT2")));
    // XID3 can be added and counted like another frame, but Update leaves it out of the file.
    EXPECT_FALSE(Contains(file, Str("XID3")));

    t.RemoveTag("TPE1", 1);
    EXPECT_EQ(t.TagsInFrame("TPE1"), 1);
    // The remaining value has moved up to number 1. Removing it takes the whole entry away, which
    // leaves XID3 as the only frame.
    t.RemoveTag("TPE1", 1);
    EXPECT_EQ(t.TagsInFrame("TPE1"), 0);
    EXPECT_EQ(t.FrameCount(), 1);

    // An unknown name and a value number past the end give error 5, while a position outside the
    // list gives error 9. XID3 has one value, so asking for its second fails.
    const std::function<void()> failing[] = {
        [&] { t.RemoveFrame("TALB"); }, [&] { t.RemoveFrame(7); }, [&] { t.RemoveTag("XID3", 2); },
        [&] { t.RemoveTag("TALB", 1); }};
    const int numbers[] = {5, 9, 5, 5};
    for (std::size_t i = 0; i < std::size(failing); ++i) {
        try {
            failing[i]();
            ADD_FAILURE() << i;
        } catch (const tunvera::tagctl::Error& e) {
            EXPECT_EQ(e.Number(), numbers[i]) << i;
        }
    }
}

// Entries in order of first appearance, each with its values in order.
using FrameModel = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Compares the list with a plain model in both directions of lookup, by position and by name. The
// name is put in small letters first, so the search must ignore letter case.
void ExpectFrames(const cMP3ID3v2& t, const FrameModel& model) {
    ASSERT_EQ(t.FrameCount(), static_cast<int>(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i) {
        const auto& [id, values] = model[i];
        const int position = static_cast<int>(i) + 1;
        EXPECT_EQ(t.Frame(position), id) << position;
        EXPECT_EQ(t.FrameValues(position), values) << id;
        std::string lower = id;
        // The lambda takes an unsigned char because tolower is undefined for negative values other
        // than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(t.TagsInFrame(lower), static_cast<int>(values.size())) << id;
    }
}

TEST_F(ID3v2Write, TheFrameListKeepsItsOrderAndLookupsThroughEdits) {
    // 120 frames of 40 identifiers, each three times, first seen in a shuffled order.
    FrameModel model;
    Bytes frames;
    for (int k = 0; k < 120; ++k) {
        // 7 and 40 share no factor, so 40 steps visit 40 different numbers: X010, X017, X024,
        // X031, X038, X045, then X012. Three rounds give three values each; X010 gets v0, v40 and
        // v80.
        const std::string id = "X0" + std::to_string(10 + k * 7 % 40);
        const std::string value = "v" + std::to_string(k);
        frames = Cat({frames, Frame3(id, Text(value))});
        const auto it = std::find_if(model.begin(), model.end(),
                                     [&](const auto& entry) { return entry.first == id; });
        (it == model.end() ? model.emplace_back(id, std::vector<std::string>{}).second : it->second)
            .push_back(value);
    }
    WriteBytes(path, Cat({Tag(3, frames, 100), Audio(500)}));
    cMP3ID3v2 t;
    t.SetMP3File(path.string());
    ExpectFrames(t, model);

    const auto drop = [&](std::size_t at) { model.erase(model.begin() + static_cast<long>(at)); };
    // Fixes the name at index 5, so that the removal by name and drop(5) on the model concern the
    // same entry.
    ASSERT_EQ(model[5].first, "X045");
    t.RemoveFrame("X045"); // by name, from the middle
    drop(5);
    t.RemoveFrame(1);
    drop(0);
    t.RemoveFrame(static_cast<int>(model.size()));
    drop(model.size() - 1);
    // Value 1 is removed three times because the others move up after each call. The third call
    // empties the entry and so removes it; the model drops it only after the loop, which still
    // needs its name.
    for (int i = 0; i < 3; ++i)
        t.RemoveTag(model[10].first, 1);
    drop(10);
    t.AddTag(model[3].first, "more");
    model[3].second.push_back("more");
    // A removed identifier is treated as new: its old place at the front and its old values do not
    // come back.
    t.AddTag("X010", "back"); // removed before: the entry returns at the end
    model.push_back({"X010", {"back"}});
    t.SetTitle("title");
    model.push_back({"TIT2", {"title"}});
    ExpectFrames(t, model);
    EXPECT_EQ(t.TagsInFrame("x045"), 0); // the one removed by name

    // The order and the grouping of values must also survive a round trip through the file, where
    // each value is a frame of its own.
    t.Update();
    ExpectFrames(*Reload(), model);
}

TEST_F(ID3v2Write, AddTagTakesOnlyIdentifiersTheReaderTakesBack) {
    WriteBytes(path, Cat({Tag(3, Frame3("TIT2", Text("t")), 50), Audio(500)}));
    cMP3ID3v2 t;
    t.SetMP3File(path.string());
    // A new identifier needs exactly four characters from A to Z and 0 to 9. "tit2" passes only
    // because TIT2 is already listed, while "tpe2" has no entry to join. "TÄL" is four bytes long
    // in UTF-8, so it is its characters and not its length that rule it out.
    const std::pair<std::string, bool> cases[] = {
        {"TPE1", true},   {"WXY9", true},
        {"0000", true},   {"tit2", true}, // the TIT2 entry, found in any letter case
        {"tpe2", false},  {"AB-C", false},
        {"TP", false},    {"", false},
        {"TALBX", false}, {"TAL ", false},
        {"TÄL", false},   {std::string("TIT\0", 4), false},
    };
    for (const auto& [id, taken] : cases) {
        const int before = t.FrameCount();
        try {
            t.AddTag(id, "v");
            // Reached only if AddTag did not throw; the handler below checks the opposite, and
            // that a refused identifier leaves the list as it was.
            EXPECT_TRUE(taken) << id;
        } catch (const tunvera::tagctl::Error& e) {
            EXPECT_FALSE(taken) << id;
            EXPECT_EQ(e.Number(), 5);
            EXPECT_EQ(e.Source(), "Brevimark.cMP3ID3v2");
            EXPECT_EQ(e.Description(), "Invalid procedure call or argument");
            EXPECT_EQ(t.FrameCount(), before) << id;
        }
    }
    t.Update();
    const FrameModel written = {
        {"TIT2", {"t", "v"}}, {"TPE1", {"v"}}, {"WXY9", {"v"}}, {"0000", {"v"}}};
    ExpectFrames(t, written);
    ExpectFrames(*Reload(), written);
}

TEST_F(ID3v2Write, TextIsWrittenInTheFormOtherReadersExpect) {
    struct Case {
        std::string value;
        Bytes body;
        std::string read;
    };
    const std::string big(70000, 'a');
    // Text goes out as one byte per character where that is possible, and otherwise as
    // little-endian UTF-16 with a byte order mark. The euro sign takes the second form, AC 20,
    // although the reader also accepts it as the single byte 80. A NUL inside a value is dropped,
    // so "a", NUL, "b" is written as "ab".
    const Case cases[] = {
        {"Café", Cat({{0}, Str("Caf\xE9")}), "Café"},
        {"€", {1, 0xFF, 0xFE, 0xAC, 0x20}, "€"},
        {"Ω☃", {1, 0xFF, 0xFE, 0xA9, 0x03, 0x03, 0x26}, "Ω☃"},
        {"", {0}, ""},
        {std::string("a") + '\0' + "b", Text("ab"), "ab"},
        {big, Cat({{0}, Str(big)}), big},
    };
    for (const auto& c : cases) {
        const Bytes file = Rewrite(Audio(500), [&](cMP3ID3v2& t) { t.SetTitle(c.value); });
        EXPECT_TRUE(Contains(file, Frame3("TIT2", c.body))) << c.value.substr(0, 10);
        EXPECT_EQ(Reload()->Title(), c.read);
    }
    // The path still holds the last case, the long title. Its body has 70001 bytes, 0x11171, and
    // version 3 stores that as a plain big-endian number; the synchsafe form would be 00 04 22 71.
    const Bytes file = ReadBytes(path);
    EXPECT_TRUE(Contains(file, Cat({Str("TIT2"), {0x00, 0x01, 0x11, 0x71}})));

    const Bytes other = Rewrite(Audio(500), [](cMP3ID3v2& t) {
        t.SetComment("Ω");
        t.SetLinkTo("http://x");
        t.SetAudioURL("http://y");
    });
    // The empty description is two zero bytes without a byte order mark, and the mark comes only
    // before the text. WXXX has an encoding byte and an empty description before its address,
    // while WOAF holds the address alone.
    EXPECT_TRUE(Contains(other, Frame3("COMM", {1, 'e', 'n', 'g', 0, 0, 0xFF, 0xFE, 0xA9, 0x03})));
    EXPECT_TRUE(Contains(other, Frame3("WXXX", Cat({{0, 0}, Str("http://x")}))));
    EXPECT_TRUE(Contains(other, Frame3("WOAF", Str("http://y"))));
}

TEST_F(ID3v2Write, UnchangedFramesKeepTheirBytes) {
    // The data contains NULs and the pair FF FB, so it would show any handling as text and any
    // change made to avoid a sync pattern.
    const Bytes picture =
        Cat({{0}, Str("image/png"), {0, 3, 0}, {0x89, 'P', 'N', 'G', 0, 0, 0xFF, 0xFB, 0, 1}});
    const Bytes kept3 = Cat({
        Frame3("APIC", picture), Frame3("PRIV", Str("owner\0\x01\x00\x02"sv)),
        Frame3("PCNT", {0, 0, 1, 0}),
        Frame3("TXXX", {1, 0xFF, 0xFE, 'k', 0, 0, 0, 0xFF, 0xFE, 0xA9, 0x03}),
        Frame3("TIT2", Cat({{0}, Str("abc")}), 0, 0x20), // grouped
    });
    const Bytes after3 =
        Rewrite(Cat({Tag(3, kept3, 10), RealMp3()}), [](cMP3ID3v2& t) { t.SetArtist("new"); });
    // The five frames must still stand together, flags included; the new artist goes behind them
    // and does not come between.
    EXPECT_TRUE(Contains(after3, kept3));
    EXPECT_TRUE(EndsWith(after3, RealMp3()));

    // Version 4 and 2 frames are re-encoded only where version 3 cannot hold them.
    const Bytes v4 = Cat({Frame4("TPE2", Cat({{3}, Str("Ω")})), Frame4("APIC", picture),
                          Frame4("TLEN", Cat({Synchsafe32(2), Text("9")}), 0x20, 0x01)});
    Rewrite(Cat({Tag(4, v4), RealMp3()}), [](cMP3ID3v2& t) { t.SetArtist("new"); });
    Bytes file = ReadBytes(path);
    EXPECT_TRUE(Contains(file, Frame3("TPE2", {1, 0xFF, 0xFE, 0xA9, 0x03})));
    EXPECT_TRUE(Contains(file, Frame3("APIC", picture)));
    EXPECT_TRUE(Contains(file, Frame3("TLEN", Text("9"), 0x40, 0)));

    // Version 2 names become their four-letter counterparts. In the picture the fixed three
    // letters JPG turn into "image/jpeg" with a closing NUL, and the rest of the body follows
    // unchanged.
    const Bytes v2 = Cat({Frame2("TT2", Text("t")),
                          Frame2("PIC", Cat({{0}, Str("JPG"), {3}, Str("d"), {0, 0xFF, 0xD8}})),
                          Frame2("TCM", Text("c"))});
    Rewrite(Cat({Tag(2, v2), RealMp3()}), [](cMP3ID3v2& t) { t.SetArtist("new"); });
    file = ReadBytes(path);
    EXPECT_TRUE(Contains(file, Frame3("TIT2", Text("t"))));
    EXPECT_TRUE(Contains(
        file, Frame3("APIC", Cat({{0}, Str("image/jpeg"), {0, 3}, Str("d"), {0, 0xFF, 0xD8}}))));
    EXPECT_TRUE(Contains(file, Frame3("TCOM", Text("c"))));
    EXPECT_EQ(Reload()->Composer(), "c");
}

TEST_F(ID3v2Write, EmptyAndMissingFiles) {
    WriteBytes(path, {});
    const std::tuple<std::string, int> cases[] = {{path.string(), 5},
                                                  {(dir / "missing.mp3").string(), 53}};
    for (const auto& [file, number] : cases) {
        cMP3ID3v2 t;
        try {
            t.SetMP3File(file);
        } catch (const tunvera::tagctl::Error&) {
        }
        // After the failed load the object still has its path and takes new values, so Update has
        // something to write and must fail on the file itself.
        t.SetTitle("x");
        try {
            t.Update();
            ADD_FAILURE() << file;
        } catch (const tunvera::tagctl::Error& e) {
            // Update gives the same number as opening does: 5 for the empty file and 53 for the
            // missing one.
            EXPECT_EQ(e.Number(), number);
        }
    }
    // A refused Update must neither put a tag into the empty file nor create the missing one.
    EXPECT_EQ(ReadBytes(path), Bytes());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.mp3"));
}

} // namespace
