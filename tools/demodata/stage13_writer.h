// Stage 13's demo set: its placement files placing each of its own object
// types beside the run, its module stub, value-map picture, camera, light,
// fog and message files.
#pragma once
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kCityStage = 13;
// The _s part's rows (row numbers of the stage's object list).
std::vector<SetRow> CityStageRows();
// The city's fog ("stg13_fog.bin").
FogFileRecord CityFog();
bool WriteCityStageFiles(const std::string& gdRoot);

} // namespace demodata
