// The two documents built beside the program: real PDF files whose text pdftotext reads.

#include "testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tunvera::test {
namespace {

// The file is a bare name, joined to TUNVERA_BIN_DIR by the test. Each heading is searched for on
// its own, so the order in the list is not checked.
struct Document {
    const char* file;
    std::vector<std::string> headings;
};

const Document kDocuments[] = {
    {"HELP - Tunvera - v1.0.0.pdf",
     {"Tunvera Help", "Starting Tunvera", "The command line and files from outside",
      "The tray on each desktop", "Media controls"}},
    {"License Agreement - Tunvera - v1.0.0.pdf",
     {"License Agreement", "MIT License", "Copyright (c) 2026 The Tunvera developers",
      "THE SOFTWARE IS PROVIDED \"AS IS\""}},
};

TEST(DocsTest, TheBuiltDocumentsShowTheirHeadings) {
    for (const auto& [file, headings] : kDocuments) {
        SCOPED_TRACE(file);
        const std::string path = std::string(TUNVERA_BIN_DIR) + "/" + file;
        // The last "-" sends the text to standard output, where it can be searched, instead of to
        // a text file beside the PDF.
        const RunResult text = test::Run({"pdftotext", "-layout", path, "-"});
        // A failed conversion ends the test, while a missing heading is only recorded and the
        // search goes on.
        ASSERT_EQ(text.status, 0) << text.output;
        for (const std::string& heading : headings)
            EXPECT_NE(text.output.find(heading), std::string::npos) << heading;
    }
}

} // namespace
} // namespace tunvera::test
