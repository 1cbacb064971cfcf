#include "platform/ui/display.h"

#include <QByteArray>
#include <QtGlobal>

namespace tunvera::platform::ui {

void Prepare_Display() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
}

} // namespace tunvera::platform::ui
