// Provisional bodies for what the pet world's frame asks of the parts not
// built yet: the activities (the entrance menus, the pet messages, the race's
// racers) and the creature's parts not built yet (body parts, behaviours of
// families not built yet). Each is the least body that keeps its caller
// correct.
#include "src/petworld/module/pet_world.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/menu/al_entrance_panel.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/al_toy/alo_rakugaki.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_race/al_race_course_calls.h"

// --- The creature's parts not built yet (issue 97) ---

// No doodle activity starts: nothing done.
int AL_BeginDoodle(Task*) {
    return 0;
}

// --- Creature behaviours of families not built yet ---

// Lying down beside a partner (the moods and the player): over at once, so the
// sleep queued after it starts where the creature stands.
int AL_BehaviorLieBeside(Task*) {
    return 1;
}
// The mating call shows nothing yet; no small animal keeps a taken mark.
void AL_CreateMatingEffect(Task*) {}
void AL_MinimalMarkTaken(Task*) {}

// --- The pet world activities ---

// The message system has no system-message mode yet.
void AL_MsgSetSystemMode() {}

// --- The race (its racers' behaviours and toys call these) ---

void AL_RaceSearchMotion(Task*) {}

// --- The entrance and lobby menus ---

// No menu runs: the mode and the colour theme stay at their first values.
std::int32_t AL_EntranceMenuMode;
std::uint8_t AL_EntranceMenuTheme;

// No fruit-taker record is pending.
void AL_CloseFruitTaker(Task*) {}

