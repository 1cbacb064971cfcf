#pragma once
// The device "med" of the device table, answering the command strings as the real one does for
// the files it is told the lengths of, without sound or time: a test moves its file to the end.
// What it would let be heard is kept: the file that plays, or the one it has chained behind a
// file that ended (which sounds on through the stop that answers the end, and is taken over by
// an open of it right after a close).

#include "playerctl/mci_port.h"

#include <map>
#include <string>
#include <vector>

namespace tunvera::test {

class SimulatedDevice : public playerctl::MciPort {
public:
    // Only the reply is simulated; the code is always 0, as the player never reads it.
    playerctl::MciResult SendString(const std::string& command) override {
        return {0, Reply(command)};
    }

    // The open file has played to its end; what was cued behind it sounds on.
    void End();
    // The file that can be heard; empty for silence.
    std::string Sounding() const;

    // The files that open, by the name the open gives, with their lengths in milliseconds.
    std::map<std::string, int> lengths;
    std::vector<std::string> log;
    std::string file, mode = "stopped", cued;
    int position = 0;
    bool open = false;

private:
    std::string Reply(const std::string& command);

    // The chained file that sounds, and whether the stop that answers the end has come.
    std::string chained_;
    bool endStopped_ = false;
    // What a close kept for an open of it that follows at once.
    std::string parked_;
};

} // namespace tunvera::test
