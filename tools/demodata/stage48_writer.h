// The hidden base battle's demo set (stage 48): rings, stage 23's object
// types and stage 28's boxes once beside the start, and the stage's camera
// and light files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

std::vector<SetRow> HiddenBaseBattleRows();
bool WriteHiddenBaseBattleFiles(const std::string& gdRoot);

} // namespace demodata
