// The state file's reader under arbitrary bytes: used by the libFuzzer
// program and, over the kept inputs, by a test on every build.
#pragma once
#include <cstddef>
#include <cstdint>

// Whether the bytes loaded; aborts when a loaded record does not run or save
// back to itself, or a refused one changed the books.
bool fuzz_finance_state(const uint8_t* data, size_t size);
