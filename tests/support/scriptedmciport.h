#pragma once
// An MCI port that answers from a table (an unknown command gets the empty reply of a failed
// command) and writes every command to a log, for tests where real audio adds nothing.

#include "playerctl/mci_port.h"

#include <map>
#include <string>
#include <vector>

namespace tunvera::test {

class ScriptedMciPort : public cadenzor::MciPort {
public:
    using Log = std::vector<std::string>;
    explicit ScriptedMciPort(Log& log) : log_(log) {}
    std::string SendString(const std::string& command) override {
        log_.push_back(command);
        const auto it = replies.find(command);
        return it == replies.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> replies;

private:
    Log& log_;
};

} // namespace tunvera::test
