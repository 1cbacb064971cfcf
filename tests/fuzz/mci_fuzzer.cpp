// libFuzzer entry: every input is MCI command strings, one a line.

#include "mci_fuzz.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char folder[] = "/dev/shm/tunvera-mci-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("TUNVERA_DRIVES", mcifuzz::EmptyDriveMap(folder).c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mcifuzz::RunOne(data, size);
    return 0;
}
