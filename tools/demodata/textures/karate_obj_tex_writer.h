// The karate judge's and drummers' texture list (see karate_obj_tex_writer.cpp).
#pragma once
#include <string>

namespace demodata {

// Writes "al_karate_obj_tex" under `dataFolder` (gd_PC/). False on failure.
bool WriteKarateObjTex(const std::string& dataFolder);

} // namespace demodata
