#pragma once
// Failures of the file-system object, with its error numbers and descriptions.

#include <stdexcept>
#include <string>

namespace tunvera::platform::fso {

enum ErrorNumber : int {
    kBadFileName = 52,
    kFileNotFound = 53,
    kFileAlreadyExists = 58,
    kDiskFull = 61,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,
    kPathNotFound = 76,
};

class Error : public std::runtime_error {
public:
    Error(int number, std::string description);
    // The file-system object's own description of one of its numbers.
    explicit Error(ErrorNumber number);
    int Number() const { return number_; }
    const std::string& Description() const { return description_; }

private:
    int number_;
    std::string description_;
};

// The description the file-system object gives for a number of ErrorNumber.
std::string DescriptionOf(ErrorNumber number);

} // namespace tunvera::platform::fso
