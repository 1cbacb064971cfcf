// libFuzzer entry: every input is the content of a playlist file.

#include "m3u_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    m3ufuzz::RunOne(data, size);
    return 0;
}
