// A write killed at any moment leaves each path with the complete old or the complete new file,
// and no temporary file that outlives the next write.

#include "killloop.h"
#include "testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using tunvera::test::Bytes;
using tunvera::test::Names;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;
namespace fs = std::filesystem;

struct KillCase {
    const char* name;
    std::vector<std::string> args; // the writer's, after its name; FOLDER stands for the folder
    std::vector<std::string> files;
    int kills;
};

TEST(AtomicFileKill, AKilledWriteLeavesTheOldOrTheNewFile) {
    const KillCase cases[] = {
        {"whole content", {"whole", "FOLDER/a", "8000000", "n"}, {"a"}, 100},
        {"copied from another file", {"copy", "FOLDER/a", "FOLDER/source"}, {"a"}, 100},
        {"a batch", {"batch", "FOLDER", "16", "300000", "n"}, {}, 100},
    };
    for (const KillCase& c : cases) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (named ? ", named temporary" : ""));
            tunvera::test::ScopedVariable tmp("TMPDIR", tunvera::test::FastTemporaryFolder());
            tunvera::test::ScopedVariable naming(
                "TUNVERA_TEST_NAMED", named ? std::optional<std::string>("1") : std::nullopt);
            TempDir dir{"atomicfile-kill"};
            std::vector<std::string> argv = {TUNVERA_ATOMIC_WRITER};
            for (std::string arg : c.args)
                argv.push_back(arg.starts_with("FOLDER") ? dir.path().string() + arg.substr(6)
                                                         : arg);
            std::vector<std::string> files = c.files;
            if (files.empty())
                for (int i = 0; i < 16; ++i)
                    files.push_back(std::to_string(i));
            WriteBytes(dir / "source", Bytes(6000000, 's'));
            const Bytes old(1000, 'o');
            const auto prepare = [&] {
                for (const std::string& file : files)
                    WriteBytes(dir / file, old);
            };
            prepare();
            const auto run = tunvera::test::Run(argv);
            ASSERT_EQ(run.status, 0) << run.output;
            const Bytes written = ReadBytes(dir / files.front());
            ASSERT_NE(written, old);
            std::vector<std::string> settled = files;
            settled.push_back("source");
            std::sort(settled.begin(), settled.end());
            int keptOld = 0, replaced = 0, strays = 0;
            tunvera::test::KillAtRandomMoments(argv, c.kills, prepare, [&] {
                for (const std::string& file : files) {
                    const Bytes now = ReadBytes(dir / file);
                    ASSERT_TRUE(now == old || now == written) << file;
                    (now == old ? keptOld : replaced)++;
                }
                const std::vector<std::string> names = Names(dir.path());
                if (names == settled) return;
                // Only a kill between naming the new content and its rename leaves a file,
                // hidden, of the writer's naming; the next write takes it away.
                ++strays;
                for (const std::string& name : names)
                    ASSERT_TRUE(std::binary_search(settled.begin(), settled.end(), name) ||
                                (name.starts_with(".atomic-") && name.size() == 14))
                        << name;
                ASSERT_EQ(tunvera::test::Run(argv).status, 0);
                ASSERT_EQ(Names(dir.path()), settled);
            });
            // Both sides of the write were hit, or the loop proved nothing.
            EXPECT_GT(keptOld, 0);
            EXPECT_GT(replaced, 0);
            std::printf("%s%s: %d files left old, %d new, %d kills left a temporary file\n", c.name,
                        named ? " (named)" : "", keptOld, replaced, strays);
        }
    }
}

} // namespace
