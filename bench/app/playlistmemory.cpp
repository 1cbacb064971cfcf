// tunvera-bench-playlist-memory: what reading a playlist of the largest size costs, above a child
// process that reads nothing, against the playlist's size: a list of 32,767 songs as the program
// writes it, and hostile ones of 16 MB (nothing but line ends, nothing but comments, songs each
// under a comment). Goal: at most 4x the size.

#include "app/playlist/playlistfiles.h"
#include "testsupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Repeated(const std::string& line, std::size_t size) {
    std::string text;
    while (text.size() + line.size() <= size)
        text += line;
    return text;
}

} // namespace

int main() {
    tunvera::test::TempDir drive("playlist-memory");
    setenv("TUNVERA_DRIVES", ("C=" + drive.path().string()).c_str(), 1);
    std::string songs;
    for (int i = 0; i < 32767; ++i)
        songs += "C:\\Music\\Some Artist\\Some Album\\" + std::to_string(i) + " A Song.mp3\r\n";
    const std::pair<const char*, std::string> lists[] = {
        {"32,767 songs", songs},
        {"16 MB of line ends", Repeated("\n", 16 << 20)},
        {"16 MB of comments", Repeated("#EXTINF:1,x\r\n", 16 << 20)},
        {"16 MB of songs under comments", Repeated("#EXTINF:1,x\r\na.mp3\r\n", 16 << 20)},
    };
    const long idle = tunvera::test::RunInChild([] { return 0; }).peakKb;
    std::printf("%-32s %10s %10s %7s\n", "playlist", "size kB", "peak kB", "ratio");
    for (const auto& [name, text] : lists) {
        tunvera::test::WriteBytes(drive / "list.m3u", tunvera::test::ToBytes(text));
        const long peak = tunvera::test::RunInChild([] {
                              const auto entries = tunvera::app::playlist::Read_Playlist(
                                  "C:\\list.m3u", [](const QString&) { return true; });
                              return entries ? 0 : 1;
                          }).peakKb -
                          idle;
        const double sizeKb = static_cast<double>(text.size()) / 1024;
        std::printf("%-32s %10.0f %10ld %6.2fx\n", name, sizeKb, peak,
                    static_cast<double>(peak) / sizeKb);
    }
    return 0;
}
