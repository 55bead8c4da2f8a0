// The final boss's attack-against-defence test.
#include "src/stage_kit/last_boss/attack_beats.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"

// Decides a contact by comparing two-bit levels packed into the shapes' damage values, once the
// pointers and shape indices of both sides hold; equal levels do not beat the defence.
int BL1AttackBeatsDefence(const CollisionHitRecord* hit, const Task* task) {
    if (!hit || !task || !hit->other || !task->entity || !task->entity->colli || !hit->other->entity ||
        !hit->other->entity->colli)
        return 0;
    const CollisionInfo* own = task->entity->colli;
    const CollisionInfo* other = hit->other->entity->colli;
    if (!own->shapes || !other->shapes || hit->ownShape >= own->shapeCount || hit->otherShape >= other->shapeCount)
        return 0;
    // Damage 0x9, for example, gives attack 1 and defence 2.
    const int attack = own->shapes[hit->ownShape].damage & 0x3;
    const int defence = (other->shapes[hit->otherShape].damage >> 2) & 0x3;
    return attack > defence ? 1 : 0;
}
