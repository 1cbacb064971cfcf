// cls_Drive over a temporary world of drives, with message boxes recorded.

#include "app/fs/clsdrive.h"
#include "driveworld.h"
#include "scriptedmessageboxes.h"

#include <gtest/gtest.h>

namespace tunvera::app::fs {
namespace {

// Puts a table of drive texts to three questions of cls_Drive and counts the message boxes. The
// two type questions come first and must stay silent; Is_Ready follows and may report a letter
// that has no drive. The recorder is emptied for each row, so the count belongs to that row alone.
TEST(ClsDrive, ReadyCdRomAndNetwork) {
    test::DriveWorld world; // C fixed, D removable, E CD with disc, F CD without, N network
    test::ScriptedMessageBoxes boxes;
    cls_Drive drive(boxes);
    const struct {
        const char* text;
        bool ready;
        bool cdRom;
        bool network;
        bool message;
    } cases[] = {
        {"C:\\", true, false, false, false},
        {"c", true, false, false, false},
        {"D:\\Music\\a.mp3", true, false, false, false},
        {"E:\\", true, true, false, false},
        {"F:\\", false, false, false, false},
        {"N:\\", true, false, true, false},
        {"N", true, false, false, false}, // no ":" for the type questions
        {"1:\\", false, false, false, false},
        {" C:\\", false, false, false, false},
        {"", false, false, false, false},
        {"\\\\server\\share", false, false, false, false},
        {"q:\\", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.shown.clear();
        EXPECT_EQ(drive.Is_CD_ROM_DRIVE(c.text), c.cdRom);
        EXPECT_EQ(drive.Is_Network_Drive(c.text), c.network);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(drive.Is_Ready(c.text), c.ready);
        ASSERT_EQ(boxes.shown.size(), c.message ? 1u : 0u);
    }
    // The box is still there because "q:\\" is the last row; a row added after it would clear the
    // list. The text shows the letter in upper case, Q, although the question used q.
    EXPECT_EQ(boxes.shown[0].title, "Device is not available");
    EXPECT_EQ(boxes.shown[0].icon, platform::ui::Icon::Critical);
    EXPECT_TRUE(boxes.shown[0].text.starts_with("Device drive:  (Q:\\ )  is not available\r\n"));
}

} // namespace
} // namespace tunvera::app::fs
