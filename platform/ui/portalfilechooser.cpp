#include "platform/ui/portalfilechooser.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <QWidget>
#include <filesystem>

namespace tunvera::platform::ui::portal {

// The portal's filter, a(sa(us)): a name and its patterns, 0 for a glob.
struct Pattern {
    uint kind = 0;
    QString text;
};
struct Filter {
    QString name;
    QList<Pattern> patterns;
};

QDBusArgument& operator<<(QDBusArgument& out, const Pattern& pattern) {
    out.beginStructure();
    out << pattern.kind << pattern.text;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Pattern& pattern) {
    in.beginStructure();
    in >> pattern.kind >> pattern.text;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const Filter& filter) {
    out.beginStructure();
    out << filter.name << filter.patterns;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Filter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.patterns;
    in.endStructure();
    return in;
}

} // namespace tunvera::platform::ui::portal

Q_DECLARE_METATYPE(tunvera::platform::ui::portal::Pattern)
Q_DECLARE_METATYPE(tunvera::platform::ui::portal::Filter)

namespace tunvera::platform::ui {
namespace {

const QString kPortal = "org.freedesktop.portal.Desktop";
const QString kObject = "/org/freedesktop/portal/desktop";
const QString kChooser = "org.freedesktop.portal.FileChooser";
const QString kRequest = "org.freedesktop.portal.Request";
// The portal itself may have to be started by the bus first.
constexpr int kProbeMs = 3000;
constexpr int kCallMs = 10000;

// The chooser's answer, from the Request object's Response signal.
class Response : public QObject {
    Q_OBJECT

public:
    explicit Response(QEventLoop& loop) : loop_(loop) {}
    std::optional<uint> code;
    QStringList uris;

public slots:
    void Arrived(uint response, const QVariantMap& results) {
        code = response;
        const QVariant value = results.value("uris");
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> uris;
        else
            uris = value.toStringList();
        loop_.quit();
    }

private:
    QEventLoop& loop_;
};

// While the chooser is up the program's windows take no input: a modal window that is never
// shown on the screen blocks them, as Qt does for a dialog of the desktop's own.
class InputBlock {
public:
    InputBlock() {
        blocker_.setAttribute(Qt::WA_DontShowOnScreen);
        blocker_.setWindowModality(Qt::ApplicationModal);
        blocker_.show();
    }
    ~InputBlock() { blocker_.hide(); }

private:
    QWidget blocker_;
};

// Waits for a call's reply while events run; false when the program ends meanwhile.
bool Wait(const QDBusPendingCall& call) {
    QEventLoop loop;
    QDBusPendingCallWatcher watcher(call);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished()) loop.exec();
    return watcher.isFinished();
}

void RegisterTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<portal::Pattern>();
        qDBusRegisterMetaType<QList<portal::Pattern>>();
        qDBusRegisterMetaType<portal::Filter>();
        qDBusRegisterMetaType<QList<portal::Filter>>();
        return true;
    }();
    (void)registered;
}

QVariantMap Options(const PortalQuestion& question, const QString& token) {
    QList<portal::Filter> filters;
    for (const PortalFilter& filter : question.filters) {
        portal::Filter entry{filter.name, {}};
        for (const QString& pattern : filter.patterns)
            entry.patterns.append({0, pattern});
        filters.append(entry);
    }
    QVariantMap options{{"handle_token", token}, {"modal", true}};
    if (!filters.isEmpty()) {
        options.insert("filters", QVariant::fromValue(filters));
        options.insert("current_filter", QVariant::fromValue(filters.front()));
    }
    // A path is bytes, ended by a NUL.
    if (!question.folder.isEmpty())
        options.insert("current_folder", QByteArray(question.folder).append('\0'));
    if (question.save && !question.currentName.isEmpty())
        options.insert("current_name", question.currentName);
    return options;
}

} // namespace

QList<PortalFilter> PortalFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QList<PortalFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append({parts[i], parts[i + 1].split(';', Qt::SkipEmptyParts)});
    return filters;
}

QString PortalParent(const QWidget* window) {
    // A Wayland surface is named only through an exported handle, which Qt does not give.
    if (!window || !window->isVisible() || QGuiApplication::platformName() != "xcb") return {};
    return "x11:" + QString::number(window->window()->winId(), 16);
}

PortalAnswer AskPortal(const PortalQuestion& question) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return {};
    RegisterTypes();
    const InputBlock block;

    QDBusMessage probe =
        QDBusMessage::createMethodCall(kPortal, kObject, "org.freedesktop.DBus.Properties", "Get");
    probe << kChooser << QString("version");
    const QDBusPendingCall version = bus.asyncCall(probe, kProbeMs);
    if (!Wait(version)) return {PortalAnswer::Kind::Cancelled, {}};
    // A portal without a chooser of the desktop's (no backend for it) does not export one.
    if (version.isError()) return {};

    // The request's path is known before the call, so that no answer can come before it is
    // listened for.
    const QString token = "tunvera" + QString::number(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    QString path = kObject + "/request/" + sender + "/" + token;
    QEventLoop loop;
    Response response(loop);
    const auto listen = [&](const QString& at) {
        return bus.connect(kPortal, at, kRequest, "Response", &response,
                           SLOT(Arrived(uint, QVariantMap)));
    };
    const auto stop = [&](const QString& at) {
        bus.disconnect(kPortal, at, kRequest, "Response", &response,
                       SLOT(Arrived(uint, QVariantMap)));
    };
    if (!listen(path)) return {};
    QDBusMessage ask = QDBusMessage::createMethodCall(kPortal, kObject, kChooser,
                                                      question.save ? "SaveFile" : "OpenFile");
    ask << question.parentWindow << question.title << Options(question, token);
    const QDBusPendingCall asked = bus.asyncCall(ask, kCallMs);
    if (!Wait(asked)) {
        stop(path);
        return {PortalAnswer::Kind::Cancelled, {}};
    }
    if (asked.isError()) {
        stop(path);
        return {};
    }
    // A portal older than handle_token names a request path of its own.
    const QString handle = QDBusPendingReply<QDBusObjectPath>(asked).value().path();
    if (!response.code && !handle.isEmpty() && handle != path) {
        stop(path);
        path = handle;
        listen(path);
    }

    // The chooser may go with its portal; then nothing was chosen.
    QDBusServiceWatcher gone(kPortal, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    if (!response.code) loop.exec();
    stop(path);
    if (!response.code) {
        // The program ends with the chooser up: it goes too.
        bus.send(QDBusMessage::createMethodCall(kPortal, path, kRequest, "Close"));
        return {PortalAnswer::Kind::Cancelled, {}};
    }
    if (*response.code != 0 || response.uris.isEmpty()) return {PortalAnswer::Kind::Cancelled, {}};
    return {PortalAnswer::Kind::Chosen, response.uris};
}

std::optional<std::string> PortalHostPath(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "file" || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!url.host().isEmpty() && url.host().compare("localhost", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The name's own bytes: toLocalFile would read them as UTF-8 and lose those that are not.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/') || bytes.contains('\0')) return std::nullopt;
    return std::filesystem::path(bytes.toStdString()).lexically_normal().native();
}

} // namespace tunvera::platform::ui

#include "portalfilechooser.moc"
