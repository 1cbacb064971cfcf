/*
 * Feeds hand-made tags to cMP3ID3v2 and checks what the reader makes of them: where it finds a
 * tag, how it decodes text, comments, genres and pictures, and where it stops in damaged or
 * unusual tags. Most tests pass bytes to Load, which writes a file, runs SetMP3File on it and
 * returns the object to be questioned. The truncation test instead calls FindTagStart and ScanTag
 * on an open file, and the memory test loads in a child process. Damage inside a tag shortens the
 * frame list without an error; the errors checked here come from opening a file or from asking
 * Frame for a position outside the list.
 */
#include "tagbytes.h"
#include "tagctl/fileio.h"
#include "tagctl/id3v2_reader.h"
#include "tagctl/mp3tags.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using namespace tagtest;
using namespace std::string_view_literals;
using tunvera::tagctl::cMP3ID3v2;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;

std::unique_ptr<cMP3ID3v2> Load(const std::string& path) {
    auto tag = std::make_unique<cMP3ID3v2>();
    tag->SetMP3File(path);
    return tag;
}

// The local TempDir ends with this call while the returned object lives on, so the tests can ask
// only for what SetMP3File has already loaded.
std::unique_ptr<cMP3ID3v2> Load(const Bytes& file) {
    TempDir dir;
    WriteBytes(dir / "a.mp3", file);
    return Load((dir / "a.mp3").string());
}

// The leading 0 is the encoding byte that stands for one byte per character.
Bytes Text(std::string_view s) {
    return Cat({{0}, Str(s)});
}

