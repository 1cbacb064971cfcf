#include "platform/ui/display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QtGlobal>
#include <vector>

namespace tunvera::platform::ui {
namespace {

struct Setting {
    const char* name;
    const char* value;
};

const Setting kSettings[] = {
    {"QT_XCB_NO_MITSHM", "1"},
    {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none"},
};

// The settings this program put into the environment.
std::vector<const char*> ours;

} // namespace

void PrepareDisplay() {
    for (const Setting& setting : kSettings) {
        if (qEnvironmentVariableIsSet(setting.name)) continue;
        qputenv(setting.name, QByteArray(setting.value));
        ours.push_back(setting.name);
    }
    QLoggingCategory::setFilterRules("qt.qpa.wayland.warning=false");
}

void DisplayOpened() {
    // Qt's Wayland platform settles its client buffer integration only when first asked about
    // OpenGL: asked now, it reads the setting before it leaves the environment. (Asked on X, the
    // X platform would load its own OpenGL integration, which it otherwise never does here.)
    if (QGuiApplication::platformName().startsWith("wayland"))
        QOpenGLContext::supportsThreadedOpenGL();
    for (const char* name : ours)
        qunsetenv(name);
    ours.clear();
    QLoggingCategory::setFilterRules(QString());
}

} // namespace tunvera::platform::ui
