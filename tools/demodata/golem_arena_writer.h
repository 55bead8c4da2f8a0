// The files both golem arenas write: a module stub, a placement pair, the
// music, a bank of sixteen short tones and the message files, each arena
// under its own names.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

struct GolemArenaFiles {
    const char* module;   // the module row's name
    const char* setS;     // the placement pair
    const char* setU;
    const char* bankCues; // the cue sheet of the stage bank under MLT/
    const char* messages; // the message file's stem ("mh0054")
};
bool WriteGolemArenaFiles(const std::string& gdRoot, const GolemArenaFiles& files, const std::vector<SetRow>& rows);

} // namespace demodata
