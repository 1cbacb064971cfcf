#include "platform/ui/display.h"

#include <QByteArray>
#include <QtGlobal>

namespace tunvera::platform::ui {
namespace {

bool ours = false;

} // namespace

void Prepare_Display() {
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return;
    qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
    ours = true;
}

void Display_Opened() {
    if (ours) qunsetenv("QT_XCB_NO_MITSHM");
    ours = false;
}

} // namespace tunvera::platform::ui
