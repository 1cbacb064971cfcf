#pragma once
// Helpers shared by the test suites: temporary folders, whole-file bytes, running the
// field's tools (sox, lame, mutagen, ...) and MP3 files made at test time.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tunvera::test {

using Bytes = std::vector<unsigned char>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(std::string_view tag = "tunvera");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// An environment variable set, or removed with nullopt, for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

Bytes ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const Bytes& bytes);
Bytes ToBytes(std::string_view text);

struct RunResult {
    int status = -1;    // the exit status, or -1 when the program did not run or was killed
    std::string output; // standard output and standard error, interleaved
};
// Runs a program with its arguments (no shell) and waits for it.
RunResult Run(const std::vector<std::string>& argv);

// Asks `done` until it holds, for `within` at most, with `meanwhile` between the answers (by
// default a pause of 20 ms); the last answer.
bool Eventually(const std::function<bool()>& done,
                std::chrono::milliseconds within = std::chrono::seconds(10),
                const std::function<void()>& meanwhile = {});

// Mounts a file system of `size` (tmpfs's "64k") on `folder`, in a mount namespace of this
// process's own; false where the process may not make one.
bool MountSmallFolder(const std::filesystem::path& folder, const char* size);

// Runs `work` in a child process of this one. The status is what `work` returned (-1 when the
// child was killed); peakKb the most memory the child held, for bounds that a test checks
// against a child that does nothing.
struct ChildResult {
    int status = -1;
    long peakKb = 0;
};
ChildResult RunInChild(const std::function<int()>& work);

// Counts the opens of files and folders (inotify), so that a test can tell what was read, or
// listed, without timing it. A folder's count is of the folder's own opens, not its files'.
class OpenWatch {
public:
    OpenWatch();
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    void Add(const std::filesystem::path& path);
    // How often `path` (added before) has been opened since it was added. The system counts
    // opens of one file in a row as one until they are asked for here.
    int Opens(const std::filesystem::path& path);

private:
    void Drain();
    int fd_;
    std::map<int, std::filesystem::path> watched_;
    std::map<std::filesystem::path, int> opens_;
};
// What a memory bound is multiplied by in a build under AddressSanitizer, whose allocator keeps
// red zones and freed blocks beside what the code asked for.
#ifdef __SANITIZE_ADDRESS__
inline constexpr long kSanitizedMemoryFactor = 3;
#else
inline constexpr long kSanitizedMemoryFactor = 1;
#endif

// How an MP3 file is made: a 440 Hz tone for a constant bit rate; for a variable one, noise
// that fades in, so that the frames grow from the smallest to large ones.
struct Mp3Shape {
    double seconds = 1.0;
    int rate = 44100; // 32, 44.1 and 48 kHz give MPEG-1 layer III; 16, 22.05 and 24 kHz MPEG-2
    int channels = 2;
    int kbps = 128;               // a constant bit rate; 0 for a variable one (lame -V 4)
    bool infoFrame = true;        // LAME's Xing/Info frame in front of the audio
    std::size_t pictureBytes = 0; // an ID3v2.3 tag in front holding a picture of this size
    bool id3v1 = false;           // an ID3v1 record at the end
    std::size_t apeBytes = 0; // an APEv2 tag at the end (before any ID3v1) with a value this big
    int hertz = 440;          // the tone of a constant bit rate
    bool crc = false;         // CRC-protected frames (lame -p): MPEG-1 frames then begin FF FA
};

// Throws std::runtime_error when sox or lame fails.
void MakeMp3(const std::filesystem::path& out, const Mp3Shape& shape);

// MP3 files as encoders and taggers leave them, two seconds long each, by name.
const std::vector<std::pair<std::string, Mp3Shape>>& KindsOfMp3();

// An MP3 file of `seconds` of a 440 Hz stereo tone at 44.1 kHz and a constant bit rate,
// with LAME's Info frame and without any tag.
void MakeMp3(const std::filesystem::path& out, double seconds, int kbps = 128);

} // namespace tunvera::test
