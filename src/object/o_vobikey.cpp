// The pet key and the two objects around it. A pet container breaks like the
// other boxes and releases the stage's pet key while none has been taken,
// then four animals, then one rare animal; the key bounces out, and when a
// player touches it flies into the corner of the screen and sets
// PetKeyFound. The pet pipe lets one animal out when a player uses it.
#include "src/object/o_vobikey.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawservice.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_container.h"
#include "src/object/o_gwkdai.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdint>

// Runs a chain of small tasks and keeps its progress in shared flags. ContainerExec detects an
// attack, breaks the box and calls Release, which can create the bouncing key; a touch on the
// resting key starts the flying task, and that one sets PetKeyFound on arrival or at the latest
// when it is destroyed. VobiKeyTaken joins PetKeyFound and VobiKeyFlying, so a key in flight
// already counts as taken and the next box turns to animals. The pipe runs apart from this chain:
// it signals a nearby player, waits for the answer and marks its placement as used.
VobiModelSet VobiModels;
// Points at the one key in flight, which keeps a second from starting; the task's destructor
// clears it.
Task* VobiKeyFlying;

namespace {

constexpr std::uint8_t kKeyBouncing = 1;
constexpr std::uint8_t kKeyResting = 2;
constexpr std::uint16_t kOpened = 0x0004;
constexpr std::uint16_t kUsed = 0x0020;
// Bits in GwkDaiPlayedFlags, which the containers share, so a release made by one box is not
// repeated by another while its bit is set.
constexpr std::uint32_t kReleasedFour = 1u << 8;
constexpr std::uint32_t kReleasedRare = 1u << 9;

CollisionShape MakeKeyShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.a = 5.0f;
    return s;
}
const CollisionShape kKeyShape = MakeKeyShape();

CollisionShape MakeContainerShape() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0x04;
    s.flags = 0x4400;
    s.centre = {0.0f, 10.0f, 0.0f};
    s.a = s.b = s.c = 10.0f;
    return s;
}
CollisionShape g_containerShape = MakeContainerShape();

CollisionShape MakePipeShape() {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.contact = 0x77;
    s.a = 2.5f;
    s.b = 4.0f;
    return s;
}
const CollisionShape kPipeShape = MakePipeShape();

void DrawAt(void* model, const qzVector& at, std::int32_t yaw, std::int32_t pitch) {
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(VobiModels.texList);
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    qzMtxRotYOrTop(nullptr, yaw);
    qzMtxRotXOrTop(nullptr, pitch);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

// --- Pet key ---

// The key, and under it its shade on the ground (a 2 by 3 oval turned with
// the key, set back 1 along its length). The key's glow (and the flying
// key's) needs a glow picture no data set holds: it is not drawn.
void KeyDisplay(Task* task) {
    const EntityData* e = task->entity;
    // While bouncing, the key shows on odd counts of spare2, which ObjectVobiKeyExec raises per
    // run, so it flickers; at rest it is drawn steadily.
    if (e->command != kKeyResting && !(task->spare2.i & 1)) return;
    DrawAt(VobiModels.key, {e->pos.x, e->pos.y + 5.0f, e->pos.z}, e->rot.y, 5461);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->scale.x + 0.1f, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -1.0f);
    qzMtxScale(2.0f, 1.0f, 3.0f);
    RoundShadeDraw();
    qzMtxPop();
}

} // namespace

// The scale fields carry other values here: x the ground height to bounce on and y the vertical
// speed. Null comes back when no task can be made.
Task* ObjectVobiKeyCreate(const qzVector* position, float ground, float upwardSpeed) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectVobiKeyExec, "ObjectVobiKeyExec");
    if (!t) return nullptr;
    EntityData* e = t->entity;
    e->pos = *position;
    e->command = kKeyBouncing;
    e->scale.x = ground;
    e->scale.y = upwardSpeed;
    t->display = KeyDisplay;
    CollisionInit(t, &kKeyShape, 1, 6);
    return t;
}

