#pragma once
// The player's way to the media control interface: one command string in, the reply text out.

#include <string>

namespace cadenzor {

class MciPort {
public:
    virtual ~MciPort() = default;
    // Sends one command and returns the reply text; the text is empty when the command failed.
    virtual std::string SendString(const std::string& command) = 0;
};

// The process's own device table.
MciPort& SystemMciPort();

} // namespace cadenzor
