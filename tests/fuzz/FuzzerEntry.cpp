// One libFuzzer program per target; LONGSHOT_FUZZ_TARGET names the target's function.
#include "tests/fuzz/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::LONGSHOT_FUZZ_TARGET(data, size);
}
