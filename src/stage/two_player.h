// The two-player battle rules as the stage flow and the result screens read
// them; the battle menus of the front end write them when they leave for a
// stage.
#pragma once
#include "src/core/game_state.h"

#include <cstdint>

// The time-limit switch of the battle settings: 1 on.
extern std::uint8_t TwoPlayerTimeLimitSwitch;
// 1 unless the battle is a shooting battle.
extern std::uint8_t TwoPlayerNotShooting;
// The battle's stage level, 1 to 4.
extern std::uint8_t TwoPlayerLevel;
