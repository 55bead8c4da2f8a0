// Stage 25's sparks, carved reliefs, cast shades, shrines, lion heads and the
// wall map. The spark crackles near player 1; a shrine stands in the way
// until a treasure hunter smashes it; a lion head is the lagoon's throwable
// pot with its own shapes; the wall map's letter lines scroll in fits and its
// dot pulses once a second.
#include "src/stage_kit/sand/o_dc_decor.h"

#include <cmath>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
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
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/stage_kit/sand/o_gq_chest.h"
#include "src/stage_kit/sand/throwable_pot.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Each object has an entry function that drops out if the placement range check removes it, and
// otherwise installs its exec and display and, for the solid ones, its collision shapes. Settings
// come from the entity's rotation and scale, which often mean something other than turn and size.
// Models and texture lists are looked up by name while drawing. A smashed shrine is remembered in
// its placement entry, so it stays gone when the entry function runs again. The wall map shares
// its work between two callbacks: exec advances the frames and counts the timers down, while the
// draw switches the letter lines between scrolling and holding.
constexpr int kSeSpark = 0x0007;
constexpr int kSeShrineBreak = 0x1011;
constexpr int kLionCarryKind = 10;
constexpr int kLionCarryWord = 12; // the second work's word at offset 48

using platform::crt::Rand01;
int Variant(const EntityData* e, int n) { return static_cast<int>(std::fabs(e->scale.z)) % n; }

// A negative v leaves the number off: Symbol("map", 2) looks up stg25_map2, Symbol("lionhead")
// looks up stg25_lionhead.
void* Symbol(const char* what, int v = -1) {
    char name[48];
    if (v < 0) std::snprintf(name, sizeof name, "stg25_%s", what);
    else std::snprintf(name, sizeof name, "stg25_%s%d", what, v);
    return DataLibGetSymbol(name);
}

// When the list is not found, the current texture list stays in use.
void UseList(const char* what, int v = -1) {
    if (auto* l = static_cast<qzTexList*>(Symbol(what, v))) qzTexListSetCurrent(l);
}

// True means the caller owes a qzMtxPop; on false nothing was pushed. Only the yaw is applied,
// which leaves rot.x and rot.z free for other settings.
bool Push(const EntityData* e) {
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

// --- BIRIBIRI ---

void BiribiriExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* p = PlayerEntities[0];
    if (!p) return;
    const EntityData* e = task->entity;
    const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
    if (BiribiriCrackles(std::sqrt(dx * dx + dy * dy + dz * dz))) SePlayTimedOnTask(task, kSeSpark, 15, 15);
}

void BiribiriDraw(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    const CameraView* c = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    // Takes the yaw of the current camera, so the spark is turned anew for each view; with no
    // valid camera it is drawn unturned.
    if (c && c->angles.y) qzMtxRotYOrTop(nullptr, c->angles.y);
    // The entry function's random start keeps neighbouring sparks out of step. A start of 60 at
    // frame 10 gives 70 & 63 = 6. Both tables need 64 entries, since f is not checked against
    // their length.
    const std::uint32_t f = (static_cast<std::uint32_t>(task->spare1.i) + FrameCounter) & 63u;
    // The library's tables hold 32-bit pointers.
    const auto* lists = static_cast<const platform::Ptr32<qzTexList>*>(DataLibGetSymbol("stg25_glow_texlists"));
    const auto* models = static_cast<const platform::Ptr32<qzChunkModel>*>(DataLibGetSymbol("stg25_glow_models"));
    if (lists && lists[f]) qzTexListSetCurrent(lists[f].get());
    if (models) ModelDrawGlow(0xA0C0A0A0u, models[f].get());
    qzMtxPop();
}

// --- SCORPION and SHADOW ---

void ScorpionDraw(Task* task) {
    const EntityData* e = task->entity;
    const int v = Variant(e, 6);
    auto* model = static_cast<qzModel*>(Symbol("scorpion", v));
    // The model is checked before the push, so an early return leaves the matrix stack balanced.
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // An odd scale.y tips the relief a quarter turn about its own x axis, after the placement's
    // turns.
    if (static_cast<int>(e->scale.y) & 1) qzMtxRotXOrTop(nullptr, -0x4000);
    UseList("scorpion_tex", v);
    // The extra size widens x and y but leaves the depth alone: 0.5 gives 1.5, 1.5 and 1.
    const qzVector scale = {e->scale.x + 1.0f, e->scale.x + 1.0f, 1.0f};
    const qzAngle3 angles = ScorpionLightAngles(e);
    DrawModelScaledMaxEx(&scale, &e->pos, &angles, model, 30.0f);
    qzMtxPop();
}

