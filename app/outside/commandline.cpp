/*
 * Answers the help and version options on the terminal and sorts the other arguments into files to
 * play. Both entry points set up their parser through Describe, so the printed help and the
 * accepted options agree. Answer_Usage_Or_Version makes an application object of its own, so it
 * has to run before the program creates its main one.
 */
#include "app/outside/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace tunvera::app::outside {
namespace {

void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Tunvera plays MP3 files and M3U playlists. Several files or playlists are played in "
        "order, as one queue. While Tunvera runs, a file given to a second start plays there.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("files", "MP3 files or M3U playlists to play.",
                                 "[file or playlist...]");
}

} // namespace

std::optional<int> Answer_Usage_Or_Version(int argc, char** argv) {
    bool asked = false;
    for (int i = 1; i < argc && !asked; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // After "--" everything is a file name, so "tunvera -- --help" asks for a file called
        // "--help".
        if (argument == "--") break;
        asked = argument == "-h" || argument == "--help" || argument == "-?" ||
                argument == "--help-all" || argument == "-v" || argument == "--version";
    }
    if (!asked) return std::nullopt;
    // The parser's texts need an application object, but not a display.
    QCoreApplication terminal(argc, argv);
    QCoreApplication::setApplicationName("tunvera");
    QCoreApplication::setApplicationVersion(TUNVERA_VERSION);
    QCommandLineParser parser;
    Describe(parser);
    // parse, unlike process, neither prints nor exits by itself, which leaves the output and exit
    // code to the lines below.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet("version") && !parser.isSet("help")) {
        std::printf("tunvera %s\n", TUNVERA_VERSION);
        return 0;
    }
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
}

CommandLine Read_Command_Line(const QStringList& arguments) {
    QCommandLineParser parser;
    Describe(parser);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "tunvera: %s\nTry 'tunvera --help'.\n",
                     qPrintable(parser.errorText()));
        return {{}, 2};
    }
    return {parser.positionalArguments(), std::nullopt};
}

} // namespace tunvera::app::outside
