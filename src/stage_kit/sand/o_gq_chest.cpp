// The tomb stages' solid furniture: the coffin "COFFIN" and the chest
// "TREASURE" stand until a treasure hunter smashes them (then they stay gone,
// and come back opened after a placement reset); the pot "VASE" is carried
// and thrown; the pot "SNAKEPOT" burns eight flames on its rim; the wall mouth
// "MOUTH" breathes a hurting flame; "STORE" is a solid block. All but the
// vase are moving land; when the pool has no record left they stand without
// land. The models come by a per-stage name prefix.
#include "src/stage_kit/sand/o_gq_chest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/comobj_physics.h"
#include "src/object/model_scaled.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_kit/sand/throwable_pot.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// SolidByRadius sets and clears this bit in the entity's flags each frame, so other code here
// shouldn't use it for anything else.
constexpr std::uint16_t kSolid = 0x100;
constexpr int kSeCrackle = 0x0000;
constexpr int kSeBreak = 0x1011;
constexpr int kSeMouthCrackleOnce = 0x0005;

struct ChestStageRow {
    int stage;
    const char* prefix;
    bool mouthCracklesOnce; // at creation with 0x0005, else every frame near with 0x0000
    std::uint32_t mouthFlameFlags; // the flame shape's flags word
    float mouthFlameZ;             // its centre's reach out of the wall, by p1 + 1
    // The flame drawn in the fog with only the additive flag and state word
    // (the trap chamber), else without fog in the full glow mode.
    bool mouthFlameFogged;
};
// The first row doubles as the default, so the order matters: StageRow returns it for a stage that
// has no row.
constexpr ChestStageRow kChestStages[] = {{26, "stg26", false, 0x400u, 12.6816f, false},
                                          {25, "stg25", true, 0x400400u, 12.682f, true},
                                          {59, "stg25", true, 0x400400u, 12.682f, true}};

// Looked up afresh on each call from StageNumber and never null, so callers use the result
// unchecked.
const ChestStageRow& StageRow() {
    for (const ChestStageRow& row : kChestStages)
        if (row.stage == StageNumber) return row;
    return kChestStages[0];
}

const char* Prefix() { return StageRow().prefix; }

// Joins prefix, object and part into a symbol name: on stage 26, ("coffin", "model", 2) looks up
// "stg26_coffin_model2", and ("coffin", "land") looks up "stg26_coffin_land" with no digit.
// Callers cast the untyped result themselves and test it for null, so the part asked for must
// match the type expected.
void* Data(const char* object, const char* what, int variant = -1) {
    char name[64];
    if (variant < 0) std::snprintf(name, sizeof name, "%s_%s_%s", Prefix(), object, what);
    else std::snprintf(name, sizeof name, "%s_%s_%s%d", Prefix(), object, what, variant);
    return DataLibGetSymbol(name);
}

// A list that can't be found leaves the previous one current, and the draw goes on with that.
void UseList(const char* object, const char* what = "tex", int variant = -1) {
    if (auto* list = static_cast<qzTexList*>(Data(object, what, variant))) qzTexListSetCurrent(list);
}

// The placement's z scale is a look number, not a size: -4.7 gives 4, then 4 mod 3 = 1. Sizes come
// from scale x and y alone, which is why the draws below reuse the x scale for z.
int Variant(const EntityData* e) { return static_cast<int>(std::fabs(e->scale.z)) % 3; }

// A pooled copy of the object's collision model at the entity, or null: no
// collision model, or the pool is exhausted (the object then has no land).
qzObject* LandCopy(const char* object, const char* what, const EntityData* e, std::uint32_t clearBits,
                   const qzVector& scale, const qzAngle3& rotation) {
    const auto* record = static_cast<const LandObjectRecord*>(Data(object, what));
    // The record is tested first, so a missing model takes nothing from the pool.
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    // The whole node is copied first and the transform written over it afterwards; the other order
    // would lose the entity's placement. The shared record itself stays unchanged.
    std::memcpy(land, record->node, sizeof record->node);
    // Callers that pass a real scale clear 0x7, while the chests, at unit scale, clear 0x3.
    land->evalFlags &= ~clearBits;
    land->ang[0] = rotation.x;
    land->ang[1] = rotation.y;
    land->ang[2] = rotation.z;
    land->scl[0] = scale.x;
    land->scl[1] = scale.y;
    land->scl[2] = scale.z;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    return land;
}

