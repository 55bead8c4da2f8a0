// The flooded mine's demo set (stages 07 and 49): placements of every row of
// the object list beside the run, the three level switches by the water and
// a raft on it; camera, light, fog, message and land-map files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of "set0007_s.bin" (and stage 49's): each object type once, beside
// the run along z = 0 (the lower-case rows, placed only within 200 units,
// near the start), with the level switches and the raft by the water over
// x 100..200, z 60..140.
std::vector<SetRow> Stage07StartRows();
// Stage 07's own rows ("set0007_s.bin"; stage 49 keeps the rows above): the
// treasure hunt's three hiding places on the run along z = 0 (x 30, 50, 70),
// the others as above but for the two piece rows, and no enemy hides one.
std::vector<SetRow> Stage07HuntRows();
bool WriteStage07Files(const std::string& gdRoot);

} // namespace demodata
