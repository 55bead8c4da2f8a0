// PRS: the LZ77 compression of the console's data files. A stream is a run of
// control bits (from control bytes, least significant bit first) interleaved
// with literal bytes and back references into the output, ended by an end code.
#pragma once
#include <cstddef>

enum PrsStatus : int {
    kPrsOk = 0,           // the end code was reached
    kPrsTruncated = -1,   // the input ended before the end code
    kPrsOutputFull = -2,  // the output would pass the end of the destination
    kPrsBadDistance = -3, // a copy reaches before the start of the output
};

// Decodes one stream of at most `sourceSize` bytes into `destination`, which
// holds `destinationSize` bytes. Stops at the end code or at the first fault;
// never reads or writes outside the two ranges. `written` (optional) receives
// the bytes written, also on a fault.
PrsStatus PrsDecode(const void* source, std::size_t sourceSize, void* destination,
                    std::size_t destinationSize, std::size_t* written);

// The game's entry point: decodes one stream whose sizes the caller vouches
// for and returns the bytes written (up to the fault, on a fault). A copy that
// reaches before the output start still stops the decoding. Loaders that know
// their sizes use PrsDecode.
int PrsDecompress(const void* source, void* destination);