void AddLand(Task* task, std::uint32_t flags, qzObject* land) {
    // Stored even when null, because SolidByRadius reads this slot to tell whether there is land.
    // A task has one such slot, so it can hold one piece of land; the tasks that use it install
    // LandObjectRelease as their destructor.
    task->work4 = land;
    if (land) LandDynamicAdd(flags, land, task);
}

// The players collide with the land only while one stands within reach.
void SolidByRadius(Task* task, float radius) {
    EntityData* e = task->entity;
    const auto* land = static_cast<const qzObject*>(task->work4);
    // Measured from the land when there is some, so the test follows the solid shape even if the
    // entity's position is changed later.
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    if (PlayerWithinRadius(&at, radius)) e->flags |= kSolid;
    else e->flags &= static_cast<std::uint16_t>(~kSolid);
}

// Tests player 1 only, in three dimensions; without a player 1 the answer is false, and a distance
// equal to the range counts as outside.
bool PlayerNear(const qzVector& point, float range) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return false;
    const float dx = p->pos.x - point.x, dy = p->pos.y - point.y, dz = p->pos.z - point.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < range;
}

// The flame's picture number, 0 to 15, kept in the task's first spare word.
int& FlameFrame(Task* task) { return task->spare1.i; }
// A random first picture keeps flames created together from flickering in step: a roll of 20000
// gives 20000 / 32768 x 16 = 9.77, so picture 9.
void FlameStart(Task* task) { FlameFrame(task) = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 16.0f); }
// The mask wraps 15 back to 0; it works because the picture count is a power of two.
void FlameAdvance(Task* task) { FlameFrame(task) = (FlameFrame(task) + 1) & 15; }

// Writes the picture into the low 14 bits of the model's texture word and keeps the top two bits.
// The model is shared by all flames that look it up, so this has to be called before each draw;
// otherwise the picture of the last flame drawn would show.
void SetFlamePicture(qzChunkModel* flame, int frame) {
    if (std::uint16_t* word = Stage16TextureWord(flame))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (static_cast<unsigned>(frame) & 0x3FFFu));
}

// Glow drawing without fog for as long as the object lives. The member initialisers save the old
// state before the constructor body changes it, so they must stay initialisers.
struct GlowScope {
    std::uint8_t fog = FogOnFlag;
    std::uint32_t flags = qzControlFlags;
    std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    GlowScope() {
        FogOnFlag = 0;
        // The flag alone isn't enough: fog is applied again after each change of it, here and in
        // the destructor.
        qzFogApply();
        qzControlFlags = (flags & ~0x220u) | 0x8810u;
        RenderStateWords[0] = 0x900u;
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[2] = 0xB00u;
    }
    ~GlowScope() {
        // The draw may leave its own blend mode in the current material, so this is put back to
        // alpha blending along with the saved words.
        if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
        qzControlFlags = flags;
        FogOnFlag = fog;
        qzFogApply();
    }
};

// The trap chamber's flames: additive for the draw (control flag 0x8000 and
// the state word 0x900), the fog left as it is.
struct AddScope {
    std::uint32_t flags = qzControlFlags;
    AddScope() {
        qzControlFlags = flags | 0x8000u;
        RenderStateWords[0] = 0x900u;
    }
    ~AddScope() {
        if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        // The word ends at this fixed value whatever it held on entry, where GlowScope puts back
        // what it saved.
        RenderStateWords[0] = 0x2500u;
        qzControlFlags = flags;
    }
};

