/*
 * Answers player commands from a small state machine. Reply changes the state as commands come in,
 * and a test calls End to let the open file finish, which makes the cued file the one that sounds.
 * That file then passes through chained_ and parked_ until an open takes it over or another
 * command drops it.
 */
#include "simulateddevice.h"

#include <utility>

namespace tunvera::test {
namespace {

// The text between the first and the last double quote.
std::string Quoted(const std::string& command) {
    const auto first = command.find('"');
    const auto last = command.rfind('"');
    if (first == std::string::npos || last == first) return {};
    return command.substr(first + 1, last - first - 1);
}

} // namespace

// The position stays at the full length, so a later "play med" starts again from 0. With nothing
// cued, chained_ becomes empty and silence follows.
void SimulatedDevice::End() {
    if (!open) return;
    position = lengths[file];
    mode = "stopped";
    chained_ = cued;
    endStopped_ = false;
}

std::string SimulatedDevice::Sounding() const {
    if (!chained_.empty()) return chained_;
    return open && mode == "playing" ? file : std::string();
}

std::string SimulatedDevice::Reply(const std::string& command) {
    log.push_back(command);
    // Kept for the open that follows at once, and for nothing else.
    const std::string parked = std::exchange(parked_, {});
    if (command == "close all") {
        // Parked only after the stop that answers the end. With "b" chained, "stop med", "close
        // all" and an open of "b" give mode "playing"; without that stop, or with any command
        // between close and open, "b" opens stopped.
        if (!chained_.empty() && endStopped_) parked_ = chained_;
        chained_.clear();
        open = false;
        file.clear();
        cued.clear();
        mode = "stopped";
        return {};
    }
    if (command.starts_with("open ")) {
        const std::string name = Quoted(command);
        // A second open or a name without a length gets an empty reply instead of "1".
        if (open || !lengths.contains(name)) return {};
        open = true;
        file = name;
        position = 0;
        mode = parked == name ? "playing" : "stopped";
        return "1";
    }
    if (!open) return {};
    if (command.starts_with("cue med next ")) {
        cued = Quoted(command);
        return {};
    }
    if (command == "set med time format milliseconds") return {};
    // Status queries return before chained_ is cleared below, so polling does not silence the
    // chained file.
    if (command == "status med length") return std::to_string(lengths[file]);
    if (command == "status med position") return std::to_string(position);
    if (command == "status med mode") return mode;
    if (command == "play med") {
        if (position >= lengths[file]) position = 0;
        mode = "playing";
        return {};
    }
    // The stop that answers the end leaves the chained file sounding; anything else ends it.
    if (command == "stop med" && !chained_.empty() && !endStopped_) {
        endStopped_ = true;
        return {};
    }
    chained_.clear();
    if (command == "pause med") {
        mode = "paused";
        return {};
    }
    if (command == "stop med") {
        mode = "stopped";
        return {};
    }
    if (command.starts_with("Seek med to ")) {
        // The prefix is 12 characters long, so "Seek med to 5000" gives 5000. The device is left
        // stopped and needs a play to go on.
        position = std::stoi(command.substr(12));
        mode = "stopped";
        return {};
    }
    return {};
}

} // namespace tunvera::test
