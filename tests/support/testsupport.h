#pragma once
// Helpers shared by the test suites: temporary folders, whole-file bytes, running the
// field's tools (sox, lame, mutagen, ...) and MP3 files made at test time.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// An MP3 file of `seconds` of a 440 Hz stereo tone at 44.1 kHz and a constant bit rate,
// without any tag. Throws std::runtime_error when sox or lame fails.
void MakeMp3(const std::filesystem::path& out, double seconds, int kbps = 128);

} // namespace tunvera::test
