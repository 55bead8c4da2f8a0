// "TATETUTA": stage 04's vine arm that swings upwards in the upright plane
// and throws a caught player up and forwards.
#include "src/stg04_FogJungle/stg04_objects.h"
#include "src/stg04_FogJungle/vine_arm.h"

void ObjectTateTuta(Task* task) {
    VineArmEntry(task, kTateTutaKind);
}
