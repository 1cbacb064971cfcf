/*
 * Passes each command to the platform's MCI function and keeps only the reply from its result.
 */
#include "playerctl/mci_port.h"

#include "platform/mci/mci.h"

namespace cadenzor {
namespace {

class SystemPort final : public MciPort {
public:
    std::string SendString(const std::string& command) override {
        return tunvera::platform::mci::mciSendString(command).reply;
    }
};

} // namespace

MciPort& SystemMciPort() {
    // Built on first use and shared by every caller.
    static SystemPort port;
    return port;
}

} // namespace cadenzor
