// cls_Folder and cls_File: the attribute letter table and the attributes of real files
// and folders in a temporary world of drives.

#include "app/fs/clsfile.h"
#include "app/fs/clsfolder.h"
#include "driveworld.h"
#include "platform/fso/fso.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace tunvera::app::fs {
namespace {

namespace fs = std::filesystem;

// The letters come from a fixed list and not from the separate bits: 21 would be D, R and S by its
// bits, yet it has no row and must give an empty string. The order of letters varies too, as in
// "RHA" for 35 but "DSA" for 52.
TEST(AttributeLetters, FollowTheFixedTable) {
    const std::map<int, std::string> table = {
        {1, "R"},     {2, "H"},     {3, "RH"},     {4, "S"},      {5, "RS"},    {6, "HS"},
        {7, "RHS"},   {8, "V"},     {16, "D"},     {17, "DR"},    {18, "DH"},   {19, "DRH"},
        {20, "DS"},   {23, "DRHS"}, {32, "A"},     {33, "RA"},    {34, "HA"},   {35, "RHA"},
        {36, "SA"},   {48, "DA"},   {49, "DRA"},   {50, "DHA"},   {51, "DRHA"}, {52, "DSA"},
        {53, "DRSA"}, {54, "DHSA"}, {55, "DRHSA"}, {64, "Alias"},
    };
    // The range runs past both ends of the table, so that negative numbers and large values such
    // as 1040 are checked as well.
    for (int value = -1; value <= 4200; ++value) {
        const auto row = table.find(value);
        EXPECT_EQ(cls_Folder::Attribute_Letters(value), row == table.end() ? "" : row->second)
            << value;
    }
}

// R, H, S, A and blanks pass, repeated or absent. Lower case fails here although
// Attributes_SET_Any accepts "rh", so a direct caller of the check must pass capitals.
TEST(AttributeLetters, CheckOfARequest) {
    for (const char* good : {"", "R", "RHSA", "R A", "  ", "AAR"})
        EXPECT_TRUE(cls_File::Check_Attribute_Letters(good)) << good;
    for (const char* bad : {"RX", "r", "D", "R,A", "R\tA", "Ä"})
        EXPECT_FALSE(cls_File::Check_Attribute_Letters(bad)) << bad;
}

class Attributes : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeFolder("C:\\Music\\Rock");
        world.MakeFolder("C:\\Music\\.hidden");
        world.MakeFolder("C:\\Music\\Locked");
        // Without the owner's write permission the folder counts as read-only, which gives the 17
        // expected in FolderQuestions.
        fs::permissions(world.Host("C:\\Music\\Locked"), fs::perms::owner_write,
                        fs::perm_options::remove);
        fs::create_directory_symlink(world.Host("C:\\Music\\Rock"),
                                     world.Host("C:\\Music\\RockLink"));
        world.MakeFile("C:\\Music\\song.mp3");
        fs::create_symlink(world.Host("C:\\Music\\song.mp3"), world.Host("C:\\Music\\link.mp3"));
    }
    // symlink_status does not follow a link at the end of the path, so a link would report its own
    // permissions and not its target's.
    fs::perms Permissions(const char* path) {
        return fs::symlink_status(world.Host(path)).permissions();
    }
    bool Writable(const char* path) {
        return (Permissions(path) & fs::perms::owner_write) != fs::perms::none;
    }

    // Declared first, so the drives are set up before the two objects under test and outlive them.
    test::DriveWorld world;
    cls_Folder folder;
    cls_File file;
};

// Is_Folder_NULL is true for the link, whose value 1040 has no letters, while Exists still finds
// it. Being read-only makes a folder neither hidden nor system.
TEST_F(Attributes, FolderQuestions) {
    const struct {
        const char* path;
        bool hidden;
        bool system;
        bool null;
    } cases[] = {
        {"C:\\Music\\Rock", false, false, false},    // 16 "D"
        {"C:\\Music\\.hidden", true, false, false},  // 18 "DH"
        {"C:\\Music\\Locked", false, false, false},  // 17 "DR"
        {"C:\\Music\\RockLink", false, false, true}, // 1040, no row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folder.Is_Folder_Hidden(c.path), c.hidden);
        EXPECT_EQ(folder.Is_Folder_System(c.path), c.system);
        EXPECT_EQ(folder.Is_Folder_NULL(c.path), c.null);
        EXPECT_TRUE(folder.Exists(c.path));
    }
}

// A missing folder, a file and a drive that is not there all raise 76. Exists raises it too
// instead of answering false.
TEST_F(Attributes, FolderQuestionsAboutAMissingFolderRaisePathNotFound) {
    for (const char* path : {"C:\\Music\\Gone", "C:\\Music\\song.mp3", "Q:\\"}) {
        SCOPED_TRACE(path);
        // The list compiles only while the four methods share one signature.
        for (const auto& ask : {&cls_Folder::Is_Folder_Hidden, &cls_Folder::Is_Folder_System,
                                &cls_Folder::Is_Folder_NULL, &cls_Folder::Exists}) {
            try {
                (folder.*ask)(path);
                ADD_FAILURE() << "no error";
            } catch (const platform::fso::Error& error) {
                EXPECT_EQ(error.Number(), 76);
            }
        }
    }
}

// The steps share one file and build on each other, so their order matters: the refused clear of
// "RX" must leave the read-only state that "rh" set before it.
TEST_F(Attributes, SetAndClearRequests) {
    const char* song = "C:\\Music\\song.mp3";
    const struct {
        bool set;
        const char* request;
        bool answer;
        bool writableAfter;
    } steps[] = {
        {true, "rh", true, false},   // lower case counts
        {false, "RX", false, false}, // nothing written
        {false, "h s", true, false}, {false, "R", true, true},    {true, "RX", false, true},
        {true, "", true, true},      {true, "A S H", true, true}, {true, " r ", true, false},
        {false, "ra", true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.set ? "set " : "clear ") + s.request);
        EXPECT_EQ(s.set ? file.Attributes_SET_Any(song, s.request)
                        : file.Attributes_CLR_Any(song, s.request),
                  s.answer);
        EXPECT_EQ(Writable(song), s.writableAfter);
        // Archive stays: the host keeps no such bit to clear.
        EXPECT_EQ(platform::fso::FileAttributes(song), s.writableAfter ? 32 : 33);
    }
}

TEST_F(Attributes, FileRequestsOnWhatIsNoFileOrThroughALink) {
    const auto target = Permissions("C:\\Music\\song.mp3");
    const struct {
        const char* path;
        const char* request;
        int error;
    } cases[] = {
        {"C:\\Music\\gone.mp3", "R", 53},
        {"C:\\Music\\gone.mp3", "RX", 53}, // the file is asked for before the request is checked
        {"C:\\Music\\Rock", "R", 53},
        {"C:\\Music\\link.mp3", "R", 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const bool set : {true, false}) {
            try {
                set ? file.Attributes_SET_Any(c.path, c.request)
                    : file.Attributes_CLR_Any(c.path, c.request);
                // Clearing through the link is the one combination that may pass without an error.
                // If it does raise one, that must still be 70.
                if (set || c.error != 70) ADD_FAILURE() << "no error";
            } catch (const platform::fso::Error& error) {
                EXPECT_EQ(error.Number(), c.error);
            }
        }
    }
    // Whatever the answer was, no request made through the link may have changed the file it
    // points to.
    EXPECT_EQ(Permissions("C:\\Music\\song.mp3"), target);
}

} // namespace
} // namespace tunvera::app::fs
