#include "platform/mci/mciport.h"

#include "platform/mci/mci.h"

#include <utility>

namespace tunvera::platform::mci {
namespace {

class TablePort final : public playerctl::MciPort {
public:
    playerctl::MciResult SendString(const std::string& command) override {
        MciResult result = mciSendString(command);
        return {result.code, std::move(result.reply)};
    }
};

} // namespace

playerctl::MciPort& DeviceTablePort() {
    // Stateless: the table it speaks to is the process's one.
    static TablePort port;
    return port;
}

} // namespace tunvera::platform::mci
