// The guard robots' turrets: a gun node of the boss's model turned toward a
// target within its limits, and brought back to rest.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/angles.h"
#include "src/core/task.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFile = "b_grobo_gun";

// Wraps an angle into the signed 16-bit range, where a full turn is 0x10000: 0xF000 becomes
// -0x1000, so a difference clamped afterwards goes the short way round.
int Signed(int angle) { return static_cast<std::int16_t>(angle); }

void NodeTakes(GroboGun* gun, int x, int y, int z) {
    if (!gun->node) return;
    gun->node->ang[0] = x;
    gun->node->ang[1] = y;
    gun->node->ang[2] = z;
}

} // namespace

// Keeps both pointers without copying what they point to, so node and muzzle must outlive the gun.
// The node's angles at this moment become the rest pose; rates and limits still have to come from
// GroboGunSetLimits before aiming.
GroboGun* GroboGunCreate(qzObject* node, const qzVector* muzzle) {
    auto* gun = static_cast<GroboGun*>(MemCallocTagged(1, sizeof(GroboGun), kFile, __LINE__));
    if (!gun) return nullptr;
    gun->node = node;
    gun->muzzle = muzzle;
    if (node) gun->rest = {node->ang[0], node->ang[1], node->ang[2]};
    return gun;
}

void GroboGunSetLimits(const GroboGunAngleLimits* limits, GroboGun* gun) {
    if (!limits || !gun) return;
    gun->rate = limits->rate;
    gun->maximum = limits->maximum;
    gun->minimum = limits->minimum;
}

void GroboGunAim(const qzVector* target, GroboGun* gun, const Task* boss, float range) {
    if (!target || !gun || !gun->node || !gun->muzzle || !boss || !boss->entity) return;
    const qzVector& m = *gun->muzzle;
    const qzVector d = {target->x - m.x, target->y - m.y, target->z - m.z};
    const int a = -static_cast<int>(std::atan2(d.x, d.z) * kQzAngPerRad);
    const int nodeY = gun->node->ang[1];
    // What is left to turn is the target's bearing less the boss's yaw and the node's own, cut to
    // one step of the rate. With bearing 0x2000, body yaw 0x1000 and the node at 0, 0x1000
    // remains, and a rate of 0x200 moves the node to 0x200.
    const int delta = std::clamp(Signed(-boss->entity->rot.y - a - nodeY), -gun->rate.y, gun->rate.y);
    gun->current.y = std::clamp(nodeY + delta, gun->minimum.y, gun->maximum.y);

    // Elevation as for a target on the ground below the muzzle.
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    int elevation = 0;
    // Beyond the range the elevation stays 0 while the yaw goes on tracking.
    if (length <= range) elevation = std::min(static_cast<int>(std::atan2(m.y, length) * kQzAngPerRad), gun->maximum.z);
    gun->current.z = Signed(AngleApproach(elevation, gun->rate.z, gun->node->ang[2]));
    gun->current.x = 0;
    NodeTakes(gun, 0, gun->current.y, gun->current.z);
}

int GroboGunRest(GroboGun* gun) {
    if (!gun) return 1;
    gun->current.x = Signed(AngleApproach(gun->rest.x, gun->rate.x, gun->current.x));
    gun->current.y = Signed(AngleApproach(gun->rest.y, gun->rate.y, gun->current.y));
    gun->current.z = Signed(AngleApproach(gun->rest.z, gun->rate.z, gun->current.z));
    NodeTakes(gun, gun->current.x, gun->current.y, gun->current.z);
    return gun->current.x == 0 && gun->current.y == 0 && gun->current.z == 0;
}

// Writes the node but not the current angles, so a later GroboGunRest steps on from the last aimed
// ones. Only z is held to the limits.
void GroboGunSetAngles(GroboGun* gun, const qzAngle3* angles) {
    if (!gun || !angles || !gun->node) return;
    gun->node->ang[0] = angles->x;
    gun->node->ang[1] = angles->y;
    gun->node->ang[2] = std::clamp(angles->z, gun->minimum.z, gun->maximum.z);
}

void GroboGunSnapRest(GroboGun* gun) {
    if (gun) NodeTakes(gun, gun->rest.x, gun->rest.y, gun->rest.z);
}

void GroboGunFree(GroboGun* gun) {
    if (!gun) return;
    // Writes through the node once more, so the gun must be freed while the model still exists.
    GroboGunSnapRest(gun);
    MemFreeTagged(gun, kFile, __LINE__);
}
