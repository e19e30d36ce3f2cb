// libFuzzer target: the bytes of one input go through Fuzz::Config.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Prepare(BRIMVALE_ASSETS_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Config(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
