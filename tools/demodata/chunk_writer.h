// Chunk files: a data chunk whose pointers are offsets from the chunk's start,
// followed by its "POF0" list of where those pointers are.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <vector>

namespace demodata {

// The code bytes of a "POF0" list for pointer words at the given byte
// offsets (ascending multiples of 4), padded with zero bytes to whole words.
Bytes Pof0Codes(const std::vector<std::uint32_t>& pointerOffsets);

// One chunk: the 4-letter tag, the size (little-endian, as the reader takes
// it) and `data`, then the "POF0" chunk for `pointerOffsets` (none when empty
// and `withList` is false). The data is written as given: high-byte-first
// fields and pointer words holding offsets from the data's start.
Bytes Chunk(const char (&tag)[5], const Bytes& data, const std::vector<std::uint32_t>& pointerOffsets,
            bool withList = true);

} // namespace demodata