void ObjectVobiKeyExec(Task* task) {
    EntityData* e = task->entity;
    // Until spare2 has passed 3600 the key stays whatever the distance, as long as PetKeyFound is
    // clear. After that it needs a player within 800 units, and once PetKeyFound is set it goes in
    // any case.
    if (task->spare2.i <= 3600 && !PetKeyFound) {
        ++task->spare2.i;
    } else {
        bool near = false;
        for (int i = 0; i < 2; ++i) {
            const EntityData* p = PlayerEntities[i];
            if (!p) continue;
            const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
            if (dx * dx + dy * dy + dz * dz <= 800.0f * 800.0f) near = true;
        }
        if (!near || PetKeyFound) {
            task->exec = TaskDelete;
            return;
        }
    }
    if (e->command == kKeyBouncing) {
        e->pos.y += e->scale.y;
        if (e->pos.y <= e->scale.x) {
            // A landing keeps 60 percent of the speed, turned upwards: falling at 1.0 gives 0.6
            // and the key goes on, while falling at 0.4 gives 0.24, which is under 0.3 and ends
            // the bouncing.
            e->scale.y *= -0.6f;
            e->pos.y = e->scale.x;
            if (std::fabs(e->scale.y) < 0.3f) e->command = kKeyResting;
        }
        e->scale.y = e->scale.y * 0.985f - 0.08f;
    } else if (e->command == kKeyResting) {
        if (CollisionHitByPlayer(task)) {
            e->scale.y = 2.5f;
            e->command = kKeyBouncing;
            VobiKeyTaskCreate(&e->pos);
            if (task->setEntry)
                ObjectRetire(task);
            else
                task->exec = TaskDelete;
            return;
        }
        // The key joins the collision list at rest only, so it is not collected while it bounces.
        CollisionListAdd(task);
    }
    e->rot.y += 512;
}

// --- Flying key ---

namespace {

void FlyingKeyDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!VobiModels.key || !qzMtxPush()) return;
    // The position is already in view space, so the matrix on top is replaced rather than
    // multiplied.
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->counter * 288);
    const float s = qzSinAng(e->counter * 768);
    const float size = e->scale.z;
    qzMtxScale((1.0f + 0.1f * s) * size, 0.8f * (1.0f - 0.1f * s) * size, (1.0f + 0.1f * s) * size);
    const int fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    qzTexListSetCurrent(VobiModels.texList);
    qzChunkModelDrawCached(VobiModels.key);
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

void FlyingKeyRelease(Task* task) {
    // The flag is set here too, so a flight cut short still counts as found.
    PetKeyFound = 1;
    if (VobiKeyFlying == task) VobiKeyFlying = nullptr;
}

} // namespace

void VobiKeyTaskCreate(const qzVector* worldPosition) {
    if (PetKeyFound || VobiKeyFlying) return;
    Task* t = TaskCreateWithWork(kTaskEntity, 3, VobiKeyTask, "VobiKeyTask");
    if (!t) return;
    EntityData* e = t->entity;
    t->display = FlyingKeyDisplay;
    t->destructor = FlyingKeyRelease;
    e->scale.z = 1.0f;
    VobiKeyFlying = t;
    if (worldPosition) {
        e->pos = *worldPosition;
        // Marks the position as a world one for VobiKeyTask to convert on its first run; the fixed
        // point below is in view space already.
        e->action = 1;
    } else {
        e->pos = {-43.0f, 30.0f, -100.0f};
    }
    SePlay(0x8006);
}

void VobiKeyTask(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 1) {
        const qzVector world = e->pos;
        qzPointTransform(&qzViewMatrix, &world, &e->pos, 0);
        e->action = 0;
    }
    const qzVector d{-43.0f - e->pos.x, 30.0f - e->pos.y, -100.0f - e->pos.z};
    const float m = d.x * d.x + d.y * d.y + d.z * d.z;
    e->counter = static_cast<std::uint16_t>(e->counter + (m < 600.0f ? 1 : 3));
    // A 16:9 screen, at about 1.78, counts as wide, and a 4:3 one, at about 1.33, does not.
    const bool wide = ScreenHeight > 0.0f && ScreenWidth / ScreenHeight > 1.6f;
    if (m < (wide ? 200.0f : 300.0f)) e->scale.z *= 0.9f;
    if (m < (wide ? 100.0f : 105.0f)) PetKeyFound = 1;
    // A run covers a tenth of the remaining way plus a sideways push. On a screen that is not wide
    // the push balances at 10 units from the target, a squared distance of 100, which is within
    // the 105 limit above.
    e->pos.x += d.x * 0.1f + (wide ? -1.5f : 1.0f);
    e->pos.y += d.y * 0.1f;
    e->pos.z += d.z * 0.1f;
    // Shrinking by a tenth per run passes 0.4 after 9 runs and 0.2 after 16; the deletion then
    // leads to FlyingKeyRelease.
    if (e->scale.z < (wide ? 0.4f : 0.2f)) task->exec = TaskDelete;
}

