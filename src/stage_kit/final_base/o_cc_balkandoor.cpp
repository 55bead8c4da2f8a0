// The armoured goal door "GOALDOOR" and its flying plates.
#include "src/stage_kit/final_base/o_cc_balkandoor.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_lnspark.h"
#include "src/effect/ef_particle.h"
#include "src/object/stage_draw_services.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/set.h"

namespace {

// Counts attack hits on a door, moves it through its damage modes, throws debris and finally calls
// the stage clear hook. CcGoalDoor restores the mode from the placement entry, and CcGoalDoorExec
// queues a new mode in the entity's command, to be applied and saved on its next run. Debris runs
// in child tasks of the door, each owning an array of pieces that it steps, draws and frees by
// itself. The spare word has several uses: cool-down or blast timer in the door, number of live
// pieces in a debris task.
constexpr const char* kFile = "o_cc_balkandoor";
constexpr int kDoorVolume = 125;
constexpr int kBreakSound = 0x8015;
constexpr int kBlastSound = 0x000B;
constexpr int kAfterBlastSound = 0x100C;

const CollisionShape kDoorShape = {0, kShapeBox, 0x77, 0x04, kShapeDamageable, {0.0f, 25.0f, 0.0f},
                                   25.1f, 25.1f, 7.0f, 0, 0, 0, 0};

using platform::crt::Rand01;

// Destroyed counts its frames in this same word, so the last break has to zero it first.
std::int32_t& CoolDown(Task* task) { return task->spare1.i; }

// Smoke and spark points of the damaged door, in its own frame, with each
// spark point's period.
struct DamagePoint {
    qzVector at;
    std::uint32_t period;
};
constexpr DamagePoint kFirstLayerPoints[] = {{{-12.0f, 38.0f, 7.5f}, 37}, {{14.0f, 20.0f, 7.5f}, 53}};
constexpr DamagePoint kSecondLayerPoints[] = {
    {{-12.0f, 38.0f, 7.5f}, 37}, {{14.0f, 20.0f, 7.5f}, 53}, {{2.0f, 8.0f, 7.5f}, 29}};

// Turns a point about the vertical axis and moves it to the door. At a quarter turn (sine 1,
// cosine 0) the local point (0, 0, 7) lands 7 along world x; the height is never turned.
qzVector Turned(const EntityData* e, const qzVector& local) {
    const float s = qzSinAng(e->rot.y);
    const float c = qzCosAng(e->rot.y);
    return {e->pos.x + local.x * c + local.z * s, e->pos.y + local.y, e->pos.z - local.x * s + local.z * c};
}

void DamageEffects(const EntityData* e, int mode) {
    if (TimeStopMask) return;
    const DamagePoint* points = mode == 1 ? kFirstLayerPoints : kSecondLayerPoints;
    const int count = mode == 1 ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        const qzVector at = Turned(e, points[i].at);
        if (Rand01() < 0.07f) {
            // The smoke drifts out along the door's heading, up to 4096 angle units to either
            // side.
            const std::int32_t angle = e->rot.y + static_cast<std::int32_t>((Rand01() * 2.0f - 1.0f) * 4096.0f);
            const float speed = 0.8f + 0.4f * Rand01();
            const qzVector drift = {qzSinAng(angle) * speed, 0.0f, qzCosAng(angle) * speed};
            EffSpawnDustRise(&at, &drift, 3.0f + Rand01());
        }
        // Sparks can start in the first 12 frames of each period, with a chance of 0.85 per frame.
        // The periods 37, 53 and 29 differ, so the points don't flicker in step.
        if (FrameCounter % points[i].period < 12 && Rand01() < 0.85f) {
            const qzVector reach = {Rand01() * 4.0f - 2.0f, Rand01() * 4.0f - 2.0f, 2.0f};
            LnSparkStart(&reach, &at, 1.0f, e->pos.y);
        }
    }
}