// On false nothing is left on the matrix stack, so the caller just returns; on true the caller
// owes one qzMtxPop. Only the yaw is applied, not rotation x or z.
bool Push(const EntityData* e) {
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

// --- COFFIN, TREASURE ---

struct ChestRow {
    // The middle part of the names passed to Data.
    const char* object;
    float solidRadius;
    // Height above the entity's position at which the pieces burst out.
    float breakRise;
    // Height above the position from which the ground under the pieces is probed.
    float probeRise;
    int pieces;
    float break1, break2;
    // The upward part of the start vector handed to the pieces; its other two parts are 0.
    float startUp;
    CollisionShape box;
};

CollisionShape Box(float y, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x70;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = {0.0f, y, 0.0f};
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

// ChestEntry and ChestBreak tell the rows apart by address, so a row must be passed by reference;
// a copy of kTreasure would be taken for the coffin.
const ChestRow kCoffin = {"coffin", 48.7f, 7.5f, 8.5f, 9, 0.7f, 0.35f, 0.25f, Box(16.0f, 15.0f, 16.0f, 17.5f)};
const ChestRow kTreasure = {"treasure", 36.0f, 0.0f, 1.0f, 8, 0.8f, 0.4f, 0.7f, Box(12.5f, 10.8f, 12.5f, 10.8f)};

// Entity byte 3 names the row.
const ChestRow& RowOf(const Task* task) { return task->entity->index ? kTreasure : kCoffin; }
// An action to take over at the start of the next exec, or -1 for none.
int& Pending(Task* task) { return task->spare2.i; }

void ChestExec(Task* task);
void ChestDisplay(Task* task);

void ChestEntry(Task* task, const ChestRow& row) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Has to be set before exec or display runs, since RowOf picks the row from it.
    e->index = &row == &kTreasure ? 1 : 0;
    task->exec = ChestExec;
    task->display = ChestDisplay;
    task->destructor = LandObjectRelease;
    Pending(task) = -1;
    // The placement remembers that this one was smashed. Action 1 then makes exec and display
    // return early, and neither land nor collision is made, so nothing blocks the players.
    if (task->setEntry && task->setEntry->user) {
        e->action = 1;
        return;
    }
    AddLand(task, 0x40000001u, LandCopy(row.object, "land", e, 0x3u, {1.0f, 1.0f, 1.0f}, {0, e->rot.y, 0}));
    CollisionInit(task, &row.box, 1, 4);
    e->action = 0;
}

void ChestBreak(Task* task) {
    const ChestRow& row = RowOf(task);
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    const float ground = GroundHeightAt(e->pos.x, e->pos.y + row.probeRise, e->pos.z, angles);
    const qzVector point = {e->pos.x, e->pos.y + row.breakRise, e->pos.z};
    // Without piece data the burst is skipped, but the sound, the placement mark and the deletion
    // still follow.
    if (const auto* parts = static_cast<const EfCrash3DPart*>(Data(row.object, "pieces", Variant(e)))) {
        const qzVector start = {0.0f, row.startUp, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &point, parts, row.pieces, row.break1, row.break2, ground, &start, 0x50);
    }
    if (&row == &kCoffin) SePlay(kSeBreak, nullptr, 0, 125);
    else SePlayTimedAt(kSeBreak, task, &e->pos.x, 1, 127, 80);
    if (PlacementEntry* p = task->setEntry) {
        // The mark ChestEntry looks for; it lives in the placement because the task itself is
        // about to go.
        p->user = 1;
        p->flags &= static_cast<std::uint16_t>(~0x8001u);
    }
    // Deletion waits for the next exec, so the caller can still use the task after this returns.
    // The action is still 0, so a display before then draws the object whole.
    task->exec = TaskDelete;
}

void ChestExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Takes over the stored action before the test below, so the change counts in this same frame.
    if (Pending(task) != -1) {
        e->action = static_cast<std::uint8_t>(Pending(task));
        Pending(task) = -1;
    }
    if (e->action != 0) return;
    if (e->colli && (e->colli->flags & kColliTouched)) {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        // Being touched by a player isn't enough: the toucher must be a hunter in a breaking move,
        // or the object stands as before.
        if (hit && hit->other && PlayerIsHunterBreaking(hit->other)) {
            ChestBreak(task);
            Pending(task) = 1;
            return;
        }
    }
    SolidByRadius(task, RowOf(task).solidRadius);
    // The shapes are listed again every frame, so an early return above also keeps the object out
    // of that frame's collision list.
    CollisionListAdd(task);
}

void ChestDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action != 0) return;
    const ChestRow& row = RowOf(task);
    auto* model = static_cast<qzModel*>(Data(row.object, "model", Variant(e)));
    if (!model || !Push(e)) return;
    // Model and texture list share the variant number, so each look needs both in the data.
    UseList(row.object, "tex", Variant(e));
    qzModelDraw(model);
    qzMtxPop();
}

// --- MOUTH ---

void MouthExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Placement scales are stored less one: 0 means normal size and 1 means double.
    const float s1 = e->scale.x + 1.0f, s2 = e->scale.y + 1.0f;
    // The same formula as MouthSolidRadius, so change both together. At normal size it gives 31.1
    // + 10 = 41.1.
    SolidByRadius(task, std::max(s1, s2) * 31.1f + 10.0f);
    CollisionListAdd(task);
    const qzVector point = {e->pos.x, e->pos.y - s2 * 5.0f, e->pos.z};
    // Asked for again each frame while player 1 is within 100 of a point just below the mouth's
    // centre; stages that crackle once do it in Mouth26Entry instead.
    if (!StageRow().mouthCracklesOnce && PlayerNear(point, 100.0f)) SePlayTimedAt(kSeCrackle, task, &point.x, 1, 20, 15);
    FlameAdvance(task);
}

void MouthDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int c = Variant(e);
    auto* body = static_cast<qzModel*>(Data("mouth", "model", c));
    if (!body || !Push(e)) return;
    UseList("mouth", "tex", c);
    DrawMeshModelScaledMax(body, e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f);
    qzMtxPop();
}

// Replaces the rotation and scale of the top matrix with identity and keeps its translation, so
// the flame no longer turns with the wall. Anything to be placed relative to the wall must be
// translated before this call, and any scaling has to come after it.
void KeepPositionOnly() {
    qzMatrix& top = *qzMatrixStack.top;
    const float p[3] = {top.m[3], top.m[7], top.m[11]};
    top = {{1.0f, 0.0f, 0.0f, p[0], 0.0f, 1.0f, 0.0f, p[1], 0.0f, 0.0f, 1.0f, p[2]}};
}

void MouthFlameDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int c = Variant(e);
    auto* flame = static_cast<qzChunkModel*>(Data("mouth", "flame", c));
    if (!flame || !Push(e)) return;
    SetFlamePicture(flame, FlameFrame(task));
    // Moves out of the wall along the mouth's own axes, which is why it comes before the rotation
    // is dropped.
    qzMtxTranslateOrTop(nullptr, 0.0f, -12.5f, 12.6816f);
    KeepPositionOnly();
    // Shared by both branches below, so the two stage styles differ only in the render state
    // around the draw.
    auto draw = [&] {
        // Indexed by the variant, so the order of the colours must match the mouth's three looks.
        static const char* const kLists[3] = {"fire_blue", "fire_green", "fire_red"};
        char name[40];
        std::snprintf(name, sizeof name, "%s_%s", Prefix(), kLists[c]);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
        // Given to the draw here because KeepPositionOnly wiped out the matrix's scale.
        const qzVector scale = {e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f};
        DrawModelScaledMax(&scale, flame);
    };
    if (StageRow().mouthFlameFogged) {
        // Must stay alive across the draw: its destructor puts the state back at the closing
        // brace.
        AddScope add;
        draw();
    } else {
        GlowScope glow;
        draw();
    }
    qzMtxPop();
}

