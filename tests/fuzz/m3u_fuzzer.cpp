// libFuzzer entry: every input is the content of a playlist file.

#include "m3u_fuzz.h"
#include "memorylimits.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzlimits::AddMemoryLimits(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    m3ufuzz::RunOne(data, size);
    return 0;
}
