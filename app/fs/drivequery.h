#pragma once
// Drive questions shared by clsFSO and cls_Drive.

#include "platform/ui/messageboxes.h"

#include <string_view>

namespace tunvera::app::fs::detail {

// Whether the drive of the text's first character is ready. A letter that names no drive shows
// "Device is not available"; any other failure answers false silently.
bool Ask_Drive_Ready(platform::ui::MessageBoxes& boxes, std::string_view text);

// The drive type of a known, ready drive; raises fso::Error when the drive is unknown.
int Read_Drive_Type(std::string_view drive);

} // namespace tunvera::app::fs::detail
