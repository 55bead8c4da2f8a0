// The shaking lanes. A column ("SCOL") notices a player inside its
// radius; the lanes ("SLANE") that name its slot then ask it to shake every
// frame they move (the trigger word), and follow its shake count: a
// collapsing lane lights up at 70, falls at 120 and stays down or fades; a
// tilting lane swings down to 15 degrees and rests after 150; a seesaw lane
// swings side to side while someone is in the column. The lanes carry the
// players standing on them through their carry records.
#include "src/stage_kit/city/o_rh_shakelane.h"

#include <cmath>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/world/set.h"

namespace {

// Two kinds of task work together here through one shared table of columns. ShakeColumnFrame turns
// a nearby player and the trigger word into a countdown (entity index) and a running count (entity
// counter). Each frame ShakeLaneFrame looks up its column, clears the riders' carry, lets RunMode
// pick and step the lane's mode, then has CommonStep move the land node and Collision update the
// shapes. The lanes ask for the shake and the column only answers, so a column that no lane
// triggers lets its countdown run out and its count return to 0.
constexpr const char* kSource = "o_rh_shakelane";
constexpr int kTiltSoundFrames = 30;
constexpr std::uint16_t kMovingLandActive = 0x100;
// 16-bit angle units in one degree, 65536 / 360. The lanes swing in float degrees and convert only
// when the angle is handed on.
constexpr float kDegree = 182.04445f;
constexpr std::uint32_t kLaneNearLights = 0x2400u;
constexpr std::uint32_t kLaneFadeControl = 0x2400u | 0x800u;

// Steps are angle units per count: the 2048 row repeats every 32 counts, while 11261 turns about
// 62 degrees a count and gives the fast jitter.
constexpr SineTerm4 kCameraX[4] = {{11261, 0.4f}, {2048, 0.19f}, {408, 0.3f}, {105, 0.2f}};
constexpr SineTerm4 kCameraY[4] = {{11261, 0.3f}, {3728, 0.19f}, {485, 0.3f}, {137, 0.2f}};
constexpr SineTerm4 kCameraZ[4] = {{4674, 0.31f}, {3728, 0.3f}, {306, 0.3f}, {121, 0.1f}};
constexpr SineTerm4 kLaneBob[4] = {{11261, 0.2f}, {3712, 0.19f}, {526, 0.3f}, {137, 0.2f}};

// The column table: 18 task pointers, named and sized as such.
struct ColumnTable {
    Task* slot[kShakeRegistrySlots];
};
ColumnTable* g_columns;
// The rumble's owner keys, taken in turn by every column, so that at most
// that many rumbles overlap.
int g_rumbleTurn;
// Only the addresses of these bytes are used, as distinct sound owners. A stage's rumbleOwners
// must therefore not exceed the array's size.
char g_rumbleOwners[8];

using platform::crt::Rand01;

// The column's trigger word is its spare word.
void Trigger(Task* column) { column->spare1.i = 1; }

RhLaneWork* WorkOf(Task* task) { return static_cast<RhLaneWork*>(task->work2); }
qzObject* NodeOf(RhLaneWork* w) { return reinterpret_cast<qzObject*>(w->node.node); }
// Bit 0x100 of the placement's x rotation turns the tilt to the other side; RotationStep applies
// it by negating the angle.
bool Reversed(const EntityData* e) { return (e->rot.x & 0x100) != 0; }

// The carry records: two of 7 words, {word, angle deltas x y z, position deltas x y z}.
void CarryClear(Task* task) {
    // Run at the start of each active lane frame, so that a move written in the last frame is not
    // applied again once the lane rests.
    auto* carry = static_cast<TaskWork3*>(task->work3);
    if (!carry) return;
    for (int n = 0; n < 2; ++n) {
        if (!PlayerEntities[n]) continue;
        for (int k = 1; k <= 3; ++k) carry->w[7 * n + k].i = 0;
        for (int k = 4; k <= 6; ++k) carry->w[7 * n + k].f = 0.0f;
    }
}
// Position deltas start at word 4 of a player's seven: player 1's y move, for instance, lands in
// word 7 + 4 + 1 = 12.
void CarrySet(Task* task, int n, int axis, float value) {
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) carry->w[7 * n + 4 + axis].f = value;
}

