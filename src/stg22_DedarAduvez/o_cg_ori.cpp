// The stacking cage "ORI": a linked object (the rocket missile) writes its
// position into the cage's link word, and after a delay that grows with the
// distance the cage breaks and the cages stacked above it drop into the gap.
// The link word holds a pointer, so it is pointer-sized.
#include <bit>
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_container.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs a cage through three states held in the entity's command: 0 waits for the link, 1 counts
// down and breaks, and 2 deletes the task. CgOriExec calls Fall before it looks at the state, so a
// cage can drop while it waits or counts down. The entity's scale.y and scale.z hold the remaining
// drop and the fall speed, work2 owns the link block, and work4 holds the ground height.
// ObjectCgOri sets all of these up, and CgOriDestroy takes the cage out of the link and column
// registries.
constexpr const char* kFile = "o_cg_ori";
// Doubles as the mark for a ground height not found yet and as a floor so low that debris falls
// past the stage.
constexpr float kNoGround = -1000000.0f;
constexpr int kPieceCounts[3] = {16, 4, 4};
constexpr int kCageLook = 2;

using platform::crt::Rand01;

// Used both for the cage itself and for the child that stands in at the landing place during a
// fall, so the two have the same size.
CollisionShape CageBox() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.centre = {0.0f, 10.0f, 0.0f};
    s.a = 13.0f;
    s.b = 10.0f;
    s.c = 13.0f;
    return s;
}

OriLink* LinkOf(const Task* t) { return static_cast<OriLink*>(t->work2); }
// The ground height below the cage, kept as a float's bits in the fourth work slot.
float Ground(const Task* t) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(t->work4)));
}
// Stores the bit pattern, not a converted number, so sign and fraction survive and the comparison
// with kNoGround is exact: 1.5 is kept as 0x3FC00000. The word is not an address and must not be
// followed or freed.
void SetGround(Task* t, float h) {
    t->work4 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::bit_cast<std::uint32_t>(h)));
}

// Does nothing while both drop and speed are 0, as setup leaves them; a fall begins once the drop
// is made positive from outside this function.
void Fall(Task* task) {
    EntityData* e = task->entity;
    float& drop = e->scale.y;
    float& speed = e->scale.z;
    if (drop > 0.0f) {
        float v = speed;
        // Shortens the last step so the cage stops exactly at its target: with 0.3 left and a
        // speed of -0.5 it moves by -0.3.
        if (-v > drop) v = -drop;
        e->pos.y += v;
        drop += v;
        // Speed is negative downwards. From rest it goes 0, -0.08, -0.1592 and so on, and the
        // damping makes it level off near -8.
        speed = speed * 0.99f - 0.08f;
        if (!task->firstChild) {
            const CollisionShape box = CageBox();
            ComObjCreateCollisionChild(task, &box, 1, 0);
        } else if (task->firstChild->entity) {
            // The height minus the remaining drop is the landing height, which stays constant
            // through the fall: 50 with 20 left and 45 with 15 left both give 30.
            task->firstChild->entity->pos = {e->pos.x, e->pos.y - drop, e->pos.z};
        }
        if (drop <= 0.0f && task->firstChild) TaskDeleteChildren(task);
    }
    // The speed is still non-zero on the landing frame and is cleared here, so this block runs
    // once for each fall.
    if (drop <= 0.0f && speed != 0.0f) {
        drop = 0.0f;
        speed = 0.0f;
        // Dust rises only when the cage lands within 5 of the known ground, not when it comes to
        // rest higher up on another cage.
        if (std::fabs(e->pos.y - Ground(task)) < 5.0f) EffSpawnDustRectB(&e->pos, 10.0f, 10.0f, &e->rot, 8.0f, 1.2f, 0.5f);
    }
}

void Debris(Task* task) {
    const EntityData* e = task->entity;
    float floor = e->pos.y;
    // The low bit of rot.x takes priority over a known ground height. With neither, the pieces use
    // the cage's own base as their floor.
    if (e->rot.x & 1) floor = kNoGround;
    else if (Ground(task) != kNoGround) floor = Ground(task);
    const qzVector q = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
    const qzVector spread = {10.0f, 10.0f, 10.0f};
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < kPieceCounts[kind]; ++i)
            EfCrash3DAddPiece(&q, 1, &spread, e->rot.y, Rand01() * 1.2f + 0.7f, floor,
                              ContainerModels.pieces[kCageLook][kind], ContainerModels.pieceTexLists[kCageLook][kind],
                              0x4000);
}

