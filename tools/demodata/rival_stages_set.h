// The rival battles' demo sets (stage 42): the placement pair with the track's
// generator, fireballs and rings, camera, light, fog, message and hint files,
// the stage's sound bank and its battle music as tones.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The placement rows of a rival stage (empty for another number).
std::vector<SetRow> RivalStageRows(int stage);
bool WriteRivalStageFiles(const std::string& gdRoot);

} // namespace demodata
