#pragma once
// The desktop's viewer of PDF documents, which stands in for the fixed PDF reader: the program
// asks whether one is installed and starts it on a document without waiting for it.

#include <filesystem>

namespace tunvera::platform::ui {

class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;
    // An installed application shows PDF documents.
    virtual bool Found() = 0;
    // Starts the viewer on a host path and returns at once; its outcome is not examined.
    virtual void Open(const std::filesystem::path& document) = 0;
};

} // namespace tunvera::platform::ui
