// Breakable containers: the wooden box (any attack), the iron box (an attack
// with the iron upgrade) and the cage (opened by a linked key object or one
// collision attribute). Boxes stack through the column table and drop when a
// box below breaks; a broken box may release a small animal once per
// placement. Also the 16-slot key link table that cages share with keys.
#include "src/object/o_container.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/object_hooks.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Each entry function sets up a task once, enters it in the column table and swaps in its exec,
// which then runs each frame: settle any fall, act on the state in command, and join the collision
// pass. Command 0 is intact, 1 breaking and 2 removal, with counter timing the steps between them.
// Position, remaining fall and fall speed live in the entity, and the probed ground height in a
// task slot. Cages also lend the link table below the address of a word in their own block, so
// that entry has to go before the block is freed.
ObjLinkSlot ObjLinkTable[kObjLinkSlots] = {
    {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
    {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
    {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
};
ContainerModelSet ContainerModels;

namespace {

constexpr const char* kSource = "o_container";
// Has to stay equal to kContainerNoGround in the header, because heights written through
// ContainerSetGround are compared with this value.
constexpr float kNoGround = -1000000.0f;
constexpr int kPieceCounts[3] = {16, 4, 4};

using platform::crt::Rand01;

CollisionShape MakeBox(std::uint8_t damage, std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = damage;
    s.flags = flags;
    s.centre = {0.0f, 10.0f, 0.0f};
    s.a = s.b = s.c = 10.0f;
    return s;
}
// One shape object serves all boxes of its sort, so a flag that BoxExec writes here is not private
// to one box.
CollisionShape g_woodShape = MakeBox(0x4, 0x4400);
CollisionShape g_ironShape = MakeBox(0x4, 0x4400);
CollisionShape g_cageShape = MakeBox(0, 0);

// The ground height under the box, a float kept in the work-4 slot (cleared
// by ComObjColumnRelease).
float Ground(const Task* t) {
    // Only the low 32 bits of the pointer slot carry the float. A cleared slot reads as height 0,
    // not as kNoGround, so the entry functions store kNoGround before the first probe.
    return std::bit_cast<float>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(t->work4)));
}
void SetGround(Task* t, float h) {
    t->work4 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::bit_cast<std::uint32_t>(h)));
}

// Looks for ground only while none is known, and then only when counter is a multiple of 32. The
// search starts 5 above the base; a result of kNoGround leaves the box trying again 32 frames
// later, while any other height is kept.
void ProbeGround(Task* task) {
    EntityData* e = task->entity;
    if (Ground(task) != kNoGround || e->counter % 32 != 0) return;
    std::int32_t angles[3];
    SetGround(task, GroundHeightAt(e->pos.x, e->pos.y + 5.0f, e->pos.z, angles));
}

// Here scale.y is the distance still to fall and scale.z the vertical speed, zero or negative.
// From 20 at rest, the first frame moves nothing and sets the speed to -0.08; the second leaves
// 19.92 and a speed of -0.1592. The speed tends towards -8.
void Drop(Task* task, CollisionShape* shape) {
    EntityData* e = task->entity;
    if (e->scale.y > 0.0f) {
        // The larger of two negative numbers is the shorter step, so a box never passes its
        // resting place: with 0.5 left and a speed of -1.3 it moves by -0.5 and scale.y becomes
        // exactly 0.
        const float step = std::fmax(e->scale.z, -e->scale.y);
        e->pos.y += step;
        e->scale.y += step;
        e->scale.z = e->scale.z * 0.99f - 0.08f;
        if (!task->firstChild) ComObjCreateCollisionChild(task, shape, 1, 0);
        // Position and remaining distance shrink by the same step, so their difference is the
        // resting height throughout the fall: 40 - 20 and later 39.92 - 19.92 both give 20. The
        // child therefore holds the landing place while the box is still above it.
        if (Task* c = task->firstChild; c && c->entity) c->entity->pos = {e->pos.x, e->pos.y - e->scale.y, e->pos.z};
    }
    // The step that reaches the resting place lands in the same frame.
    if (e->scale.y > 0.0f) return;
    if (task->firstChild) TaskDeleteChildren(task);
    // A nonzero speed with no distance left means a fall has just ended; zeroing it keeps the
    // landing from repeating. Dust needs the probed ground within 5 of the base, so a box landing
    // higher up on a stack, or with no ground found, raises none.
    if (e->scale.z != 0.0f) {
        e->scale.y = e->scale.z = 0.0f;
        if (std::fabs(e->pos.y - Ground(task)) < 5.0f) EffSpawnDustRectB(&e->pos, 10.0f, 10.0f, &e->rot, 8.0f, 1.2f, 0.5f);
    }
}