int VobiKeyTaken() { return PetKeyFound || VobiKeyFlying ? 1 : 0; }

// --- Pet container ---

namespace {

void ContainerDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!VobiModels.container || !qzMtxPush()) return;
    qzTexListSetCurrent(VobiModels.texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzControlFlags |= 0x2400;
    qzChunkModelDrawCached(VobiModels.container);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

Task* Attacker(Task* task) {
    for (int i = CollisionGetHitCount(task) - 1; i >= 0; --i) {
        const CollisionHitRecord* h = CollisionGetHitRecord(task, i);
        if (h && PlayerIsAttackingObject(task, h->other) == 1) return h->other;
    }
    return nullptr;
}

void BreakIntoPieces(Task* task) {
    const EntityData* e = task->entity;
    EfCrash3DPart parts[9]{};
    for (int i = 0; i < 9; ++i) {
        parts[i].model = VobiModels.pieces[i];
        parts[i].texList = VobiModels.texList;
    }
    const float g = ContainerGround(task);
    const qzVector lift{0.0f, 0.4f, 0.0f};
    EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 9, 0.3f, 1.2f, g != kContainerNoGround ? g : e->pos.y, &lift, 0);
}

// The broken container's content, once per placement.
void Release(Task* task) {
    const EntityData* e = task->entity;
    // Creating the key does not mark it as taken: until one is touched, another broken box gives
    // another key, and spare ones remove themselves once PetKeyFound is set.
    if (!VobiKeyTaken()) {
        const float g = ContainerGround(task);
        ObjectVobiKeyCreate(&e->pos, g != kContainerNoGround ? g : e->pos.y, 2.5f);
    } else if (!(GwkDaiPlayedFlags & kReleasedFour)) {
        GwkDaiPlayedFlags |= kReleasedFour;
        const int classes[4] = {2, 1, 2, 1};
        for (int i = 0; i < 4; ++i) {
            const std::int32_t a = i * 0x4000;
            MinimalSpawnUncounted(classes[i], e->pos.x + 10.0f * qzSinAng(a), e->pos.y + 10.0f,
                                  e->pos.z + 10.0f * qzCosAng(a));
        }
    } else if (!(GwkDaiPlayedFlags & kReleasedRare)) {
        GwkDaiPlayedFlags |= kReleasedRare;
        MinimalSpawnUncounted(0, e->pos.x, e->pos.y + 10.0f, e->pos.z);
    }
}

void ContainerExec(Task* task) {
    EntityData* e = task->entity;
    // Only an unbroken box may be clipped here; after the hit it has to live long enough to reach
    // the release.
    if (e->command == 0 && ClipObjectByPlacementRange(task)) return;
    ContainerDrop(task, &g_containerShape);
    switch (e->command) {
    case 0:
        if (Task* breaker = Attacker(task)) {
            const qzVector at{e->pos.x, e->pos.y + 10.0f, e->pos.z};
            SePlayTimedAt(0x1011, task, &at.x, 1, 127, 80);
            ContainerDustPuffs(e);
            // State 0 has been counting runs in this field, so state 1 needs a fresh start. From
            // zero, the column call comes on the second run after the hit, the pieces fly on the
            // fourth and the content appears on the fifth.
            e->counter = 0;
            e->command = 1;
            ScoreAdd(20);
            const int n = TaskGetPlayerNumber(breaker);
            if (n >= 0) {
                const qzVector still{0.0f, 0.0f, 0.0f};
                PlayerSetVelocity(n, &still);
            }
        } else {
            ++e->counter;
            ContainerProbeGround(task);
        }
        break;
    case 1:
        if (e->counter == 1) ComObjColumnDropAbove(&e->pos);
        if (e->counter >= 3) {
            BreakIntoPieces(task);
            e->command = 2;
        }
        ++e->counter;
        break;
    default: {
        PlacementEntry* p = task->setEntry;
        // A box without an entry, or whose entry already has either bit, breaks with no content.
        if (p && !(p->flags & (kOpened | kUsed))) {
            Release(task);
            p->flags |= kOpened | kUsed;
            p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        }
        task->exec = TaskDelete;
        return;
    }
    }
    // The upgrades of the first player slot decide this for the containers together, since they
    // use one shape.
    const PlayerWork* w = PlayerWorks[0];
    if (w && (w->upgradeBits & ((1u << 4) | (1u << 10) | (1u << 25))))
        g_containerShape.flags |= kShapeSoft;
    else
        g_containerShape.flags &= ~kShapeSoft;
    CollisionListAdd(task);
}

} // namespace