const qzModel* LaneModel(const ShakeLaneStage& s, bool lit) {
    return static_cast<const qzModel*>(DataLibGetSymbol(lit ? s.damagedModel : s.intactModel));
}

// The lane's own spare word means something different in each mode. About to fall, it is set once
// at count 70; tilting, bit 0 is set at the first contact with the 15 degree stop. Both show as
// the damaged look.
bool LitVariant(const EntityData* e, const Task* task) {
    switch (e->action) {
    case kRhLaneAboutToFall: return task->spare1.i != 0;
    case kRhLaneFalling:
    case kRhLaneTilted:
    case kRhLaneFading:
    case kRhLaneDown: return true;
    case kRhLaneTilting: return (task->spare1.i & 1) != 0;
    default: return false;
    }
}

// The riders' carry for a turn about the lane's x axis in the frame of its heading.
void CarryTurn(Task* task, std::int32_t oldTilt, std::int32_t newTilt) {
    const EntityData* e = task->entity;
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    // Only the change since the last frame is turned, because the riders' positions already
    // contain the earlier part. The calls around it bring the player to the lane's origin and
    // heading and back again.
    qzMtxRotX(&m, newTilt - oldTilt);
    qzMtxRotY(&m, -e->rot.y);
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        qzVector moved;
        qzPointTransform(&m, &p->pos, &moved, 0);
        CarrySet(task, n, 0, moved.x - p->pos.x);
        CarrySet(task, n, 1, moved.y - p->pos.y);
        CarrySet(task, n, 2, moved.z - p->pos.z);
    }
}

void RotationStep(Task* task, RhLaneWork* w) {
    // Truncated to whole units, so 15 degrees become 2730. Keeping the rounded tilt in the work
    // makes the riders' turn match the lane's.
    std::int32_t tilt = static_cast<std::int32_t>(w->swingAngle * kDegree);
    if (Reversed(task->entity)) tilt = -tilt;
    // Must come before the new tilt is stored, since it needs the old one for the difference.
    CarryTurn(task, w->tilt, tilt);
    w->tilt = tilt;
}

// The fall's state is spread over the task: velocity in the work, remaining depth in the entity's
// y scale, height in its position. It is gathered for RhLaneFallFrame and written back afterwards.
void ModeFalling(Task* task, RhLaneWork* w, Task* column, const ShakeLaneStage& s) {
    EntityData* e = task->entity;
    // Asking every frame holds the column's countdown up, so its count runs on for the lanes that
    // share it.
    Trigger(column);
    RhLaneFall fall = {w->fallVelocity, e->scale.y, e->pos.y, e->pos.y, 0.0f};
    if (task->setEntry) {
        // The placement keeps the original height and depth, while the entity's own values shrink
        // as the lane sinks. Landing is measured from the originals.
        fall.startY = task->setEntry->entry->position[1];
        fall.totalDepth = task->setEntry->entry->parameters[1];
    } else {
        // Without a placement entry the remaining depth is all there is.
        fall.startY = e->pos.y;
        fall.totalDepth = e->scale.y;
    }
    // The landing's dust rises where the lane stood before its last step.
    const qzVector before = e->pos;
    const RhLaneFallStep step = RhLaneFallFrame(fall);
    w->fallVelocity = fall.velocity;
    e->scale.y = fall.depth;
    e->pos.y = fall.y;
    for (int n = 0; n < 2; ++n)
        if (PlayerEntities[n]) CarrySet(task, n, 1, step.dy);
    if (!step.landed) return;
    e->action = step.stays ? kRhLaneDown : kRhLaneFading;
    if (s.landingEffects) {
        SePlay(step.stays ? s.landStaySound : s.landFadeSound);
        // The column's command byte holds a player number from 1, with 0 for nobody yet; the pads
        // count from 0.
        const int player = column->entity->command;
        if (player >= 1 && player <= 2) VibrationStart(player - 1, 5, 15, 0);
    }
    // Marks the placement as fallen. ShakeLaneStart asks for the user byte and, when it is set,
    // puts the lane at the bottom at once.
    if (task->setEntry) task->setEntry->user = 1;
    const qzAngle3 turn = {0, e->rot.y, 0};
    EffSpawnDustGrid(&before, 55.0f, 50.0f, &turn, 5.0f, 0.11f, 0.3f);
}

