#pragma once
// Killing a program at random moments of its run, for tests of what a crash leaves behind.

#include <functional>
#include <string>
#include <vector>

namespace tunvera::test {

// Runs `argv` `times` times and SIGKILLs each run after a random delay of up to one and a half
// times the time a whole run takes (measured first). `prepare` runs before each start, `check`
// after each kill.
void KillAtRandomMoments(const std::vector<std::string>& argv, int times,
                         const std::function<void()>& prepare, const std::function<void()>& check);

} // namespace tunvera::test
