/*
 * Cuts a fuzz input at its line feeds and sends each piece as an MCI command, aborting the process
 * when a rule is broken. Each command first goes through the tokenizer alone, and its words are
 * checked; then it is sent, and the result code is held against the reply and the words. Commands
 * of one input share the state of the MCI layer, which a last "close all" ends.
 */
#include "mci_fuzz.h"

#include "platform/mci/mci.h"
#include "platform/mci/tokens.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace mcifuzz {

namespace {

using namespace tunvera::platform;
using namespace tunvera::platform::mci;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "MCI check failed: %s\n", what);
        std::abort();
    }
}

void CheckTokens(std::string_view command) {
    const auto tokens = mci::Tokenize(command);
    if (!tokens) {
        // An unquoted command must always split into tokens; only one that holds a quote may be
        // refused.
        Check(command.find('"') != std::string_view::npos, "refused without a quote");
        return;
    }
    for (const mci::Token& token : *tokens) {
        if (token.quoted) continue;
        Check(!token.text.empty(), "an empty word");
        Check(token.text.find_first_of(" \t") == std::string::npos, "a word holds a blank");
        if (const auto ms = mci::ParseMilliseconds(token.text)) Check(*ms >= 0, "a time below 0");
    }
}

} // namespace

std::string EmptyDriveMap(const std::string& emptyFolder) {
    return "C=" + emptyFolder;
}

void RunOne(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // With <= an empty input still sends one empty command, and so does the end of "a\n": start is
    // then 2, equal to the size.
    for (int sent = 0; start <= input.size() && sent < 32; ++sent) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view command = input.substr(start, end - start);
        start = end + 1;
        CheckTokens(command);
        const MciResult result = mciSendString(command);
        Check(result.code == 0 || result.reply.empty(), "a reply to a failed command");
        // No file can be opened, so only "close all" needs no device.
        if (result.code == 0) {
            const auto tokens = mci::Tokenize(command);
            Check(tokens->size() == 2 && mci::IsKeyword((*tokens)[0], "close") &&
                      mci::IsKeyword((*tokens)[1], "all"),
                  "success without a device");
        }
    }
    mciSendString("close all");
}

} // namespace mcifuzz
