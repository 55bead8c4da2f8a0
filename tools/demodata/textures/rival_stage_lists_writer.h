// Placeholder texture lists of stage 33, the treasure hunters' battle: the
// stage's object pictures "stg33_objtex" (the twenty frames of the rising
// sprites, then the hatch's and the scenery's pictures) and the background's
// "bgtex33" (the space scenery, then the thirteen frames of the danger sign),
// each picture a framed square of its own colour under the names the stage
// binds.
#pragma once
#include <string>
#include <vector>

namespace demodata {

std::vector<std::string> Stage33ObjectPictureNames();
std::vector<std::string> Stage33BackgroundPictureNames();

// Writes both lists under `dataFolder` (gd_PC/). False on failure.
bool WriteRivalStageLists(const std::string& dataFolder);

} // namespace demodata
