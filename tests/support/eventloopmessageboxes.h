#pragma once
// Scripted message boxes that stay up for a while, as a real box does while its user reads it:
// each runs an event loop before it answers, so the window's timers fire under it.

#include "scriptedmessageboxes.h"

#include <chrono>

namespace tunvera::test {

class EventLoopMessageBoxes : public ScriptedMessageBoxes {
public:
    explicit EventLoopMessageBoxes(std::chrono::milliseconds open = std::chrono::milliseconds(300))
        : open_(open) {}
    // Recorded at once; answered after `open` of events.
    platform::ui::Answer Show(const platform::ui::MessageBox& box) override;

private:
    std::chrono::milliseconds open_;
};

} // namespace tunvera::test
