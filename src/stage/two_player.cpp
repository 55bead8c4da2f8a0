// The two-player battle rules: kept at the stage flow, which reads them; the
// battle menus set them on leaving for a stage.
#include "src/stage/two_player.h"

std::uint8_t TwoPlayerTimeLimitSwitch;
std::uint8_t TwoPlayerNotShooting;
std::uint8_t TwoPlayerLevel;
