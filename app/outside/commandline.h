#pragma once
// The command line: files and playlists to play, in the order given, and the usual --help and
// --version, which answer on the terminal without a display, a window or a message box.

#include <QStringList>
#include <optional>

namespace tunvera::app::outside {

// --help or --version: printed on standard output, and the exit code. Needs no application
// object and no display; nullopt when the line asks for neither.
std::optional<int> Answer_Usage_Or_Version(int argc, char** argv);

// The files and playlists named on the line, in its order, once QApplication has taken its own
// options out; an option the program does not know is told on standard error, with exit code 2.
struct CommandLine {
    QStringList files;
    std::optional<int> exitCode;
};
CommandLine Read_Command_Line(const QStringList& arguments);

} // namespace tunvera::app::outside
