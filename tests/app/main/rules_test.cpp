// The main window's pure rules: time stamps and time line, capitals, genre numbers, track
// digits and byte conversion.

#include "app/main/tagtext.h"
#include "app/main/timeline.h"
#include "playerctl/cplayer.h"
#include "qtprint.h"

#include <gtest/gtest.h>

namespace tunvera::app::main {
namespace {

// Times of ten hours and more still get seven characters because the second hour digit is dropped:
// 45296 s is 12:34:56 and comes out as 1:34:56.
TEST(TimeLine, FormatTimeStampWritesSevenCharacters) {
    const struct {
        int t;
        const char* stamp;
    } cases[] = {
        {0, "0:00:00"},    {9, "0:00:09"},    {75, "0:01:15"},    {600, "0:10:00"},
        {3599, "0:59:59"}, {3725, "1:02:05"}, {36000, "1:00:00"}, {45296, "1:34:56"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format_Time_Stamp(c.t), c.stamp) << c.t;
}

TEST(TimeLine, BuildTimeLineStampsEachTenthBeforeItsBar) {
    // Each expected line below is 128 characters too: stamps replace caption text and never
    // lengthen it. The bars stand 12 or 13 columns apart, so the gaps before the stamps differ.
    EXPECT_EQ(kTimeLineCaption.size(), 128);
    const struct {
        int length;
        const char* line;
    } cases[] = {
        {3725000, "    0    0:06:12|    0:12:25|    0:18:38|     0:24:50|    0:31:02|    0:37:15|"
                  "     0:43:28|    0:49:40|     0:55:52|    1:02:05|"},
        {10000, "    0    0:00:01|    0:00:02|    0:00:03|     0:00:04|    0:00:05|    0:00:06|"
                "     0:00:07|    0:00:08|     0:00:09|    0:00:10|"},
        // Tenths of 25 s fall on halves: 2.5 s -> 2, 7.5 s -> 8, 12.5 s -> 12 ...
        {25000, "    0    0:00:02|    0:00:05|    0:00:08|     0:00:10|    0:00:12|    0:00:15|"
                "     0:00:18|    0:00:20|     0:00:22|    0:00:25|"},
    };
    for (const auto& c : cases) {
        const QString line = Build_Time_Line(kTimeLineCaption, c.length);
        EXPECT_EQ(line, c.line) << c.length;
        // Built again over its own result, the line is the same: every bar kept its place.
        EXPECT_EQ(Build_Time_Line(line, c.length), line);
    }
}

// Ms_To_Seconds does the rounding and the player only formats: 1500 ms is 1.5 s and goes up to 2,
// 2500 ms is 2.5 s and goes down to 2. Unlike the seven-character stamp, this string keeps both
// hour digits.
TEST(TimeLine, MillisecondsRoundHalfToEvenIntoThePlayersTimeString) {
    const struct {
        double ms;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},    {499, "0:00:00"},   {500, "0:00:00"},     {1500, "0:00:02"},
        {2500, "0:00:02"}, {61000, "0:01:01"}, {3725000, "1:02:05"}, {45296000, "12:34:56"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playerctl::cPlayer::SecondsAsTimeString(Ms_To_Seconds(c.ms)), c.text) << c.ms;
}

// A letter is raised after anything that is not an ASCII letter, hence 2Nd and éClair, and
// existing capitals stay. The ampersand's "and" stays small while a typed one is raised. A bar is
// lost only where the text also has a double space.
TEST(TagText, AutoCapitalsRewritesArtistTitleAndAlbum) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"the beatles", "The Beatles"},
        {"rock  and   roll", "Rock And Roll"},
        {"simon & garfunkel", "Simon and Garfunkel"},
        {"Simon and Garfunkel", "Simon And Garfunkel"},
        {"ac|dc  live", "Acdc Live"},
        {"ac|dc live", "Ac|dc Live"},
        {"2nd avenue", "2Nd Avenue"},
        {"McCartney", "McCartney"},
        {"  leading", "Leading"},
        {"a (live) b", "A (Live) B"},
        {"éclair á", "éClair á"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Auto_Capitals(c.in, true), c.out) << c.in;
        // With the flag off even doubled and leading spaces survive.
        EXPECT_EQ(Auto_Capitals(c.in, false), c.in) << c.in;
    }
}

// Spaces around the name are ignored but case counts. An unmatched name gives 256, one more than a
// byte holds, so To_Byte answers it with error 6; an empty name gives 123, which fits.
TEST(TagText, FindGenreNumberMatchesTrimmedNames) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"Blues", 0}, {"  Blues ", 0}, {"Rock", 17}, {"blues", 256}, {"", 123}, {"No Such", 256},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find_Genre_Number(c.name), c.number) << c.name;
}

// The result stays text, so 07 keeps its zero, and a value that starts with no digit gives an
// empty string.
TEST(TagText, TrackDigitsKeepsTheLeadingDigits) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"12/14", "12"}, {"3/12", "3"}, {"07", "07"}, {"A1", ""}, {"", ""}, {"5 ", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Track_Digits(c.in), c.out) << c.in;
}

// Text that is no number as a whole gives 13, a number outside 0 to 255 gives 6. "1/" is not cut
// down to 1 here; Track_Digits does that.
TEST(TagText, ToByteRoundsAndReportsTypeMismatchAndOverflow) {
    const struct {
        const char* in;
        int value;
        int error;
    } cases[] = {
        {"12", 12, 0}, {" 7", 7, 0}, {"255", 255, 0}, {"2.5", 2, 0},
        {"256", 0, 6}, {"-1", 0, 6}, {"ab", 0, 13},   {"1/", 0, 13},
    };
    for (const auto& c : cases) {
        const auto result = To_Byte(QString(c.in));
        // A failed conversion leaves 0 here, so only the error tells it from a real zero.
        EXPECT_EQ(result.value, c.value) << c.in;
        EXPECT_EQ(result.error, c.error) << c.in;
    }
    EXPECT_EQ(To_Byte(256).error, 6);
    EXPECT_EQ(To_Byte(123).value, 123);
}

} // namespace
} // namespace tunvera::app::main
