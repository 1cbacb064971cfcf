/*
 * Builds 128-byte ID3v1 records by hand, puts them behind audio bytes in a temporary file and
 * checks what cMP3ID3v1 reads from them and what it writes back. SetMP3File loads the fields, the
 * setters change them in the object, and Update puts the record on disk. After a write the tests
 * look at the raw file, and where they check fields they load it into a second object, so that
 * they see the disk and not remembered values. The last test covers the errors both calls throw
 * and the state they leave behind.
 */
#include "tagbytes.h"
#include "tagctl/mp3tags.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace tagtest;
using tunvera::tagctl::cMP3ID3v1;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;

// Gives exactly width bytes: a short text is filled up with pad, a longer one is cut.
Bytes Field(std::string_view s, std::size_t width, std::uint8_t pad = 0) {
    Bytes b = Str(s);
    b.resize(width, pad);
    return b;
}

// title and comment30 must already be 30 bytes long, since nothing here pads them: 3 + 30 + 30 +
// 30 + 4 + 30 + 1 makes the 128 bytes of a record. The artist is padded with blanks and the album
// with NULs, so both kinds of padding must be stripped on reading.
Bytes Record(const Bytes& title, const Bytes& comment30, std::uint8_t genre) {
    return Cat({Str("TAG"),
                title,
                Field("Artist", 30, ' '),
                Field("Album", 30),
                Field("1999", 4),
                comment30,
                {genre}});
}

// Where has is false, the expected fields are the defaults: empty texts, track 0 and genre 255.
struct ReadCase {
    const char* name;
    Bytes file;
    bool has;
    std::string title, comment;
    int track, genre;
};

TEST(ID3v1, ReadsTheRecordAtTheEnd) {
    // 28 bytes of text, a zero and the track number 5 fill the 30-byte comment field. The case
    // with a full 30-byte comment shows that the last byte counts as the track even without that
    // zero: '4' is track 52, and the '3' before it turns up in neither field.
    const Bytes comment28 = Cat({Field("Note", 28), {0, 5}});
    const ReadCase cases[] = {
        {"plain", Cat({Audio(300), Record(Field("Title", 30), comment28, 17)}), true, "Title",
         "Note", 5, 17},
        {"blanks, word, blanks, NULs",
         Cat({Audio(300), Record(Cat({Str("  Word  "), Bytes(22, 0)}), comment28, 0)}), true,
         "Word", "Note", 5, 0},
        {"NULs inside a field are deleted",
         Cat({Audio(300), Record(Cat({Str("A"), {0, 0}, Str("B"), Bytes(26, ' ')}), comment28, 1)}),
         true, "AB", "Note", 5, 1},
        {"Windows-1252 text", Cat({Audio(300), Record(Field("Caf\xE9 \x80", 30), comment28, 2)}),
         true, "Café €", "Note", 5, 2},
        {"a 30-byte comment gives its last byte as track",
         Cat({Audio(300), Record(Field("T", 30), Str("abcdefghijklmnopqrstuvwxyz1234"), 3)}), true,
         "T", "abcdefghijklmnopqrstuvwxyz12", '4', 3},
        {"lower-case marker", Cat({Audio(300), Str("tag"), Bytes(125, 'x')}), false, "", "", 0,
         255},
        {"exactly 128 bytes", Record(Field("Title", 30), comment28, 17), false, "", "", 0, 255},
        {"short file", Str("TAG"), false, "", "", 0, 255},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "a.mp3", c.file);
        cMP3ID3v1 tag;
        tag.SetMP3File((dir / "a.mp3").string());
        // A record that makes up the whole file does not count: at exactly 128 bytes the flag
        // stays false and the fields keep their defaults.
        EXPECT_EQ(tag.HasID3v1Tag(), c.has);
        EXPECT_EQ(tag.Title(), c.title);
        EXPECT_EQ(tag.Comment(), c.comment);
        EXPECT_EQ(tag.Track(), c.track);
        EXPECT_EQ(tag.Genre(), c.genre);
        if (c.has) {
            EXPECT_EQ(tag.Artist(), "Artist");
            EXPECT_EQ(tag.Album(), "Album");
            EXPECT_EQ(tag.Year(), "1999");
        }
    }
}

