// Stage 54's ship: its land (the solid variant) rocks with the first node of
// its motion; the volume of its sound follows the nearer player.
#include "src/stg54/o_pc2_ship.h"

#include <cmath>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_module/boss_services.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// ShipExec rewrites this bit on each frame that the ship has land: set with a player in range,
// cleared otherwise.
constexpr std::uint16_t kLandActive = 0x100;
// The play call and the volume call must name the same row, or the volume would go to another
// sound.
constexpr int kSoundRow = 10;
constexpr float kLastFrame = 199.0f;

// The motion frame lives in the task's spare slot: ShipStart zeroes it, ShipExec advances it and
// ShipDisplay draws at it.
float& Frame(Task* task) { return task->spare1.f; }
// Scale x is an offset from full size: 0 gives 1.0 and 0.5 gives 1.5. Land, activation radius and
// drawing share it, so they stay in step.
float Size(const Task* task) { return task->entity->scale.x + 1.0f; }

const qzObject* Tree() { return static_cast<const qzObject*>(DataLibGetSymbol("pc2_ship")); }
const qzMotion* Motion() { return static_cast<const qzMotion*>(DataLibGetSymbol("pc2_ship_motion")); }

float NearerPlayerDistance(const qzVector& at) {
    // A missing first player counts as 1.0e30 away, which leaves the ship silent unless the second
    // one is near.
    float d = PlayerEntities[0] ? qzVecDistance(&PlayerEntities[0]->pos, &at) : 1.0e30f;
    if (TwoPlayerMode && PlayerEntities[1]) d = std::fmin(d, qzVecDistance(&PlayerEntities[1]->pos, &at));
    return d;
}

} // namespace

ShipSound Stage54ShipVolume(float d) {
    // Written as a negated comparison so that a NaN distance also ends up silent.
    if (!(d < 1500.0f)) return {false, 0};
    if (d <= 750.0f) return {true, 85};
    // At 1000 this gives 500 / 750 x 110 - 25 = 48.3, cut to 48. The range 85 to -25 fits the
    // signed byte.
    return {true, static_cast<std::int8_t>(static_cast<int>((1500.0f - d) / 750.0f * 110.0f - 25.0f))};
}

float Stage54ShipFrameStep(float frame, float scaleY) {
    frame += (scaleY + 1.0f) * 0.667f;
    // The excess is dropped at the wrap: 198.8 + 0.667 passes 199 and restarts at exactly 0. A
    // scale y below -1 runs the motion backwards, into the second test.
    if (frame > kLastFrame) frame = 0.0f;
    if (frame < 0.0f) frame = kLastFrame;
    return frame;
}

bool Stage54ShipSolid(float scaleZ) {
    const float m = std::fabs(scaleZ);
    // A float too large for 32 bits has no defined conversion, so it counts as 0, which is even.
    // In range the fraction is cut: -3.7 becomes 3, odd, and 2.9 becomes 2, even.
    const auto n = m >= 4294967296.0f ? 0u : static_cast<std::uint32_t>(m);
    return (n & 1u) == 0;
}

void ShipStart(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ShipExec;
    task->display = ShipDisplay;
    task->destructor = LandObjectRelease;
    Frame(task) = 0.0f;
    // A null slot is how ShipExec knows a ship without land, so it is cleared before the early
    // returns below.
    task->work4 = nullptr;
    const EntityData* e = task->entity;
    if (!Stage54ShipSolid(e->scale.z)) return;
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol("pc2_ship_land"));
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    // The task gets its own copy of the node, since place, angles and size are overwritten per
    // ship and the library's record must stay as it is.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = land->ang[2] = 0;
    land->ang[1] = e->rot.y;
    const float s = Size(task);
    land->scl[0] = land->scl[1] = land->scl[2] = s;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    task->work4 = land;
    LandDynamicAdd(1u, land, task);
}

void ShipExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (auto* land = static_cast<qzObject*>(task->work4)) {
        const qzObject* tree = Tree();
        if (tree && Motion()) {
            // The context has to be set first: the node transform below is evaluated for this
            // motion at this frame.
            qzMotionContextSet(Motion(), Frame(task));
            float q[4];
            qzAngle3 angles{};
            qzVector position{}, scale{};
            qzNodeTransformGetQ(tree, q, &angles, &position, &scale);
            // Only the pitch is taken from the motion; the land keeps the place, heading and size
            // that ShipStart gave it.
            land->ang[0] = angles.x;
        }
        const qzVector at = {land->pos[0], land->pos[1], land->pos[2]};
        // The radius grows with the ship: size 1.0 gives 510, size 1.5 gives 760.
        if (PlayerWithinRadius(&at, Size(task) * 500.0f + 10.0f)) e->flags |= kLandActive;
        else e->flags &= static_cast<std::uint16_t>(~kLandActive);
    }
    const ShipSound sound = Stage54ShipVolume(NearerPlayerDistance(e->pos));
    if (sound.plays) {
        // Asked for again on every frame in range; beyond it neither call is made. Decoration
        // ships sound too.
        SePlayTimed(kSoundRow, task, 1, 0, 15);
        SeSetVolumeOwned(task, kSoundRow, sound.volume);
    }
    Frame(task) = Stage54ShipFrameStep(Frame(task), e->scale.y);
}

void ShipDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* tree = Tree();
    auto* root = tree ? static_cast<qzChunkModel*>(static_cast<void*>(tree->model)) : nullptr;
    if (!tree || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_pc2_ship"))) qzTexListSetCurrent(list);
    const float s = Size(task);
    const float radius = root ? root->radius : 0.0f;
    // The matrix scale does not change the radius stored in the model, so it is enlarged for the
    // clipping and put back after the draw, because the model is shared library data.
    if (root) root->radius = radius * s;
    qzMtxScale(s, s, s);
    // The ship's motion at its frame, each chunk model drawn clipped.
    qzObjectDrawMotion(tree, Motion(), Frame(task));
    if (root) root->radius = radius;
    qzMtxPop();
}
