// Stage 45's turntable: two moving-land pieces on one angle, a carry record
// per player, a glowing centre and a running sound with a near sound.
#include "src/stg45/o_so2_kaiten.h"

#include <cstring>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_particle.h"
#include "src/object/model_scaled.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/stage_kit/sand/stg21_platform.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_module/boss_services.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint32_t kDeckFlags = 0x28000001u;
constexpr std::uint32_t kPieceFlags = 0x29000001u;
constexpr std::uint32_t kNearestLights = 0x2400u;
constexpr int kSoundRunning = 1;
constexpr int kSoundNear = 2;

// The placed scale is an offset from normal size: scale.x 0 gives 1.0 and scale.x 0.5 gives 1.5.
// The land copies, the sound height, the activation radius and the drawn models take their size
// from here, so they stay in proportion.
float Size(const Task* task) { return task->entity->scale.x + 1.0f; }
// The deck's current angle lives in the task's spare1 word. TurntableChildStart reads the parent's
// spare1 directly, so moving the angle elsewhere means changing both places.
std::int32_t& Angle(Task* task) { return task->spare1.i; }

// Makes a private land object from a named template, so that turning one turntable leaves the
// template and other turntables alone. The record is looked up before anything is allocated, so a
// missing name costs no land object. Null means no template or no free object, and callers then go
// on without collision.
qzObject* LandCopy(const char* name, const qzVector& at, std::int32_t angle, float s) {
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name));
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = land->ang[2] = 0;
    land->ang[1] = angle;
    land->scl[0] = land->scl[1] = land->scl[2] = s;
    land->pos[0] = at.x;
    land->pos[1] = at.y;
    land->pos[2] = at.z;
    return land;
}

// Cuts the task's work3 words into one seven-word record per player: player 0 starts at word 0,
// player 1 at word 7. Gives null when the task has no work3.
TurntableCarry* Carry(Task* task, int player) {
    auto* words = static_cast<TaskWork3*>(task->work3);
    return words ? reinterpret_cast<TurntableCarry*>(words->w + player * kTurntableCarryWords) : nullptr;
}

void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

} // namespace

// Carry overlays two records on work3 with a cast, so the block must hold both; a larger record
// stops the build here instead of overrunning memory.
static_assert(sizeof(TaskWork3) >= 2 * sizeof(TurntableCarry));

std::int32_t TurntableStep(std::int32_t rotX, std::int32_t rotZ) { return (rotZ & 1) ? -rotX : rotX; }

// The angle is worked out from the frame counter and not added up, so a turntable that was removed
// and started again is back in phase. With step 100, frame 700 and rotY 16384 the sum is 86384,
// whose low 16 bits are 20848.
std::int32_t TurntableAngle(std::uint32_t f, std::int32_t step, std::int32_t rotY) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(step) * f + static_cast<std::uint32_t>(rotY));
}

// Turns the player's offset by one step and stores the difference as the move. At offset (10, 0) a
// quarter-turn step takes x to 0 and z to 10 or -10, so move x is -10. The rotation change carries
// the opposite sign to the step, and height is untouched.
void TurntableCarryFill(TurntableCarry* carry, std::int32_t step, float dx, float dz) {
    float x = 0.0f, z = 0.0f;
    RotateXZ(step, dx, dz, &x, &z);
    carry->rotation[0] = 0;
    carry->rotation[1] = -step;
    carry->rotation[2] = 0;
    carry->move[0] = x - dx;
    carry->move[1] = 0.0f;
    carry->move[2] = z - dz;
}

void TurntableStart(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The child comes before the handlers and the land: if it can't be made, nothing has been set
    // up yet and exec is left as it was, so the start can be tried again.
    if (!TaskCreateChild(kTaskEntity | kTaskWork3, TurntableChildStart, task)) return;
    task->exec = TurntableExec;
    task->display = TurntableDisplay;
    task->destructor = LandObjectRelease;
    const EntityData* e = task->entity;
    Angle(task) = TurntableAngle(FrameCounter, TurntableStep(e->rot.x, e->rot.z), e->rot.y);
    if (qzObject* land = LandCopy("so2_kaiten_land", e->pos, Angle(task), Size(task))) {
        task->work4 = land;
        LandDynamicAdd(kDeckFlags, land, task);
    }
}