void DustPuffs(const EntityData* e) {
    const qzVector at{e->pos.x, e->pos.y + 10.0f, e->pos.z};
    for (int i = 0; i < 14; ++i) {
        const float d = 7.0f + 3.0f * Rand01();
        const float s = 0.5f + Rand01();
        EffSpawnDustRandomDir(&at, d, s, 2.5f + 4.0f * Rand01());
    }
}

// Throws 16 + 4 + 4 = 24 pieces, scaled from 0.7 up to 1.9. The look picks the models: 0 wood, 1
// iron, 2 cage. Passing kNoGround as the ground gives the pieces no real floor height.
void Pieces(Task* task, int look, float ground) {
    const EntityData* e = task->entity;
    const qzVector at{e->pos.x, e->pos.y + 10.0f, e->pos.z};
    const qzVector spread{10.0f, 10.0f, 10.0f};
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < kPieceCounts[kind]; ++i)
            EfCrash3DAddPiece(&at, 1, &spread, e->rot.y, 0.7f + 1.2f * Rand01(), ground,
                              ContainerModels.pieces[look][kind], ContainerModels.pieceTexLists[look][kind], 0);
}

// The probed ground, or the box's own height while none was found.
float GroundOrOwn(const Task* task) {
    const float g = Ground(task);
    return g != kNoGround ? g : task->entity->pos.y;
}

// Player 1's upgrades that set bit 14 of the box shapes.
bool UpgradeFlag(bool iron) {
    // Without player 1's work the bits count as 0 and the answer is false. Bit 4 alone is enough
    // for wood, but iron needs bit 3 or 18 beside it, unless bit 12 or 27 is set.
    const PlayerWork* w = PlayerWorks[0];
    const std::uint32_t u = w ? w->upgradeBits : 0;
    if (!iron) return u & ((1u << 4) | (1u << 10) | (1u << 25));
    return (u & ((1u << 12) | (1u << 27))) || ((u & (1u << 4)) && (u & ((1u << 3) | (1u << 18))));
}

// Whether the break stops the breaking player.
bool Stops(bool iron, int character, int action) {
    // Wood lets characters 0, 4 and 5 through in any action, and others only in actions 69 and 78.
    // Iron is stricter: character 2 in action 69 passes through wood but is stopped by iron.
    if (!iron) return !(character == 0 || character == 4 || character == 5 || action == 69 || action == 78);
    if (character == 0) return action == 69;
    if (character == 4 || character == 5) return action == 78;
    return true;
}

// Goes through this frame's hits from the last to the first and returns the first task that is
// attacking; for iron it must also be able to break iron. Null means the box stays whole.
Task* Breaker(Task* task, bool iron) {
    for (int i = CollisionGetHitCount(task) - 1; i >= 0; --i) {
        const CollisionHitRecord* h = CollisionGetHitRecord(task, i);
        if (!h) continue;
        if (PlayerIsAttackingObject(task, h->other) == 1 && (!iron || PlayerCanBreakIron(h->other))) return h->other;
    }
    return nullptr;
}

