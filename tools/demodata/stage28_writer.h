// The tomb cave's demo set (stage 28): rings along the run, a stack of three
// wooden containers, an iron container and a solid box beside it, a key
// with its key hole and key door, an iron bar, a chimney, a neon sign, a
// point light, walls, a board, a web, a pyramid and snake stonework, and the
// stage's camera, light, fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kTombStage = 28;
// The rows of "set0028_s.bin".
std::vector<SetRow> TombStageRows();
bool WriteTombStageFiles(const std::string& gdRoot);

} // namespace demodata
