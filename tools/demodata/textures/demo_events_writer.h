// The demo set's events: the attract event 361, the first story's events 0
// (its first step) and 50, and the second story's first event 100, each a
// whole file set under "EVENT/" (effect blocks using the cue kinds,
// message files for the six text languages, a texture list with its console
// archive, a scene file with its played scenes and camera motions, the
// motion file), mini event 8 with its scripts, the second story's mini
// events 104, 108, 110, 114, 115 and 117 likewise, and the movie of event
// 409.
#pragma once
#include <string>

namespace demodata {

bool WriteDemoEvents(const std::string& dataFolder);

} // namespace demodata
