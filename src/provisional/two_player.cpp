// Provisional bodies of the two-player modes, standing in until those modes are
// built.
#include "src/stage/two_player.h"

// No battle settings are kept yet: the time limit is off.
std::uint8_t TwoPlayerTimeLimitSwitch;