// Whether a counted hit landed this frame; keeps the cool-down.
bool CountedHit(Task* task, const EntityData* e) {
    // The run that brings the count to 0 still refuses a hit: after a counted hit the next 15 runs
    // return false and the 16th can count again.
    if (CoolDown(task) > 0) {
        --CoolDown(task);
        return false;
    }
    if (!CollisionWasTouched(task) || !e->colli || !e->colli->lastOther) return false;
    const Task* owner = e->colli->lastOther->owner;
    // Touches by other kinds of object are ignored and don't start the cool-down.
    if (!owner || !owner->entity || owner->entity->mode != kBalkanAttackKind) return false;
    CoolDown(task) = kBalkanCoolDown;
    return true;
}

void DustAtAttacker(const EntityData* e) {
    const Task* owner = e->colli && e->colli->lastOther ? e->colli->lastOther->owner : nullptr;
    // Without a known attacker the dust rises at the door's own position.
    const qzVector at = owner && owner->entity ? owner->entity->pos : e->pos;
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnDustFine(&at, &still, 12.0f);
}

void Sound(Task* task, int id) {
    SePlay(id, task, 0, 0);
    SeSetVolumeOwned(task, id, kDoorVolume);
}

void Blast(const EntityData* e, const qzVector& local, float scale) {
    // The offset is added unturned, so callers must turn it by the heading themselves, as
    // Destroyed does with its sine and cosine.
    const qzVector at = {e->pos.x + local.x, e->pos.y + local.y, e->pos.z + local.z};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnBomb(&at, &still, scale);
}

void SaveMode(Task* task, int mode) {
    // A door without a placement entry has nowhere to keep its mode, so its damage is then not
    // saved.
    if (task->setEntry) task->setEntry->user = static_cast<std::uint8_t>(mode);
}

void Destroyed(Task* task, EntityData* e) {
    const float c = qzCosAng(e->rot.y);
    const float s = qzSinAng(e->rot.y);
    std::int32_t& frames = task->spare1.i;
    // The count starts at 0 and rises after these tests, so the two later blasts come on the 11th
    // and 21st runs. A door placed already destroyed also starts at 0 and goes through the same
    // sequence.
    if (frames == 10) {
        Blast(e, {-15.0f * c, 35.0f, 15.0f * s}, 15.0f);
        Sound(task, kAfterBlastSound);
    }
    if (frames == 20) {
        Blast(e, {10.0f * c, 10.0f, -10.0f * s}, 10.0f);
        Sound(task, kAfterBlastSound);
    }
    ++frames;
    // The count goes on rising, so the hook is called on every run from the 120th onwards, not
    // just once.
    if (frames >= kBalkanClearFrame && StageClearHook) StageClearHook(0);
}

// --- Debris ---

BalkanPiece* PiecesOf(Task* task) { return static_cast<BalkanPiece*>(task->work2); }

