// The desert's dynamite: charges registered by group in the stage's table
// (a pillar falls when no live charge of its group is left), blown by a
// player's attack or a walker's blast, and the stage quake that the pillar
// and the crates set off.
#include <cstring>

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_item.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

// Keeps a table of unblown charges, one slot per placement entry, so that other code can ask how
// many remain in a group. DynamiteInit registers a charge, SandDynamiteExec waits for a hit, and
// Blow pays the score, removes the slot and starts a short fade before the task ends. The entity's
// index is both the blown flag and the fade counter. A single quake record is shared by QuakeAt
// here and by the landing crates.
SandDynamiteSlot SandDynamiteTable[kDynamiteTableSize];
std::uint32_t SandDynamiteTableFlags;
Stage21Quake Stage21QuakeRecord;

namespace {

constexpr std::uint8_t kBlastKind = 7;
constexpr int kBlastSound = 0x100C;
constexpr int kBlownFrames = 20;

CollisionShape ChargeShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.a = 7.0f;
    return s;
}

// The placement entry's index: a key as wide as the table it comes from.
std::int32_t KeyOf(const Task* task) {
    const PlacementEntry* p = task->setEntry;
    // Without an entry inside PlacementTable there is no key, and register and unregister then do
    // nothing. The sixth entry has key 5.
    if (!p || p < PlacementTable || p >= PlacementTable + kPlacementMax) return -1;
    return static_cast<std::int32_t>(p - PlacementTable);
}

bool TouchedByBlast(const Task* task) {
    const CollisionInfo* c = task->entity->colli;
    if (!c || !(c->flags & kColliTouched)) return false;
    for (const CollisionHitRecord& h : c->hits) {
        if (h.otherShape == 0xFF) break;
        if (h.other && h.other->entity && h.other->entity->mode == kBlastKind) return true;
    }
    return false;
}

// Setting index to 1 moves exec onto its fade branch, so the score is paid once. The slot is
// released now rather than after the fade, so the group's count drops at once.
void Blow(Task* task) {
    EntityData* e = task->entity;
    e->action = 1;
    e->index = 1;
    ScoreAdd(100);
    ExpManAdd(&e->pos, 100.0f);
    if (EnemyExplosionHook) EnemyExplosionHook(&e->pos, 6);
    SePlay(kBlastSound);
    SandDynamiteUnregister(task);
}

void DynamiteDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!DynamiteModels.body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The low byte of rot.x holds the group number that DynamiteInit reads, so it is masked off
    // before the value serves as an angle.
    qzMtxRotXOrTop(nullptr, e->rot.x & 0xFF00);
    if (DynamiteModels.texList) qzTexListSetCurrent(DynamiteModels.texList);
    if (e->index == 0) {
        qzChunkModelDrawCached(DynamiteModels.body);
    } else {
        // Blown: the body fades over its 20 frames through the alpha of its
        // tint, the same fade as the common dynamite's flash; no additive
        // draw words of its own are known for it, so it sets none.
        const float fade = 1.0f - static_cast<float>(e->index) / static_cast<float>(kBlownFrames);
        // At index 5 the fade is 0.75. The clamp is for index 21, where it would be -0.05.
        DrawModelTinted(ColorLerp(0x00FFFFFFu, 0xFFFFFFFFu, fade > 0.0f ? fade : 0.0f), DynamiteModels.body);
    }
    if (DynamiteModels.fuse) {
        qzFogSwitch(0);
        DrawChunkModelLeadTinted(ColorLerp(0xFF202020u, 0xFFFFFFFFu, BlinkFactor(6, 18, 5)), DynamiteModels.fuse);
        qzFogSwitch(1);
    }
    qzMtxPop();
}

// The spark at the fuse's tip, in the depth-sorted pass: the point (0, 10, 5)
// of the charge's frame projected to the screen and, when it is on screen and
// nearer than 600, a 30 x 30 screen billboard of the glow picture blinking
// from red to white (on 8 frames of every 22, fading over 5).
void DynamiteGlowDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x & 0xFF00);
    const qzVector tip = {0.0f, 10.0f, 5.0f};
    qzVector screen{};
    const bool shown = ProjectToScreen(&tip, &screen) != 0 && DynamiteSparkShown(screen.x, screen.y, screen.z);
    // Popped before the early return, so the push is balanced whether or not the spark is shown.
    qzMtxPop();
    if (!shown) return;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kDynamiteGlowList))) qzTexListSetCurrent(list);
    qzScreenMatrixSet(1);
    qzTextureSelect(0, 1, 1, 0);
    const std::uint32_t colour = ColorLerp(0xFFFF0000u, 0xFFFFFFFFu, BlinkFactor(8, 22, 5));
    // Rotates the alpha byte from the top to the bottom: 0xFFFF0000 becomes 0xFF0000FF.
    qzBillboardColor = colour << 8 | colour >> 24;
    const qzBillboardRect rect = {screen.x - 15.0f, screen.y - 15.0f, screen.x + 15.0f, screen.y + 15.0f,
                                  0.0f, 0.0f, 1.0f, 1.0f};
    // screen.z is an inverse depth and is above 1/600 here, so the division cannot meet zero;
    // 0.005 gives -200.
    qzBillboardDraw(&rect, -1.0f / screen.z);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