// --- SNAKEPOT ---

constexpr qzVector kRim[8] = {
    {0.0f, 98.1546f, 72.6772f},      {0.0f, 98.1546f, -72.6772f},     {72.6772f, 98.1546f, 0.0f},
    {-72.6772f, 98.1546f, 0.0f},     {-51.3906f, 98.1546f, -51.3906f}, {-51.3906f, 98.1546f, 51.3906f},
    {51.3906f, 98.1546f, 51.3906f},  {51.3906f, 98.1546f, -51.3906f},
};

void SnakePotExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const float s1 = e->scale.x + 1.0f, s2 = e->scale.y + 1.0f;
    SolidByRadius(task, std::max(s1, s2) * 117.1f + 10.0f);
    CollisionListAdd(task);
    const qzVector point = {e->pos.x, e->pos.y + s2 * 100.0f, e->pos.z};
    // The hearing range grows with the pot's width: 150 at normal size, 300 at double.
    if (PlayerNear(point, s1 * 150.0f)) SePlayTimedAt(kSeCrackle, task, &point.x, 1, 50, 15);
    FlameAdvance(task);
}

void SnakePotBodyExec(Task* task);

// The pot has two pieces of land but a task holds one, so this child carries the second, "land2".
// The parent's placement is copied first because LandCopy and the radius read it from this child's
// own entity.
void SnakePotBodyInit(Task* task) {
    Task* parent = task->parent;
    EntityData* e = task->entity;
    if (parent && parent->entity) {
        e->pos = parent->entity->pos;
        e->rot = parent->entity->rot;
        e->scale = parent->entity->scale;
    }
    task->exec = SnakePotBodyExec;
    task->destructor = LandObjectRelease;
    const float s1 = e->scale.x + 1.0f, s2 = e->scale.y + 1.0f;
    AddLand(task, LodFlagsByDistance(std::max(s1, s2) * 117.1f) | 0x21u,
            LandCopy("snakepot", "land2", e, 0x7u, {s1, s2, s1}, {0, e->rot.y, 0}));
}

// Keeps the child's entity on the pot and switches its solidity with a radius of its own. The land
// isn't moved here; it stays where SnakePotBodyInit put it.
void SnakePotBodyExec(Task* task) {
    Task* parent = task->parent;
    EntityData* e = task->entity;
    if (parent && parent->entity) {
        e->pos = parent->entity->pos;
        e->rot = parent->entity->rot;
        e->scale = parent->entity->scale;
    }
    SolidByRadius(task, std::max(e->scale.x + 1.0f, e->scale.y + 1.0f) * 105.0f + 10.0f);
}

void SnakePotDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* pot = static_cast<qzModel*>(Data("snakepot", "model"));
    if (!pot || !Push(e)) return;
    // Set only once the push has succeeded, so the early return above leaves the flags untouched.
    qzControlFlags |= 0x2400u;
    UseList("snakepot");
    const qzVector scale = {e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f};
    const qzAngle3 rotation = {0, e->rot.y, 0};
    DrawModelScaledMaxEx(&scale, &e->pos, &rotation, pot, 117.1f);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void SnakePotFlamesDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* flame = static_cast<qzChunkModel*>(Data("snakepot", "flame"));
    if (!flame || !Push(e)) return;
    // Scaling before the loop stretches the rim points and the flames alike, which matches the
    // scaled collision shapes made in SnakePotEntry.
    qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f);
    // With no valid camera the flames are still drawn, just not turned towards it.
    const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    for (int k = 0; k < 8; ++k) {
        // Each flame gets its own matrix level, so its offset and turn don't carry over to the
        // next; a failed push ends the loop, and the outer level is still popped below.
        if (!qzMtxPush()) break;
        SetFlamePicture(flame, SnakePotFlamePicture(FlameFrame(task), k));
        qzMtxTranslateOrTop(nullptr, kRim[k].x, kRim[k].y, kRim[k].z);
        // The matrix already holds the pot's yaw, so only the difference is added: camera 0x3000
        // and pot 0x1000 turn by 0x2000, and the flame ends at the camera's 0x3000.
        if (camera && camera->angles.y != e->rot.y) qzMtxRotYOrTop(nullptr, camera->angles.y - e->rot.y);
        {
            GlowScope glow;
            char name[40];
            std::snprintf(name, sizeof name, "%s_fire_red", Prefix());
            if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
            qzChunkModelDrawCached(flame);
        }
        qzMtxPop();
    }
    qzMtxPop();
}

