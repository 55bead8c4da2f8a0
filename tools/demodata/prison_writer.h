// The prison stages' demo sets: beside the run, each object of the stage's
// list once; an elevator with its bridge and drop wall, cages with the guards
// of their tags; camera, light, fog, message and land-map files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of "set0009_s.bin".
std::vector<SetRow> Stage09StartRows();
// The rows of "set0011_s.bin": the elevator with its bridge, an alarm shutter
// pair with the rocket of their key, lock shutters and every prison object.
std::vector<SetRow> Stage11StartRows();
bool WritePrisonStageFiles(const std::string& gdRoot);

} // namespace demodata
