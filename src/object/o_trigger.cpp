// The trigger volumes: the shared sphere-or-box set-up, the fields the
// characters read, the pass switch's three modes, the link chain with its
// time per link and its score, the small-animal volume, and the switch
// weight registered as a pusher of the switches.
#include "src/object/o_trigger.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_switch.h"
#include "src/player/pathctrl.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

// Sets up trigger volumes from placement data and tests players against them. ObjectStopLsd,
// ObjectPassSwitch and ObjectLinkLink unpack small values from the rotations, build the shape
// while its bits are still there, then clear them and hand exec to a per-step function. Links
// share LinkChainLast, the number of the last link reached, where -1 lets link 0 begin. The switch
// weight acts through SwitchPushers instead, lending its position to the switches until it is
// freed.
std::int8_t LinkChainLast = -1;

namespace {
constexpr std::uint8_t kKindStopLsd = 21;
constexpr std::uint8_t kKindPassSwitch = 20;
constexpr std::uint8_t kKindStopLockOn = 22;
constexpr std::uint16_t kWsmmlsUsed = 0x20;

// The volume: a sphere when bit 0 of rotation z is set, else a box turned by
// rotation z's high byte; sized by the three parameters.
void TriggerVolume(Task* task, bool whole) {
    EntityData* e = task->entity;
    CollisionShape s{};
    s.contact = 0xF0;
    s.flags = 0x382000;
    s.kind = (e->rot.z & 1) ? kShapeSphere : kShapeRamp;
    s.a = whole ? std::trunc(e->scale.x) : e->scale.x;
    s.b = whole ? std::trunc(e->scale.y) : e->scale.y;
    s.c = whole ? std::trunc(e->scale.z) : e->scale.z;
    if (s.kind == kShapeRamp) s.word = static_cast<std::uint32_t>(e->rot.z & ~0xFF);
    if (!CollisionInit(task, &s, 1, 4)) return;
    CollisionCalcRadius(task);
}

bool HitByPlayer(Task* task) {
    const CollisionHitRecord* h = CollisionHitByPlayer(task);
    return h && h->other;
}

void SetUser(Task* task) {
    if (task->setEntry) task->setEntry->user = 1;
}

qzVector Turned(const qzVector& v, std::int32_t angleX, std::int32_t angleY) {
    qzMatrix mx{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotX(&mx, angleX);
    qzVector a{};
    qzVecTransform(&mx, &v, &a);
    qzMatrix my{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&my, angleY);
    qzVector b{};
    qzVecTransform(&my, &a, &b);
    return b;
}

} // namespace

int LinkLinkScore(int index) {
    static const int kScores[11] = {0, 100, 200, 300, 400, 500, 600, 800, 1000, 1500, 2000};
    return index >= 0 && index <= 10 ? kScores[index] : 0;
}

void ObjectStopLsd(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->command = static_cast<std::uint8_t>(e->rot.z & 1);
    e->counter = static_cast<std::uint16_t>(e->rot.x);
    e->mode = kKindStopLsd;
    TriggerVolume(task, false);
    e->rot.x = 0;
    e->rot.y &= ~0xFF;
    e->rot.z &= ~0xFF;
    task->exec = ObjectClipAndCollide;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

void ObjectPassSwitch(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->command = static_cast<std::uint8_t>(e->rot.z & 1);
    e->index = static_cast<std::uint8_t>(e->rot.y & 1);
    e->counter = static_cast<std::uint16_t>(e->rot.x);
    e->mode = kKindPassSwitch;
    e->action = 0;
    TriggerVolume(task, true);
    e->rot.x = 0;
    e->rot.y &= ~0xFF;
    e->rot.z &= ~0xFF;
    task->exec = PassSwitchExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

// Waits for a player to come in (action 0) and then to leave (action 1); leaving marks the
// placement entry, and action 2 changes nothing more. The volume is registered again at the end so
// that the next step has hits to read.
void PassSwitchExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == 0) {
        if (HitByPlayer(task)) e->action = 1;
    } else if (e->action == 1) {
        if (!HitByPlayer(task)) {
            e->action = 2;
            SetUser(task);
        }
    }
    CollisionListAdd(task);
}

void ObjectStopLockOn(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!EnemyInit(task)) return;
    EntityData* e = task->entity;
    CollisionShape s{};
    s.attribute = 0x0C;
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.flags = 0x44A000;
    s.a = 1.0f;
    CollisionInit(task, &s, 1, 2);
    // 22 is even, so bit 0 of rotation x picks between 22 and 23.
    e->mode = static_cast<std::uint8_t>(kKindStopLockOn | (e->rot.x & 1));
    task->exec = ObjectClipAndCollide;
    task->display = NullTaskFunc;
    task->destructor = EnemyDestructor;
}

void ObjectLinkLink(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Rotation y packs two nibbles: 0x23 makes this link 2 with score index 3, worth 300. An index
    // above 10 becomes 0, which pays nothing.
    e->command = static_cast<std::uint8_t>((e->rot.y >> 4) & 0xF);
    const int score = e->rot.y & 0xF;
    e->index = static_cast<std::uint8_t>(score > 10 ? 0 : score);
    e->counter = static_cast<std::uint16_t>(e->rot.x);
    e->action = 0;
    // The shape is read before rotation z loses its low byte, as for the
    // other volumes: cleared first, bit 0 would always be 0 and no link could
    // be a sphere.
    TriggerVolume(task, false);
    e->rot.y &= ~0xFF;
    e->rot.z &= ~0xFF;
    e->rot.x = 0;
    task->exec = LinkLinkExec;
    task->display = NullTaskFunc;
    task->destructor = LinkLinkFree;
}

