// tunvera-mci: sends MCI command strings to the process's device table, one per argument or,
// without arguments, one per line of standard input, and prints for each one line:
// the result code (0 for success), a tab and the reply text.

#include "platform/mci/mciport.h"

#include <iostream>
#include <string>

namespace {

void Send(tunvera::playerctl::MciPort& port, const std::string& command) {
    const tunvera::playerctl::MciResult result = port.SendString(command);
    // Flushed at once, so that a program on the other end of a pipe can follow along.
    std::cout << result.code << '\t' << result.reply << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    // The port a player is handed, so that the console answers as the player is answered.
    tunvera::playerctl::MciPort& port = tunvera::platform::mci::DeviceTablePort();
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            Send(port, argv[i]);
    } else {
        for (std::string line; std::getline(std::cin, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Send(port, line);
        }
    }
    port.SendString("close all");
    return 0;
}
