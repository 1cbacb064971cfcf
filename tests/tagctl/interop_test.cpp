// Tags we write read the same in mutagen and eyeD3, and tags they write read the same in
// ours and keep their other frames through our writes.

#include "tagbytes.h"
#include "tagctl/mp3tags.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace tagtest;
using tunvera::tagctl::cMP3ID3v2;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;

// Both print one line per field: title, artist, album, year, track, genre, comment.
constexpr const char* kMutagenRead = R"(
import sys, mutagen.id3 as m
t = m.ID3(sys.argv[1])
print(t['TIT2'].text[0]); print(t['TPE1'].text[0]); print(t['TALB'].text[0])
print(t['TDRC'].text[0]); print(t['TRCK'].text[0]); print(t['TCON'].genres[0])
print(t.getall('COMM')[0].text[0])
)";
// Warnings and lower are silenced, while eyeD3's errors still get through. track_num is a pair of
// number and total, so [0] prints the bare number, as the other script does.
constexpr const char* kEyeD3Read = R"(
import sys, eyed3, logging
logging.disable(logging.WARNING)
t = eyed3.load(sys.argv[1]).tag
print(t.title); print(t.artist); print(t.album); print(t.getBestDate()); print(t.track_num[0])
print(t.genre.name); print(t.comments[0].text)
)";
// The picture and private frames as a reader sees them.
constexpr const char* kMutagenOthers = R"(
import sys, hashlib, mutagen.id3 as m
t = m.ID3(sys.argv[1])
for f in t.getall('APIC'): print(f.mime, f.type, f.desc, hashlib.sha1(f.data).hexdigest())
for f in t.getall('PRIV'): print(f.owner, f.data.hex())
)";
// Encoding 1 is UTF-16 with a byte order mark and 3 is UTF-8. The raw string leaves the backslash
// escapes for Python to turn into bytes, since a NUL in the C++ literal would end the argument
// early. The picture holds every byte value 40 times over, 10240 bytes in all, and the genre is
// given as the reference (17), which readers must resolve to Rock.
constexpr const char* kMutagenWrite = R"(
import sys, mutagen.id3 as m
path, version, enc = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
t = m.ID3()
t.add(m.TIT2(encoding=enc, text='Tïtle Ω')); t.add(m.TPE1(encoding=enc, text='Ärtist ☃'))
t.add(m.TALB(encoding=enc, text='Albüm')); t.add(m.TDRC(encoding=enc, text='2004'))
t.add(m.TRCK(encoding=enc, text='3')); t.add(m.TCON(encoding=enc, text='(17)'))
t.add(m.COMM(encoding=enc, lang='eng', desc='', text='Cömment Ω'))
t.add(m.APIC(encoding=enc, mime='image/png', type=3, desc='cövr', data=bytes(range(256)) * 40))
t.add(m.PRIV(owner='tunvera', data=b'\x00\x01\xff\x00'))
t.save(path, v2_version=version)
)";

