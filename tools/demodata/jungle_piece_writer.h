// Stage 03's demo placements of the jungle pieces and the falling cliff, off
// the recorded demo's run (the run keeps to z = 0 for x 0 to 420): a row of
// pieces, platforms, plants, the fence and the carryable object at z = -150,
// and the cliff over the drop west of the course at x = -300, whose trigger
// the run never reaches.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <vector>

namespace demodata {

// Rows of stage 03's object list that the placements use.
inline constexpr std::uint16_t kJungleRowShoukou = 15;
inline constexpr std::uint16_t kJungleRowGake = 16;
inline constexpr std::uint16_t kJungleRowToboku = 18;
inline constexpr std::uint16_t kJungleRowJp = 20;
inline constexpr std::uint16_t kJungleRowJpFar = 21;
inline constexpr std::uint16_t kJungleRowJo = 22;
inline constexpr std::uint16_t kJungleRowJoFar = 23;
inline constexpr std::uint16_t kJungleRowTestWood = 24;
inline constexpr std::uint16_t kJungleRowTobokuFar = 26;
inline constexpr std::uint16_t kJungleRowShoukouK = 27;
inline constexpr std::uint16_t kJungleRowSaku = 76;
inline constexpr std::uint16_t kJungleRowPic = 78;
inline constexpr std::uint16_t kJungleRowBoxShoukou = 80;

std::vector<SetRow> JunglePieceDemoRows();

} // namespace demodata
