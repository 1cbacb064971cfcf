/*
 * Times a program left to run to its end, then starts it again and again, kills it somewhere in a
 * span based on that time, and lets the caller check what was left. Start and Wait go in pairs, so
 * one child is gone before the next begins. The two folder functions stand apart and help place
 * and list the files of such runs.
 */
#include "killloop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tunvera::test {
namespace {

using Clock = std::chrono::steady_clock;

pid_t Start(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path to the program.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    // A signal may interrupt the wait without the child having ended; only that case is tried
    // again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    return status;
}

} // namespace

void KillAtRandomMoments(const std::vector<std::string>& argv, int times,
                         const std::function<void()>& prepare, const std::function<void()>& check) {
    // The longest of three whole runs, so that the kills spread over all of a run.
    Clock::duration whole{};
    for (int i = 0; i < 3; ++i) {
        prepare();
        const auto start = Clock::now();
        const int status = Wait(Start(argv));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error(argv[0] + " failed on its own");
        whole = std::max(whole, Clock::now() - start);
    }
    // The moments come from a seed that is printed, so that a failing run can be repeated.
    const char* fixed = std::getenv("TUNVERA_KILL_SEED");
    const unsigned seed = fixed && *fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                                          : std::random_device{}();
    std::printf("kill moments from seed %u (TUNVERA_KILL_SEED=%u repeats them)\n", seed, seed);
    // Flushed now, so that the seed is out even if this process dies during the loop.
    std::fflush(stdout);
    std::mt19937 random(seed);
    // If the longest run took 200 ms, delays go from 0 to 300 ms, so some kills can fall after the
    // program has finished.
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 3 / 2);
    for (int i = 0; i < times; ++i) {
        prepare();
        const pid_t pid = Start(argv);
        // The random moment of the kill is what is tried.
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        // A child that has already ended keeps its pid until Wait reaps it, so the signal cannot
        // reach another process.
        kill(pid, SIGKILL);
        // Must come before check: a reaped child can no longer change the files being looked at.
        Wait(pid);
        check();
    }
}

std::optional<std::string> FastTemporaryFolder() {
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    const char* current = std::getenv("TMPDIR");
    return current ? std::optional<std::string>(current) : std::nullopt;
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tunvera::test
