// tunvera-mci: sends MCI command strings to the process's device table, one per argument or,
// without arguments, one per line of standard input, and prints for each one line:
// the result code (0 for success), a tab and the reply text.

#include "platform/mci/mci.h"

#include <iostream>
#include <string>

namespace {

void Send(const std::string& command) {
    const auto result = tunvera::platform::mci::mciSendString(command);
    // Flushed at once, so that a program on the other end of a pipe can follow along.
    std::cout << result.code << '\t' << result.reply << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            Send(argv[i]);
    } else {
        for (std::string line; std::getline(std::cin, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Send(line);
        }
    }
    tunvera::platform::mci::mciSendString("close all");
    return 0;
}
