/*
 * Records each box, then answers from the script, or as if its default button were pressed once
 * the script is empty.
 */
#include "scriptedmessageboxes.h"

namespace tunvera::test {

using platform::ui::Answer;
using platform::ui::Buttons;

void ScriptedMessageBoxes::Script(std::initializer_list<Answer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

Answer ScriptedMessageBoxes::Show(const platform::ui::MessageBox& box) {
    shown.push_back(box);
    if (!answers_.empty()) {
        const Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // The value of box.buttons picks the row, so the rows must stay in the order of the Buttons
    // values.
    static const std::vector<Answer> kSets[] = {
        {Answer::Ok},
        {Answer::Ok, Answer::Cancel},
        {Answer::Abort, Answer::Retry, Answer::Ignore},
        {Answer::Yes, Answer::No, Answer::Cancel},
        {Answer::Yes, Answer::No},
        {Answer::Retry, Answer::Cancel},
    };
    const auto& set = kSets[static_cast<int>(box.buttons)];
    // Default buttons count in steps of 256: 256 gives index 1, Cancel in an Ok and Cancel set.
    // 512 would give 2 there and is held to the last button, 1.
    const size_t index = static_cast<size_t>(box.defaultButton) / 256;
    return set[std::min(index, set.size() - 1)];
}

} // namespace tunvera::test
