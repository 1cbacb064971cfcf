// The About and Features windows on Qt's offscreen platform, owned by a stand-in main window.

#include "app/about/formfeatures.h"
#include "app/about/frmabout.h"
#include "scripteddocumentviewer.h"
#include "scriptedmessageboxes.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace tunvera::app::about {
namespace {

// Sends real clicks and keys to the About and Features windows and compares texts, fonts and
// places with fixed tables. The About tests share a fixture that builds the owner, recorders for
// message boxes and documents, and a tray flag the window reads through a callback. Opening a
// window from the main window disables the owner and closing it enables the owner again, so many
// checks look at both widgets. Tables of captions are matched to labels by object name.
struct Caption {
    const char* name;
    std::string text;
    double points;
};

// What assistive tools call a control.
QString Called(QWidget* control) {
    // Goes through the accessibility interface and not the widget's own text, so a control given a
    // separate accessible name shows up as a difference.
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

// A label that is not found gives a marker text, so the caller's comparison fails with the name in
// its message. The inner check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
std::string TextOf(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(name);
    if (!label) return "<no label " + std::string(name) + ">";
    EXPECT_EQ(Called(label), label->text()) << name;
    return label->text().toStdString();
}

// Member order matters: documents takes boxes and viewer, and about takes owner, documents and the
// flag, so about comes last. It is then also destroyed first, before a Qt parent could try to
// delete it as a child.
class AboutTest : public ::testing::Test {
protected:
    AboutTest() {
        // Each test starts with a visible owner and an About window that was shown once and hidden
        // again. Qt applies styles and layout at the first show, so this has happened before sizes
        // and fonts are measured.
        owner.show();
        about.show();
        about.hide();
    }

    QWidget owner;
    test::ScriptedMessageBoxes boxes;
    test::ScriptedDocumentViewer viewer;
    // The last argument names a place that does not exist. LicenseOpensTheLicenceAgreement depends
    // on it to reach the message about the missing agreement.
    Documents documents{boxes, viewer, "https://get.example/pdf", "/nonexistent"};
    bool popUpActive = false;
    // The callback reads and clears the flag in one step: with popUpActive true it returns true
    // and leaves false, so a second call returns false.
    frmAbout about{&owner, documents, [this] { return std::exchange(popUpActive, false); },
                   "ann@example.org"};
};

TEST_F(AboutTest, ShowsTheCaptionsFontsAndPlaces) {
    EXPECT_EQ(about.windowTitle(), "Tunvera");
    EXPECT_EQ(about.size(), QSize(529, 417));
    EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
    const Caption captions[] = {
        {"lblTitle", "Tunvera", 18},
        {"lblVersion", "Version: 1.00.00", 18},
        {"Label8", "BUILD: 2008.02.02", 13.5},
        {"Label7",
         "Due to the many different e-mail programs available please use your favorite one if "
         "you have suggestions, ideas, comments, problems, etc. with this program.  Not all "
         "e-mail will be answered but all will be read and considered. E-mail me at:",
         9.75},
        {"Label2", "ann@example.org", 18},
    };
    for (const auto& [name, text, points] : captions) {
        EXPECT_EQ(TextOf(&about, name), text);
        const QFont font = about.findChild<QLabel*>(name)->font();
        // Exact comparison works because sizes such as 13.5 and 9.75 have an exact binary form.
        EXPECT_EQ(font.pointSizeF(), points) << name;
        EXPECT_TRUE(font.bold()) << name;
    }
    EXPECT_FALSE(about.lblDescription->text().isEmpty());
    EXPECT_EQ(about.lblDescription->font().pointSizeF(), 12);
    // The mask keeps the horizontal centre bit alone, so the vertical alignment is left open.
    EXPECT_EQ(about.Label8->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(about.frame_Email->title(), "Contact Via E-mail:");
    EXPECT_EQ(about.Label2->parentWidget(), about.frame_Email);
    // Geometry counts from the parent's corner, so these numbers mean a place inside frame_Email
    // and depend on the parent check above.
    EXPECT_EQ(about.Label2->geometry(), QRect(56, 136, 297, 33));
    EXPECT_EQ(about.picIcon->geometry(), QRect(16, 16, 191, 193));
    // The buttons stand in one column and differ in their top edge: OK runs from 376 to 401 in a
    // window 417 high.
    for (const auto& [button, caption, top] :
         {std::tuple{about.cmd_License, "License", 216},
          std::tuple{about.cmd_Contact, "Contact", 336}, std::tuple{about.cmdOK, "OK", 376}}) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(Called(button), caption);
        EXPECT_EQ(button->geometry(), QRect(440, top, 75, 25));
    }
    EXPECT_TRUE(about.cmdOK->isDefault());
}

TEST_F(AboutTest, OkEscapeAndEnterGiveTheMainWindowBackAndHideTheContactFrame) {
    // All three run on the same window, so the second and third rounds also prove that it can be
    // opened again after a close and that the contact frame starts hidden each time.
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"OK", [&] { QTest::mouseClick(about.cmdOK, Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(&about, Qt::Key_Escape); }},
        {"Enter", [&] { QTest::keyClick(&about, Qt::Key_Return); }},
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        about.Open_From_Main();
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(about.isVisible());
        EXPECT_TRUE(about.isEnabled());
        EXPECT_TRUE(about.frame_Email->isHidden());
        about.cmd_Contact->click();
        EXPECT_FALSE(about.frame_Email->isHidden());
        close();
        EXPECT_FALSE(about.isVisible());
        EXPECT_FALSE(about.isEnabled());
        EXPECT_TRUE(about.frame_Email->isHidden());
        EXPECT_TRUE(owner.isEnabled());
    }
}

TEST_F(AboutTest, FromTheTrayOkLeavesTheHiddenMainWindowAloneAndClearsTheFlag) {
    // The owner is hidden and disabled by hand, so a close that showed or enabled it, as after
    // Open_From_Main, would be noticed below.
    owner.hide();
    owner.setEnabled(false);
    popUpActive = true;
    about.Open_From_Tray();
    EXPECT_TRUE(about.isVisible());
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    // Only the callback clears the flag, so false here shows that the window asked it between
    // opening and closing.
    EXPECT_FALSE(popUpActive);
    EXPECT_FALSE(owner.isVisible());
    EXPECT_FALSE(owner.isEnabled());
}

TEST_F(AboutTest, LicenseOpensTheLicenceAgreement) {
    viewer.found = false;
    QTest::mouseClick(about.cmd_License, Qt::LeftButton);
    // Stops the test before an empty list is indexed. The list is not cleared between the clicks,
    // so the second click must bring the count to 2.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Not Able to Locate Adobe Reader Version 8");
    viewer.found = true;
    QTest::mouseClick(about.cmd_License, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].title, "Not Able To Locate License Agreement");
}

