// Help and License: the viewer, the documents beside the program and the three messages.

#include "app/about/documents.h"
#include "driveworld.h"
#include "scripteddocumentviewer.h"
#include "scriptedmessageboxes.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tunvera::app::about {
namespace {

namespace fs = std::filesystem;
using platform::ui::MessageBox;

// The download link in this text is the one the tests pass to the Documents constructor, so the
// two must change together.
const MessageBox kViewerMissing{"Not Able to Locate Adobe Reader Version 8",
                                "Not able to locate Adobe Reader Version 8\r\n\r\n"
                                "Please download and install from 'https://get.example/pdf'"};
const MessageBox kHelpMissing{"Not able to locate Help file",
                              "Not able to locate Help file\r\n"
                              "it should be placed in same directory \r\n"
                              "as the executable program\r\n\r\n"
                              "File Name: HELP - Tunvera - v1.0.0.pdf"};
const MessageBox kLicenseMissing{"Not Able To Locate License Agreement",
                                 "Not able to locate License Agreement\r\n"
                                 "it should be placed in same directory \r\n"
                                 "as the executable program\r\n\r\n"
                                 "File Name: License Agreement - Tunvera - v1.0.0.pdf"};

// Folder puts a directory under the document's name, to show that a path which merely exists does
// not count as the document.
enum class Doc { File, Missing, Folder };

struct Case {
    const char* name;
    bool viewer;
    Doc help;
    Doc license;
    // Each of Help and License: the box shown, or none when the document opened.
    std::optional<MessageBox> helpBox;
    std::optional<MessageBox> licenseBox;
};

// Without a viewer its message is expected whether or not the documents exist, so that check
// outranks the search for the file. The table copies the boxes above and must stay below them,
// since objects in one source file are initialised in order of definition.
const Case kCases[] = {
    {"no viewer, both documents", false, Doc::File, Doc::File, kViewerMissing, kViewerMissing},
    {"no viewer, no documents", false, Doc::Missing, Doc::Missing, kViewerMissing, kViewerMissing},
    {"viewer, both documents", true, Doc::File, Doc::File, {}, {}},
    {"viewer, help missing", true, Doc::Missing, Doc::File, kHelpMissing, {}},
    {"viewer, licence missing", true, Doc::File, Doc::Missing, {}, kLicenseMissing},
    {"viewer, documents are folders", true, Doc::Folder, Doc::Folder, kHelpMissing,
     kLicenseMissing},
};

// The parent folder is made in all three cases, so Missing means an existing folder without the
// document.
void Lay(const fs::path& file, Doc doc) {
    fs::create_directories(file.parent_path());
    if (doc == Doc::File) test::WriteBytes(file, test::ToBytes("%PDF-1.4\n"));
    if (doc == Doc::Folder) fs::create_directories(file);
}

// The program folder inside drive C: of a world of drives, and outside every drive.
class DocumentsTest : public ::testing::TestWithParam<bool> {
protected:
    // GoogleTest builds a new fixture for each test and parameter, so files laid by one run are
    // not seen by the next.
    test::DriveWorld world{"C={root}/C;E={root}/E:cdrom"};
    test::TempDir outside{"tunvera-program"};
};

TEST_P(DocumentsTest, HelpAndLicenseOpenTheDocumentOrSayWhatIsMissing) {
    const bool inDrive = GetParam();
    const fs::path folder = inDrive ? world.Host("C:\\Programs\\Tunvera") : outside / "bin";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder. Without this, "help missing" would still find the file laid
        // by the case before it, and a folder could not be made where a file of that name remains.
        fs::remove_all(folder);
        Lay(folder / kHelpDocument, c.help);
        Lay(folder / kLicenseDocument, c.license);
        // New recorders for each case, so that the lists compared below hold only what this case
        // caused.
        test::ScriptedMessageBoxes boxes;
        test::ScriptedDocumentViewer viewer;
        viewer.found = c.viewer;
        Documents documents(boxes, viewer, "https://get.example/pdf", folder);

        documents.Open_Help();
        documents.Open_License();

        std::vector<MessageBox> boxesExpected;
        std::vector<fs::path> opened;
        // Help comes before License, as in the calls above, because the lists are compared in
        // order. For "viewer, help missing" this expects one box, kHelpMissing, and one opened
        // file, the licence.
        for (const auto& [box, name] :
             {std::pair{c.helpBox, kHelpDocument}, std::pair{c.licenseBox, kLicenseDocument}}) {
            if (box)
                boxesExpected.push_back(*box);
            else
                opened.push_back(folder / name);
        }
        // Comparing whole lists also fails the test on an extra box or a document opened twice.
        EXPECT_EQ(boxes.shown, boxesExpected);
        EXPECT_EQ(viewer.opened, opened);
    }
}

// Installed, the program lies in bin/ and its documents in share/doc/tunvera/ beside it; a
// document beside the program comes first.
TEST_P(DocumentsTest, AnInstalledProgramsDocumentsLieInShareDoc) {
    const fs::path prefix = GetParam() ? world.Host("C:\\Programs") : outside / "usr";
    const fs::path bin = prefix / "bin", doc = prefix / "share" / "doc" / "tunvera";
    Lay(doc / kHelpDocument, Doc::File);
    // Creates bin/ but no help file there, so Help has to be found through share/doc/tunvera.
    Lay(bin / kHelpDocument, Doc::Missing);
    // The licence lies in both places, so opening the one in bin/ proves which is preferred.
    Lay(doc / kLicenseDocument, Doc::File);
    Lay(bin / kLicenseDocument, Doc::File);
    test::ScriptedMessageBoxes boxes;
    test::ScriptedDocumentViewer viewer;
    Documents documents(boxes, viewer, "https://get.example/pdf", bin);
    documents.Open_Help();
    documents.Open_License();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(viewer.opened, (std::vector{doc / kHelpDocument, bin / kLicenseDocument}));

    // With the help file gone from both places, the ordinary message is due. The box list was
    // still empty up to here, so exactly one entry is expected.
    fs::remove(doc / kHelpDocument);
    documents.Open_Help();
    EXPECT_EQ(boxes.shown, std::vector<MessageBox>{kHelpMissing});
}

// Runs each DocumentsTest twice; the parameter picks the program folder through GetParam, and the
// lambda turns it into a readable suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(ProgramFolder, DocumentsTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return info.param ? "InADrive" : "OutsideDrives";
                         });

// Leaves out the link and the folder, so the defaults of Documents are tested against the real
// directory of the running executable. It passes only when the build has put both documents beside
// the test program.
TEST(DocumentsBuiltTest, TheBuiltDocumentsLieBesideTheProgram) {
    test::DriveWorld world;
    test::ScriptedMessageBoxes boxes;
    test::ScriptedDocumentViewer viewer;
    Documents documents(boxes, viewer);
    documents.Open_Help();
    documents.Open_License();
    EXPECT_TRUE(boxes.shown.empty());
    const fs::path bin = QCoreApplication::applicationDirPath().toStdString();
    EXPECT_EQ(viewer.opened, (std::vector{bin / kHelpDocument, bin / kLicenseDocument}));
}

} // namespace
} // namespace tunvera::app::about
