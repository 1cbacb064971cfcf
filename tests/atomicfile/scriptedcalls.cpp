/*
 * Each wrapped call is logged and looked up in a table of scripted errors, then either fails with
 * that errno or goes on to the real call. The table and the log are shared by the whole process;
 * Forget empties only the log, so a scripted failure lasts until Fail sets it to 0.
 */
#include "scriptedcalls.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
int __real_fsync(int fd);
int __real_syncfs(int fd);
int __real_rename(const char* from, const char* to);
int __real_open(const char* path, int flags, ...);
}

namespace tunvera::test::calls {
namespace {

std::map<Call, int>& Failing() {
    // Built at first use, so a wrapped call made before main finds it ready.
    static std::map<Call, int> failing;
    return failing;
}

std::vector<Call>& Log() {
    static std::vector<Call> log;
    return log;
}

// Nonzero, with errno set, when the call is scripted to fail.
bool Scripted(Call call) {
    // Logged before the lookup, so Made also lists the calls that failed.
    Log().push_back(call);
    const auto it = Failing().find(call);
    if (it == Failing().end() || it->second == 0) return false;
    errno = it->second;
    return true;
}

Call FlushOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) ? Call::FolderFlush : Call::FileFlush;
}

} // namespace

void Fail(Call call, int errnum) {
    Failing()[call] = errnum;
}
std::vector<Call> Made() {
    return Log();
}
void Forget() {
    Log().clear();
}

} // namespace tunvera::test::calls

using tunvera::test::calls::Call;
using tunvera::test::calls::FlushOf;
using tunvera::test::calls::Scripted;

extern "C" {

int __wrap_fsync(int fd) {
    return Scripted(FlushOf(fd)) ? -1 : __real_fsync(fd);
}

int __wrap_syncfs(int fd) {
    return Scripted(FlushOf(fd)) ? -1 : __real_syncfs(fd);
}

int __wrap_rename(const char* from, const char* to) {
    return Scripted(Call::Rename) ? -1 : __real_rename(from, to);
}

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // O_TMPFILE contains the O_DIRECTORY bit, so all its bits must match. The mode is read only
    // when the flags promise one.
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
        if ((flags & O_TMPFILE) == O_TMPFILE && Scripted(Call::NamelessOpen)) return -1;
    }
    return __real_open(path, flags, mode);
}
}