void DynamiteDestroy(Task* task) { EnemyDestructor(task); }

// The flag exists for its initialiser, which hooks the table reset into the object reset during
// static initialisation.
const bool g_resetRegistered = [] {
    SetObjectResetRegister(SandDynamiteTableReset);
    return true;
}();

} // namespace

// Inverse depth grows as the point comes nearer: 500 away gives 0.002 and passes, while 600 or a
// negative depth fails.
bool DynamiteSparkShown(float x, float y, float inverseDepth) {
    return x >= 0.0f && x <= 640.0f && y >= 0.0f && y <= 480.0f && inverseDepth > 1.0f / 600.0f;
}

void SandDynamiteTableReset() {
    SandDynamiteTableFlags = 0;
    for (SandDynamiteSlot& d : SandDynamiteTable) d = {-1, 0, 0.0f, 0.0f, 0.0f};
}

// Key 0 is valid and an empty slot is -1, so the table is filled with empties before its first
// search; the flag is set after the reset, which clears it. A charge already listed keeps its
// slot, and when no slot is free the charge goes uncounted.
void SandDynamiteRegister(Task* task, std::uint32_t group) {
    if (!(SandDynamiteTableFlags & 1)) {
        SandDynamiteTableReset();
        SandDynamiteTableFlags |= 1;
    }
    const std::int32_t key = KeyOf(task);
    if (key < 0) return;
    for (const SandDynamiteSlot& d : SandDynamiteTable)
        if (d.key == key) return;
    for (SandDynamiteSlot& d : SandDynamiteTable)
        if (d.key < 0) {
            const qzVector& p = task->entity->pos;
            d = {key, group, p.x, p.y, p.z};
            return;
        }
}

void SandDynamiteUnregister(Task* task) {
    const std::int32_t key = KeyOf(task);
    if (key < 0) return;
    for (SandDynamiteSlot& d : SandDynamiteTable)
        if (d.key == key) d = {-1, 0, 0.0f, 0.0f, 0.0f};
}

// Zero can mean that the whole group is blown or that none of it has registered yet; the caller
// cannot tell these apart.
int DynamiteCountByGroup(std::uint32_t group) {
    if (!(SandDynamiteTableFlags & 1)) return 0;
    int n = 0;
    for (const SandDynamiteSlot& d : SandDynamiteTable)
        if (d.key >= 0 && d.group == group) ++n;
    return n;
}

// Registers before the clip test, so a charge counts even when the rest of the setup is put off.
// Clipping does not remove the slot; Blow or a table reset does.
void DynamiteInit(Task* task) {
    SandDynamiteRegister(task, static_cast<std::uint32_t>(task->entity->rot.x & 0xFF));
    if (ClipObjectByPlacementRange(task)) return;
    if (!task->work3 && !(task->work3 = TaskAllocWork3())) return;
    task->display = DynamiteDisplay;
    task->displaySorted = DynamiteGlowDisplay;
    task->exec = SandDynamiteExec;
    task->destructor = DynamiteDestroy;
    const CollisionShape shape = ChargeShape();
    CollisionInit(task, &shape, 1, 2);
    EnemyInit(task);
}

// After Blow, index climbs by one a call from 1 to 21, and the call that finds 21 ends the task. A
// blown charge returns before the collision list, so it takes no more hits. Hurt counts only when
// catcher is 0 or 1; a blast contact needs no such check.
void SandDynamiteExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->index > 0) {
        if (e->index > kBlownFrames) {
            if (task->setEntry) ObjectRetire(task);
            else task->exec = TaskDelete;
        }
        ++e->index;
        return;
    }
    const auto* w = static_cast<const EnemyWork*>(task->work2);
    const int attacker = w ? w->catcher : 0xFF;
    if (((e->flags & kEntityHurt) && (attacker == 0 || attacker == 1)) || TouchedByBlast(task)) {
        Blow(task);
        return;
    }
    CollisionListAdd(task);
}

// Strength 100 at distance 50 becomes 2, with vibration power 3 from 180 / 50 cut to a whole
// number. Within 10, or with no player, the power is 18. A stronger pending quake wins, and then
// the vibration is skipped as well.
void QuakeAt(const float* point, float strength) {
    const Task* p = PlayerTasks[0];
    const qzVector at = {point[0], point[1], point[2]};
    const float d = p && p->entity ? qzVecDistance(&at, &p->entity->pos) : 0.0f;
    if (d > 1.0f) strength /= d;
    const int power = d > 10.0f ? static_cast<int>(180.0f / d) : 18;
    if (Stage21QuakeRecord.count > 0 && Stage21QuakeRecord.strength > strength) return;
    Stage21QuakeRecord = {1, 3, strength};
    VibrationStart(0, power, 20, 1);
}
