// The least a Qt 6 Widgets program costs: one window with one label, shown until the process
// is stopped. peers.sh runs it beside the players as the floor of the toolkit Tunvera is
// built with.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Tunvera");
    label.setWindowTitle("Tunvera");
    label.resize(400, 300);
    label.show();
    return QApplication::exec();
}