void ModeTilting(Task* task, RhLaneWork* w, Task* column, const ShakeLaneStage& s) {
    if (s.landingEffects && s.tiltSound >= 0) SePlayTimed(s.tiltSound, task, 0, 0, kTiltSoundFrames);
    // The column is asked to shake only until the lane first hits its stop. After that its 60
    // frame countdown runs out unless another lane triggers it.
    if (!(task->spare1.i & 1)) Trigger(column);
    if (column->entity->counter > kRhLaneTiltEnd) task->entity->action = kRhLaneTilted;
    w->swingAngle += w->swingVelocity;
    // A constant pull with slight drag. The velocity starts at 0, so the first frame leaves the
    // angle alone and the second adds 0.035 degrees.
    w->swingVelocity = w->swingVelocity * 0.998f + 0.035f;
    if (w->swingAngle > 15.0f) {
        // Bounces off the stop with 60 percent of its speed: arriving at 1.0 degree a frame, it
        // leaves at -0.6.
        w->swingVelocity = -w->swingVelocity * 0.6f;
        w->swingAngle = 15.0f;
        task->spare1.i |= 1;
    }
    RotationStep(task, w);
}

// Bit 1 of the lane's spare word is the side being swung to and bit 0 says that the lane is
// levelling out. It swings to 30 degrees, bounces until it is nearly still, levels, then either
// starts on the other side or goes back to waiting.
void ModeSeesaw(Task* task, RhLaneWork* w, Task* column) {
    Trigger(column);
    // The velocity is kept relative to the side, positive being outward, so that one set of
    // formulas serves both directions.
    const float s = (task->spare1.i & 2) ? -1.0f : 1.0f;
    if (!(task->spare1.i & 1)) {
        w->swingAngle += w->swingVelocity * s;
        w->swingVelocity = w->swingVelocity * 0.998f + 0.08f;
        if (w->swingAngle * s > 30.0f) {
            w->swingVelocity = -w->swingVelocity * 0.6f;
            w->swingAngle = 30.0f * s;
            // A rebound below 0.3 means the stop was hit at less than 0.5 degrees a frame; the
            // bouncing then ends.
            if (std::fabs(w->swingVelocity) < 0.3f) task->spare1.i |= 1;
        }
    } else {
        // Loses 5 percent a frame, so from 30 degrees it takes 22 frames to come under 10.
        w->swingAngle *= 0.95f;
        if (std::fabs(w->swingAngle) < 10.0f) {
            if (column->entity->action == 0) {
                // Bit 0 stays set here. When the column next notices a player, the lane resumes in
                // this levelling branch and from there starts on the other side.
                task->entity->action = kRhLaneWaiting;
            } else {
                // Changes side and clears the levelling bit in one go: 1 becomes 2, and 3 becomes
                // 0.
                task->spare1.i = (task->spare1.i ^ 2) & ~1;
                w->swingVelocity = 0.0f;
            }
        }
    }
    RotationStep(task, w);
}

// A puff of smoke from a debris point, in the lane's frame.
void DebrisPuff(Task* task, const RhLaneWork* w, const ShakeLaneStage& s, int point) {
    if (point < 0) return;
    const EntityData* e = task->entity;
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    // Kind 3 rolls about z where the other kinds pitch about x, the same choice as in
    // ShakeLaneDraw, so that the puff stays on the drawn edge.
    if (s.kindOf(e) == 3) qzMtxRotZ(&m, w->tilt);
    else qzMtxRotX(&m, w->tilt);
    const qzVector local = {kShakeLaneDebris[point][0], kShakeLaneDebris[point][1], kShakeLaneDebris[point][2]};
    qzVector at;
    qzPointTransform(&m, &local, &at, 0);
    const qzVector rise = {0.0f, 0.1f, 0.0f};
    EffSpawnBombSmall(&at, &rise, 2.0f + 2.0f * Rand01(), 8.5f);
}

