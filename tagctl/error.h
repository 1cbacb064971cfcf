#pragma once
// The one error type of the library: a number, a source and a description, as the
// host's dispatch layer reports them.

#include <stdexcept>
#include <string>

namespace tunvera::tagctl {

class Error : public std::runtime_error {
public:
    Error(int number, std::string source, std::string description);
    int Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }

private:
    int number_;
    std::string source_;
    std::string description_;
};

inline constexpr int kInvalidArgument = 5;
inline constexpr int kOutOfRange = 9;
inline constexpr int kNotAnMp3File = -2147217407; // the control-error base plus 4097

inline constexpr const char* kSourceID3v1 = "Brevimark.cMP3ID3v1";
inline constexpr const char* kSourceID3v2 = "Brevimark.cMP3ID3v2";

// The run-time's own texts for the numbers above.
Error InvalidArgument(const std::string& source);
Error OutOfRange(const std::string& source);

// An error from a system call on `path`, numbered and worded as the Windows run-time
// words file errors (53 "File not found", 76 "Path not found", 70 "Permission denied", ...).
Error SystemError(int errnum, const std::string& path, const std::string& source);

} // namespace tunvera::tagctl
