// One tag write, for the crash tests to kill: crash_writer FILE v1|v2 TITLE.

#include "tagctl/mp3tags.h"

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    if (std::strcmp(argv[2], "v1") == 0) {
        tunvera::tagctl::cMP3ID3v1 v1;
        v1.SetMP3File(argv[1]);
        v1.SetTitle(argv[3]);
        v1.Update();
    } else {
        tunvera::tagctl::cMP3ID3v2 v2;
        v2.SetMP3File(argv[1]);
        v2.SetTitle(argv[3]);
        v2.Update();
    }
    return 0;
}