// After the frame of the hit, the boxes above are released on the second frame, the pieces fly on
// the fourth and the box goes on the fifth. Drop runs ahead of the state switch, so a box can
// break while it is still falling.
void BoxExec(Task* task, bool iron) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    CollisionShape* shape = iron ? &g_ironShape : &g_woodShape;
    Drop(task, shape);
    switch (e->command) {
    case 0:
        if (Task* breaker = Breaker(task, iron)) {
            // The iron box sounds before its dust, the wood box after it.
            if (iron) SePlayTimedAt(0x1011, e, &e->pos.x, 1, 127, 80);
            DustPuffs(e);
            // The counter has been pacing the ground probes; from here it times the break, so it
            // must restart at 0 for the tests against 1 and 3 to be met.
            e->counter = 0;
            e->command = 1;
            if (!iron) SePlayTimedAt(0x1010, e, &e->pos.x, 1, 127, 80);
            // A breaker whose entity mode is not 1 gets -1, which skips the velocity stop but
            // still scores.
            const int n = breaker->entity->mode == 1 ? TaskGetPlayerNumber(breaker) : -1;
            if (n >= 0 && PlayerWorks[n] && PlayerEntities[n] &&
                Stops(iron, PlayerWorks[n]->characterId, PlayerEntities[n]->action)) {
                const qzVector still{0, 0, 0};
                PlayerSetVelocity(n, &still);
            }
            ScoreAdd(20);
            return;
        }
        ++e->counter;
        ProbeGround(task);
        break;
    case 1:
        if (e->counter == 1) ComObjColumnDropAbove(&e->pos);
        if (e->counter == 3) {
            // Bit 0 of the placement's rot.x makes the pieces ignore the ground.
            Pieces(task, iron ? 1 : 0, (e->rot.x & 1) ? kNoGround : GroundOrOwn(task));
            e->command = 2;
        }
        ++e->counter;
        break;
    case 2: {
        // The high four bits of index are the chance in percent, certain from 10 up, and the low
        // four bits modulo 3 give the kind. 0x54 means 5 percent and kind 1; 0xA2 always releases
        // kind 2.
        const int m = e->index >> 4;
        if (PlacementEntry* p = task->setEntry; m && p && !(p->flags & 0x20)) {
            if (Rand01() < m * 0.01f || m >= 10) MinimalSpawn((e->index & 15) % 3, e->pos.x, e->pos.y + 10.0f, e->pos.z);
            // Set even when the roll fails, so the same placement does not get a second roll.
            p->flags |= 0x20;
        }
        if (task->setEntry) ObjectRetire(task);
        else task->exec = TaskDelete;
        return;
    }
    default: return;
    }
    if (UpgradeFlag(iron)) shape->flags |= kShapeSoft;
    else shape->flags &= ~kShapeSoft;
    // An intact box is always in the collision pass. A breaking one stays in it only while the
    // soft flag is clear, so with the right upgrades it stops blocking at once.
    if (e->command == 0 || !(shape->flags & kShapeSoft)) CollisionListAdd(task);
}

// The nearest lights reach a box within this radius of its position.
constexpr float kBoxLightRadius = 14.142136f;
// In the first three boss stages a wood box this near the camera (squared
// distance) is drawn see-through in the depth-sorted pass instead.
constexpr float kBossNearSq = 900.0f;

void DrawModel(const EntityData* e, const qzModel* model, qzTexList* list, bool lit) {
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (lit) {
        LightsGatherNear(&e->pos, kBoxLightRadius);
        // Only rot.y is a real angle on these objects: rot.x and rot.z hold placement options, so
        // neither the matrix nor the lights may use them.
        const qzAngle3 angles{0, e->rot.y, 0};
        LightsApply(&e->pos, &angles);
    }
    qzControlFlags |= 0x2400;
    qzModelDraw(model);
    qzControlFlags &= ~0x2400u;
    if (lit) LightsEnd();
    qzMtxPop();
}

bool BossStage() { return StageNumber >= 60 && StageNumber <= 62; }

float CameraDistSq(const qzVector& camera, const qzVector& p) {
    const float dx = camera.x - p.x, dy = camera.y - p.y, dz = camera.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

const CameraView* CurrentView() {
    if (CameraViewIndex < 0 || CameraViewIndex >= kCameraMax) return nullptr;
    return CameraViews[CameraViewIndex];
}

// True within 30 units of the current camera. With no valid view it is false, so the box is drawn
// in the ordinary way.
bool NearCamera(const EntityData* e) {
    const CameraView* view = CurrentView();
    return view && CameraDistSq(view->position, e->pos) < kBossNearSq;
}

// Of the wood boxes near the camera, the one nearest to the camera's target
// point (and nearer than 100 to it): the only one drawn see-through, so that
// a stack in front of the camera does not turn into several overlapping
// ghosts.
constexpr float kSeeThroughTargetSq = 10000.0f;
const Task* NearestNearWoodBox(const CameraView* view) {
    const Task* best = nullptr;
    float bestSq = kSeeThroughTargetSq;
    for (const Task* t : ComObjColumnTable) {
        // Comparing exec keeps iron boxes and cages, which share the column table, out of the
        // choice.
        if (!t || !t->entity || t->exec != ContWoodExec) continue;
        if (!(CameraDistSq(view->position, t->entity->pos) < kBossNearSq)) continue;
        const float d = CameraDistSq(view->target, t->entity->pos);
        // The strict test drops a box exactly 100 from the target and lets the earlier table slot
        // win a tie. Null is returned when no box qualifies.
        if (d < bestSq) {
            best = t;
            bestSq = d;
        }
    }
    return best;
}

// Runs until the box is in range, then hands over to exec. The low byte of rot.z is kept in index
// as the animal setting.
void BoxEntry(Task* task, TaskFunc exec, TaskFunc display, CollisionShape* shape) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = exec;
    task->display = display;
    if (exec == ContWoodExec && BossStage()) task->displaySorted = ContWoodBossDisplay;
    task->destructor = ComObjColumnRelease;
    e->command = 0;
    SetGround(task, kNoGround);
    // The placement's own scale values must be cleared, since Drop would take a positive scale.y
    // for a fall still to be made.
    e->scale.y = e->scale.z = 0.0f;
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    CollisionInitShared(task, shape, 1, 4);
    ComObjColumnRegister(task);
}

} // namespace

