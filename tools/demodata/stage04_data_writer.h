// Stage 04's demo set: its placement files (every object type of the stage's
// list placed once, most beside the demo course's run, the run itself with
// rings, a checkpoint and the goal as in the demo stage), its land value map,
// camera, light, fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kStage04 = 4;
inline constexpr int kStage04ObjectTypes = 83;
inline constexpr const char* kStage04LandMap = "White_Jungle.Bmp";
// Rows of stage 04's object list the set places with their own values.
inline constexpr std::uint16_t kStage04RowRing = 0;
inline constexpr std::uint16_t kStage04RowSavepoint = 4;
inline constexpr std::uint16_t kStage04RowItemBox = 6;
inline constexpr std::uint16_t kStage04RowTorch = 26;
inline constexpr std::uint16_t kStage04RowGoalRing = 28;
inline constexpr std::uint16_t kStage04RowRingLinear = 31;
inline constexpr std::uint16_t kStage04RowRingCircle = 32;
inline constexpr std::uint16_t kStage04RowWaterfall = 76;

// The _s part (every type at least once) and the _u part.
std::vector<SetRow> Stage04StartRows();
std::vector<SetRow> Stage04ExtraRows();
bool WriteStage04Files(const std::string& gdRoot);

} // namespace demodata
