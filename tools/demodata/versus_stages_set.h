// The versus stages' demo sets (stages 41, 45, 46, 47, 52, 54 and 58): for
// each, rings at the start and every own and twin object type of its list
// once beside the run, the 2048-entry placement pair and its "_2p" twin,
// camera, light, fog, message and hint files, its land-map picture, its
// sound bank and its battle music as tones.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The stages whose sets are written.
std::vector<int> VersusStages();
// The placement rows of a versus stage (empty for another number).
std::vector<SetRow> VersusStageRows(int stage);
bool WriteVersusStageFiles(const std::string& gdRoot);

} // namespace demodata
