/*
 * Checks the genre table twice: by exact spelling at chosen numbers, and by walking the whole
 * range of a byte while comparing the free GenreName with the GenreName of both tag classes. A
 * number without a name gives an empty string, in the middle of the table as well as past its end.
 */
#include "tagctl/genres.h"
#include "tagctl/id3v1.h"
#include "tagctl/id3v2.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using tunvera::tagctl::GenreName;

TEST(Genres, NamesAreExactToTheCharacter) {
    // Odd spacing and punctuation, as in "Rock 'n'Roll" and "Alt.Rock", belong to the expected
    // value, so tidying up the table breaks this test. The empty entries mark the gap at 123 and
    // the end: 147 is the last name.
    const std::pair<int, const char*> cases[] = {{0, "Blues"},
                                                 {7, "Hip Hop"},
                                                 {25, "Euro - Techno"},
                                                 {29, "Jazz - Funk"},
                                                 {40, "Alt.Rock"},
                                                 {51, "Techno - Industrial"},
                                                 {53, "Pop / Folk"},
                                                 {59, "Gangsta Rap"},
                                                 {62, "Pop / Funk"},
                                                 {67, "Psychedelic"},
                                                 {71, "Lo - fi"},
                                                 {78, "Rock 'n'Roll"},
                                                 {81, "Folk / Rock"},
                                                 {89, "Blue Grass"},
                                                 {90, "Avant Garde"},
                                                 {109, "Pr0n Groove"},
                                                 {122, "Drum Solo"},
                                                 {123, ""},
                                                 {124, "Euro - House"},
                                                 {128, "Club - House"},
                                                 {132, "Brit Pop"},
                                                 {136, "Christian Gangsta Rap"},
                                                 {146, "JPop"},
                                                 {147, "Synth Pop"},
                                                 {148, ""},
                                                 {255, ""}};
    for (const auto& [number, name] : cases)
        EXPECT_EQ(GenreName(number), name) << number;
}

TEST(Genres, TheTableHoldsEachOf147NamesOnceAndBothClassesAgree) {
    // The set beside the counter exposes a repeated name: a duplicate still raises count but
    // leaves the set smaller.
    std::set<std::string> names;
    int count = 0;
    int firstEmpty = -1;
    const tunvera::tagctl::cMP3ID3v1 v1;
    const tunvera::tagctl::cMP3ID3v2 v2;
    // The counter is an int because a uint8_t wraps from 255 to 0 and would never end the loop.
    for (int g = 0; g <= 255; ++g) {
        const auto n = static_cast<std::uint8_t>(g);
        EXPECT_EQ(v1.GenreName(n), GenreName(n));
        EXPECT_EQ(v2.GenreName(n), GenreName(n));
        if (GenreName(n).empty()) {
            if (firstEmpty < 0) firstEmpty = g;
            continue;
        }
        names.insert(GenreName(n));
        ++count;
    }
    // Numbers 0 to 147 are 148 places; less the gap at 123, that leaves 147 names.
    EXPECT_EQ(count, 147);
    EXPECT_EQ(names.size(), 147u);
    EXPECT_EQ(firstEmpty, 123);
}

} // namespace
