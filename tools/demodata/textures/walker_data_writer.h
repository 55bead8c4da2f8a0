// Placeholder data of the walkers, so they and their effects draw in the demo:
// the shared texture list "WALKTEX" (reticle, gauge, sparks, smoke, jet flames
// and explosion pictures, 52 entries), each member's own list, and the model
// and motion archives of the villain's and the fox's walker (the figure on the
// skeleton's slots, the figure's cube for the shots, missiles, beam layers and
// blasts).
#pragma once
#include <string>

namespace demodata {

inline constexpr int kWalkerEffectPictures = 52;
inline constexpr int kWalkerOwnPictures = 4;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteWalkerTextures(const std::string& dataFolder);
bool WriteWalkerModels(const std::string& dataFolder);

} // namespace demodata
