#include "platform/mci/mciport.h"

#include "platform/mci/mci.h"

#include <utility>

namespace tunvera::platform::mci {
namespace {

class DeviceTablePort final : public playerctl::MciPort {
public:
    playerctl::MciResult SendString(const std::string& command) override {
        MciResult result = mciSendString(command);
        return {result.code, std::move(result.reply)};
    }
};

} // namespace

playerctl::MciPort& Device_Table_Port() {
    // Stateless: the table it speaks to is the process's one.
    static DeviceTablePort port;
    return port;
}

} // namespace tunvera::platform::mci
