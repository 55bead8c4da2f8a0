// The picture the "uv" land pieces of stages 22 and 24 show at a frame.
#pragma once
#include <cstdint>

// The entry of the UV pieces' texture list at a frame: (frame / 2) mod 9,
// swinging back from 5 on: 0, 1, 2, 3, 4, 4, 3, 2, 1.
int Stage22UvPicture(std::uint32_t frame);