// With -c, the first element of args arrives in the script as sys.argv[1]. A failing script is
// recorded without stopping the test, because ASSERT cannot be used in a function that returns a
// value; the caller then compares whatever was printed.
std::string Python(const char* script, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = tunvera::test::Run(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

TEST(Interop, OtherReadersSeeWhatWeWrite) {
    TempDir dir;
    const auto file = dir / "a.mp3";
    WriteBytes(file, RealMp3());
    cMP3ID3v2 t;
    t.SetMP3File(file.string());
    // Long lyrics first, so that the fields lie far into the tag.
    t.SetLyrics(std::string(3000, 'l'));
    t.SetGenre(17);
    t.SetComment("Cömment Ω");
    t.SetArtist("Ärtist ☃");
    t.SetTitle("Tïtle Ω 日本");
    t.SetAlbum("Albüm");
    t.SetTrack("7");
    t.SetYear("2004");
    t.Update();
    // The lines follow the print order of the scripts and not the order of the setters. Genre 17
    // has to come back as its name.
    const std::string expected = "Tïtle Ω 日本\nÄrtist ☃\nAlbüm\n2004\n7\nRock\nCömment Ω\n";
    EXPECT_EQ(Python(kMutagenRead, {file.string()}), expected);
    EXPECT_EQ(Python(kEyeD3Read, {file.string()}), expected);
    const Bytes after = ReadBytes(file);
    // Comparing from the end needs no knowledge of the tag's length: the file must still finish
    // with the original audio, so anything appended behind it fails too.
    EXPECT_TRUE(std::equal(RealMp3().rbegin(), RealMp3().rend(), after.rbegin()));
}

TEST(Interop, WeReadWhatOthersWriteAndKeepTheirFrames) {
    TempDir dir;
    const auto png = dir / "cover.png";
    // eyeD3 takes its cover from a file, while the mutagen script builds its picture in memory. No
    // MIME type is passed to eyeD3, yet the check below wants image/png, so this has to be a real
    // PNG.
    Python("import sys, base64; open(sys.argv[1], 'wb').write(base64.b64decode("
           "'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/"
           "pLvAAAAAElFTkSuQmCC'))",
           {png.string()});
    // The track is expected as each writer spells it: mutagen stores the 3 it was given, eyeD3
    // turns 4 into 04, and our reader must return that text unchanged.
    struct Case {
        const char* name;
        std::vector<std::string> writer;
        std::string track, genre;
    };
    const auto file = dir / "a.mp3";
    // The image argument is path, picture type and description, separated by colons.
    const auto EyeD3 = [&](std::string version, std::string encoding) {
        return std::vector<std::string>{
            "eyeD3",      version, "--encoding", encoding,      "-t",
            "Tïtle Ω",    "-a",    "Ärtist ☃",   "-A",          "Albüm",
            "-n",         "4",     "-G",         "Rock",        "--recording-date",
            "2004",       "-c",    "Cömment Ω",  "--add-image", png.string() + ":FRONT_COVER:cövr",
            file.string()};
    };
    const Case cases[] = {
        {"mutagen, version 3, UTF-16",
         {"/usr/bin/python3", "-c", kMutagenWrite, file.string(), "3", "1"},
         "3",
         "Rock"},
        {"mutagen, version 4, UTF-8",
         {"/usr/bin/python3", "-c", kMutagenWrite, file.string(), "4", "3"},
         "3",
         "Rock"},
        {"eyeD3, version 4, UTF-8", EyeD3("--to-v2.4", "utf8"), "04", "Rock"},
        {"eyeD3, version 3, UTF-16", EyeD3("--to-v2.3", "utf16"), "04", "Rock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again from untagged audio keeps the previous case's frames, and our own rewrite
        // of them, out of this one.
        WriteBytes(file, RealMp3());
        const auto written = tunvera::test::Run(c.writer);
        ASSERT_EQ(written.status, 0) << written.output;
        // Taken before our write, as the reference for the comparison after it. The picture data
        // is reduced to a hash, so one changed byte shows.
        const std::string others = Python(kMutagenOthers, {file.string()});
        // Without this, a writer that stored no picture could pass by comparing empty output with
        // empty output.
        ASSERT_NE(others.find("image/png"), std::string::npos);

        cMP3ID3v2 t;
        t.SetMP3File(file.string());
        EXPECT_EQ(t.Title(), "Tïtle Ω");
        EXPECT_EQ(t.Artist(), "Ärtist ☃");
        EXPECT_EQ(t.Album(), "Albüm");
        EXPECT_EQ(t.Year(), "2004");
        EXPECT_EQ(t.Track(), c.track);
        EXPECT_EQ(t.OtherGenreName(), c.genre);
        EXPECT_EQ(t.Comment(), "Cömment Ω");

        t.SetTitle("Ñew");
        t.SetArtist(std::string(3000, 'a')); // too long for the old tag: a rewrite
        t.Update();
        EXPECT_EQ(Python(kMutagenOthers, {file.string()}), others);
        // A new object has to take its values from the disk. The album was never set on t, so
        // finding it here shows that untouched fields survive the rewrite.
        cMP3ID3v2 back;
        back.SetMP3File(file.string());
        EXPECT_EQ(back.Title(), "Ñew");
        EXPECT_EQ(back.Album(), "Albüm");
        const Bytes after = ReadBytes(file);
        EXPECT_TRUE(std::equal(RealMp3().rbegin(), RealMp3().rend(), after.rbegin()));
    }
}

} // namespace
