#pragma once
// A command to the device table that must succeed, and its reply.

#include "platform/mci/mci.h"

#include <gtest/gtest.h>
#include <string>

inline std::string Reply(const std::string& command) {
    const tunvera::platform::mci::MciResult result = tunvera::platform::mci::mciSendString(command);
    EXPECT_EQ(result.code, 0) << command;
    return result.reply;
}

inline int Number(const std::string& command) {
    return std::stoi(Reply(command));
}