float ContainerGround(const Task* task) { return Ground(task); }
void ContainerSetGround(Task* task, float height) { SetGround(task, height); }
void ContainerProbeGround(Task* task) { ProbeGround(task); }
void ContainerDrop(Task* task, CollisionShape* shape) { Drop(task, shape); }
void ContainerDustPuffs(const EntityData* entity) { DustPuffs(entity); }

void ContWoodExec(Task* task) { BoxExec(task, false); }
void ContIronExec(Task* task) { BoxExec(task, true); }
void ContWoodDisplay(Task* task) {
    if (BossStage() && NearCamera(task->entity)) return;
    DrawModel(task->entity, ContainerModels.box[0], ContainerModels.boxTexLists[0], true);
}

void ContWoodBossDisplay(Task* task) {
    const EntityData* e = task->entity;
    const CameraView* view = CurrentView();
    if (!view || !NearCamera(e)) {
        DrawModel(e, ContainerModels.box[0], ContainerModels.boxTexLists[0], true);
        return;
    }
    // The push comes last in the test, so an early return leaves the matrix stack balanced. Near
    // boxes that were not chosen draw nothing in this pass.
    if (NearestNearWoodBox(view) != task || !ContainerModels.seeThrough || !qzMtxPush()) return;
    float colour[4];
    // The colour, control flags and two render state words are global; they are saved here and put
    // back after the draw so that later models do not turn half opaque as well.
    for (int i = 0; i < 4; ++i) colour[i] = ConstantColor[i];
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    ConstantColor[0] = 0.5f;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
    qzControlFlags = (flags & ~0x220u) | 0x810u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x800u;
    qzTexListSetCurrent(ContainerModels.boxTexLists[0]);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzChunkModelDrawCached(ContainerModels.seeThrough);
    qzMtxPop();
    for (int i = 0; i < 4; ++i) ConstantColor[i] = colour[i];
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
}

void ContIronDisplay(Task* task) {
    DrawModel(task->entity, ContainerModels.box[1], ContainerModels.boxTexLists[1], true);
}
void ObjectContWood(Task* task) { BoxEntry(task, ContWoodExec, ContWoodDisplay, &g_woodShape); }
void ObjectContIron(Task* task) { BoxEntry(task, ContIronExec, ContIronDisplay, &g_ironShape); }

// --- Key links ---

ObjLinkSlot* ObjLinkRegister(std::int32_t key, const qzVector** linkWord) {
    for (ObjLinkSlot& s : ObjLinkTable) {
        // A slot is free when its link is null; the key is not compared, so several cages may wait
        // under the same key.
        if (s.link) continue;
        s.key = key;
        s.link = linkWord;
        *linkWord = nullptr;
        return &s;
    }
    return nullptr;
}

// Finds the slot by the word's address, not by key, so cages with equal keys do not disturb each
// other. A second call for the same word finds nothing, which lets OriRelease repeat what OriExec
// has already done.
ObjLinkSlot* ObjLinkUnregister(const qzVector** linkWord) {
    for (ObjLinkSlot& s : ObjLinkTable) {
        if (s.link != linkWord) continue;
        *linkWord = nullptr;
        s.link = nullptr;
        s.key = -1;
        return &s;
    }
    return nullptr;
}

// --- Cage ---