TEST(FeaturesTest, ListsTheFeaturesWordForWord) {
    QWidget owner;
    form_Features features(&owner, "beta@example.org");
    EXPECT_EQ(features.windowTitle(), "Tunvera - Features");
    EXPECT_EQ(features.size(), QSize(421, 626));
    // Texts are compared to the last blank. Long runs of blanks are built by count, 17 and 16, so
    // that the number can be read. The address in Label11 is the one passed to the constructor.
    const Caption captions[] = {
        {"Label1", "Features List:", 18},
        {"Label2", "1. Basic no frills player. ", 9.75},
        {"Label3", "2. Very Low System Resource Demand.", 9.75},
        {"Label4",
         "3. Edit the Mp3 information tag while the music is playing. (except on network drives "
         "and DVD/CD-Rom drives.)",
         9.75},
        {"Label5", "4. Use the MP3 & M3U playlist manager to create you own custom playlists.",
         9.75},
        {"Label6",
         "5. The program will hide in the System Applet tray where you can control all the basic "
         "functions from its pop-up menu.",
         9.75},
        {"Label7", "6. This program makes zero (0) registry entries in the System Registry.", 9.75},
        {"Label8",
         "7. An internet connection is not required." + std::string(17, ' ') +
             "(except to purchase the product)",
         9.75},
        {"Label11",
         "8. Pro-rated upgrade to next maojor version.  The longer you own this product the larger "
         "your discount will be when the next major version is released. You could next the next "
         "major version release for FREE." +
             std::string(16, ' ') +
             "(if you would like to be a beta tester e-mail me at \"beta@example.org\" subject "
             "line: BETA TESTER)",
         9.75},
        {"Label12", "9. This program will NEVER erase or delete any MP3 file.", 9.75},
    };
    // Holds the top of the previous label, so the table must follow the order on screen and two
    // labels may not share a top.
    int row = 0;
    for (const auto& [name, text, points] : captions) {
        EXPECT_EQ(TextOf(&features, name), text);
        const QLabel* label = features.findChild<QLabel*>(name);
        EXPECT_EQ(label->font().pointSizeF(), points) << name;
        EXPECT_TRUE(label->font().bold()) << name;
        EXPECT_EQ(label->x(), 16) << name;
        EXPECT_EQ(label->width(), 385) << name;
        EXPECT_GT(label->y(), row) << name;
        row = label->y();
    }
    EXPECT_EQ(features.Command1->text(), "O.K.");
    // The button ends at 312 + 89 = 401, the same right edge as the labels, 16 + 385.
    EXPECT_EQ(features.Command1->geometry(), QRect(312, 592, 89, 25));
}

TEST(FeaturesTest, OkGivesTheMainWindowBackAndEscapeDoesNothing) {
    QWidget owner;
    owner.show();
    form_Features features(&owner);
    features.Open();
    EXPECT_TRUE(owner.isVisible());
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(features.isVisible());
    EXPECT_TRUE(features.isEnabled());
    // Unlike the About window, this one must stay open on Escape and keep its owner disabled until
    // the button is clicked.
    QTest::keyClick(&features, Qt::Key_Escape);
    EXPECT_TRUE(features.isVisible());
    EXPECT_FALSE(owner.isEnabled());
    QTest::mouseClick(features.Command1, Qt::LeftButton);
    EXPECT_FALSE(features.isVisible());
    EXPECT_FALSE(features.isEnabled());
    EXPECT_TRUE(owner.isEnabled());
}

} // namespace
} // namespace tunvera::app::about