TEST(ID3v2Read, FindsTheTagWhereTheBlockSearchFindsIt) {
    const Bytes tag = Tag(3, Frame3("TIT2", Text("T")));
    struct Case {
        const char* name;
        Bytes file;
        int position;
    };
    // The position is the offset of "ID3" plus 4, and 0 means no tag: offset 4094 gives 4098. That
    // tag has its "ID3" split over the end of the first 4096-byte block, so the search has to join
    // neighbouring blocks. Audio does not hide a tag in the same first block, but 5000 bytes of it
    // end the search before the next one. A bare "ID3" at the very end of the file is not found
    // either.
    const Case cases[] = {
        {"at the start", Cat({tag, Audio(5000)}), 4},
        {"across the first block's end", Cat({Bytes(4094, 'x'), tag, Audio(100)}), 4098},
        {"after audio in the first block", Cat({Audio(100), tag, Audio(100)}), 104},
        {"after a block that holds audio", Cat({Audio(5000), tag}), 0},
        {"only in the file's last byte", Cat({Bytes(10, 'x'), Str("ID3")}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = Load(c.file);
        EXPECT_EQ(t->TagPosition(), c.position);
        EXPECT_EQ(t->HasID3v2Tag(), c.position > 0);
        EXPECT_EQ(t->Title(), c.position > 0 ? "T" : "");
    }
}

TEST(ID3v2Read, DecodesTextByItsEncodingByte) {
    struct Case {
        const char* name;
        std::uint8_t version;
        Bytes frame;
        std::string title;
    };
    // The same snowman is stored as 03 26 or 26 03, and the byte order mark decides how to read
    // it. Encoding 2 has no mark and is big-endian; its D8 3D DE 00 is a surrogate pair for the
    // single character U+1F600. In the UTF-8 case the closing NUL is not part of the title.
    // Encoding byte 7 is not a known one, so it is kept as the first character of the text.
    const Case cases[] = {
        {"Windows-1252", 3, Frame3("TIT2", Cat({{0}, Str("Caf\xE9 \x80")})), "Café €"},
        {"UTF-16 little-endian with BOM", 3, Frame3("TIT2", {1, 0xFF, 0xFE, 'A', 0, 0x03, 0x26}),
         "A☃"},
        {"UTF-16 big-endian with BOM", 3, Frame3("TIT2", {1, 0xFE, 0xFF, 0, 'A', 0x26, 0x03}),
         "A☃"},
        {"UTF-16 big-endian", 4, Frame4("TIT2", {2, 0, 'A', 0xD8, 0x3D, 0xDE, 0x00}), "A😀"},
        {"UTF-8", 4, Frame4("TIT2", Cat({{3}, Str("Ωmega\0"sv)})), "Ωmega"},
        {"an unknown encoding stays a character", 3, Frame3("TIT2", Cat({{7}, Str("x")})), "\x07x"},
        {"version 2", 2, Frame2("TT2", Text("Old")), "Old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = Load(Cat({Tag(c.version, c.frame, 20), Audio(300)}));
        EXPECT_EQ(t->Title(), c.title);
        // Version 2's three-letter TT2 is listed under its four-letter name, so callers need not
        // know the tag's version.
        EXPECT_EQ(t->Frame(1), "TIT2");
    }
}

TEST(ID3v2Read, CommentsAndLyricsGiveTheirTextInEitherForm) {
    // The second COMM has no language and no description, just the encoding byte and a NUL before
    // the text, and must still give "second". In the third the description and the text each carry
    // their own byte order mark, and the description ends with two zero bytes.
    const Bytes frames = Cat({
        Frame3("COMM", Cat({{0}, Str("eng"), Str("desc"), {0}, Str("first")})),
        Frame3("COMM", Cat({{0, 0}, Str("second")})),
        Frame3("COMM", {1, 'd', 'e', 'u', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 0xFC, 0}),
        Frame3("USLT", Cat({{0}, Str("eng"), {0}, Str("la la")})),
        Frame3("WXXX", Cat({{0}, Str("home"), {0}, Str("http://x")})),
    });
    const auto t = Load(Cat({Tag(3, frames), Audio(300)}));
    // Several comments are joined by a NUL and a line break. The NULs are added as single
    // characters because one inside a plain literal would end the string there.
    EXPECT_EQ(t->Comment(), std::string("first") + '\0' + "\r\nsecond" + '\0' + "\r\nü");
    EXPECT_EQ(t->Lyrics(), "la la");
    EXPECT_EQ(t->LinkTo(), "http://x");
    EXPECT_EQ(t->TagsInFrame("comm"), 3);
}

TEST(ID3v2Read, GenreTexts) {
    // A number in brackets is the genre, and the text behind it is the other name only from two
    // characters up: "(17)X" gives the table's "Rock", while "(13.5)xy" keeps "xy". Fractions go
    // to the nearest whole number and halves to the even one, so 12.5 is 12 and 13.5 is 14.
    // Without a usable number, as in "(300)" or ")17(", the genre is 255 and the whole text is
    // kept.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"(17)Rock", 17, "Rock"}, {"(17)", 17, "Rock"},    {"(17)X", 17, "Rock"},
        {"Rock", 255, "Rock"},    {"(300)", 255, "(300)"}, {"( 13 )Pop!", 13, "Pop!"},
        {"(12.5)", 12, "Other"},  {"(13.5)xy", 14, "xy"},  {")17(", 255, ")17("},
        {"(x)", 255, "(x)"},      {"", 255, ""},
    };
    for (const auto& [text, genre, other] : cases) {
        SCOPED_TRACE(text);
        const auto t = Load(Cat({Tag(3, Frame3("TCON", Text(text))), Audio(300)}));
        EXPECT_EQ(t->Genre(), genre);
        EXPECT_EQ(t->OtherGenreName(), other);
    }
}

TEST(ID3v2Read, FrameListKeepsEveryValueInOrder) {
    // Four frames make three entries, because the second TIT2 joins the first one's entry. The sv
    // suffix keeps the bytes behind the NUL in PRIV.
    const Bytes frames = Cat({Frame3("TIT2", Text("A")), Frame3("TPE1", Text("P")),
                              Frame3("TIT2", Text("B")), Frame3("PRIV", Str("owner\0\x01\x02"sv))});
    const auto t = Load(Cat({Tag(3, frames, 100), Audio(300)}));
    EXPECT_EQ(t->FrameCount(), 3);
    EXPECT_EQ(t->Frame(1), "TIT2");
    EXPECT_EQ(t->Frame(3), "PRIV");
    // With several values in an entry, the title is the last one read.
    EXPECT_EQ(t->Title(), "B");
    EXPECT_EQ(t->FrameValues(1), (std::vector<std::string>{"A", "B"}));
    const std::pair<std::string, int> counts[] = {
        {"TIT2", 2}, {"tit2", 2}, {"TPE1", 1}, {"TALB", 0}};
    for (const auto& [id, n] : counts)
        EXPECT_EQ(t->TagsInFrame(id), n) << id;
    // Positions count from 1. TagsInFrame answers 0 for one outside the list, whereas Frame throws
    // error 9 for it.
    const std::pair<int, int> positions[] = {{0, 0}, {1, 2}, {3, 1}, {4, 0}};
    for (const auto& [pos, n] : positions)
        EXPECT_EQ(t->TagsInFrame(pos), n) << pos;
    for (const int bad : {0, 4, -1}) {
        try {
            t->Frame(bad);
            ADD_FAILURE() << bad;
        } catch (const tunvera::tagctl::Error& e) {
            EXPECT_EQ(e.Number(), 9);
            EXPECT_EQ(e.Source(), "Brevimark.cMP3ID3v2");
        }
    }
}

// Pictures come with their own bytes, NULs and all, whatever the description's encoding and the
// tag's version; one compressed, or cut off before its data, is left out.
TEST(ID3v2Read, PicturesKeepTheirBytes) {
    // Both samples hold NULs, so a picture handled as a C string would come back short.
    const Bytes png = Str("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv);
    const Bytes jpeg = Str("\xff\xd8\xff\xe0\0\x10JFIF\0"sv);
    // Lays out encoding, MIME type, NUL, picture type, description and data. The description must
    // bring its own terminator, one zero byte or two depending on the encoding; the "cut off" case
    // leaves it out on purpose.
    const auto apic = [](std::uint8_t encoding, std::string_view mime, std::uint8_t type,
                         const Bytes& description, const Bytes& data) {
        return Cat({{encoding}, Str(mime), {0}, {type}, description, data});
    };
    const Bytes utf16Name = Str("\xff\xfe\xe9\0\0\0"sv); // "é" with its BOM and terminator
    const struct {
        const char* what;
        Bytes tag;
        std::vector<std::pair<int, std::string>> pictures; // type, MIME type; data in order
        std::vector<Bytes> data;
    } cases[] = {
        {"two in version 3, Latin-1 and UTF-16 descriptions",
         Tag(3, Cat({Frame3("APIC", apic(0, "image/png", 0, Str("a\0"sv), png)),
                     Frame3("APIC", apic(1, "image/jpeg", 3, utf16Name, jpeg))})),
         {{0, "image/png"}, {3, "image/jpeg"}},
         {png, jpeg}},
        {"version 2 names its format in three letters",
         Tag(2, Frame2("PIC", Cat({{0}, Str("JPG"), {3}, Str("d\0"sv), jpeg}))),
         {{3, "image/jpeg"}},
         {jpeg}},
        {"version 4, a UTF-8 description and a group byte",
         Tag(4, Frame4("APIC", Cat({{7}, apic(3, "image/png", 3, Str("\xc3\xa9\0"sv), png)}), 0,
                       0x40)),
         {{3, "image/png"}},
         {png}},
        {"compressed",
         Tag(3, Frame3("APIC", apic(0, "image/png", 3, Str("\0"sv), png), 0, 0x80)),
         {},
         {}},
        {"cut off in its description",
         Tag(3, Frame3("APIC", apic(1, "image/png", 3, Str("\xff"sv), {}))),
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pictures = Load(Cat({c.tag, Audio(300)}))->Pictures();
        // The loop indexes the expected lists by the number of pictures found, so a wrong count
        // has to stop the test here.
        ASSERT_EQ(pictures.size(), c.pictures.size());
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i].type, c.pictures[i].first);
            EXPECT_EQ(pictures[i].mime, c.pictures[i].second);
            EXPECT_EQ(Bytes(pictures[i].data.begin(), pictures[i].data.end()), c.data[i]);
        }
    }
}

TEST(ID3v2Read, PublishedTagStructures) {
    struct Case {
        const char* name;
        Bytes file;
        std::string title;
        int version, frames;
    };
    // 200 is 01 48 in the synchsafe form, seven bits to a byte. Read as a plain integer that would
    // be 328, which would swallow the TPE1 frame behind it.
    const Bytes body200 = Cat({{0}, Bytes(199, 'a')});
    // The size 4 counts the stored body 00 FF 00 E0. The zero after FF is dropped on reading,
    // which leaves the characters FF and E0, "ÿà" in UTF-8.
    const Bytes unsync = Cat({Str("TIT2"), BigEndian32(4), {0, 0}, {0, 0xFF, 0, 0xE0}});
    // In the plain-integer case 4096 is stored as 00 00 10 00, which read as synchsafe means 2048
    // and would cut through the 3000-character title. A frame that claims more than the tag holds,
    // an identifier with invalid characters and padding all end the list, but the frames before
    // them stay. A compressed frame is still counted and gives an empty title, while version 2's
    // CRM is not counted at all.
    const Case cases[] = {
        {"version 5 is not read",
         Cat({Str("ID3"), {5, 0, 0}, Synchsafe32(20), Frame3("TIT2", Text("x")), Audio(300)}), "",
         5, 0},
        {"padding ends the frames",
         Cat({Tag(3, Frame3("TIT2", Text("x")), 50), Frame3("TPE1", Text("y")), Audio(300)}), "x",
         3, 1},
        {"a version-4 size is synchsafe",
         Cat({Tag(4, Cat({Frame4("TIT2", body200), Frame4("TPE1", Text("p"))})), Audio(300)}),
         std::string(199, 'a'), 4, 2},
        {"a frame past the tag's end",
         Cat({Tag(3,
                  Cat({Frame3("TIT2", Text("x")),
                       Str("TPE1"),
                       BigEndian32(5000),
                       {0, 0},
                       Text("y")}),
                  10),
              Audio(300)}),
         "x", 3, 1},
        {"garbage identifiers end the frames",
         Cat({Tag(3, Cat({Frame3("TIT2", Text("x")), Frame3("t\x01!2", Text("y"))})), Audio(300)}),
         "x", 3, 1},
        {"an extended header is skipped",
         Cat({Tag(3, Cat({BigEndian32(6), Bytes(6, 0), Frame3("TIT2", Text("x"))}), 0, 0x40),
              Audio(300)}),
         "x", 3, 1},
        {"tag-level unsynchronisation is undone", Cat({Tag(3, unsync, 0, 0x80), Audio(300)}),
         "\xC3\xBF\xC3\xA0", 3, 1},
        {"the size field counting the whole tag as a plain integer",
         Cat({PlainTag(
                  Cat({Frame3("TIT2", Text(std::string(3000, 'a'))), Frame3("TPE1", Text("p"))}),
                  4096),
              Audio(300)}),
         std::string(3000, 'a'), 3, 2},
        {"version 2 frames without a counterpart are left out",
         Cat({Tag(2, Cat({Frame2("TT2", Text("x")), Frame2("CRM", Str("abc")),
                          Frame2("TP1", Text("p"))})),
              Audio(300)}),
         "x", 2, 2},
        {"a compressed frame gives no value",
         Cat({Tag(3, Cat({Frame3("TIT2", Cat({BigEndian32(9), Str("zzzz")}), 0, 0x80)})),
              Audio(300)}),
         "", 3, 1},
        {"a header cut short", Cat({Str("ID3"), {3, 0}}), "", 3, 0},
        {"a tag that claims 256 MB",
         Cat({Str("ID3"),
              {3, 0, 0},
              {0x7F, 0x7F, 0x7F, 0x7F},
              Str("TIT2"),
              {0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
              Text("x")}),
         "", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = Load(c.file);
        // The marker alone decides this flag: it is true even for version 5, for a header cut
        // short and for a tag without a single readable frame.
        EXPECT_TRUE(t->HasID3v2Tag());
        EXPECT_EQ(t->TagVersion(), c.version);
        EXPECT_EQ(t->ID3v2TagVersion(), c.version);
        EXPECT_EQ(t->FrameCount(), c.frames);
        EXPECT_EQ(t->Title(), c.title);
    }
}

// Another program cuts the file short after the reader took its size: only the bytes that
// reads give may be parsed.
TEST(ID3v2Read, AFileCutShortDuringTheReadIsReadAsFarAsItGoes) {
    using Frames = std::vector<std::pair<std::string, Bytes>>;
    // The header ends at 10, TIT2 at 26, TPE1 at 43.
    const Bytes file =
        Cat({Tag(3, Cat({Frame3("TIT2", Text("title")), Frame3("TPE1", Text("artist"))}), 64),
             Audio(300)});
    // A cut at 4 falls in the tag header and one at 15 in TIT2's header, so there is no frame. At
    // 23 three bytes of TIT2's body are left, the encoding byte and "ti", and are kept as a
    // shortened frame. At 30 TIT2 is whole, and the four bytes of TPE1's header are dropped.
    const std::pair<off_t, Frames> cases[] = {
        {4, {}},
        {15, {}},
        {23, {{"TIT2", Text("ti")}}},
        {30, {{"TIT2", Text("title")}}},
    };
    TempDir dir;
    for (const auto& [cut, expected] : cases) {
        SCOPED_TRACE(cut);
        const auto path = (dir / "a.mp3").string();
        WriteBytes(path, file);
        // The file is opened at full length and cut afterwards through its path, so the open
        // handle meets an end that came closer than it was at opening.
        const tunvera::tagctl::File open(path, tunvera::tagctl::File::Mode::Read, "test");
        ASSERT_EQ(tunvera::tagctl::FindTagStart(open), 4);
        ASSERT_EQ(truncate(path.c_str(), cut), 0);
        Frames frames;
        for (const auto& f : tunvera::tagctl::ScanTag(open, 0).frames)
            frames.emplace_back(f.id, f.raw.body);
        EXPECT_EQ(frames, expected);
    }
}

// A size field may claim far more than the tag holds, in front of a large file (here a sparse
// one of zeros): the reader keeps only what the frames really take and checks the padding
// without keeping it.
TEST(ID3v2Read, ALyingSizeCostsOnlyTheTagsRealBytes) {
    constexpr std::uint32_t kClaim = (1u << 28) - 1; // the largest synchsafe size
    struct Case {
        const char* name;
        std::uint8_t version;
        std::uint8_t flags;
        Bytes frame;
    };
    const Case cases[] = {
        {"version 3", 3, 0, Frame3("TIT2", Text("T"))},
        {"version 3, unsynchronised", 3, 0x80, Frame3("TIT2", Text("T"))},
        {"version 4", 4, 0, Frame4("TIT2", Text("T"))},
    };
    TempDir dir;
    const auto path = (dir / "a.mp3").string();
    // What a child process needs without reading anything is taken off later, so that the limit
    // applies to the read itself.
    const long idle = tunvera::test::RunInChild([] { return 0; }).peakKb;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, Cat({Str("ID3"), {c.version, 0, c.flags}, Synchsafe32(kClaim), c.frame}));
        // Here truncate lengthens the file: 300 MiB of zeros are more than the claimed 268435455
        // bytes, so the claim cannot be refused for running past the end of the file.
        ASSERT_EQ(truncate(path.c_str(), 300 << 20), 0);
        // Each load gets its own process because peak memory never falls again within one. The
        // result comes back as the child's status, 0 for the right title.
        const auto read =
            tunvera::test::RunInChild([&] { return Load(path)->Title() == "T" ? 0 : 1; });
        EXPECT_EQ(read.status, 0);
        // 40 << 10 is 40 MiB in kilobytes, far below the roughly 256 MiB that keeping the claimed
        // tag would take.
        EXPECT_LT(read.peakKb - idle, (40 << 10) * tunvera::test::kSanitizedMemoryFactor)
            << "kB more than a child that reads nothing";
    }
}

TEST(ID3v2Read, OpenFailures) {
    TempDir dir;
    WriteBytes(dir / "empty.mp3", {});
    const std::tuple<std::string, int, std::string> cases[] = {
        {(dir / "empty.mp3").string(), 5, "Invalid procedure call or argument"},
        {(dir / "missing.mp3").string(), 53, "File not found"},
        {(dir / "none" / "a.mp3").string(), 76, "Path not found"},
        {dir.path().string(), 75, "Path/File access error"},
    };
    for (const auto& [path, number, description] : cases) {
        cMP3ID3v2 t;
        // A frame added before loading must not survive a failed SetMP3File: the list is empty
        // afterwards, yet the new path is kept.
        t.AddTag("TIT2", "kept?");
        try {
            t.SetMP3File(path);
            ADD_FAILURE() << path;
        } catch (const tunvera::tagctl::Error& e) {
            EXPECT_EQ(e.Number(), number);
            EXPECT_EQ(e.Source(), "Brevimark.cMP3ID3v2");
            EXPECT_EQ(e.Description(), description);
        }
        EXPECT_EQ(t.FrameCount(), 0);
        EXPECT_EQ(t.MP3File(), path);
    }
}

} // namespace