const qzObject* Looks(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzChunkModel* ChunkOf(const qzObject* o) {
    return o ? static_cast<qzChunkModel*>(static_cast<void*>(o->model.get())) : nullptr;
}

// Builds one debris task: allocates the pieces, gives the first `count` of them a model, a start
// point and a velocity, and raises one cloud of dust. It returns null if the door, the task or the
// memory is lacking; the door's own logic doesn't depend on the result.
Task* DebrisCreate(Task* door, int set, int count, float spread, float lift) {
    if (!door || !door->entity) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, BalkanDebrisExec, door);
    if (!t) return nullptr;
    t->destructor = BalkanDebrisRelease;
    t->display = BalkanDebrisDisplay;
    auto* pieces = static_cast<BalkanPiece*>(MemAllocTagged(sizeof(BalkanPiece) * kBalkanPieces, kFile, __LINE__));
    if (!pieces) {
        TaskDelete(t);
        return nullptr;
    }
    // All 32 records are cleared, not just the launched ones, because exec and display walk the
    // whole array and skip a piece by its `live` value.
    for (int i = 0; i < kBalkanPieces; ++i) pieces[i] = BalkanPiece{};
    t->work2 = pieces;
    const EntityData* e = door->entity;
    // The array has 32 places, so a larger request is cut down before the loop writes to it.
    if (count > kBalkanPieces) count = kBalkanPieces;
    const qzObject* tree = BalkanDebrisSet(set);
    const qzObject* node = tree ? tree->child.get() : nullptr;
    for (int i = 0; i < count; ++i) {
        BalkanPiece& p = pieces[i];
        // A piece of the set's data starts at its node; without data, about
        // the middle of the door.
        const qzVector local = node ? qzVector{node->pos[0], node->pos[1], node->pos[2]}
                                    : qzVector{(Rand01() * 2.0f - 1.0f) * spread,
                                               25.0f + (Rand01() * 2.0f - 1.0f) * spread, 7.0f};
        const qzVector at = Turned(e, local);
        p.model = node;
        // After the last child the walk starts again at the first. With four children and six
        // pieces, pieces 4 and 5 reuse the models of children 0 and 1.
        if (node) node = node->sibling ? node->sibling.get() : tree->child.get();
        p.live = 1;
        p.pos[0] = at.x;
        p.pos[1] = at.y;
        p.pos[2] = at.z;
        const float out = 1.0f + Rand01();
        // Turned also adds the door's position, which is subtracted again below to leave a pure
        // direction. The local z part is at least 1, so pieces fly out of the door's front.
        const qzVector dir = Turned(e, {(Rand01() * 2.0f - 1.0f), 0.0f, out});
        p.vel[0] = dir.x - e->pos.x;
        p.vel[1] = lift + Rand01();
        p.vel[2] = dir.z - e->pos.z;
        for (std::int32_t& spin : p.spin) spin = static_cast<std::int32_t>((Rand01() * 2.0f - 1.0f) * 2048.0f);
        // Lives start at 60 frames with a random addition of up to 60, so the pieces don't all
        // vanish together.
        p.life = 60 + static_cast<int>(Rand01() * 60.0f);
        // Every third piece trails smoke; of eight plates these are pieces 0, 3 and 6.
        p.smoke = i % 3 == 0;
    }
    // This must equal the number of live pieces, since BalkanDebrisExec counts it down and ends
    // the task at 0.
    t->spare1.i = count;
    const qzVector at = {e->pos.x, e->pos.y + 25.0f, e->pos.z};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnDustRandomTilt(&at, &still, spread, 10.0f);
    return t;
}

} // namespace

void CcGoalDoor(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = CcGoalDoorDisplay;
    task->exec = CcGoalDoorExec;
    // The door keeps its state in the entity and the spare word and allocates no work, so its
    // destructor has nothing to free.
    task->destructor = NullTaskFunc;
    EntityData* e = task->entity;
    e->action = static_cast<std::uint8_t>(PlacementGetUserByte(task));
    // A destroyed door gets no collision; its exec returns before it would list any.
    if (e->action != kBalkanDestroyed) CollisionInit(task, &kDoorShape, 1, 4);
    e->command = kBalkanNoNextMode;
    task->spare1.i = 0;
    e->counter = 0;
}

void CcGoalDoorExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // A break queues the new mode instead of setting it, so the rest of that frame, drawing
    // included, still uses the old one. 0xFF stands for an empty queue because 0 is a real mode.
    if (e->command != kBalkanNoNextMode) {
        e->action = e->command;
        SaveMode(task, e->action);
        e->command = kBalkanNoNextMode;
    }
    const int mode = e->action;
    if (mode == kBalkanDestroyed) {
        Destroyed(task, e);
        return;
    }
    if (mode == 1 || mode == 2) DamageEffects(e, mode);
    if (CountedHit(task, e)) {
        ++e->counter;
        if (e->counter >= kBalkanHitsPerLayer) {
            DustAtAttacker(e);
            e->counter = 0;
            // Modes 0 and 1 lose a layer here, and mode 2 goes to the final blast. A layer break
            // throws 6 + 8 plates and twice 4 frame parts, 22 pieces in all.
            if (mode < 2) {
                Sound(task, kBreakSound);
                BalkanPlatesCreate(task, 0);
                BalkanPlatesCreate(task, 1);
                BalkanFramesCreate(task);
                BalkanFramesCreate(task);
                e->command = static_cast<std::uint8_t>(mode + 1);
            } else {
                Sound(task, kBlastSound);
                // The hit that led here has just set the cool-down to 15. Left in place, it would
                // start the blast timer past 10 and skip the first later blast.
                task->spare1.i = 0;
                BalkanBodyCreate(task);
                BalkanFramesCreate(task);
                BalkanFramesCreate(task);
                Blast(e, {0.0f, 25.0f, 0.0f}, 25.0f);
                e->command = kBalkanDestroyed;
            }
            // On the frame of a break the door returns without listing its collision.
            return;
        }
        // Hits one to three on a damaged door throw plates of set 1, 0 and 1 in turn. An intact
        // door throws nothing until its fourth hit.
        if (mode > 0) BalkanPlatesCreate(task, e->counter & 1);
    }
    CollisionListAdd(task);
}

void CcGoalDoorDisplay(Task* task) {
    if (!task || !task->entity) return;
    // In the destroyed mode the spare word is a blast timer and no cool-down, which does no harm
    // because CcGoalDoorDraw returns at once for that mode.
    CcGoalDoorDraw(task->entity, task->entity->action, task->spare1.i, FrameCounter, BalkanLooksGet());
}

BalkanLooks BalkanLooksGet() {
    return {Looks("object_cc_goaldoor"),
            {Looks("object_cc_goaldoor_damage1"), Looks("object_cc_goaldoor_damage2")},
            Looks("object_cc_goaldoor_light")};
}

const qzObject* BalkanDebrisSet(int which) {
    static const char* const kSets[] = {"object_cc_goaldoor_plate1", "object_cc_goaldoor_plate2",
                                        "object_cc_goaldoor_body", "object_cc_goaldoor_frame"};
    // The names must keep the order of the kBalkanSet constants. An index outside 0 to 3 gives
    // null, and DebrisCreate then scatters pieces without a model, which are not drawn.
    return which >= 0 && which < 4 ? Looks(kSets[which]) : nullptr;
}

int BalkanLightLevel(std::uint32_t frame) {
    const int n = static_cast<int>(frame % 60u);
    // Multiplying before dividing keeps the integer steps fine: n = 7 gives 127, n = 14 and n = 15
    // both give 255, n = 37 gives 127 and n = 59 gives 0.
    return n <= 14 ? 255 * n / 14 : 255 * (59 - n) / 44;
}

void CcGoalDoorDraw(const EntityData* e, int mode, int coolDown, std::uint32_t frame, const BalkanLooks& looks) {
    // The mode range also guards the index `mode - 1` below: just 1 and 2 reach the damaged looks.
    if (!e || mode < 0 || mode >= kBalkanDestroyed || !qzMtxPush()) return;
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 0.01f, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const qzObject* body = mode == kBalkanIntact ? looks.door : looks.damaged[mode - 1];
    if (qzChunkModel* model = ChunkOf(body)) {
        // A counted hit sets the cool-down to 15, so the door is white for the values 15 down to
        // 11.
        if (coolDown > kBalkanFlashAbove)
            DrawChunkModelAddColor(model, 1.0f, 1.0f, 1.0f, 1.0f);
        else
            qzChunkModelDrawCached(model);
    }
    if (mode == kBalkanIntact) {
        if (qzChunkModel* light = ChunkOf(looks.light); light && qzMtxPush()) {
            const auto b = static_cast<std::uint32_t>(BalkanLightLevel(frame));
            const qzVector scale = {1.33f, 1.33f, 1.0f};
            const AdditiveDrawState saved = AdditiveDrawBegin();
            // The brightness fills all four colour bytes; 127 becomes 0x7F7F7F7F.
            DrawChunkModelScaledTinted(&scale, b << 24 | b << 16 | b << 8 | b, light);
            AdditiveDrawEnd(saved);
            qzMtxPop();
        }
    }
    qzMtxPop();
}

