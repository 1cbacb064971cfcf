// The play queue's rules: rotation with the played marks, shuffle, and the skips back.

#include "app/model/playqueue.h"
#include "qtprint.h"

#include <gtest/gtest.h>

namespace tunvera::app::model {
namespace {

// A leading "*" marks an entry that has been played. Rotate sends the head to the tail with a
// mark, so A, B, C becomes B, C, *A. Step_Back undoes that, but leaves B, C as it is because its
// tail carries no mark.
TEST(PlayQueue, RotateUnmarkWrapAndStepBack) {
    using Op = void (*)(QStringList&);
    const struct {
        Op op;
        QStringList in;
        QStringList out;
    } cases[] = {
        {Rotate, {"A", "B", "C"}, {"B", "C", "*A"}},
        {Rotate, {"C", "*A", "*B"}, {"*A", "*B", "*C"}},
        {Rotate, {}, {}},
        {Unmark, {"*A", "*B", "*C"}, {"A", "B", "C"}},
        {Wrap_To_Last, {"A", "B", "C"}, {"C", "*A", "*B"}},
        {Step_Back, {"C", "*A", "*B"}, {"B", "C", "*A"}},
        {Step_Back, {"B", "C"}, {"B", "C"}},
    };
    for (const auto& c : cases) {
        QStringList queue = c.in;
        c.op(queue);
        EXPECT_EQ(queue, c.out) << c.in.join(",").toStdString();
    }
}

// The number picks among the unmarked entries, which then trade places with the head. With three
// unplayed, 0.5 falls in the middle third and swaps B with A, while 0.99 swaps C with A. Marked
// entries keep their places.
TEST(PlayQueue, ShuffleBringsARandomUnplayedEntryToTheHead) {
    const struct {
        QStringList in;
        double random;
        QStringList out;
    } cases[] = {
        {{"A", "B", "C", "*D"}, 0.0, {"A", "B", "C", "*D"}},
        {{"A", "B", "C", "*D"}, 0.5, {"B", "A", "C", "*D"}},
        {{"A", "B", "C", "*D"}, 0.99, {"C", "B", "A", "*D"}},
        {{"A", "*B", "*C"}, 0.99, {"A", "*B", "*C"}},
        {{"*A", "*B"}, 0.7, {"*A", "*B"}},
        {{}, 0.3, {}},
    };
    for (const auto& c : cases) {
        QStringList queue = c.in;
        Shuffle(queue, c.random);
        EXPECT_EQ(queue, c.out) << c.in.join(",").toStdString() << " " << c.random;
    }
}

} // namespace
} // namespace tunvera::app::model
