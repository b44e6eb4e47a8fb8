// One entry per file reader: reads the bytes as that file, then writes what
// it read again where the reader has a writer. Never ends the program: a
// fatal load error is caught as the scripted host's exit. Each tells whether
// the reader took the bytes; a random-table set refused leaves the set
// loaded before as it was.
#pragma once
#include <cstddef>
#include <cstdint>

bool fuzz_datafile(const uint8_t* data, size_t size);
bool fuzz_randtables(const uint8_t* data, size_t size);
bool fuzz_lang(const uint8_t* data, size_t size);
bool fuzz_coded(const uint8_t* data, size_t size);
bool fuzz_bitmap(const uint8_t* data, size_t size);