namespace {

OriLink* LinkOf(Task* t) { return static_cast<OriLink*>(t->work2); }

// Up to five cage sounds play at once, each under its own owner.
int g_cageOwner;
// Only the addresses matter, as five distinct owners used in turn; the sixth sound takes the first
// owner again.
const char kCageOwners[5] = {};

} // namespace

void ObjectOri(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* link = static_cast<OriLink*>(MemCallocTagged(1, sizeof(OriLink), kSource, __LINE__));
    if (!link) {
        task->exec = TaskDelete;
        return;
    }
    EntityData* e = task->entity;
    task->work2 = link;
    task->display = OriDisplay;
    task->exec = OriExec;
    task->destructor = OriRelease;
    e->command = 0;
    SetGround(task, kNoGround);
    e->rot.x &= 15;
    // Leaves a key from 0 to 31: a rot.z of 0x47 becomes key 7.
    e->rot.z &= 31;
    CollisionInitShared(task, &g_cageShape, 1, 4);
    // The result is not checked: with all 16 slots taken the cage has no link entry, and the
    // collision attribute is what remains to open it.
    ObjLinkRegister(e->rot.z, &link->key);
    ComObjColumnRegister(task);
    e->scale.y = e->scale.z = 0.0f;
}

void OriExec(Task* task) {
    EntityData* e = task->entity;
    // The range test applies only while action is 0; with another value the cage keeps running at
    // any distance.
    if (e->action == 0 && ClipObjectByPlacementRange(task)) return;
    Drop(task, &g_cageShape);
    OriLink* link = LinkOf(task);
    switch (e->command) {
    case 0: {
        const bool byKey = link && link->key;
        const bool byHit = !byKey && CollisionHitByAttribute(task, 19);
        if (!byKey && !byHit) {
            ++e->counter;
            ProbeGround(task);
            CollisionListAdd(task);
            return;
        }
        if (byKey) {
            // The wait in frames is the key's distance less 18, cut to a whole number: 100.7 gives
            // 82, and anything under 18 gives 0. A hit always waits one frame. This has to come
            // before ObjLinkUnregister, which clears the pointer to the key's position.
            const float d = qzVecDistance(link->key, &e->pos) - 18.0f;
            task->spare1.i = d < 0.0f ? 0 : static_cast<std::int32_t>(d);
        } else {
            task->spare1.i = 1;
        }
        if (link) ObjLinkUnregister(&link->key);
        e->counter = 0;
        e->command = 1;
        SePlayTimedAt(0x1011, &kCageOwners[g_cageOwner], &e->pos.x, 1, 112, 60);
        g_cageOwner = (g_cageOwner + 1) % 5;
        ScoreAdd(20);
        CollisionListAdd(task);
        return;
    }
    case 1:
        // The counter stays at 0 until the wait runs out, and then the steps follow as for a box.
        // Unlike a soft box, the cage remains in the collision pass all through its break.
        if (e->counter == 0 && task->spare1.i > 0) {
            --task->spare1.i;
            CollisionListAdd(task);
            return;
        }
        if (e->counter == 1) ComObjColumnDropAbove(&e->pos);
        if (e->counter == 3) {
            // Remainder 0 throws pieces onto the ground, 1 throws them with no ground, and 2 gives
            // dust alone; a rot.x of 5 leaves 2.
            const int choice = e->rot.x % 3;
            if (choice != 2) Pieces(task, 2, choice == 1 ? kNoGround : GroundOrOwn(task));
            DustPuffs(e);
            e->command = 2;
        }
        ++e->counter;
        CollisionListAdd(task);
        return;
    case 2:
        if (PlacementEntry* p = task->setEntry)
            p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        task->exec = TaskDelete;
        return;
    default: return;
    }
}

void OriDisplay(Task* task) {
    // The glowing stages draw the cage out of their fog.
    const bool fogOff = StageGlowFlag && FogOnFlag;
    if (fogOff) qzFogSwitch(0);
    DrawModel(task->entity, ContainerModels.box[2], ContainerModels.boxTexLists[2], false);
    if (fogOff) qzFogSwitch(1);
}

void OriRelease(Task* task) {
    if (OriLink* link = LinkOf(task)) {
        // The table holds the address of link->key, so the entry must go before the block is freed
        // or it would point into released memory.
        ObjLinkUnregister(&link->key);
        MemFreeTagged(link, kSource, __LINE__);
    }
    // Freed here, so the slot is cleared: deletion must not free it again.
    task->work2 = nullptr;
    ComObjColumnRelease(task);
}