// Runs the lane's mode; false when the lane was retired or deleted.
bool RunMode(Task* task, RhLaneWork* w, Task* column, const ShakeLaneStage& s) {
    EntityData* e = task->entity;
    switch (e->action) {
    case kRhLaneWaiting:
        if (column->entity->action) {
            const float dx = column->entity->pos.x - e->pos.x, dy = column->entity->pos.y - e->pos.y,
                        dz = column->entity->pos.z - e->pos.z;
            // The distance to the column in tens of units becomes this lane's phase: at 300 units
            // it is 30. CommonStep adds it to the column's count, so lanes at different distances
            // do not bob in step.
            e->counter = static_cast<std::uint16_t>(static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz) / 10.0f));
            e->action = RhLaneTriggeredMode(s.kindOf(e));
        }
        break;
    case kRhLaneAboutToFall:
        Trigger(column);
        // The fall is tested with >= so that it cannot be missed. The look changes only on the
        // frame that reads exactly 70; a lane called later stays intact until it falls.
        if (column->entity->counter >= kRhLaneFallAt) e->action = kRhLaneFalling;
        else if (column->entity->counter == kRhLaneLitAt) task->spare1.i = 1;
        if (s.debrisPuffs) DebrisPuff(task, w, s, ShakeLaneDebrisPoint(column->entity->counter));
        break;
    case kRhLaneFalling: ModeFalling(task, w, column, s); break;
    case kRhLaneFading:
        w->alpha -= kRhLaneFadeStep;
        // Reached after about 70 frames. A placed lane is retired and one without a placement
        // entry deleted; the caller must then leave the task and its work alone.
        if (w->alpha < 0.0f) {
            w->alpha = 0.0f;
            if (task->setEntry) ObjectRetire(task);
            else TaskDelete(task);
            return false;
        }
        break;
    case kRhLaneTilting: ModeTilting(task, w, column, s); break;
    case kRhLaneSeesaw: ModeSeesaw(task, w, column); break;
    default: break; // at rest
    }
    return true;
}

void CommonStep(Task* task, RhLaneWork* w, Task* column, const ShakeLaneStage& s) {
    EntityData* e = task->entity;
    qzObject* node = NodeOf(w);
    node->pos[1] = e->pos.y + w->shake;
    node->ang[0] = s.pitched ? w->tilt + e->rot.z : w->tilt;
    // The node takes its tilt in the x angle for all kinds. Turning kind 3 by a quarter (0x4000)
    // makes that x axis lie along the lane's z, about which it is drawn rolling.
    node->ang[1] = s.kindOf(e) == 3 ? e->rot.y - 0x4000 : e->rot.y;
    // A trigger sets the column's countdown to 60, so a value above 50 means that it was asked
    // within the last few frames. The lane's own 30 frame countdown is refreshed until then.
    if (column->entity->index > 50) e->index = kRhLaneShakeFrames;
    if (e->index != 0) {
        // Full strength at index 30 and half at 15, so the bob dies away evenly once the column is
        // no longer asked.
        const float offset = SumSineTerms4(column->entity->counter + e->counter, kLaneBob) * 3.0f *
                             (static_cast<float>(e->index) / 30.0f);
        for (int n = 0; n < 2; ++n)
            if (PlayerEntities[n]) CarrySet(task, n, 1, offset - w->shake);
        w->shake = offset;
        --e->index;
    } else {
        w->shake *= 0.99f;
    }
}

void Collision(Task* task) {
    EntityData* e = task->entity;
    CollisionInfo* c = e->colli;
    // The code below indexes two shapes, so a lane whose collision holds fewer is left out
    // altogether.
    if (!c || c->shapeCount < 2) return;
    const bool on = e->action == kRhLaneFalling;
    for (int i = 0; i < 2; ++i) {
        if (on) c->shapes[i].flags &= ~kShapeDisabled;
        else c->shapes[i].flags |= kShapeDisabled;
    }
    if (on) {
        // The remaining depth shrinks as fast as the lane sinks, so this box stays at the landing
        // height. From y 100 with depth 40, after 15 units it sits at 85 - 13 - 25 = 47, which is
        // 13 below the final 60.
        c->shapes[1].centre.y = -13.0f - std::fabs(e->scale.y);
        CollisionCalcRadius(task);
    }
    CollisionListAdd(task);
}

float ModelRadius(const qzObject* node) {
    const auto* model = static_cast<const qzModel*>(node->model.get());
    return model ? model->radius : 0.0f;
}

} // namespace

