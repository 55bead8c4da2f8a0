// The karate stage's picture lists (see karate_lists_writer.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// The karate picture list's picture `texture` (0 to 10) of language 'j' or
// 'e': 256 x 256 pixels, row by row, alpha, blue, green, red.
std::vector<std::uint32_t> KarateListPixels(int texture, char language);

// The rows of the select window's picture (texture 7) above the window's
// creature rows: the window stretches the picture over its whole frame,
// 20 pixels of its 184 above the rows.
inline constexpr int kKarateSelectTitleRows = 27;

// Writes "al_karate_adv_tex_j" and "al_karate_adv_tex_e" under `dataFolder`
// (gd_PC/). False on failure.
bool WriteKarateLists(const std::string& dataFolder);

} // namespace demodata
