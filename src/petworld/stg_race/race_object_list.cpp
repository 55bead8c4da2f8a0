// The race's twelve object rows: scenery, the trigger cube, the course
// objects, the figure and the common invisible collision shapes.
#include "src/petworld/stg_race/al_race_course_calls.h"

#include "src/core/task.h"
#include "src/object/o_colli_shape.h"
#include "src/petworld/objects/garden_boxes.h"
#include "src/petworld/stg_race/alo_race_box.h"
#include "src/petworld/stg_race/alo_race_scenery.h"
#include "src/petworld/stg_race/alo_race_tree.h"
#include "src/petworld/stg_race/alo_race_tutvobi.h"
#include "src/world/set.h"

namespace {

// Builds the constant table that ties each race object type to its creating function. The rows
// share the same task settings and differ only in function and name.
constexpr ObjectListEntry Row(void (*exec)(Task*), const char* name) { return {kTaskEntity, 2, 2, 0.0f, exec, name}; }

constexpr int kRaceObjectTypes = 12;

// The position in the table is the type number, so type 9 creates a collision cylinder. Reordering
// rows would change what existing placements create. A row beyond kRaceObjectTypes fails to
// compile, but a missing one would leave an empty entry at the end.
const ObjectListEntry kRows[kRaceObjectTypes] = {
    Row(AL_RaceSceneryCreate, "OBJ ETC"),   Row(ALO_RaceAttributeBox, "K_CUBE"),
    Row(AL_RaceSceneryCreate, "TUTVOBI"),   Row(AL_RaceBoxCreate, "OBJ BOX"),
    Row(AL_RaceTreeCreate, "OBJ TREE"),     Row(AL_RaceLogCreate, "OBJ LOG"),
    Row(AL_RaceCrabCreate, "OBJ KANI"),     Row(AL_RaceFigureCreate, "OBJ TUT"),
    Row(ObjectCollisionSphere, "C_SPHERE"), Row(ObjectCollisionCylinder, "C_CYL"),
    Row(ObjectCollisionBox, "C_CUBE"),      Row(ObjectCollisionWall, "WALL_PLANE"),
};

const ObjectList kList = {kRaceObjectTypes, kRows};

} // namespace

const ObjectList* AL_RaceObjectList() { return &kList; }
