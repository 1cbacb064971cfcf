// The desktop's PDF viewer, found and started through stand-in desktop tools on a private PATH
// and private XDG folders: a viewer on PATH, or the desktop's default for application/pdf when
// its entry is installed.

#include "platform/ui/desktopdocumentviewer.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

namespace tunvera::platform::ui {
namespace {

namespace fs = std::filesystem;

class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Case {
    const char* name;
    std::vector<const char*> tools; // on PATH
    const char* defaultEntry;       // what xdg-mime names for application/pdf
    const char* installedEntry;     // under applications/ of the data folder
    const char* started;            // the tool Open starts; empty when nothing is found
};

const Case kCases[] = {
    {"nothing", {}, "", "", ""},
    {"a known viewer", {"zathura"}, "", "", "zathura"},
    {"xdg-open alone", {"xdg-open"}, "", "", ""},
    {"a default whose entry is missing", {"xdg-mime", "xdg-open"}, "viewer.desktop", "", ""},
    {"a default with its entry",
     {"xdg-mime", "xdg-open"},
     "viewer.desktop",
     "viewer.desktop",
     "xdg-open"},
    {"a default in a sub-folder",
     {"xdg-mime", "xdg-open"},
     "kde-viewer.desktop",
     "kde/viewer.desktop",
     "xdg-open"},
    {"a missing default, a viewer",
     {"xdg-mime", "xdg-open", "evince"},
     "gone.desktop",
     "",
     "evince"},
};

// A stand-in tool: xdg-mime prints the default entry; every other tool notes its name and
// arguments in `log`.
void MakeTool(const fs::path& bin, const std::string& name, const std::string& entry,
              const fs::path& log) {
    const fs::path tool = bin / name;
    std::ofstream out(tool);
    out << "#!/bin/sh\n";
    if (name == "xdg-mime")
        out << "[ \"$*\" = 'query default application/pdf' ] && echo '" << entry << "'\n";
    else
        out << "echo " << name << " \"$@\" > '" << log.string() << ".part'\n"
            << "/bin/mv '" << log.string() << ".part' '" << log.string() << "'\n";
    out.close();
    fs::permissions(tool, fs::perms::owner_all);
}

std::string WaitForLog(const fs::path& log) {
    test::Eventually([&] { return fs::exists(log); }, std::chrono::seconds(20));
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(DesktopDocumentViewerTest, FindsAndStartsTheDesktopsViewer) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("tunvera-viewer");
        const fs::path bin = dir / "bin", data = dir / "data", log = dir / "started";
        fs::create_directories(bin);
        fs::create_directories(data / "applications");
        for (const char* tool : c.tools)
            MakeTool(bin, tool, c.defaultEntry, log);
        if (*c.installedEntry) {
            const fs::path entry = data / "applications" / c.installedEntry;
            fs::create_directories(entry.parent_path());
            std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Viewer\n";
        }
        EnvironmentVariable path("PATH", bin.string());
        EnvironmentVariable home("XDG_DATA_HOME", data.string());
        EnvironmentVariable dirs("XDG_DATA_DIRS", (dir / "none").string());

        DesktopDocumentViewer viewer;
        EXPECT_EQ(viewer.Found(), *c.started != '\0');
        viewer.Open("/music/HELP - Tunvera - v1.0.0.pdf");
        if (*c.started)
            EXPECT_EQ(WaitForLog(log),
                      std::string(c.started) + " /music/HELP - Tunvera - v1.0.0.pdf");
        else
            EXPECT_FALSE(fs::exists(log));
    }
}

// The desktop is asked once, on a thread of the viewer's own: the window's thread does not wait
// for xdg-mime, and clicks after the first ask it no more.
TEST(DesktopDocumentViewerTest, AsksTheDesktopOnceAndNotOnTheCallersThread) {
    test::TempDir dir("tunvera-viewer");
    const fs::path bin = dir / "bin", data = dir / "data", gate = dir / "gate",
                   asked = dir / "asked", log = dir / "started";
    fs::create_directories(bin);
    fs::create_directories(data / "applications");
    std::ofstream(data / "applications" / "viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Viewer\n";
    // xdg-mime notes each question and answers only once the gate is open.
    {
        std::ofstream out(bin / "xdg-mime");
        out << "#!/bin/sh\necho x >> '" << asked.string() << "'\n"
            << "while [ ! -e '" << gate.string() << "' ]; do sleep 0.05; done\n"
            << "echo viewer.desktop\n";
    }
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
    MakeTool(bin, "xdg-open", "", log);
    EnvironmentVariable path("PATH", bin.string() + ":/usr/bin:/bin");
    EnvironmentVariable home("XDG_DATA_HOME", data.string());
    EnvironmentVariable dirs("XDG_DATA_DIRS", (dir / "none").string());

    DesktopDocumentViewer viewer;
    // Made, while the desktop has still not answered.
    ASSERT_TRUE(test::Eventually([&] { return fs::exists(asked); }, std::chrono::seconds(20)));
    std::ofstream(gate).close();
    for (int click = 0; click < 3; ++click)
        EXPECT_TRUE(viewer.Found());
    viewer.Open("/music/a.pdf");
    EXPECT_EQ(WaitForLog(log), "xdg-open /music/a.pdf");
    std::ifstream questions(asked);
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(questions), {}, '\n'), 1);
}

} // namespace
} // namespace tunvera::platform::ui
