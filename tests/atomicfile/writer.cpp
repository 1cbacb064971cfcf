// One write through the atomic writer, for the kill test to kill:
//   writer whole FILE SIZE LETTER      FILE gets SIZE bytes of LETTER
//   writer copy FILE SOURCE            FILE gets a line, then the whole of SOURCE
//   writer batch FOLDER COUNT SIZE LETTER   files 0 .. COUNT-1 in FOLDER, as whole does
// With TUNVERA_TEST_NAMED set, the temporary files have names from the start, as on a file
// system without nameless files.

#include "atomicfile/atomicfile.h"
#include "scriptedcalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const tunvera::atomicfile::Rules kRules{.prefix = ".atomic-"};

} // namespace

int main(int argc, char** argv) {
    using namespace tunvera;
    if (std::getenv("TUNVERA_TEST_NAMED"))
        test::calls::Fail(test::calls::Call::NamelessOpen, EOPNOTSUPP);
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind == "whole" && argc == 5)
        return atomicfile::Replace(argv[2], std::string(std::stoul(argv[3]), argv[4][0]), kRules);
    if (kind == "copy" && argc == 4) {
        const int source = ::open(argv[3], O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (source < 0 || ::fstat(source, &info) != 0) return 1;
        atomicfile::Replacement replacement(argv[2], kRules);
        replacement.Write("copied\n");
        replacement.Copy(source, 0, info.st_size);
        return replacement.Commit() ? 0 : 1;
    }
    if (kind == "batch" && argc == 6) {
        const std::string bytes(std::stoul(argv[4]), argv[5][0]);
        std::vector<atomicfile::Content> files;
        for (int i = 0; i < std::stoi(argv[3]); ++i)
            files.push_back({std::string(argv[2]) + "/" + std::to_string(i), bytes});
        for (const int error : atomicfile::ReplaceAll(files, kRules))
            if (error != 0) return 1;
        return 0;
    }
    return 2;
}
