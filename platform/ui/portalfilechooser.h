#pragma once
// The desktop's own file chooser through the XDG desktop portal (org.freedesktop.portal.
// FileChooser on the session bus), as GNOME, KDE and most current desktops run it. The chooser
// is another process; while it is up the program's windows take no input, as under a dialog of
// its own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QWidget;

namespace tunvera::platform::ui {

struct PortalFilter {
    QString name;         // shown as it is: "mp3 audio files (*.mp3)"
    QStringList patterns; // globs: "*.mp3"
};

struct PortalQuestion {
    bool save = false;
    QString title;
    QString parentWindow; // "x11:<window id in hex>", or empty where none can be named
    QByteArray folder;    // host bytes; empty for none
    QString currentName;  // the name a save proposes
    QList<PortalFilter> filters;
};

struct PortalAnswer {
    enum class Kind { Chosen, Cancelled, NoPortal } kind = Kind::NoPortal;
    QStringList uris;
};

// "mp3 audio files (*.mp3)|*.mp3" as the portal's filters: one per description.
QList<PortalFilter> PortalFilters(const std::string& filter);

// The window the portal places its chooser over, as the portal names it.
QString PortalParent(const QWidget* window);

// Asks the portal and waits for its answer; NoPortal when none answers on the session bus (or
// it has no file chooser), so that another dialog can be shown instead.
PortalAnswer AskPortal(const PortalQuestion& question);

// The host path (its bytes) that an answer's URI names: a file: URI of this machine, its
// path percent-decoded. Nothing for any other scheme, another host, a relative path or a NUL.
std::optional<std::string> PortalHostPath(const QString& uri);

} // namespace tunvera::platform::ui
