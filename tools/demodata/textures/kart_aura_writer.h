// The kart race's invincibility aura pictures "cartMuteki": the glow
// "mutekiball", then the eight spark pictures "muteki01" to "muteki08", each
// a framed square of its own colour.
#pragma once
#include <string>

namespace demodata {

inline constexpr int kKartAuraPictures = 9;

// Writes the list under `dataFolder` (gd_PC/). False on failure.
bool WriteKartAuraList(const std::string& dataFolder);

} // namespace demodata
