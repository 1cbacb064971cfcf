/*
 * Finds a program that shows PDF documents and starts it detached with the document's path. The
 * constructor begins the search on another thread; Found and Open both read its result through
 * Program, so either may block until it is there.
 */
#include "platform/ui/desktopdocumentviewer.h"

#include <QProcess>
#include <QStandardPaths>

namespace tunvera::platform::ui {
namespace {

// A desktop entry ID may stand for a file in a sub-folder: "kde-okular.desktop" can be
// applications/kde/okular.desktop.
bool EntryInstalled(const QString& id) {
    // This also turns away the empty ID that DefaultPdfEntry returns on failure.
    if (!id.endsWith(".desktop") || id.contains('/')) return false;
    QString relative = id;
    // The first pass tries the ID unchanged, each later one turns the next hyphen into a slash:
    // a-b-c.desktop, a/b-c.desktop, a/b/c.desktop.
    for (qsizetype dash = 0; dash >= 0; dash = relative.indexOf('-', dash + 1)) {
        if (dash > 0) relative[dash] = '/';
        if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, relative).isEmpty())
            return true;
    }
    return false;
}

QString DefaultPdfEntry(const QString& xdgMime) {
    QProcess query;
    query.start(xdgMime, {"query", "default", "application/pdf"});
    // Bounded, so that a broken desktop setup cannot hang the window.
    if (!query.waitForFinished(3000)) {
        query.kill();
        // Gives the killed process time to end before query is destroyed.
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

QString FindViewer() {
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
    if (!xdgMime.isEmpty() && !xdgOpen.isEmpty() && EntryInstalled(DefaultPdfEntry(xdgMime)))
        return xdgOpen;
    // The order is the preference: the first one found wins.
    for (const char* viewer :
         {"evince", "okular", "atril", "xreader", "qpdfview", "zathura", "mupdf", "xpdf"}) {
        const QString program = QStandardPaths::findExecutable(viewer);
        if (!program.isEmpty()) return program;
    }
    return {};
}

} // namespace

// The last future of a std::async task waits in its destructor, so destroying the viewer early
// blocks until the search ends.
DesktopDocumentViewer::DesktopDocumentViewer()
    : program_(std::async(std::launch::async, FindViewer).share()) {}

QString DesktopDocumentViewer::Program() {
    return program_.get();
}

bool DesktopDocumentViewer::Found() {
    return !Program().isEmpty();
}

void DesktopDocumentViewer::Open(const std::filesystem::path& document) {
    const QString program = Program();
    if (!program.isEmpty())
        QProcess::startDetached(program, {QString::fromStdString(document.string())});
}

} // namespace tunvera::platform::ui
