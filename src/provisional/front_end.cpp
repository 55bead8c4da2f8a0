// Provisional bodies of the front end, standing in until it is built.
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/front_end.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"

// --- The front end's flags and PC help screens as the stage flow uses them ---

// The help screens are not built yet: each is done as soon as it opens.
void CreditsScreenCreate() {}
int CreditsScreenStep() { return 1; }
void CreditsScreenDraw() {}
void CreditsScreenFree() {}
void ControlsScreenLoad(int) {}
void ControlsScreenUpdate() {}
int ControlsScreenDone() { return 1; }
void ControlsScreenFree() {}
void HowToPlayScreenCreate() {}
void HowToPlayScreenUpdate() {}
int HowToPlayScreenDone() { return 1; }
void HowToPlayScreenFree() {}
void HelpScreensRelease() {}


// --- Front-end screens and flows not built yet ---
// Their screens have no task and no pictures, and their flows no handler: the
// front end sends a mode without one back to the main menu.
#define FRONT_END_SCREEN_BODIES(name) \
    void name##Load() {}              \
    void name##Free() {}              \
    void name##TaskCreate() {}
FRONT_END_SCREEN_BODIES(TwoPVS)
FRONT_END_SCREEN_BODIES(KartRace)
FRONT_END_SCREEN_BODIES(BattleA)
FRONT_END_SCREEN_BODIES(BattleB)
#undef FRONT_END_SCREEN_BODIES
void HelpPageALoad() {}
void HelpPageAFree() {}
void HelpPageBLoad() {}
void HelpPageBFree() {}

void VersusSelectEnter() {}
void KartMenuEnter() {}
// The kart menu keeps no entry source yet: backed out of, it goes to the
// main menu.
void KartMenuFromEmblem() {}
void BattleEnter() {}
void BattleReenter() {}
void PcPageInput(int) {}
void PcPageDraw(int) {}
// A page that is not built closes at once.
int PcPageUpdate(int) { return 1; }
void PcPageClose(int) {}
void StaffRollStart() {}
int StaffRollStep() { return 1; }
void StaffRollEnd() {}
