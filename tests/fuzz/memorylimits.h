#pragma once
// Memory limits that every run of a fuzzer keeps unless its command line sets its own, so that
// an input whose size field lies fails the run instead of slowing it.

#include <string_view>
#include <vector>

namespace fuzzlimits {

inline void AddMemoryLimits(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char rss[] = "-rss_limit_mb=512";
    static char malloc[] = "-malloc_limit_mb=64";
    bool rssGiven = false, mallocGiven = false;
    for (int i = 0; i < *argc; ++i) {
        const std::string_view arg = (*argv)[i];
        rssGiven = rssGiven || arg.starts_with("-rss_limit_mb=");
        mallocGiven = mallocGiven || arg.starts_with("-malloc_limit_mb=");
    }
    args.assign(*argv, *argv + *argc);
    // Flags go before the corpus folders, which libFuzzer takes in any place.
    if (!rssGiven) args.insert(args.begin() + 1, rss);
    if (!mallocGiven) args.insert(args.begin() + 1, malloc);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

} // namespace fuzzlimits
