#pragma once
// The player's way to the media control interface: one command string in, the result code and
// the reply text out. The caller hands each cPlayer its port; the library has none of its own.

#include <string>

namespace tunvera::playerctl {

// What the interface answers to one command.
struct MciResult {
    int code = 0;      // 0 on success, otherwise the interface's error number
    std::string reply; // empty whenever the command failed
};

class MciPort {
public:
    virtual ~MciPort() = default;
    virtual MciResult SendString(const std::string& command) = 0;
};

} // namespace tunvera::playerctl
