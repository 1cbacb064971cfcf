// The least a Qt 6 Widgets program costs that picks a file the way Tunvera's flow does: one
// window with one label, over which Qt's own open dialog is shown on FOLDER, left to list it
// and draw, then closed; the window stays shown until the process is stopped. peers.sh runs it
// beside the players as the floor of the toolkit Tunvera is built with.
// Usage: tunvera-bench-barewindow [FOLDER]

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Tunvera");
    label.setWindowTitle("Tunvera");
    label.resize(400, 300);
    label.show();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) return QApplication::exec();
    // Built as Tunvera's open dialog is; closed a second after it is shown, by when it has
    // listed the folder and drawn it, and destroyed as Tunvera's is when its exec() returns.
    auto* dialog = new QFileDialog(&label, "Open Audio File", folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({"mp3 audio files (*.mp3)"});
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->open();
        QTimer::singleShot(1000, dialog, &QFileDialog::reject);
    });
    return QApplication::exec();
}
