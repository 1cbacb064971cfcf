/*
 * Takes the answer from the script first, then holds it back in a nested event loop that a
 * single-shot timer ends.
 */
#include "eventloopmessageboxes.h"

#include <QEventLoop>
#include <QTimer>

namespace tunvera::test {

platform::ui::Answer EventLoopMessageBoxes::Show(const platform::ui::MessageBox& box) {
    const platform::ui::Answer answer = ScriptedMessageBoxes::Show(box);
    QEventLoop open;
    QTimer::singleShot(open_, &open, &QEventLoop::quit);
    open.exec();
    return answer;
}

} // namespace tunvera::test
