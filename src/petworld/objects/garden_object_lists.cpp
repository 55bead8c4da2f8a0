// The gardens' object lists. The common invisible collision rows are built;
// the scenery, exits and climbing boxes enter through the activities'
// pending entry until they are built.
#include "src/petworld/objects/garden_object_lists.h"

#include "src/core/task.h"
#include "src/object/o_colli_shape.h"
#include "src/petworld/pet_activities.h"
#include "src/world/set.h"

#include <iterator>

namespace {

constexpr ObjectListEntry Row(void (*exec)(Task*), const char* name) {
    return {kTaskEntity, 2, 0, 0.0f, exec, name};
}
constexpr ObjectListEntry Pending(const char* name) {
    return Row(ALO_GardenObjectPending, name);
}

const ObjectListEntry kNeutRows[] = {
    Row(ObjectCollisionSphere, "C_SPHERE"), Row(ObjectCollisionCylinder, "C_CYL"),
    Row(ObjectCollisionBox, "C_CUBE"),      Row(ObjectCollisionWall, "WALL_PLANE"),
    Pending("LOBBY"),                       Pending("ENTRANCE"),
    Pending("C CLIMB"),                     Pending("PLANT A"),
    Pending("PLANT B"),                     Pending("PLANT C00"),
    Pending("PLANT C01"),                   Pending("PLANT C02"),
};

const ObjectListEntry kHeroRows[] = {
    Pending("HASIRA"),
    Pending("HASIRAKAKE"),
    Pending("HANAAKA"),
    Pending("HANAMURA"),
    Pending("KUSA A"),
    Pending("KUSA B"),
    {kTaskEntity, 2, kObjectListOwnRange, 250000.0f, ALO_GardenObjectPending, "KUSA C"},
    Pending("TOWER"),
    Row(ObjectCollisionSphere, "C_SPHERE"),
    Row(ObjectCollisionCylinder, "C_CYL"),
    Row(ObjectCollisionBox, "C_CUBE"),
    Row(ObjectCollisionWall, "WALL_PLANE"),
    Pending("LOBBY"),
    Pending("C_CLIMB"),
};

const ObjectListEntry kDarkRows[] = {
    Pending("FENCE L"),
    Pending("FENCE M"),
    Pending("FENCE S"),
    Pending("HAKA A"),
    Pending("HAKA B"),
    Pending("KIRIKABU"),
    Pending("KUWA A"),
    Pending("KUSA B"),
    Row(ObjectCollisionSphere, "C_SPHERE"),
    Row(ObjectCollisionCylinder, "C_CYL"),
    Row(ObjectCollisionBox, "C_CUBE"),
    Row(ObjectCollisionWall, "WALL_PLANE"),
    Pending("LOBBY"),
    Pending("C_CLIMB"),
    Pending("C_CUBE2"),
    Pending("KUSA C"),
    Pending("KUSA D"),
    Pending("SKULL"),
};

const ObjectList kLists[3] = {
    {static_cast<std::uint32_t>(std::size(kNeutRows)), kNeutRows},
    {static_cast<std::uint32_t>(std::size(kHeroRows)), kHeroRows},
    {static_cast<std::uint32_t>(std::size(kDarkRows)), kDarkRows},
};

} // namespace

const ObjectList* AL_GardenObjectList(int garden) {
    return garden >= 1 && garden <= 3 ? &kLists[garden - 1] : nullptr;
}
