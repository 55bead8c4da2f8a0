// The karate stage's picture lists (see karate_lists_writer.cpp).
#pragma once
#include <string>

namespace demodata {

// Writes "al_karate_adv_tex_j" and "al_karate_adv_tex_e" under `dataFolder`
// (gd_PC/). False on failure.
bool WriteKarateLists(const std::string& dataFolder);

} // namespace demodata
