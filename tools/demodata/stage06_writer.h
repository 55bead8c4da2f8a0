// The mountain's demo set (stage 06): placements of every row of the object
// list beside the run, with the propeller, a wheel and a bird flock over open
// ground; camera, light, fog, message and land-map files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of "set0006_s.bin": each object type once beside the run along
// z = 0; the propeller, a wheel and the flock over x 150..300, z 100..180.
std::vector<SetRow> Stage06StartRows();
bool WriteStage06Files(const std::string& gdRoot);

} // namespace demodata
