#pragma once
// The writer's system calls, seen and made to fail where a test scripts it. The test programs
// are linked with --wrap for these calls, so the writer in them calls these first; every call
// not scripted to fail goes on to the system.

#include <vector>

namespace tunvera::test::calls {

enum class Call {
    FileFlush,   // fsync or syncfs of a file
    FolderFlush, // fsync or syncfs of a folder
    Rename,
    NamelessOpen, // open with O_TMPFILE
};

// From now on every `call` fails with `errnum`; 0 lets them through again.
void Fail(Call call, int errnum);
// The calls made since the last Forget, in order.
std::vector<Call> Made();
void Forget();

} // namespace tunvera::test::calls
