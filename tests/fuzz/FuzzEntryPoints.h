#pragma once

#include <cstddef>
#include <cstdint>

// The two functions libFuzzer calls: once before the first input, then once per input.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
