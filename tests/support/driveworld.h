#pragma once
// A temporary world of drives for tests, set up through TUNVERA_DRIVES, so that no test
// touches the real home folder or the machine's volumes.

#include "testsupport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tunvera::test {

// C: fixed, D: removable, E: CD-ROM with a disc, F: CD-ROM without one, N: network, each a
// folder of one temporary folder (F:'s folder exists but holds no medium). The previous
// TUNVERA_DRIVES comes back when the world goes.
class DriveWorld {
public:
    DriveWorld();
    // "{root}" in the drive list is the world's folder; drive folders inside it are made.
    explicit DriveWorld(const std::string& drives);
    ~DriveWorld();
    DriveWorld(const DriveWorld&) = delete;
    DriveWorld& operator=(const DriveWorld&) = delete;

    const std::filesystem::path& root() const { return dir_.path(); }
    // The host path of a Windows-form path in this world, built by hand: "C:\a\b" -> root/C/a/b.
    std::filesystem::path Host(std::string_view windowsPath) const;
    // Creates the folders of a Windows-form path, or a file of the given content with its folders.
    void MakeFolder(std::string_view windowsPath) const;
    void MakeFile(std::string_view windowsPath, std::string_view content = "x") const;

private:
    TempDir dir_{"tunvera-drives"};
    std::optional<std::string> previous_;
};

} // namespace tunvera::test
