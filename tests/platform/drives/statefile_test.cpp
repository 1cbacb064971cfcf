// The state file that remembers the volumes' letters, with whatever someone else left at its
// name or beside it.

#include "killloop.h"
#include "platform/drives/drivemap.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tunvera::platform::drives {
namespace {

using test::Names;
using test::ReadBytes;
using test::TempDir;
using test::ToBytes;
using test::WriteBytes;
namespace fs = std::filesystem;
using namespace std::string_view_literals;

// One start of the program with these volumes mounted: the letters they get, as "D=STICK ".
std::string Start(const fs::path& stateFile, const std::vector<std::string>& mountPoints) {
    RememberedLetters letters(stateFile);
    std::string table;
    for (const std::string& point : mountPoints)
        table += "1 1 8:1 / " + point + " rw - ext4 /dev/x rw\n";
    const MachineVolumes machine{
        [](const std::string&) { return false; },
        [](const MountInfoEntry& mount) { return "mount:" + mount.mountPoint.native(); },
        {}};
    std::string given;
    for (const auto& drive :
         DefaultDrives(ParseMountInfo(table), "/home/ann", machine, letters.memory))
        if (drive.letter != 'C')
            given += std::string(1, drive.letter) + "=" + drive.root.filename().string() + " ";
    letters.Save();
    return given;
}

bool IsRegularFile(const fs::path& file) {
    struct stat info {};
    return lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Text(const fs::path& file) {
    if (!IsRegularFile(file)) return "(not a file of its own)";
    const auto bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

TEST(StateFile, VolumesKeepTheirLettersAcrossStarts) {
    TempDir dir;
    const fs::path file = dir / "state" / "tunvera" / "drives";
    EXPECT_EQ(Start(file, {"/media/ann/STICK"}), "D=STICK ");
    EXPECT_EQ(Start(file, {"/media/ann/AAA", "/media/ann/STICK"}), "D=STICK E=AAA ");
    EXPECT_EQ(Start(file, {"/media/ann/AAA"}), "E=AAA ");
    EXPECT_EQ(Text(file), "D mount:/media/ann/STICK\nE mount:/media/ann/AAA\n");
    EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"drives"});
}

// What is at the name is not read: the start remembers nothing from it, and the file is
// written anew, as a file of its own; a link's target stays as it was.
TEST(StateFile, WhatIsNotASmallFileOfItsOwnIsIgnoredAndReplaced) {
    const std::string remembered = "E mount:/mnt/new\n";
    const std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>> cases[] = {
        {"a link to a file",
         [&](const fs::path& file, const fs::path& victim) {
             WriteBytes(victim, ToBytes(remembered));
             fs::create_symlink(victim, file);
         }},
        {"a link to nowhere",
         [](const fs::path& file, const fs::path& victim) { fs::create_symlink(victim, file); }},
        // Read, it would wait for a writer that never comes.
        {"a named pipe",
         [](const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"a file too big",
         [&](const fs::path& file, const fs::path&) {
             WriteBytes(file, ToBytes(remembered + std::string(kStateFileLimit, '\n')));
         }},
        {"bytes that are no lines of letters",
         [](const fs::path& file, const fs::path&) {
             WriteBytes(file, ToBytes(std::string("\0\xff\xfe garbage\nE\nZZ\n"sv)));
         }},
    };
    for (const auto& [what, plant] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        const fs::path file = dir / "drives";
        const fs::path victim = dir / "victim";
        plant(file, victim);
        const bool victimThere = fs::exists(victim);

        EXPECT_EQ(Start(file, {}), "");
        const std::string written = Text(file);
        EXPECT_TRUE(written.empty()) << written.substr(0, 40);
        EXPECT_EQ(fs::exists(victim), victimThere);
        if (victimThere) {
            EXPECT_EQ(Text(victim), remembered);
        }
        EXPECT_EQ(Start(file, {"/mnt/new"}), "D=new ");
        EXPECT_EQ(Text(file), "D mount:/mnt/new\n");
    }
}

// Links at the names the new text could be written to first.
TEST(StateFile, ALinkBesideTheFileIsNotWrittenThrough) {
    TempDir dir;
    const fs::path file = dir / "drives";
    const fs::path victim = dir / "victim";
    WriteBytes(victim, ToBytes("mine\n"));
    for (const char* name : {"drives.new", "drives.tmp", "drives~", ".drives.new"})
        fs::create_symlink(victim, dir / name);
    EXPECT_EQ(Start(file, {"/mnt/new"}), "D=new ");
    EXPECT_EQ(Text(file), "D mount:/mnt/new\n");
    EXPECT_EQ(Text(victim), "mine\n");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".drives.new", "drives", "drives.new",
                                                           "drives.tmp", "drives~", "victim"}));
}

} // namespace
} // namespace tunvera::platform::drives
