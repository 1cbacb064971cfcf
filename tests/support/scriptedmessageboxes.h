#pragma once
// Message boxes for tests: every box is recorded, and the answers come from a script.

#include "platform/ui/messageboxes.h"

#include <deque>
#include <vector>

namespace tunvera::test {

class ScriptedMessageBoxes : public platform::ui::MessageBoxes {
public:
    // Answers in order; once they run out, each box answers with its default button.
    void Script(std::initializer_list<platform::ui::Answer> answers);
    platform::ui::Answer Show(const platform::ui::MessageBox& box) override;

    std::vector<platform::ui::MessageBox> shown;

private:
    std::deque<platform::ui::Answer> answers_;
};

} // namespace tunvera::test