Task* BalkanPlatesCreate(Task* door, int set) {
    // Set 0 throws 6 plates and set 1 throws 8.
    return DebrisCreate(door, set ? kBalkanSetPlates1 : kBalkanSetPlates0, 6 + set * 2, 18.0f, 1.5f);
}
Task* BalkanBodyCreate(Task* door) { return DebrisCreate(door, kBalkanSetBody, kBalkanPieces, 24.0f, 2.5f); }
Task* BalkanFramesCreate(Task* door) { return DebrisCreate(door, kBalkanSetFrames, 4, 25.0f, 1.0f); }

void BalkanPieceStep(BalkanPiece& p) {
    for (int k = 0; k < 3; ++k) {
        p.ang[k] += p.spin[k];
        // The piece moves by its present velocity first; drag and fall change the velocity for the
        // next step.
        p.pos[k] += p.vel[k];
    }
    p.vel[0] *= 0.9775f;
    p.vel[2] *= 0.9775f;
    // The fall is taken off before the drag, so the speed settles near -2.61 instead of growing
    // without end. A start of 1.5 becomes about 1.41 after one step.
    p.vel[1] = 0.9775f * (p.vel[1] - 0.06f);
    // The cast cuts towards zero, so a small spin really stops: 1 becomes 0.
    for (std::int32_t& spin : p.spin) spin = static_cast<std::int32_t>(static_cast<float>(spin) * 0.98f);
    ++p.age;
}

void BalkanDebrisExec(Task* task) {
    BalkanPiece* pieces = PiecesOf(task);
    if (!pieces) {
        TaskSetDeleted(task);
        return;
    }
    for (int i = 0; i < kBalkanPieces; ++i) {
        BalkanPiece& p = pieces[i];
        if (!p.live) continue;
        BalkanPieceStep(p);
        if (p.smoke && Rand01() < 0.1f) {
            const qzVector at = {p.pos[0], p.pos[1], p.pos[2]};
            const qzVector v = {p.vel[0], p.vel[1], p.vel[2]};
            EffSpawnDustRandomTilt(&at, &v, 0.0f, 9.0f + 0.2f * Rand01());
        }
        // The step above has already raised the age, so a piece with a life of 60 disappears on
        // its 60th step. The live count goes down with the flag and must stay in line with it.
        if (p.age >= p.life) {
            p.live = 0;
            --task->spare1.i;
        }
    }
    if (task->spare1.i <= 0) TaskSetDeleted(task);
}

void BalkanDebrisDisplay(Task* task) {
    const BalkanPiece* pieces = task ? PiecesOf(task) : nullptr;
    if (!pieces) return;
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    for (int i = 0; i < kBalkanPieces; ++i) {
        const BalkanPiece& p = pieces[i];
        qzChunkModel* model = p.live ? ChunkOf(p.model) : nullptr;
        // The push is tried last, so a skipped piece leaves the matrix stack alone.
        if (!model || !qzMtxPush()) continue;
        // Piece positions are already in world space, turned at launch, so the door's heading
        // isn't applied again.
        qzMtxTranslateOrTop(nullptr, p.pos[0], p.pos[1], p.pos[2]);
        if (p.ang[2]) qzMtxRotZOrTop(nullptr, p.ang[2]);
        if (p.ang[1]) qzMtxRotYOrTop(nullptr, p.ang[1]);
        if (p.ang[0]) qzMtxRotXOrTop(nullptr, p.ang[0]);
        qzChunkModelDrawCached(model);
        qzMtxPop();
    }
}

void BalkanDebrisRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, __LINE__);
    task->work2 = nullptr;
}
