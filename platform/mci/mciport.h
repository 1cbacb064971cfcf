#pragma once
// The device table as a player's MCI port: what the program, the tools and the tests hand to
// each cPlayer, so that the player library itself links nothing of the platform.

#include "playerctl/mci_port.h"

namespace tunvera::platform::mci {

// The process's device table; every command goes to mciSendString, its code and reply back as
// they are.
playerctl::MciPort& DeviceTablePort();

} // namespace tunvera::platform::mci