void ShadeDecalDraw(Task* task) {
    const EntityData* e = task->entity;
    const int v = Variant(e, 2);
    void* model = Symbol("shadow", v);
    if (!model || !Push(e)) return;
    // The two scale fields stretch the shade separately along x and z; 0 in either keeps the
    // model's own size.
    qzMtxScale(e->scale.x + 1.0f, 1.0f, e->scale.y + 1.0f);
    UseList("shadow_tex", v);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

// --- MIKOSHI ---

std::int32_t& PendingMode(Task* task) { return task->spare1.i; }

// Throws out the pieces, marks the placement as broken and lets the task go. A variant without a
// pieces table skips the burst but is broken all the same.
void MikoshiBreak(Task* task) {
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    // The ground is looked up from 6 units above the shrine's origin; the height found is handed
    // to the flying pieces.
    const float ground = GroundHeightAt(e->pos.x, e->pos.y + 6.0f, e->pos.z, angles);
    const qzVector point = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
    if (const auto* parts = static_cast<const EfCrash3DPart*>(Symbol("mikoshi_pieces", Variant(e, 3)))) {
        const qzVector start = {0.0f, 0.25f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &point, parts, 12, 0.7f, 0.35f, ground, &start, 0x50);
    }
    if (PlacementEntry* p = task->setEntry) {
        // MikoshiEntry reads this mark and brings the shrine back already broken, undrawn and
        // without a collision box.
        p->user = 1;
        p->flags &= static_cast<std::uint16_t>(~0x8001u);
    }
    SePlay(kSeShrineBreak, nullptr, 0, 125);
    // The task is deleted at its next exec call and not here, because MikoshiExec still writes to
    // it after this returns.
    task->exec = TaskDelete;
}

void MikoshiDraw(Task* task) {
    const EntityData* e = task->entity;
    if (e->action != 0) return;
    const int v = Variant(e, 3);
    auto* model = static_cast<qzModel*>(Symbol("mikoshi", v));
    if (!model || !Push(e)) return;
    UseList("mikoshi_tex", v);
    qzModelDraw(model);
    qzMtxPop();
}

// --- LIONHEAD ---

void LionHeadDraw(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<qzModel*>(Symbol("lionhead"));
    if (!model) return;
    UseList("lionhead_tex");
    if (!Push(e)) return;
    qzModelDraw(model);
    qzMtxPop();
}

// --- MAP ---

std::int16_t MapTimer(float lo, float spread) { return static_cast<std::int16_t>(Rand01() * spread + lo); }

// Draws the plaque, its face, the two letter lines and the dot, in that order, under one matrix.
// It also runs the switch of the lines' states, so a map that is not drawn does not change between
// scrolling and holding.
void WallMapDraw(Task* task) {
    const EntityData* e = task->entity;
    WallMapWork* w = WallMapWorkOf(task);
    if (!w || !Push(e)) return;
    const int v = Variant(e, 3);
    // The extra control flags are meant for the plaque and face, so the old value is put back
    // before the glowing parts.
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    UseList("map_tex", v);
    if (auto* plaque = static_cast<qzModel*>(Symbol("map", v))) qzModelDraw(plaque);
    UseList("map_face_tex", v);
    if (auto* face = static_cast<qzModel*>(Symbol("map_face", v))) qzModelDraw(face);
    qzControlFlags = flags;
    UseList("map_letters_tex");
    auto* lineA = static_cast<qzChunkModel*>(Symbol("map_letters_a"));
    // Drawing the map for a second view does not speed up the clock: the countdown is in
    // WallMapExec, and after a switch the timer is well above 0 again.
    WallMapLetterLine(static_cast<const MeshFrameAnim*>(Symbol("map_letters_a_uv")), lineA, &w->aState, &w->aTimer, w->aFrame);
    ModelDrawGlow(0xFFFFFFFFu, lineA);
    auto* lineB = static_cast<qzChunkModel*>(Symbol("map_letters_b"));
    WallMapLetterLine(static_cast<const MeshFrameAnim*>(Symbol("map_letters_b_uv")), lineB, &w->bState, &w->bTimer, w->bFrame);
    ModelDrawGlow(0xFFFFFFFFu, lineB);
    // scale.x and scale.y are the dot's place on the map, set 4.1 units forward of its centre. The
    // move comes before the scaling, or the offsets would be multiplied by 7.
    qzMtxTranslateOrTop(nullptr, e->scale.x, e->scale.y, 4.1f);
    UseList("map_dot_tex");
    qzMtxScale(7.0f, 7.0f, 1.0f);
    // The dot glows through the fog; the fog is switched on again after it.
    qzFogSwitch(0);
    // The multiplication copies the brightness into all four colour bytes: 0x33 becomes
    // 0x33333333.
    ModelDrawGlow(WallMapPulse(FrameCounter) * 0x01010101u, static_cast<qzChunkModel*>(Symbol("map_dot")));
    qzFogSwitch(1);
    qzMtxPop();
}

} // namespace

