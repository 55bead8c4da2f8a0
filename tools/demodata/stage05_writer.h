// The pumpkin hill's demo set (stage 05): the treasure hunt's three pieces on
// the run, placements of every other row of the object list beside it, a train on the three-point track, a terminal
// with its three switches and exit trains, and a pit below the lift's floor;
// camera, light, fog, message and hint files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of "set0005_s.bin": the treasure hunt's three hiding places on
// the run along z = 0 (x 30, 50, 70; the enemies hide none), each other
// object type once beside it, the train, the terminal and its switches and trains over
// x 150..350, z 100..180.
std::vector<SetRow> Stage05StartRows();
bool WriteStage05Files(const std::string& gdRoot);

} // namespace demodata
