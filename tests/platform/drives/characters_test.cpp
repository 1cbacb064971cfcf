// Counting characters of UTF-8 text, and of bytes that are no UTF-8.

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

} // namespace
} // namespace tunvera::platform::drives