void ShakeLaneDraw(Task* task, const ShakeLaneStage& s, bool sorted) {
    const EntityData* e = task->entity;
    const RhLaneWork* w = WorkOf(task);
    if (!w) return;
    // Splits the work between the two passes: an opaque lane is drawn only with sorted false, a
    // fading one only with sorted true.
    if (sorted == (w->alpha == 1.0f)) return;
    const bool damaged = LitVariant(e, task);
    const qzModel* model = LaneModel(s, damaged);
    // The model is tested before the push, so that leaving here never leaves an extra matrix on
    // the stack.
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->shake, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (s.pitched) qzMtxRotXOrTop(nullptr, e->rot.z);
    if (s.kindOf(e) == 3) qzMtxRotZOrTop(nullptr, w->tilt);
    else qzMtxRotXOrTop(nullptr, w->tilt);
    if (qzTexList* list = Stage17BoundTexList(damaged ? s.damagedTexList : s.intactTexList, s.textures))
        qzTexListSetCurrent(list);
    // Lit by the nearest lights; the fading pass also sets 0x800 and the
    // material masks (render-state words 1 and 2 to 0xFF and 0xA00). The fade
    // reaches the model as the alpha of the sorted draw's colour: each look is
    // a single model in the data, with no chunk copy whose materials could be
    // tinted instead. Everything is put back after the draw.
    const std::uint32_t saved = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags |= sorted ? kLaneFadeControl : kLaneNearLights;
    if (!sorted) {
        ModelDrawSorted(model);
    } else {
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[2] = 0xA00u;
        ModelDrawSortedFlag(model, RhLaneFadeColour(w->alpha));
    }
    qzControlFlags = saved;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
    qzMtxPop();
}

std::uint32_t RhLaneFadeColour(float alpha) {
    float a = alpha * 255.0f;
    // Clamped before the cast, as converting a negative float to unsigned is undefined. An alpha
    // of 0.5 gives 0x7FFFFFFF.
    a = a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a);
    return (static_cast<std::uint32_t>(a) << 24) | 0xFFFFFFu;
}

namespace {

const CollisionShape kLaneShapes[2] = {
    {0, kShapeBox, 0x77, 0xE2, 0x400u | kShapeDisabled, {0.0f, -15.0f, 0.0f}, 48.0f, 10.0f, 48.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x00, kShapeDisabled, {0.0f, -13.0f, 0.0f}, 48.0f, 10.0f, 48.0f, 0, 0, 0, 0},
};

} // namespace

float SumSineTerms4(std::int32_t t, const SineTerm4* table) {
    float sum = 0.0f;
    for (int n = 0; n < 4; ++n) {
        // The count is cut to 16 bits and multiplied unsigned, so a large product wraps instead of
        // overflowing. At count 0 every term is 0, so a shake starts without a jump.
        const auto angle = static_cast<std::int32_t>(static_cast<std::uint16_t>(t) * static_cast<std::uint32_t>(table[n].step));
        sum += qzSinAng(angle) * table[n].amplitude;
    }
    return sum;
}

namespace {

// Returns 1 only when the column took the slot. A slot outside the caller's limit, a failed
// allocation or a slot already taken gives 0, and the first holder keeps its place.
int RegistryAdd(Task* column, int slot, int slots) {
    if (slot < 0 || slot >= slots || slot >= kShakeRegistrySlots) return 0;
    if (!g_columns) {
        g_columns = static_cast<ColumnTable*>(MemCallocTagged(1, sizeof(ColumnTable), kSource, __LINE__));
        if (!g_columns) return 0;
    }
    if (g_columns->slot[slot]) return 0;
    g_columns->slot[slot] = column;
    return 1;
}

} // namespace

int RhColumnRegister(Task* column, int slot) { return RegistryAdd(column, slot, kRhColumnSlots); }
int ShakeRegistryAdd(int slot, Task* column) { return RegistryAdd(column, slot, kShakeRegistrySlots); }
void ShakeRegistryRemove(Task* column) { RhColumnRelease(column); }

void RhColumnRelease(Task* column) {
    if (!g_columns) return;
    bool empty = true;
    // Clears the column and looks for others in the same pass. A column that never got a slot
    // simply matches nothing, and the table goes when no pointer is left.
    for (Task*& t : g_columns->slot) {
        if (t == column) t = nullptr;
        if (t) empty = false;
    }
    if (empty) {
        MemFreeTagged(g_columns, kSource, __LINE__);
        g_columns = nullptr;
    }
}

