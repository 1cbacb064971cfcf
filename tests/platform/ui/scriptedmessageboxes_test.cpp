// The test form of the message boxes: it records every box and answers as scripted, then
// with each box's default button.

#include "scriptedmessageboxes.h"

#include <gtest/gtest.h>

namespace tunvera::test {
namespace {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::DefaultButton;
using platform::ui::Icon;
using platform::ui::MessageBox;

TEST(ScriptedMessageBoxes, AnswerAsScriptedThenWithTheDefaultButton) {
    ScriptedMessageBoxes boxes;
    // Two answers for six boxes: the first two rows use them up in order, and the other four rest
    // on the default button alone, such as the third of Abort, Retry and Ignore giving Ignore.
    boxes.Script({Answer::No, Answer::Cancel});
    // The last row names a third default button on a box that has only OK, and Ok is still the
    // answer.
    const struct {
        MessageBox box;
        Answer answer;
    } cases[] = {
        {{"Save?", "a", Buttons::YesNo, Icon::Question}, Answer::No},
        {{"Save?", "b", Buttons::YesNoCancel, Icon::Question}, Answer::Cancel},
        {{"Delete?", "c", Buttons::YesNo, Icon::Exclamation, DefaultButton::Second}, Answer::No},
        {{"Retry?", "d", Buttons::AbortRetryIgnore, Icon::Critical, DefaultButton::Third},
         Answer::Ignore},
        {{"Done", "e", Buttons::OkCancel, Icon::Information}, Answer::Ok},
        {{"Done", "f", Buttons::OkOnly, Icon::None, DefaultButton::Third}, Answer::Ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boxes.Show(c.box), c.answer) << c.box.text;
    // Stops the test on a mismatch, since the loop below indexes the record by the row number.
    ASSERT_EQ(boxes.shown.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(boxes.shown[i], cases[i].box);
}

} // namespace
} // namespace tunvera::test
