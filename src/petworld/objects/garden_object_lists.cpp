// The gardens' object lists: the common invisible collision rows, the
// gardens' exits and boxes, and their scenery.
#include "src/petworld/objects/garden_object_lists.h"

#include "src/core/task.h"
#include "src/object/o_colli_shape.h"
#include "src/petworld/objects/garden_boxes.h"
#include "src/petworld/objects/garden_scenery.h"
#include "src/world/set.h"

#include <iterator>

namespace {

// Builds the tables that tie a placement name to the function run for it, one table for each of
// the three gardens. Row fills in the values common to nearly all entries, leaving the function
// and the name to the caller. AL_GardenObjectList hands out a table by garden number.
constexpr ObjectListEntry Row(void (*exec)(Task*), const char* name) {
    return {kTaskEntity, 2, 0, 0.0f, exec, name};
}

const ObjectListEntry kNeutRows[] = {
    Row(ObjectCollisionSphere, "C_SPHERE"), Row(ObjectCollisionCylinder, "C_CYL"),
    Row(ObjectCollisionBox, "C_CUBE"),      Row(ObjectCollisionWall, "WALL_PLANE"),
    Row(ALO_LobbyExitBox, "LOBBY"),         Row(ALO_EntranceExitBox, "ENTRANCE"),
    Row(ALO_ClimbBox, "C CLIMB"),           Row(AL_SceneryPlantA, "PLANT A"),
    Row(AL_SceneryPlantB, "PLANT B"),       Row(AL_SceneryPlantC00, "PLANT C00"),
    Row(AL_SceneryPlantC01, "PLANT C01"),   Row(AL_SceneryPlantC02, "PLANT C02"),
};

// The same name can mean another function in another garden: "KUSA B" and "KUSA C" differ between
// this table and the dark one. The "KUSA C" row is written out because it sets a range of its own,
// which Row leaves at 0.
const ObjectListEntry kHeroRows[] = {
    Row(AL_SceneryHasira, "HASIRA"),
    Row(AL_SceneryHasiraKake, "HASIRAKAKE"),
    Row(AL_SceneryHanaAka, "HANAAKA"),
    Row(AL_SceneryHanaMura, "HANAMURA"),
    Row(AL_SceneryHeroKusaA, "KUSA A"),
    Row(AL_SceneryHeroKusaB, "KUSA B"),
    {kTaskEntity, 2, kObjectListOwnRange, 250000.0f, AL_SceneryHeroKusaC, "KUSA C"},
    Row(AL_SceneryTower, "TOWER"),
    Row(ObjectCollisionSphere, "C_SPHERE"),
    Row(ObjectCollisionCylinder, "C_CYL"),
    Row(ObjectCollisionBox, "C_CUBE"),
    Row(ObjectCollisionWall, "WALL_PLANE"),
    Row(ALO_LobbyExitBox, "LOBBY"),
    Row(ALO_ClimbBox, "C_CLIMB"),
};

const ObjectListEntry kDarkRows[] = {
    Row(AL_SceneryFenceL, "FENCE L"),
    Row(AL_SceneryFenceM, "FENCE M"),
    Row(AL_SceneryFenceS, "FENCE S"),
    Row(AL_SceneryHakaA, "HAKA A"),
    Row(AL_SceneryHakaB, "HAKA B"),
    Row(AL_SceneryKirikabu, "KIRIKABU"),
    Row(AL_SceneryKuwaA, "KUWA A"),
    Row(AL_SceneryDarkKusaB, "KUSA B"),
    Row(ObjectCollisionSphere, "C_SPHERE"),
    Row(ObjectCollisionCylinder, "C_CYL"),
    Row(ObjectCollisionBox, "C_CUBE"),
    Row(ObjectCollisionWall, "WALL_PLANE"),
    Row(ALO_LobbyExitBox, "LOBBY"),
    Row(ALO_ClimbBox, "C_CLIMB"),
    Row(ALO_TurnedBox, "C_CUBE2"),
    Row(AL_SceneryDarkKusaC, "KUSA C"),
    Row(AL_SceneryDarkKusaD, "KUSA D"),
    Row(AL_ScenerySkull, "SKULL"),
};

// The counts come from the arrays, so a new row needs no change here. The order matters, as the
// lookup uses the garden number less one.
const ObjectList kLists[3] = {
    {static_cast<std::uint32_t>(std::size(kNeutRows)), kNeutRows},
    {static_cast<std::uint32_t>(std::size(kHeroRows)), kHeroRows},
    {static_cast<std::uint32_t>(std::size(kDarkRows)), kDarkRows},
};

} // namespace

// Garden 2 gives kLists[1], the hero rows; a number outside 1 to 3 gives null, which the caller
// has to check. The list is constant data and must not be freed.
const ObjectList* AL_GardenObjectList(int garden) {
    return garden >= 1 && garden <= 3 ? &kLists[garden - 1] : nullptr;
}
