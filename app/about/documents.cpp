/*
 * Finds a named PDF and hands it to the viewer, or shows one message box and stops. Both Open
 * methods go through Open_Document, which asks for a viewer first, then for the document, so a
 * user lacking both hears only of the viewer. Find_Document tries the folders in order and leaves
 * the test of each one to Find_In. The message boxes and the viewer are held by reference and must
 * outlive the object.
 */
#include "app/about/documents.h"

#include "app/fs/hostpath.h"
#include "platform/drives/drives.h"
#include "platform/fso/error.h"

#include <QCoreApplication>
#include <unistd.h>

namespace tunvera::app::about {

namespace fs = std::filesystem;

Documents::Documents(platform::ui::MessageBoxes& boxes, platform::ui::DocumentViewer& viewer,
                     std::string readerDownloadAddress, fs::path programFolder)
    : boxes_(boxes), viewer_(viewer), readerDownloadAddress_(std::move(readerDownloadAddress)),
      programFolder_(std::move(programFolder)), fso_(boxes) {}

void Documents::Open_Help() {
    Open_Document(kHelpDocument, "Not able to locate Help file", "Not able to locate Help file");
}

void Documents::Open_License() {
    Open_Document(kLicenseDocument, "Not Able To Locate License Agreement",
                  "Not able to locate License Agreement");
}

void Documents::Open_Document(const std::string& name, const std::string& missingTitle,
                              const std::string& missingFirstLine) {
    if (!viewer_.Found()) {
        boxes_.Show({"Not Able to Locate Adobe Reader Version 8",
                     "Not able to locate Adobe Reader Version 8\r\n\r\n"
                     "Please download and install from '" +
                         readerDownloadAddress_ + "'"});
        return;
    }
    const auto document = Find_Document(name);
    if (!document) {
        boxes_.Show({missingTitle, missingFirstLine +
                                       "\r\nit should be placed in same directory \r\n"
                                       "as the executable program\r\n\r\nFile Name: " +
                                       name});
        return;
    }
    viewer_.Open(*document);
}

std::optional<fs::path> Documents::Find_Document(const std::string& name) {
    // Example: for a program in /usr/bin the places are /usr/bin and then /usr/share/doc/tunvera.
    // The first readable match wins, so a copy beside the program hides the installed one.
    const fs::path folder = programFolder_.empty()
                                ? fs::path(QCoreApplication::applicationDirPath().toStdString())
                                : programFolder_;
    // Beside the program, as in the build tree; then where an installed program's documents lie
    // (bin/ and share/doc/tunvera/ under one prefix).
    for (const fs::path& place : {folder, folder.parent_path() / "share" / "doc" / "tunvera"})
        if (auto document = Find_In(place, name)) return document;
    return std::nullopt;
}

std::optional<fs::path> Documents::Find_In(const fs::path& folder, const std::string& name) {
    fs::path host = folder / name;
    // Inside a drive the program's own existence rule decides; a program installed outside
    // every drive (/usr/bin) has its documents checked on the host directly.
    if (auto windowsFolder = platform::drives::ToWindowsPath(folder)) {
        // A drive's root can already end in a backslash, and a second one must not get into the
        // path.
        if (windowsFolder->back() != '\\') *windowsFolder += '\\';
        const std::string path = *windowsFolder + name;
        // File_Exist accepts only names with a dot in their last five characters, which the ".pdf"
        // endings satisfy.
        if (!fso_.File_Exist(path)) return std::nullopt;
        try {
            host = app::fs::Host_Path(path);
        } catch (const platform::fso::Error&) {
            // A drive lost since the existence test counts as a missing document, so the search
            // goes on to the next place.
            return std::nullopt;
        }
    }
    std::error_code error;
    // The error_code form makes a failed look answer false instead of throwing.
    if (!fs::is_regular_file(host, error) || ::access(host.c_str(), R_OK) != 0) return std::nullopt;
    return host;
}

} // namespace tunvera::app::about