Task* RhColumnAt(int slot) {
    return g_columns && slot >= 0 && slot < kShakeRegistrySlots ? g_columns->slot[slot] : nullptr;
}
bool RhColumnTableExists() { return g_columns != nullptr; }

const float kShakeLaneDebris[kShakeLaneDebrisPoints][3] = {
    {48.0f, 7.6f, 34.0f}, {-48.0f, 7.6f, 34.0f}, {48.0f, 8.1f, 0.0f},
    {-48.0f, 8.1f, 0.0f}, {48.0f, 7.6f, -34.0f}, {-48.0f, 7.6f, -34.0f},
};

int ShakeLaneDebrisPoint(int count) {
    if (count < 57 || count > 77 || (count & 1) == 0) return -1;
    const int point = (count - 55) / 2;
    // Counts 57 to 65 give points 1 to 5. Count 67 would give 6, past the table's end, and yields
    // -1 like the rest up to 77.
    return point >= 1 && point < kShakeLaneDebrisPoints ? point : -1;
}

std::uint8_t RhLaneTriggeredMode(int kind) {
    switch (kind) {
    case 0:
    case 1:
    case 4: return kRhLaneAboutToFall;
    case 2: return kRhLaneTilting;
    case 3: return kRhLaneSeesaw;
    default: return kRhLaneWaiting;
    }
}

RhLaneFallStep RhLaneFallFrame(RhLaneFall& f) {
    RhLaneFallStep step{};
    const float v = f.velocity;
    const float r = std::fabs(f.depth);
    // The velocity is negative, so this asks whether the whole step still fits in the remaining
    // depth. If so, the depth moves towards 0 and keeps its sign: -10 with a step of -2 becomes
    // -8.
    if (v >= -r) {
        step.dy = v;
        if (f.depth > 0.0f) f.depth += v;
        else f.depth -= v;
        f.y += v;
    } else {
        step.landed = true;
        step.stays = f.depth > 0.0f;
        // Exactly the placed height less the whole depth, whatever the
        // rounding of the steps before.
        const float bottom = f.startY - std::fabs(f.totalDepth);
        step.dy = bottom - f.y;
        f.y = bottom;
        f.depth = 0.0f;
    }
    // Applied after the move, so a fall starts with one still frame, then -0.0693. The 1 percent
    // drag limits the speed to about 6.93 units a frame.
    f.velocity = (v - 0.07f) * 0.99f;
    return step;
}

// --- The column ---

void ShakeColumnStart(Task* task, const ShakeLaneStage& s) {
    task->display = NullTaskFunc;
    task->destructor = RhScolDestroy;
    RegistryAdd(task, s.slotOf(task->entity), s.registrySlots);
}

void ShakeColumnFrame(Task* task, const ShakeLaneStage& s) {
    if (ClipObjectByPlacementRange(task)) return;
    if (StageFrozen) return;
    EntityData* e = task->entity;
    const int n = PlayerWithinRadius(&e->pos, e->scale.x + 10.0f);
    if (n > 0) {
        e->action = 1;
        // Written only while somebody is inside, so the column remembers whose pad to shake after
        // the player has left.
        e->command = static_cast<std::uint8_t>(s.firstPadOnly ? 1 : n);
    } else {
        e->action = 0;
    }
    if (task->spare1.i) {
        // The pad shakes only when a new shake begins, not on each refresh of a running one.
        if (e->index == 0 && e->command >= 1 && e->command <= 2) VibrationStart(e->command - 1, 3, 15, 60);
        e->index = kRhColumnShakeFrames;
    } else if (e->index == 0) {
        // The count restarts only after the countdown has run out with no lane asking. The lanes'
        // thresholds of 70 and 120 rely on it running unbroken until then.
        e->counter = 0;
    }
    if (e->index != 0) {
        const std::int32_t t = e->counter++;
        // The camera shake fades with the countdown: full at 60, half at 30.
        const float k = static_cast<float>(e->index) / 60.0f;
        const qzVector offset = {SumSineTerms4(t, kCameraX) * k, SumSineTerms4(t, kCameraY) * k,
                                 SumSineTerms4(t, kCameraZ) * k};
        CameraShakeOffsetSet(0, &offset);
        if (Rand01() < 0.08f) {
            const void* owner = nullptr;
            if (s.rumbleOwners > 0) {
                owner = &g_rumbleOwners[g_rumbleTurn % s.rumbleOwners];
                g_rumbleTurn = (g_rumbleTurn + 1) % s.rumbleOwners;
            }
            SePlay(s.rumbleSound, owner);
        }
        --e->index;
    }
    // Used up each frame, so a lane must ask again to keep the shake going. A frozen game returns
    // earlier and leaves the request standing.
    task->spare1.i = 0;
}