void ObjectContVobi(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->display = ContainerDisplay;
    task->exec = ContainerExec;
    task->destructor = ComObjColumnRelease;
    e->command = 0;
    ContainerSetGround(task, kContainerNoGround);
    e->rot.x = e->rot.z = 0;
    CollisionInitShared(task, &g_containerShape, 1, 4);
    e->scale.y = e->scale.z = 0.0f;
    ComObjColumnRegister(task);
}

// --- Pet pipe ---

namespace {

constexpr int kPipeAction = 42;


// The work slots hold float values instead of memory blocks, so they are cleared before the
// deletion can treat them as pointers to free.
void PipeRelease(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
}

void PipeDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!VobiModels.pipe || !qzMtxPush()) return;
    const float squash = ComObjSlotFloat(task->work2);
    qzTexListSetCurrent(VobiModels.texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(1.0f - squash, 1.0f + squash * 0.9f, 1.0f - squash);
    qzChunkModelDrawCached(VobiModels.pipe);
    qzMtxPop();
}

void PipeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    PlacementEntry* p = task->setEntry;
    if (p && !(p->flags & kUsed)) {
        const PlayerWork* first = PlayerWorks[0];
        const bool walker = first && (first->characterId == 6 || first->characterId == 7);
        // The result is the player number plus one, with 0 for nobody, hence the n - 1 below.
        // Characters 6 and 7 are given a wider reach.
        const int n = PlayerWithinRadius(&e->pos, walker ? 25.0f : 13.0f);
        PlayerWork* w = n ? PlayerWorks[n - 1] : nullptr;
        if (e->counter == 0) {
            if (w && w->currentAction == kPipeAction) {
                e->counter = 300;
                ComObjSetSlotFloat(task->work2, 0.0f);
                ComObjSetSlotFloat(task->work3, 0.08f);
            } else if (w) {
                // Offers the action to a player in range; the countdown begins once that player's
                // currentAction shows it was taken up.
                w->objectSignal = kPipeAction;
            }
        } else {
            // Counting down from 300, this is reached on the 31st run after the start. Setting
            // kUsed then closes the whole block, so the placement lets out one animal.
            if (e->counter == 270) {
                qzMatrix m;
                qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
                qzMtxRotZ(&m, e->rot.z);
                qzMtxRotX(&m, e->rot.x);
                qzMtxRotY(&m, e->rot.y);
                // The same Z, X, Y turn order as in PipeDisplay keeps this local point in place on
                // the drawn pipe, however it is tilted.
                const qzVector mouth{0.0f, 3.0f, 2.0f};
                qzVector at;
                qzPointTransform(&m, &mouth, &at, 0);
                MinimalSpawn(ComObjParamInt(e->scale.x) % 3, at.x, at.y, at.z);
                p->user = 1;
                SePlay(0x100A);
                p->flags |= kUsed;
            }
            --e->counter;
        }
    }
    CollisionListAdd(task);
    float squash = ComObjSlotFloat(task->work2);
    const float speed = ComObjSlotFloat(task->work3);
    // A damped spring that goes on moving after the pipe is used. From the 0.08 kick squash goes
    // to 0.08 and then 0.144, while the speed drops to 0.064 and about 0.039, until the pull
    // towards zero turns it back.
    squash += speed;
    ComObjSetSlotFloat(task->work2, squash);
    ComObjSetSlotFloat(task->work3, speed * 0.95f - squash * 0.15f);
}

} // namespace

void ObjectVobiPipe(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = PipeDisplay;
    task->exec = PipeExec;
    task->destructor = PipeRelease;
    task->entity->counter = 0;
    CollisionInit(task, &kPipeShape, 1, 4);
    ComObjSetSlotFloat(task->work2, 0.0f);
    ComObjSetSlotFloat(task->work3, 0.0f);
}
