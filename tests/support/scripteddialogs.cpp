/*
 * Records each dialog and answers it from one queue; Save goes through Open, so opens and saves
 * use up the same answers in order.
 */
#include "scripteddialogs.h"

namespace tunvera::test {

std::string ScriptedFileDialogs::Open(const platform::ui::FileDialog& dialog) {
    shown.push_back(dialog);
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
}

platform::ui::SavedFile ScriptedFileDialogs::Save(const platform::ui::FileDialog& dialog) {
    return {Open(dialog), confirmsOverwrite};
}

} // namespace tunvera::test
