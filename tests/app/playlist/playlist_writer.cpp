// One playlist write, for the crash test to kill: playlist_writer PATH WORD COUNT writes COUNT
// entries naming WORD.

#include "app/playlist/playlistfiles.h"

#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    QStringList lines;
    const int count = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("C:\\Music\\%1\\Track %2.mp3").arg(argv[2]).arg(i));
    return tunvera::app::playlist::Write_Playlist_Lines(QString::fromLocal8Bit(argv[1]), lines) ? 0
                                                                                                : 1;
}
