// libFuzzer entry: every input is an MP3 file for the tag readers and the writer.

#include "memorylimits.h"
#include "tagfile_fuzz.h"

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzlimits::AddMemoryLimits(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string scratch =
        "/dev/shm/brevimark-fuzz-" + std::to_string(getpid()) + ".mp3";
    tagfuzz::RunOne(scratch, data, size);
    return 0;
}
