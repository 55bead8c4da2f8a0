// Provisional bodies of the two-player modes, standing in until those modes are
// built.
#include "src/stage/two_player.h"

// No treasure stage runs yet: nothing is found or carried.
TreasureHuntRecord TreasureHuntState;

// No kart race runs yet.
std::uint8_t KartCourse;
std::uint8_t KartSelection;

// No battle settings are kept yet: the time limit is off.
std::uint8_t TwoPlayerTimeLimitSwitch;
