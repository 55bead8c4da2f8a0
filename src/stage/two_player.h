// The two-player modes as the stage counters and result screens read them: the
// treasure stages' manager record and the kart words (state words in core, so
// the HUD and the save record read them too) and the battle settings.
#pragma once
#include "src/core/game_state.h"

#include <cstdint>

// The two-player time-limit switch of the battle settings: 1 on.
extern std::uint8_t TwoPlayerTimeLimitSwitch;
