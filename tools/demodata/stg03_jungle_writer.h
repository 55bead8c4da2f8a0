// Stage 03's dragonfly, swarm, signs and decorative tree in the demo course's
// placement: all of them beside the run (|z| of 75 or more), where they show
// without standing in the recorded demo's way; and one of each enemy kind of
// its list, behind the start.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <vector>

namespace demodata {

// Rows of stage 03's object list these placements use.
inline constexpr std::uint16_t kStage03RowDfly = 77;
inline constexpr std::uint16_t kStage03RowKazani = 79;
inline constexpr std::uint16_t kStage03RowYaji = 81;
inline constexpr std::uint16_t kStage03RowYaji2 = 82;
inline constexpr std::uint16_t kStage03RowTest = 88;
// The enemies of its list.
inline constexpr std::uint16_t kStage03RowEKumi = 12;
inline constexpr std::uint16_t kStage03RowEEmi = 28;
inline constexpr std::uint16_t kStage03RowEAi = 29;
inline constexpr std::uint16_t kStage03RowPlok = 72;
inline constexpr std::uint16_t kStage03RowEPath = 74;
inline constexpr std::uint16_t kStage03RowEGold = 75;

// `rows` with the jungle's placements appended.
std::vector<SetRow> Stage03JungleRowsAppended(std::vector<SetRow> rows);

} // namespace demodata
