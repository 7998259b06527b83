// One libFuzzer program per entry point: PM_FUZZ_ENTRY names the function (see CMakeLists.txt).
#include "entries/fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEntries::PM_FUZZ_ENTRY(data, size);
    return 0;
}