bool BiribiriCrackles(float d) { return d < 120.0f; }

// The relief is drawn turned about z, then x, then y; the lights take their
// frame in the order z, y, x, so the same turn is taken apart into that order.
qzAngle3 ScorpionLightAngles(const EntityData* e) {
    qzMatrix m;
    // A translation by zero gives the identity matrix, a clean start for the turns below.
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    if (e->rot.x) qzMtxRotX(&m, e->rot.x);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    qzAngle3 out{};
    MatrixToAnglesA(&m, &out.x, &out.y, &out.z);
    return out;
}

void BiribiriEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = BiribiriExec;
    task->display = BiribiriDraw;
    task->destructor = NullTaskFunc;
    // A random starting picture from 0 to 63, added to the frame counter in BiribiriDraw.
    task->spare1.i = static_cast<int>(Rand01() * 64.0f);
}

void ScorpionEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = ScorpionDraw;
    task->destructor = NullTaskFunc;
}

void ShadowEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = ShadeDecalDraw;
    task->destructor = NullTaskFunc;
}

void MikoshiEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = MikoshiExec;
    task->display = MikoshiDraw;
    task->displaySorted = MikoshiDraw;
    task->destructor = NullTaskFunc;
    // This has to come before the early return below. A 0 left in the word would be taken as a
    // request for mode 0, and MikoshiExec would stand a broken shrine up again.
    PendingMode(task) = -1;
    // Already smashed: action 1 stops the drawing, and the return skips the collision setup.
    if (task->setEntry && task->setEntry->user) {
        e->action = 1;
        return;
    }
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x77;
    box.damage = 0x0C;
    box.flags = 0x2000;
    box.centre = {0.0f, 12.5f, 0.0f};
    box.a = 10.8f;
    box.b = 12.5f;
    box.c = 10.8f;
    CollisionInit(task, &box, 1, 4);
    e->action = 0;
}

// Runs in a fixed order: take up a waiting mode, stop if broken, test for a smashing hit, and
// otherwise list the box so the shrine goes on blocking.
void MikoshiExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (PendingMode(task) != -1) {
        e->action = static_cast<std::uint8_t>(PendingMode(task));
        PendingMode(task) = -1;
    }
    if (e->action != 0) return;
    // A touch is not enough: the toucher must be a player who is breaking as a hunter, so others
    // just bump into the box.
    if (e->colli && (e->colli->flags & kColliTouched)) {
        Task* by = CollisionHitByPlayerTask(task);
        if (by && PlayerIsHunterBreaking(by)) {
            MikoshiBreak(task);
            PendingMode(task) = 1;
            // Returning here keeps the box off the collision list, so the shrine stops blocking in
            // the frame it breaks.
            return;
        }
    }
    CollisionListAdd(task);
}

void LionHeadEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The pot's exec drives the head, so this function has to prepare what a thrown object needs:
    // the index, the shapes, the carry kind and the physics block.
    task->exec = ThrowablePotExec;
    task->display = LionHeadDraw;
    task->destructor = ComObjPhysicsFree;
    // The low byte of rot.z is an index here and not a tilt; the draw goes through Push, which
    // ignores it.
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
    shapes[1].flags = 0x402000;
    shapes[1].centre = {0.0f, 2.0f, 0.0f};
    shapes[1].a = 0.2f;
    shapes[1].b = 4.5f;
    shapes[2].kind = kShapeSphere;
    shapes[2].contact = 0x77;
    shapes[2].a = 3.8f;
    CollisionInit(task, shapes, 3, 4);
    if (task->work2) ObjectSetCarryKind(e, kLionCarryKind);
    // The physics block may fail to be created; the head is then still set up, but work3 is left
    // as it was.
    if (ComObjPhysics* ph = ComObjPhysicsCreate(&e->pos)) {
        ph->bounce = 0.39f;
        ph->flags |= kPhysMaySleep;
        task->work3 = ph;
    }
    e->command = 0;
    if (task->work2) static_cast<TaskWork2*>(task->work2)->w[kLionCarryWord].i = 3072;
}

WallMapWork* WallMapWorkOf(Task* task) { return static_cast<WallMapWork*>(task->work4); }

void WallMapEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The clocks live in the fourth work area that the row asks for.
    static_assert(sizeof(WallMapWork) <= sizeof(TaskWork4));
    // Memory is asked for only when the task came without this work area.
    if (!task->work4) task->work4 = TaskAllocWork4();
    auto* w = WallMapWorkOf(task);
    // Without the work area the function leaves before any callback is changed, so exec stays as
    // it was.
    if (!w) return;
    task->exec = WallMapExec;
    task->display = WallMapDraw;
    task->destructor = NullTaskFunc;
    // The two timers are drawn separately, so the letter lines start and stop at different
    // moments.
    w->aTimer = MapTimer(40.0f, 80.0f);
    w->bTimer = MapTimer(40.0f, 80.0f);
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x77;
    box.damage = 0x0C;
    box.flags = 0x2000;
    box.a = 20.05f;
    box.b = 15.05f;
    box.c = 6.0f;
    CollisionInit(task, &box, 1, 4);
}

void WallMapExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    WallMapWork* w = WallMapWorkOf(task);
    // Listed before the check of the work area, so the plaque blocks players even without its
    // clocks.
    CollisionListAdd(task);
    if (!w) return;
    // A scrolling line moves 2 frames at a time and wraps from 254 to 0, a loop of 128 steps; a
    // holding line keeps its frame and later goes on from there.
    if (w->aState == 0) w->aFrame = static_cast<std::int16_t>((w->aFrame + 2) % 256);
    if (w->bState == 0) w->bFrame = static_cast<std::int16_t>((w->bFrame + 2) % 256);
    // The timers run in both states and can fall below 0 while the map is not drawn, which is why
    // the line clock tests for <= 0.
    --w->aTimer;
    --w->bTimer;
}

// State 0 scrolls for 40 to 120 frames and state 1 holds for 15 to 30; when a timer runs out, the
// state flips and a new random time is drawn.
void WallMapLineClock(std::int16_t* state, std::int16_t* timer) {
    if (*state == 0) {
        if (*timer <= 0) {
            *state = 1;
            *timer = MapTimer(15.0f, 15.0f);
        }
    } else if (*timer <= 0) {
        *state = 0;
        *timer = MapTimer(40.0f, 80.0f);
    }
}

void WallMapLetterLine(const MeshFrameAnim* offsets, qzChunkModel* line, std::int16_t* state, std::int16_t* timer,
                       std::int16_t frame) {
    // While holding, the model keeps the offsets it was last given. The clock runs after this, so
    // a switch shows from the next draw on, and it runs even if the offsets or the model are not
    // found.
    if (*state == 0 && offsets && line) MeshFrameOffsetsApply(offsets, line, 0, frame);
    WallMapLineClock(state, timer);
}

std::uint32_t WallMapPulse(std::uint32_t t) {
    const std::uint32_t a = t % 60u;
    // Over 60 frames the brightness climbs from 0.2 at a = 0 to 1.0 at a = 4, is still 1.0 at a =
    // 5 and falls back to 0.2 at a = 59. As bytes that is 51 up to 255 and down to 51. As a is at
    // most 59, the unsigned 59 - a cannot wrap.
    const float f = a > 4 ? static_cast<float>(59 - a) / 54.0f * 0.8f + 0.2f : static_cast<float>(a) * 0.25f * 0.8f + 0.2f;
    return static_cast<std::uint32_t>(f * 255.0f);
}
