// The pumpkin hill's demo set (stage 05): placements of every row of the
// object list beside the run, a train on the three-point track, a terminal
// with its three switches and exit trains, and a pit below the lift's floor;
// camera, light, fog, message and hint files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of "set0005_s.bin": each object type once beside the run along
// z = 0, the train, the terminal and its switches and trains over
// x 150..350, z 100..180.
std::vector<SetRow> Stage05StartRows();
bool WriteStage05Files(const std::string& gdRoot);

} // namespace demodata
