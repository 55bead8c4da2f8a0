// Stage data files of the collision world: placement files (a 32-byte header
// and 32-byte rows, high byte first) and land value maps (palette BMPs of 1,
// 4 or 8 bits per pixel with padded rows), and the demo stage's set of both.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// One placement row as the game reads it.
struct SetRow {
    std::uint16_t id;
    std::int16_t rotation[3];
    float position[3];
    float parameters[3];
};
// A treasure hunt's piece in row `row` of a stage's object list: its kind
// and key in rotation x, 6 above the ground at (x, z).
inline SetRow HuntPieceRow(std::uint16_t row, int kind, int key, float x, float z) {
    return {row, {static_cast<std::int16_t>(kind << 8 | key), 0, 0}, {x, 6.0f, z}, {0.0f, 9.0f, 0.0f}};
}
// A placement file: header count `count` (the rows actually written may differ).
Bytes SetFile(const std::vector<SetRow>& rows, std::uint32_t count);
Bytes SetFile(const std::vector<SetRow>& rows);

// A palette BMP, rows bottom first as BMPs store them: `indices` holds one
// palette index per pixel, row by row in stored order; `palette` is 0xRRGGBB.
Bytes PaletteBmpFile(const std::vector<std::uint8_t>& indices, std::uint32_t width, std::uint32_t height, int bits,
                     const std::vector<std::uint32_t>& palette);

// The demo stage (3, the first stage with a module): its placement files, its
// value map and its camera files, under gd_PC.
inline constexpr int kDemoLandStage = 3;
inline constexpr const char* kDemoLandMap = "GREENWOODS.BMP";
// Rows of the stage's object list that the demo placement uses.
inline constexpr std::uint16_t kDemoRowRing = 0;
inline constexpr std::uint16_t kDemoRowItemBox = 6;
bool WriteDemoStageFiles(const std::string& gdRoot);

// The demo course's _s part: rings along the run, an item box, a spring off
// the run, a checkpoint on the ledge and the goal ring at its end, and beside
// the run a ring circle, a balloon, a dash panel and a wooden box with an
// animal, each with its row of the stage's object list.
inline constexpr std::uint16_t kDemoSpringId = 1;
inline constexpr std::uint16_t kDemoCheckpointId = 4;
inline constexpr std::uint16_t kDemoGoalRingId = 31;
inline constexpr std::uint16_t kDemoBalloonId = 30;
inline constexpr std::uint16_t kDemoDashPanelId = 3;
inline constexpr std::uint16_t kDemoRingCircleId = 35;
inline constexpr std::uint16_t kDemoContainerId = 41;
std::vector<SetRow> DemoStageStartRows();

} // namespace demodata
