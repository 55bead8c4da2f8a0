// The round ground shade's picture "kyotu32_marukage", a soft dark disc whose
// alpha fades from the middle to nothing at the rim, in its own replacement
// archive "prs\kyotu32_marukage.pak" (the shade list loads it by name).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

inline constexpr const char* kRoundShadePicture = "kyotu32_marukage";
inline constexpr std::uint32_t kRoundShadeSide = 32;
// The shade's alpha at its middle.
inline constexpr std::uint32_t kRoundShadeAlpha = 0xB0;

// The shade's pixels (0xAARRGGBB, top row first, kRoundShadeSide a side).
std::vector<std::uint32_t> RoundShadePixels();

// Writes the archive under `dataFolder` (gd_PC/). False on failure.
bool WriteRoundShadePicture(const std::string& dataFolder);

} // namespace demodata
