#pragma once
// Killing a program at random moments of its run, for tests of what a crash leaves behind.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tunvera::test {

// Runs `argv` `times` times and SIGKILLs each run after a random delay of up to one and a half
// times the time a whole run takes (measured first). `prepare` runs before each start, `check`
// after each kill. The delays come from a seed that is printed; TUNVERA_KILL_SEED sets it.
void KillAtRandomMoments(const std::vector<std::string>& argv, int times,
                         const std::function<void()>& prepare, const std::function<void()>& check);

// A folder for the many runs' files that waits on no disk: /dev/shm where there is one, else
// the usual temporary folder (nothing).
std::optional<std::string> FastTemporaryFolder();

// The names in a folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder);

} // namespace tunvera::test