void RhScolDestroy(Task* task) { RhColumnRelease(task); }

// --- The lane ---

bool ShakeLaneStart(Task* task, const ShakeLaneStage& s) {
    auto* w = static_cast<RhLaneWork*>(MemCallocTagged(1, sizeof(RhLaneWork), kSource, __LINE__));
    if (!w) return false;
    task->work2 = w;
    task->destructor = RhSlaneDestroy;
    EntityData* e = task->entity;
    const int kind = s.kindOf(e);
    const char* name = kind == 3 && s.swingTemplate ? s.swingTemplate : s.landTemplate;
    if (const auto* templ = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name))) {
        // Each lane gets its own copy of the record, because its node is moved every frame.
        std::memcpy(&w->node, templ, sizeof w->node);
        qzObject* node = NodeOf(w);
        node->evalFlags &= ~0x3u;
        node->ang[0] = s.pitched ? e->rot.z : 0;
        node->ang[2] = 0;
        node->ang[1] = kind == 3 ? e->rot.y - 0x4000 : e->rot.y;
        node->pos[0] = e->pos.x;
        node->pos[1] = e->pos.y;
        node->pos[2] = e->pos.z;
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
        // The copy stands alone: the links taken over from the template are cut so that its other
        // nodes are not drawn in.
        node->child.raw = 0;
        node->sibling.raw = 0;
        LandDynamicAdd(LodFlagsByDistance(ModelRadius(node) + 15.0f) | 0x08000001u, node, task);
    }
    CollisionInit(task, kLaneShapes, 2, 4);
    if (PlacementGetUserByte(task)) {
        e->action = e->scale.y > 0.0f ? kRhLaneDown : kRhLaneFading;
        // The same height at which RhLaneFallFrame lands: placed at y 100 with a depth of 40 or
        // -40, the lane stands at 60.
        e->pos.y -= std::fabs(e->scale.y);
    }
    w->alpha = 1.0f;
    return true;
}

void ShakeLaneFrame(Task* task, const ShakeLaneStage& s) {
    if (ClipObjectByPlacementRange(task)) return;
    RhLaneWork* w = WorkOf(task);
    Task* column = RhColumnAt(s.slotOf(task->entity));
    // Without a registered column the lane stands still and its collision is not listed either.
    if (!w || !column) return;
    CarryClear(task);
    // While the game is frozen the column's clock stands still, and its
    // lanes, which follow that clock, with it.
    if (!StageFrozen) {
        if (!RunMode(task, w, column, s)) return;
        CommonStep(task, w, column, s);
    }
    Collision(task);
    const qzObject* node = NodeOf(w);
    const qzVector at = {node->pos[0], node->pos[1], node->pos[2]};
    // The land is marked active only with a player within the model's radius plus 50, unless the
    // stage keeps it on. A lane whose template was not found has no model and stays inactive.
    if (node->model.raw && (s.alwaysActive || PlayerWithinRadius(&at, ModelRadius(node) + 50.0f)))
        task->entity->flags |= kMovingLandActive;
    else task->entity->flags &= static_cast<std::uint16_t>(~kMovingLandActive);
}

void ShakeLaneDestroy(Task* task) { RhSlaneDestroy(task); }

void RhSlaneDestroy(Task* task) {
    RhLaneWork* w = WorkOf(task);
    if (!w) return;
    // The node lies inside the work, so its land entry has to go before the memory is freed.
    // Without a model nothing was registered from a template.
    if (NodeOf(w)->model.raw) LandDynamicRemove(task, NodeOf(w));
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