// --- VASE, STORE ---

constexpr int kPotCarryKind = 10;
// Index of a word in the task's second work area, filled by VaseEntry.
constexpr int kPotCarryWord = 12;

void VaseDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* model = Data("vase", "model");
    if (!model || !Push(e)) return;
    UseList("vase");
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

void StoreDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int c = Variant(e);
    auto* model = static_cast<qzModel*>(Data("store", "model", c));
    if (!model) return;
    // Set before the push, so the clearing below stands outside the if and also runs when the push
    // fails.
    qzControlFlags |= 0x2400u;
    if (Push(e)) {
        UseList("store", "tex", c);
        DrawMeshModelScaled(model, e->scale.x + 1.0f);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

} // namespace

// Returns 1 for character 4 or 5 in action 59 or 71 to 78, so action 74 breaks and 60 or 79
// doesn't. A task that isn't a present player gives 0, which lets ChestExec pass in whatever
// touched it.
int PlayerIsHunterBreaking(Task* task) {
    const int n = TaskGetPlayerNumber(task);
    if (n < 0 || n >= 8 || !PlayerEntities[n]) return 0;
    const int character = TaskGetPlayerCharacter(task);
    if (character != 4 && character != 5) return 0;
    const int action = PlayerEntities[n]->action;
    return (action == 59 || (action >= 71 && action <= 78)) ? 1 : 0;
}

// Neighbouring flames are three pictures apart, and for k from 0 to 7 no two show the same one.
// Frame 15 with k = 7 gives 36 mod 16 = 4.
int SnakePotFlamePicture(int frame, int k) { return (frame + 3 * k) % 16; }

// The larger of the two sizes decides: p1 = 1 and p2 = 0 give 2 x 31.1 + 10 = 72.2.
float MouthSolidRadius(float p1, float p2) { return std::max(p1 + 1.0f, p2 + 1.0f) * 31.1f + 10.0f; }

void CoffinEntry(Task* task) { ChestEntry(task, kCoffin); }
void Treasure26Entry(Task* task) { ChestEntry(task, kTreasure); }

void Mouth26Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = MouthExec;
    task->display = MouthDisplay;
    // The flame has a display of its own in the sorted slot, apart from the solid body's.
    task->displaySorted = MouthFlameDisplay;
    task->destructor = LandObjectRelease;
    const float s1 = e->scale.x + 1.0f, s2 = e->scale.y + 1.0f;
    AddLand(task, 0x40000001u, LandCopy("mouth", "land", e, 0x7u, {s1, s2, s1}, {0, e->rot.y, 0}));
    CollisionShape flame{};
    flame.kind = kShapeCylinder;
    flame.contact = 0x70;
    flame.damage = 0x22;
    flame.flags = StageRow().mouthFlameFlags;
    // The centre scales with the mouth, and its reach comes from the stage row, so the hurting
    // area grows with the size of the flame.
    flame.centre = {0.0f, -3.842f * s2, StageRow().mouthFlameZ * s1};
    flame.a = 3.5f * s1;
    flame.b = 11.725f * s2;
    CollisionInit(task, &flame, 1, 4);
    // A fixed radius, whatever the mouth's scale.
    CollisionSetRadius(task, 20.0f);
    // Tried once, at creation: a player 1 who is farther than 100 away at that moment hears
    // nothing later either.
    if (StageRow().mouthCracklesOnce) {
        const qzVector point = {e->pos.x, e->pos.y - s2 * 5.0f, e->pos.z};
        if (PlayerNear(point, 100.0f)) SePlayTimedAt(kSeMouthCrackleOnce, task, &point.x, 1, 20, 15);
    }
    FlameStart(task);
}

void SnakePotEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Without its body the pot tries again next frame.
    if (!TaskCreateChild(kTaskEntity, SnakePotBodyInit, task)) return;
    EntityData* e = task->entity;
    task->exec = SnakePotExec;
    task->display = SnakePotDisplay;
    task->displaySorted = SnakePotFlamesDisplay;
    task->destructor = LandObjectRelease;
    const float s1 = e->scale.x + 1.0f, s2 = e->scale.y + 1.0f;
    CollisionShape flames[8];
    // One hurting capsule for each flame, at the same rim point as the drawn one; x and z take the
    // width scale and y the height scale, as in the display.
    for (int k = 0; k < 8; ++k) {
        CollisionShape& s = flames[k];
        s = {};
        s.kind = kShapeCapsule;
        s.contact = 0x70;
        s.damage = 0x22;
        s.flags = 0x400;
        s.centre = {kRim[k].x * s1, kRim[k].y * s2, kRim[k].z * s1};
        s.a = 5.0f * s1;
        s.b = 10.0f * s2;
    }
    CollisionInit(task, flames, 8, 4);
    // The pot's own land, beside the child's "land2"; if it can't be had, the pot still burns and
    // hurts.
    AddLand(task, 1u, LandCopy("snakepot", "land", e, 0x7u, {s1, s2, s1}, {0, e->rot.y, 0}));
    FlameStart(task);
}

void VaseEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = ThrowablePotExec;
    task->display = VaseDisplay;
    task->destructor = ComObjPhysicsFree;
    // Keeps only the low byte of rotation z: 0x1234 gives 0x34.
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    CollisionShape shapes[3] = {};
    shapes[0].kind = kShapeCylinder;
    shapes[0].contact = 0x70;
    shapes[0].flags = 0x2400;
    shapes[0].centre = {0.0f, 2.0f, 0.0f};
    shapes[0].a = 15.0f;
    shapes[0].b = 4.0f;
    shapes[1].kind = kShapeCylinder;
    shapes[1].contact = 0x27;
    shapes[1].flags = 0x2000;
    shapes[1].centre = {0.0f, 2.0f, 0.0f};
    shapes[1].a = 0.2f;
    shapes[1].b = 4.5f;
    shapes[2].kind = kShapeSphere;
    // The sphere's centre height equals its radius, so its lowest point lies at the pot's
    // position.
    shapes[2].contact = 0x77;
    shapes[2].centre = {0.0f, 2.25f, 0.0f};
    shapes[2].a = 2.25f;
    CollisionInit(task, shapes, 3, 4);
    if (task->work2) ObjectSetCarryKind(e, kPotCarryKind);
    // When no physics can be made the entry still finishes, and the third work slot isn't set.
    if (ComObjPhysics* ph = ComObjPhysicsCreate(&e->pos)) {
        ph->bounce = 0.39f;
        ph->flags |= kPhysMaySleep;
        task->work3 = ph;
    }
    e->command = 0;
    // The second work area may be absent, so it is tested here as it was for the carry kind.
    if (task->work2) static_cast<TaskWork2*>(task->work2)->w[kPotCarryWord].i = 4096;
}

void Store26Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = StoreExec;
    task->display = StoreDisplay;
    task->destructor = LandObjectRelease;
    const float s = e->scale.x + 1.0f;
    // The store gets land but no collision shapes, which is why StoreExec, unlike the other solid
    // objects here, adds nothing to the collision list.
    AddLand(task, 0x40000001u, LandCopy("store", "land", e, 0x7u, {s, s, s}, e->rot));
}

// Only switches solidity, within a fixed radius that doesn't depend on the scale.
void StoreExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    SolidByRadius(task, 67.8f);
}
