// The vault hall's demo set (stage 08): each object type once beside the run
// on the hall's floor, the treasure hunt's three pieces on the run, a
// cash-box group in the hall and more boxes down in the vault (out of range
// at the start: their faces are left), two fog switch zones; camera, light,
// fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

std::vector<SetRow> Stage08StartRows();
bool WriteStage08Files(const std::string& gdRoot);

} // namespace demodata
