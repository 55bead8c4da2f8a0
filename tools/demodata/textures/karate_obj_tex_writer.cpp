// The karate judge's and drummers' texture list "al_karate_obj_tex": one
// placeholder picture (their placeholder models are flat-coloured boxes).
#include "tools/demodata/textures/karate_obj_tex_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

#include <cstdint>

namespace demodata {

namespace {

constexpr std::int32_t kKarateObjFirstId = 47977;

} // namespace

bool WriteKarateObjTex(const std::string& dataFolder) {
    return WritePlaceholderList(dataFolder + "prs", "al_karate_obj_tex", "al_karate_obj_tex_", 1, kKarateObjFirstId);
}

} // namespace demodata
