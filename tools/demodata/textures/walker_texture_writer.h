// Placeholder texture lists of the walkers: the shared "WALKTEX" (reticle,
// gauge, sparks, smoke, jet flames and explosion pictures, 52 entries) and
// each member's own list, so the walkers and their effects draw in the demo.
#pragma once
#include <string>

namespace demodata {

inline constexpr int kWalkerEffectPictures = 52;
inline constexpr int kWalkerOwnPictures = 4;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteWalkerTextures(const std::string& dataFolder);

} // namespace demodata
