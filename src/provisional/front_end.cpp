// Provisional bodies of the front end, standing in until it is built.
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/front_end.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"

// --- Front-end screens and flows not built yet ---
// Their screens have no task and no pictures, and their flows no handler: the
// front end sends a mode without one back to the main menu.
#define FRONT_END_SCREEN_BODIES(name) \
    void name##Load() {}              \
    void name##Free() {}              \
    void name##TaskCreate() {}
FRONT_END_SCREEN_BODIES(TwoPVS)
FRONT_END_SCREEN_BODIES(BattleA)
FRONT_END_SCREEN_BODIES(BattleB)
#undef FRONT_END_SCREEN_BODIES

void VersusSelectEnter() {}
void BattleEnter() {}
void BattleReenter() {}