void TurntableChildStart(Task* task) {
    const Task* parent = task->parent;
    EntityData* e = task->entity;
    // The piece takes over the parent's placement, scale included, so Size gives both the same
    // factor. It draws nothing itself.
    e->pos = parent->entity->pos;
    e->rot = parent->entity->rot;
    e->scale = parent->entity->scale;
    task->display = NullTaskFunc;
    task->exec = KaitenPieceExec;
    task->destructor = LandObjectRelease;
    if (qzObject* land = LandCopy("so2_kaiten_piece_land", e->pos, parent->spare1.i, Size(task))) {
        task->work4 = land;
        LandDynamicAdd(kPieceFlags, land, task);
    }
}

void TurntableExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const std::int32_t step = TurntableStep(e->rot.x, e->rot.z);
    Angle(task) = TurntableAngle(FrameCounter, step, e->rot.y);
    auto* land = static_cast<qzObject*>(task->work4);
    if (land) land->ang[1] = Angle(task);
    // Records are refilled each frame for each player present, near or far; nothing here tests who
    // stands on the deck, so whoever uses the record must decide that.
    for (int player = 0; player < 2; ++player) {
        TurntableCarry* carry = Carry(task, player);
        const EntityData* p = PlayerEntities[player];
        if (carry && p) TurntableCarryFill(carry, step, p->pos.x - e->pos.x, p->pos.z - e->pos.z);
    }
    const float s = Size(task);
    const qzVector deck = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    // The active bit follows the players' distance: the radius is 165 at normal size and 315 at
    // double size, the fixed 15 being a margin that doesn't scale.
    if (PlayerWithinRadius(&deck, s * 150.0f + 15.0f)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
    const qzVector at = {e->pos.x, e->pos.y + s * 10.0f, e->pos.z};
    SePlayTimedAt(kSoundRunning, task, &at.x, 1, 25, 15);
    // Nearness is a 3D distance to the raised sound point, and its limit of 100 stays the same
    // whatever the turntable's size.
    bool near = false;
    for (const EntityData* p : {PlayerEntities[0], PlayerEntities[1]})
        if (p && qzVecDistance(&p->pos, &at) < 100.0f) near = true;
    // The address one byte into the task is only a key: it differs from the one the running sound
    // passes, yet stays the same from frame to frame for this turntable.
    if (near) SePlayTimedAt(kSoundNear, reinterpret_cast<const char*>(task) + 1, &at.x, 1, 25, 15);
}

void TurntableDisplay(Task* task) {
    const EntityData* e = task->entity;
    const std::int32_t a = Angle(task);
    const float s = Size(task);
    auto* glow = static_cast<qzChunkModel*>(DataLibGetSymbol("so2_kaiten_glow"));
    // The frame replaces the word's low 14 bits and the top two are kept: 0x4003 at frame counter
    // 37 becomes 0x4005. The model is shared, so turntables drawn in one frame show the same glow
    // picture.
    if (std::uint16_t* word = Stage16TextureWord(glow))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (FrameCounter & 15u));
    qzControlFlags |= kNearestLights;
    // The light flags are already set here, so this early way out has to clear them as the normal
    // end does.
    if (!qzMtxPush()) {
        qzControlFlags &= ~kNearestLights;
        return;
    }
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (a) qzMtxRotYOrTop(nullptr, a);
    UseList("texlist_so2_kaiten");
    LightsGatherNear(&e->pos, 150.0f);
    const qzAngle3 angles = {0, a, 0};
    LightsApply(&e->pos, &angles);
    DrawMeshModelScaled(static_cast<qzModel*>(DataLibGetSymbol("so2_kaiten")), s);
    LightsEnd();
    if (qzMtxPush()) {
        // Keeps only the position from the current matrix and drops its turning and scale, so the
        // glow faces the screen while the deck turns beneath it.
        const qzMatrix& top = *qzMatrixStack.top;
        const float p[3] = {top.m[3], top.m[7], top.m[11]};
        qzMtxIdentityTop();
        qzMtxTranslateOrTop(nullptr, p[0], p[1], p[2]);
        // The whole control word is saved, so the restore after the glow also keeps the light
        // flags that are cleared at the end.
        const std::uint32_t flags = qzControlFlags;
        qzControlFlags |= 0x8000u;
        qzTexListSetCurrent(&EffCommonTexList);
        RenderStateWords[0] = 0x900u;
        if (glow) DrawModelScaled(glow, s);
        qzControlFlags = flags;
        qzMtxPop();
    }
    qzMtxPop();
    qzControlFlags &= ~kNearestLights;
}
