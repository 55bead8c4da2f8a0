// "YOKOTUTA": stage 04's vine arm that swings sideways about the upright axis
// through its base and flings a caught player along its swing.
#include "src/stg04_FogJungle/stg04_objects.h"
#include "src/stg04_FogJungle/vine_arm.h"

void ObjectYokoTuta(Task* task) {
    VineArmEntry(task, kYokoTutaKind);
}
