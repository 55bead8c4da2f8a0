// Provisional bodies for the kindergarten rooms not built yet: each sends the
// player straight back to the corridor, in front of its door, so the visit
// goes on.
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"

void AL_KinderClassRoom(Task*) {
    AL_KinderRequestRoom(1, 3);
}
void AL_KinderFortuneRoom(Task*) {
    AL_KinderRequestRoom(1, 6);
}
