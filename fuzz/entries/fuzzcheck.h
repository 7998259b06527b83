#pragma once

#include <QtGlobal>

// Stops the process with the failed condition: a finding of the fuzzer, a failure of the replay.
#define FUZZ_CHECK(cond)                                                                                                          \
    do {                                                                                                                          \
        if (!(cond))                                                                                                              \
            qFatal("fuzz check failed at %s:%d: %s", __FILE__, __LINE__, #cond);                                                  \
    } while (false)
