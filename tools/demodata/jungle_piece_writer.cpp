// Stage 03's demo placements of the jungle pieces and the falling cliff.
#include "tools/demodata/jungle_piece_writer.h"

namespace demodata {

std::vector<SetRow> JunglePieceDemoRows() {
    constexpr float z = -150.0f;
    return {
        // Scenery land: three JO kinds, a far one, a fallen trunk and its far twin.
        {kJungleRowJo, {0, 0, 0}, {-40.0f, 0.0f, z}, {0.0f, 0.0f, 0.0f}},
        {kJungleRowJo, {0, 0x2000, 0}, {0.0f, 10.0f, z}, {1.0f, 0.0f, 0.0f}},
        {kJungleRowJo, {0, 0, 0}, {40.0f, 20.0f, z}, {2.0f, 0.0f, 0.0f}},
        {kJungleRowJoFar, {0, 0, 0}, {80.0f, 0.0f, z}, {0.0f, 0.0f, 0.0f}},
        {kJungleRowToboku, {0, 0x1000, 0}, {120.0f, 0.0f, z}, {0.0f, 0.0f, 0.0f}},
        {kJungleRowTobokuFar, {0, 0, 0}, {160.0f, 0.0f, z}, {0.0f, 0.0f, 0.0f}},
        // Platforms: half period 0x8000 / 0x200 = 64 frames, pause 30, rising 40.
        {kJungleRowShoukou, {0, 0, 0x200}, {200.0f, 0.0f, z}, {30.0f, 0.0f, 40.0f}},
        {kJungleRowShoukouK, {0x4000, 0, 0x200}, {240.0f, 0.0f, z}, {30.0f, 1.0f, 40.0f}},
        {kJungleRowBoxShoukou, {0, 0, 0x400}, {280.0f, 0.0f, z}, {10.0f, 0.0f, 0.0f}},
        // Plants, the wood, the fence and the carryable object.
        {kJungleRowJp, {0, 0, 0}, {-40.0f, 0.0f, z - 60.0f}, {0.0f, 0.0f, 0.0f}},
        {kJungleRowJpFar, {0, 0x4000, 0}, {0.0f, 0.0f, z - 60.0f}, {18.0f, 0.0f, 0.0f}},
        {kJungleRowTestWood, {0, 0, 0}, {40.0f, 0.0f, z - 60.0f}, {0.0f, 1.0f, 0.0f}},
        {kJungleRowSaku, {0, 0x4000, 0}, {80.0f, 0.0f, z - 60.0f}, {1.0f, 0.0f, 0.0f}},
        {kJungleRowPic, {0, 0, 0}, {120.0f, 5.0f, z - 60.0f}, {0.0f, 0.0f, 0.0f}},
        // The cliff over the drop: triggered within 100 of the point 520 above it.
        {kJungleRowGake, {0, 0, 0}, {-300.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}},
    };
}

} // namespace demodata
