#pragma once
// A PDF viewer for tests: installed or not as the test says, and every document it was asked
// to open recorded.

#include "platform/ui/documentviewer.h"

#include <filesystem>
#include <vector>

namespace tunvera::test {

class ScriptedDocumentViewer : public platform::ui::DocumentViewer {
public:
    bool found = true;
    std::vector<std::filesystem::path> opened;

    bool Found() override { return found; }
    void Open(const std::filesystem::path& document) override { opened.push_back(document); }
};

} // namespace tunvera::test
