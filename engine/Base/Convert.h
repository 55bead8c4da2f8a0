// Small data conversions: byte-order reversal of element arrays and integer text.
#pragma once
#include <string>

namespace Magic::Base {

// Reverses the bytes of each of `count` elements of `elementSize` bytes from
// `source` into `destination` (the two may be the same array). Nothing for null
// pointers or a non-positive size or count; size 1 is a plain copy.
void SwapElements(void* destination, const void* source, int elementSize, int count);

// The value printed with "%d".
std::string IntToText(int value);

} // namespace Magic::Base