TEST(ID3v1, AppendsARecordAndLeavesTheAudioAlone) {
    TempDir dir;
    const auto path = dir / "a.mp3";
    const Bytes audio = Audio(200);
    WriteBytes(path, audio);
    cMP3ID3v1 tag;
    tag.SetMP3File(path.string());
    // 40 characters for a 30-byte field: "abc" and 27 of the 37 x's survive.
    tag.SetTitle(std::string(40, 'x').replace(0, 3, "abc"));
    tag.SetArtist("Ünïcode ☃");
    tag.Update();
    // The flag tells what SetMP3File found; Update does not raise it.
    EXPECT_FALSE(tag.HasID3v1Tag());
    const Bytes after = ReadBytes(path);
    ASSERT_EQ(after.size(), 328u);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
    // The tail is the end of an empty comment, whose last byte is track 0, and then genre 255,
    // because neither was set.
    EXPECT_EQ(Bytes(after.end() - 3, after.end()), (Bytes{0, 0, 255}));

    cMP3ID3v1 back;
    back.SetMP3File(path.string());
    EXPECT_TRUE(back.HasID3v1Tag());
    EXPECT_EQ(back.Title(), "abc" + std::string(27, 'x'));
    // Windows-1252 has Ü and ï but no snowman, which is written as a question mark.
    EXPECT_EQ(back.Artist(), "Ünïcode ?");
}

TEST(ID3v1, OverwritesAnExistingRecordInPlace) {
    TempDir dir;
    const auto path = dir / "a.mp3";
    const Bytes audio = RealMp3();
    WriteBytes(path, Cat({audio, Record(Field("Old", 30), Field("", 30), 1)}));
    cMP3ID3v1 tag;
    tag.SetMP3File(path.string());
    tag.SetTitle("New");
    tag.SetTrack(9);
    tag.SetGenre(13);
    tag.Update();
    const Bytes after = ReadBytes(path);
    // Growth by a single record shows that the old one was replaced. The artist, which no setter
    // touched, is written back from the loaded record.
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
    cMP3ID3v1 back;
    back.SetMP3File(path.string());
    EXPECT_EQ(back.Title(), "New");
    EXPECT_EQ(back.Artist(), "Artist");
    EXPECT_EQ(back.Track(), 9);
    EXPECT_EQ(back.Genre(), 13);
}

TEST(ID3v1, WritesNothingToShortFilesAndASecondRecordAfterALowerCaseMarker) {
    TempDir dir;
    const auto path = dir / "a.mp3";
    // Neither file is longer than a record, and Update leaves both as they are without throwing.
    const Bytes files[] = {Bytes(128, 'T'), Str("abc")};
    for (const auto& file : files) {
        WriteBytes(path, file);
        cMP3ID3v1 tag;
        tag.SetMP3File(path.string());
        tag.SetTitle("x");
        tag.Update();
        EXPECT_EQ(ReadBytes(path), file);
    }
    // The marker is matched by letter case, so "tag" is no record and a new one goes behind it:
    // 428 bytes become 556.
    const Bytes lower = Cat({Audio(300), Str("tag"), Bytes(125, 'x')});
    WriteBytes(path, lower);
    cMP3ID3v1 tag;
    tag.SetMP3File(path.string());
    tag.Update();
    EXPECT_EQ(ReadBytes(path).size(), lower.size() + 128);
}

TEST(ID3v1, FailuresCarryTheNumberSourceAndDescription) {
    TempDir dir;
    WriteBytes(dir / "empty.mp3", {});
    WriteBytes(dir / "ro.mp3", Audio(300));
    std::filesystem::permissions(dir / "ro.mp3", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    struct Case {
        std::string path;
        bool update;
        int number;
        std::string description;
    };
    const Case cases[] = {
        {(dir / "missing.mp3").string(), false, 53, "File not found"},
        {(dir / "missing.mp3").string(), true, 53, "File not found"},
        {(dir / "no" / "a.mp3").string(), false, 76, "Path not found"},
        {dir.path().string(), false, 75, "Path/File access error"},
        {"", false, 52, "Bad file name or number"},
        {(dir / "ro.mp3").string(), true, 70, "Permission denied"},
        {(dir / "empty.mp3").string(), true, -2147217407,
         (dir / "empty.mp3").string() + " is not a valid MP3 file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        cMP3ID3v1 tag;
        if (c.update) {
            try {
                // For the missing file this call throws as well, while the read-only file can
                // still be loaded. Either way the object keeps the path, which Update then works
                // on.
                tag.SetMP3File(c.path);
            } catch (const tunvera::tagctl::Error&) {
            }
        }
        try {
            if (c.update) {
                tag.Update();
            } else {
                tag.SetMP3File(c.path);
            }
            ADD_FAILURE() << "no error";
        } catch (const tunvera::tagctl::Error& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Source(), "Brevimark.cMP3ID3v1");
            EXPECT_EQ(e.Description(), c.description);
        }
        // A failed call leaves the defaults in place, not half-loaded fields.
        EXPECT_EQ(tag.Genre(), 255);
        EXPECT_FALSE(tag.HasID3v1Tag());
    }
    // Update must not create a file that was missing, nor touch one it refuses to write.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.mp3"));
    EXPECT_EQ(ReadBytes(dir / "ro.mp3"), Audio(300));
    EXPECT_EQ(ReadBytes(dir / "empty.mp3"), Bytes());
}

} // namespace
