// The demo sets of the stages that place other stages' objects: stages 15
// and 51 place the yard's objects on their own land, stage 55 stage 27's
// objects, stage 19 stage 03's; each with its camera, light, fog, message
// and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of "set00NN_s.bin" of stage 15, 51, 55, 39, 00 or 19 (none for another).
std::vector<SetRow> SetOnlyStageRows(int stage);
bool WriteSetOnlyStageFiles(const std::string& gdRoot);

} // namespace demodata