void CgOriExec(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 0 && ClipObjectByPlacementRange(task)) return;
    Fall(task);
    OriLink* link = LinkOf(task);
    switch (e->command) {
    case 0:
        if (link && link->key) {
            // The delay in frames is 0.6 times the distance, so a hit 100 away breaks the cage
            // after 60 frames.
            task->spare1.i = static_cast<std::int32_t>(qzVecDistance(link->key, &e->pos) * 0.6f);
            const qzVector at = {e->pos.x, e->pos.y + 8.0f, e->pos.z};
            for (int i = 0; i < 14; ++i) {
                const float size = Rand01() * 4.0f + 2.5f;
                const float speed = Rand01() + 0.5f;
                const float distance = Rand01() * 3.0f + 7.0f;
                EffSpawnDustRandomDir(&at, distance, speed, size);
            }
            e->counter = 0;
            e->command = 1;
            ScoreAdd(20);
        } else {
            ++e->counter;
            // The ground is looked up on every 32nd waiting frame, starting 5 above the base,
            // until a height has been stored.
            if (Ground(task) == kNoGround && e->counter % 32 == 0) {
                std::int32_t angles[3];
                SetGround(task, GroundHeightAt(e->pos.x, e->pos.y + 5.0f, e->pos.z, angles));
            }
        }
        CollisionListAdd(task);
        return;
    case 1:
        // The counter stays at 0 for the whole delay, so the break steps below start only when the
        // delay has run out.
        if (e->counter == 0 && task->spare1.i > 0) {
            --task->spare1.i;
            CollisionListAdd(task);
            return;
        }
        // After the delay the counter steps the break: 0 passes, 1 drops the cages above, 2
        // passes, and 3 throws the debris and moves to state 2. The cage stays in the collision
        // list throughout.
        if (e->counter == 1) ComObjColumnDropAbove(&e->pos);
        if (e->counter++ > 2) {
            Debris(task);
            e->command = 2;
        }
        CollisionListAdd(task);
        return;
    default:
        if (PlacementEntry* p = task->setEntry)
            p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        task->exec = TaskDelete;
        return;
    }
}

void CgOriDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* model = ContainerModels.box[kCageLook];
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(ContainerModels.boxTexLists[kCageLook]);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The two control bits are raised for this one draw and lowered again before the matrix is
    // popped.
    qzControlFlags |= 0x2400;
    // The common cage's model is kept with the common containers' models as
    // a plain model (not a cached chunk model), so it takes the plain draw,
    // as the common cage's own display does.
    qzModelDraw(model);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void CgOriDestroy(Task* task) {
    if (OriLink* link = LinkOf(task)) {
        // The registry was given the address of this key, so it must be unregistered before the
        // block that contains it is freed.
        ObjLinkUnregister(&link->key);
        MemFreeTagged(link, kFile, 242);
    }
    task->work2 = nullptr;
    // Leaves the column table and clears the ground word.
    ComObjColumnRelease(task);
    task->work4 = nullptr;
}

} // namespace

void ObjectCgOri(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* link = static_cast<OriLink*>(MemCallocTagged(1, sizeof(OriLink), kFile, 159));
    if (!link) return;
    if (task->work2) MemFreeTagged(task->work2, kFile, 159);
    task->work2 = link;
    task->display = CgOriDisplay;
    task->exec = CgOriExec;
    task->destructor = CgOriDestroy;
    EntityData* e = task->entity;
    e->command = 0;
    // Needed before the first exec call, since a zeroed word would read as a real ground height of
    // 0.
    SetGround(task, kNoGround);
    e->rot.x &= 1;
    // Limits the link number to 0 to 31, the value registered below.
    e->rot.z &= 0x1F;
    const CollisionShape box = CageBox();
    CollisionInit(task, &box, 1, 4);
    ObjLinkRegister(e->rot.z, &link->key);
    ComObjColumnRegister(task);
    e->scale.y = 0.0f;
    e->scale.z = 0.0f;
}
