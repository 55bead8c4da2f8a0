// The stage select map's demo data: the texture list "stageMap" (one
// 1024 x 512 picture holding the 104 parts that the data library's table
// "stageMapPvr" cuts from it), the 18 background tiles of "stageMapBG", and
// the wide-window map picture "QXV/stageMapBG/StageMap.dds". Placeholder art
// of our own: coloured cells with block letters, the icons with names.
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>

namespace demodata {

// The name an icon part (0 to 7) carries: the character whose stages it
// marks (parts 5, 4, 6, 0, 1, 3 for characters 0 to 5), "BONUS" (part 2) or
// "GARDEN" (part 7); empty for other parts.
std::string StageMapIconName(int part);
// The parts picture (A8R8G8B8 DDS, 1024 x 512).
Bytes StageMapPartsPicture();
// Background tile `i` (0 to 17), 64 x 64; the map draws it 256 or 128 wide.
Bytes StageMapTilePicture(int i);
// The wide map picture: 1120 x 240, standing for a map 2238 pixels wide.
Bytes StageMapWidePicture();

// Writes "prs/stageMap.pak", "prs/stageMapBG.pak" and the wide picture under
// `root` (gd_PC/). False on failure.
bool WriteStageMapData(const std::string& root);

} // namespace demodata
