// The one translation from Windows-form paths to host paths, and how it fails.

#include "app/fs/hostpath.h"
#include "driveworld.h"
#include "platform/fso/error.h"

#include <gtest/gtest.h>

namespace tunvera::app::fs {
namespace {

TEST(HostPath, GivesTheDrivesHostPathOrRaises) {
    test::DriveWorld world; // C fixed, D removable, E CD with disc, F CD without, N network
    EXPECT_EQ(Host_Path("C:\\Music\\a.mp3"), world.Host("C:\\Music\\a.mp3").string());
    EXPECT_EQ(Host_Path("d:/x\\..\\y.mp3"), world.Host("D:\\y.mp3").string());
    const struct {
        const char* path;
        int number;
    } failures[] = {
        {"F:\\a.mp3", 68},      // a drive without its medium
        {"Q:\\a.mp3", 76},      // a letter the map does not have
        {"a.mp3", 76},          // no drive at all
        {"\\\\srv\\a.mp3", 76}, // UNC
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        try {
            (void)Host_Path(f.path);
            ADD_FAILURE() << "no error";
        } catch (const platform::fso::Error& error) {
            EXPECT_EQ(error.Number(), f.number);
        }
    }
}

} // namespace
} // namespace tunvera::app::fs
