// Play with no current file asks for one; a chosen file that cannot be played is reported once.

#include "windowfixture.h"

namespace tunvera::test {
namespace {

TEST_F(MainWindowTest, PlayWithoutAFileReportsAnUnplayableChoiceOnce) {
    auto& w = Start();
    const std::string bad = MyMusic() + "\\noise.mp3";
    world.MakeFile(bad, std::string(5000, '\x5a'));
    dialogs.answers = {bad};
    w.cmdPlay_Click();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR opening media"});
    EXPECT_EQ(w.label_FileLocation->text().toStdString(), bad);
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_FALSE(w.Model().Play_Is_Active());
    EXPECT_FALSE(w.Timer1->isActive());
}

} // namespace
} // namespace tunvera::test