void LinkLinkExec(Task* task) {
    EntityData* e = task->entity;
    // The newest link stays loaded while its time runs.
    if (e->action != 1 && ClipObjectByPlacementRange(task)) return;
    if (task->setEntry && task->setEntry->user) return;
    if (e->action == 0) {
        // Links have to be reached in number order: only the one just above LinkChainLast can
        // start, which is link 0 while the value is -1.
        if (HitByPlayer(task) && e->command == LinkChainLast + 1) {
            LinkChainLast = static_cast<std::int8_t>(e->command);
            e->action = 1;
        }
        CollisionListAdd(task);
        return;
    }
    if (LinkChainLast != e->command) {
        task->exec = TaskDelete;
        SetUser(task);
        return;
    }
    // Time ran out before the next link was reached, so the newest link ends the chain and pays by
    // its own index. With links 0, 1 and 2 reached, 0 and 1 leave unpaid by the test above and 2
    // gives the score.
    if (e->counter == 0) {
        task->exec = TaskDelete;
        SetUser(task);
        LinkChainLast = -1;
        if (const int score = LinkLinkScore(e->index)) DispTechniqueScore(score);
        return;
    }
    --e->counter;
    CollisionListAdd(task);
}

void LinkLinkFree(Task* task) {
    const EntityData* e = task->entity;
    // Covers a newest link freed while its time still runs: without the reset, the chain would
    // stay at that number and link 0 could not start again.
    if (e->action == 1 && LinkChainLast == e->command) LinkChainLast = -1;
}

void ObjectWsmmls(Task* task) {
    // A volume that has already spawned is dropped before any set-up, with its entry no longer
    // marked present or loaded.
    if (PlacementEntry* p = task->setEntry; p && (p->flags & kWsmmlsUsed)) {
        p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        task->exec = TaskDelete;
        return;
    }
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = WsmmlsExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

void WsmmlsExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    const int n = NearestPlayer(&e->pos);
    if (n < 0 || n > 7 || !PlayerEntities[n] || !PlayerWorks[n]) return;
    const qzVector& p = PlayerEntities[n]->pos;
    const qzVector d{p.x - e->pos.x, p.y - e->pos.y, p.z - e->pos.z};
    // Brings the player's offset into the volume's frame by the opposite angles, then scales it so
    // that the surface lies at 1. The sizes get a margin of 10: with size 20, an offset of 15
    // becomes 15 / 30 = 0.5.
    qzVector q = Turned(d, -e->rot.x, -e->rot.y);
    q.x /= e->scale.x + 10.0f, q.y /= e->scale.y + 10.0f, q.z /= e->scale.z + 10.0f;
    // Bit 0 set means the box here and the rounded shape otherwise, the reverse of TriggerVolume.
    const bool inside = (e->rot.z & 1) ? std::fabs(q.x) < 1.0f && std::fabs(q.y) < 1.0f && std::fabs(q.z) < 1.0f
                                       : std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z) < 1.0f;
    if (!inside) return;
    PlayerWork* w = PlayerWorks[n];
    // A player inside is first offered 42 through contextObject below; a later step that finds the
    // player in action 42 spawns and retires. The spawn kind comes from a nibble of rotation z: 5
    // gives 5 % 3 = 2.
    if (w->currentAction == 42) {
        MinimalSpawn(((e->rot.z >> 4) & 0xF) % 3, e->pos.x, e->pos.y, e->pos.z);
        if (task->setEntry) task->setEntry->flags |= kWsmmlsUsed;
        ObjectRetire(task);
        return;
    }
    w->contextObject = 42;
}

void ObjectSwitchWeight(Task* task) {
    EntityData* e = task->entity;
    CollisionShape s[2]{};
    s[0].kind = kShapeCylinder;
    s[0].contact = 0x70;
    s[0].centre.y = 5.0f;
    s[0].a = 10.2f;
    s[0].b = 6.0f;
    s[1].kind = kShapeCylinder;
    s[1].contact = 0x77;
    s[1].centre.y = 4.5f;
    s[1].a = 2.6f;
    s[1].b = 6.0f;
    CollisionInit(task, s, 2, 4);
    if (task->work2) ObjectSetCarryKind(e, 11);
    // Takes the first free slot and stores a pointer to the live position, so switches follow the
    // weight with no further updates. With all 16 slots taken, the weight goes unregistered and
    // its set-up continues.
    for (const qzVector*& slot : SwitchPushers) {
        if (slot) continue;
        slot = &e->pos;
        break;
    }
    task->destructor = SwitchWeightFree;
    task->exec = SwitchWeightExec;
    task->display = SwitchWeightDraw;
}

void SwitchWeightExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ObjectGravityMoveDamped(task);
}

void SwitchWeightFree(Task* task) {
    // Matched by address, so only this weight's registration goes. Left in place, the pointer
    // would outlive the entity and SwitchTipStep would still read through it.
    for (const qzVector*& slot : SwitchPushers)
        if (slot == &task->entity->pos) slot = nullptr;
}

void SwitchWeightDraw(Task* task) {
    const EntityData* e = task->entity;
    // Drawn 5 above the position, level with the centre of the first collision cylinder, and
    // turned about y alone.
    const qzVector at{e->pos.x, e->pos.y + 5.0f, e->pos.z};
    const std::int32_t rotation[3] = {0, e->rot.y, 0};
    const float scale[3] = {5.0f, 10.0f, 5.0f};
    DrawCommonModelColored(&at, rotation, scale, 2);
}
