// Counting characters of UTF-8 text, and of bytes that are no UTF-8; names that are no UTF-8
// carried as text and read as Windows-1252.

#include "platform/drives/characters.h"

#include <gtest/gtest.h>

namespace tunvera::platform::drives {
namespace {

TEST(Characters, AreCountedAndCutWholly) {
    const struct {
        std::string_view text;
        size_t count;
        std::string_view left2;
        std::string_view right5;
        std::string_view second;
    } cases[] = {
        {"", 0, "", "", ""},
        {"C:\\a.mp3", 8, "C:", "a.mp3", ":"},
        {"Ж:\\Песня.мп3", 12, "Ж:", "я.мп3", ":"},
        {"歌曲.音乐", 5, "歌曲", "歌曲.音乐", "曲"},
        {"x🎵.mp3", 6, "x🎵", "🎵.mp3", "🎵"},
        // Bytes that start no valid sequence count one each.
        {"\xff\xfe.mp3", 6, "\xff\xfe", "\xfe.mp3", "\xfe"},
        {"ab\xd0", 3, "ab", "ab\xd0", "b"},
        {"\xe2\x82x.mp3", 7, "\xe2\x82", "x.mp3", "\x82"},
        {"\xc0\xaf.m", 4, "\xc0\xaf", "\xc0\xaf.m", "\xaf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Count(c.text), c.count);
        EXPECT_EQ(Left(c.text, 2), c.left2);
        EXPECT_EQ(Right(c.text, 5), c.right5);
        EXPECT_EQ(At(c.text, 1), c.second);
        EXPECT_EQ(Right(c.text, 0), "");
        EXPECT_EQ(Left(c.text, 100), c.text);
    }
}

TEST(Characters, Utf8IsTheWellFormedKind) {
    for (std::string_view valid : {"", "a.mp3", "Ñandú", "歌曲", "🎵", "\xEF\x9E\x80"})
        EXPECT_TRUE(IsUtf8(valid)) << valid;
    for (std::string_view invalid : {"caf\xE9", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                     "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF"})
        EXPECT_FALSE(IsUtf8(invalid)) << invalid;
}

TEST(Characters, TextIsUtf8ElseWindows1252) {
    EXPECT_EQ(TextOf("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(TextOf("caf\xE9 \x80\x9F\xFF"), "café €Ÿÿ");
    // The bytes Windows-1252 leaves undefined stand for themselves.
    EXPECT_EQ(TextOf("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Windows1252ToUtf8("\xC3\xA9"), "Ã©");
}

// A name from the disk goes through the program as valid UTF-8 text and comes back byte for byte.
TEST(Characters, NamesThatAreNotUtf8RoundTripAsText) {
    for (std::string_view name : {std::string_view("caf\xE9.mp3"), std::string_view("\xFF\xFE\x80"),
                                  std::string_view("Ñ\xC3.mp3"), std::string_view("plain.mp3"),
                                  std::string_view("歌\xE6\x97")}) {
        SCOPED_TRACE(name);
        const std::string text = NameToText(name);
        EXPECT_TRUE(IsUtf8(text));
        EXPECT_EQ(TextToName(text), name);
    }
    EXPECT_EQ(NameToText("plain.mp3"), "plain.mp3");
    EXPECT_EQ(NameToText("caf\xE9"), "caf\uF7E9");
    EXPECT_EQ(ShownName(NameToText("caf\xE9.mp3")), "café.mp3");
    EXPECT_EQ(ShownName("Ñandú"), "Ñandú");
}

} // namespace
} // namespace tunvera::platform::drives
