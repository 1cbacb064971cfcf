#pragma once
// An MCI port that answers from a table (an unknown command fails, with an error code and an
// empty reply) and writes every command to a log, for tests where real audio adds nothing.

#include "playerctl/mci_port.h"

#include <map>
#include <string>
#include <vector>

namespace tunvera::test {

class ScriptedMciPort : public playerctl::MciPort {
public:
    using Log = std::vector<std::string>;
    explicit ScriptedMciPort(Log& log) : log_(log) {}
    playerctl::MciResult SendString(const std::string& command) override {
        log_.push_back(command);
        const auto it = replies.find(command);
        // MCIERR_UNRECOGNIZED_COMMAND, as the device table answers what it cannot follow.
        if (it == replies.end()) return {261, {}};
        return {0, it->second};
    }
    std::map<std::string, std::string> replies;

private:
    Log& log_;
};

} // namespace tunvera::test
