// The desert's lights: fire bowls that burn and hurt, the invisible torch
// that feeds two flickering point lights, chimneys that now and then belch a
// flame, and the swinging search-light beams. Sizes scale with the first
// placement parameter + 1.
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_objlight.h"
#include "src/object/comobj.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_kit/sand/stg21_fire.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/world/set.h"

namespace {

// This id goes to SePlayTimedAt both at set-up and from the running fire.
constexpr int kCrackle = 0x0002;
constexpr float kHearing = 100.0f;
constexpr int kFlamePictures = 16;
constexpr int kChimneyPictures = 10;
// An idle chimney gets one roll a frame against 1 / 300. Rand() values 0 to 109 pass, because 109
// / 32768 is about 0.00333 and still under the limit, while 110 / 32768 is over it.
constexpr int kChimneyOdds = 300;
constexpr float kChimneyFlameHeight = 300.0f;

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
// An unknown name changes nothing, so whatever texture list was current stays in use for the next
// draw.
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// A placement parameter of 0 gives the natural size 1, and 0.5 gives 1.5. The torch does not use
// this; see TorchRange.
float SizeOf(const Task* task) { return task->entity->scale.x + 1.0f; }

const qzVector* PlayerOnePosition() {
    const Task* p = PlayerTasks[0];
    return p && p->entity ? &p->entity->pos : nullptr;
}

// Without a player one the answer is false, so the sound tests that use it stay silent. The second
// player is not asked.
bool PlayerOneWithin(const qzVector& point, float r) {
    const qzVector* p = PlayerOnePosition();
    return p && qzVecDistance(p, &point) < r;
}

CollisionShape Flame(qzVector centre, float r) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0x22;
    s.flags = kShapeDamageable;
    s.centre = centre;
    s.a = r;
    return s;
}

CollisionShape Bowl(qzVector centre, float a, float b) {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = 0xFF;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}

// Camera-facing: only the position of the top stays.
void KeepPositionOnly() {
    // Elements 3, 7 and 11 hold the translation. They are copied out first because the assignment
    // overwrites the whole matrix with an identity rotation. Call this after every translation and
    // before the scaled draw, which works on the matrix left here.
    qzMatrix& top = *qzMatrixStack.top;
    const float p[3] = {top.m[3], top.m[7], top.m[11]};
    top = {{1.0f, 0.0f, 0.0f, p[0], 0.0f, 1.0f, 0.0f, p[1], 0.0f, 0.0f, 1.0f, p[2]}};
}

// The flag alone is not enough; qzFogApply has to follow each change. The pair keeps no earlier
// value, so after FogOn the fog is on whatever it was before.
void FogOff() {
    FogOnFlag = 0;
    qzFogApply();
}
void FogOn() {
    FogOnFlag = 1;
    qzFogApply();
}

// Valid only between FireSetUp, which stores the table in work4, and FireRelease, which clears it.
// The result is a reference, so a null work4 must not reach this.
const FireKind& KindOf(const Task* task) { return *static_cast<const FireKind*>(task->work4); }

void FireBaseDisplay(Task* task) {
    const FireKind& kind = KindOf(task);
    const EntityData* e = task->entity;
    // A failed push leaves before anything is changed, so the pop at the end always has its own
    // push to undo.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList(kind.baseList);
    if (qzChunkModel* m = Model(kind.baseModel)) DrawModelScaled(m, SizeOf(task));
    qzMtxPop();
}

// Drawn in the sorted pass, apart from the base. The order matters: picture word first, then
// placement, then render state, then the draw, and last the state put back for whatever is drawn
// next.
void FireFlameDisplay(Task* task) {
    const FireKind& kind = KindOf(task);
    const EntityData* e = task->entity;
    qzChunkModel* flame = Model(kind.flameModel);
    // The flame model is shared by every fire of the kind: its picture is
    // set just before this fire's draw.
    FireFlamePictureSet(flame, task->spare1.i);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // The offset comes after the heading and so turns with the base. KeepPositionOnly then drops
    // the turn but keeps the place it led to.
    qzMtxTranslateOrTop(nullptr, kind.flameOffset.x, kind.flameOffset.y, kind.flameOffset.z);
    KeepPositionOnly();
    FogOff();
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    // Bits 0x220 are cleared and 0x8810 set for this draw only; the saved flags return below.
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    UseList("texlist_stg21_fire");
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xB00u;
    // The chunk drawer's blend mark (8): the flame sets its additive blend
    // afresh, and the draws after it set theirs again.
    qzChunkDrawState.dirty |= 8u;
    if (flame) DrawModelScaled(flame, SizeOf(task) * kind.flameScale);
    qzChunkDrawState.dirty |= 8u;
    // The draw can leave the flame's blend in the current material, so its blend bits go back to
    // alpha while the other attribute bits stay. There may be no current material at all.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    // Word 0 was not saved: it gets this fixed value, while words 1 and 2 return to what they held
    // on entry.
    RenderStateWords[0] = 0x2500u;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
    qzControlFlags = flags;
    FogOn();
    qzMtxPop();
}

// A true result from the clip test ends the step at once, before the task is used any further.
// After that the shapes are entered for this frame, the crackle is tried and the picture moves on.
void FireExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const FireKind& kind = KindOf(task);
    const EntityData* e = task->entity;
    CollisionListAdd(task);
    // A kind with a sound height of 0 never crackles from here; it can still crackle once through
    // crackleAtSetUp.
    if (kind.soundHeight > 0.0f) {
        const qzVector at = {e->pos.x, e->pos.y + kind.soundHeight * SizeOf(task), e->pos.z};
        if (PlayerOneWithin(at, kHearing)) SePlayTimedAt(kCrackle, task, &at.x, 1, 25, 15);
    }
    // One picture a frame, with 15 followed by 0, so the flame repeats every 16 frames.
    task->spare1.i = (task->spare1.i + 1) % kFlamePictures;
}

// The shapes of a kind: the flame sphere and, for the bowl, its cylinder.
int FireShapes(const FireKind& kind, float s, CollisionShape* out) {
    out[0] = Flame({kind.flame.x * s, kind.flame.y * s, kind.flame.z * s}, kind.flameRadius * s);
    if (!kind.bowl) return 1;
    out[1] = Bowl({0.0f, 15.0f * s, 0.0f}, 7.5f * s, 15.0f * s);
    return 2;
}

// Shared by the four fire Init functions, which differ only in the table they pass. A clipped task
// returns before any handler or shape is set.
void FireSetUp(Task* task, const FireKind& kind) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The table must be in place before any handler runs, since they all read it through KindOf.
    // The cast only fits the untyped field: nothing here writes through it, and the table is
    // static, so it is not freed.
    task->work4 = const_cast<FireKind*>(&kind);
    task->display = FireBaseDisplay;
    task->displaySorted = FireFlameDisplay;
    task->exec = FireExec;
    task->destructor = FireRelease;
    const float s = SizeOf(task);
    CollisionShape shapes[2];
    // FireShapes fills the array and returns the count as an argument, so both are ready before
    // CollisionInit is entered.
    CollisionInit(task, shapes, FireShapes(kind, s, shapes), 4);
    if (kind.crackleAtSetUp) {
        const qzVector at = {e->pos.x, e->pos.y + 12.0f * s, e->pos.z};
        if (PlayerOneWithin(at, kHearing)) SePlayTimedAt(kCrackle, task, &at.x, 1, 25, 15);
    }
    // The displays turn the fire by its heading only, so the other two angles are cleared.
    e->rot.x = 0;
    e->rot.z = 0;
    // A random first picture keeps neighbouring fires from flickering in step. A Rand() of 16384
    // gives 0.5 * 16 = picture 8.
    task->spare1.i = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * kFlamePictures);
}

// --- TAIMATSU ---

const LightSlot kTorchLight = {{0.0f, -1.0f, 0.0f}, 1.0f, 0.0f, {1.0f, 0.6f, 0.25f}};

// The raw parameter with no 1 added, unlike SizeOf, so a parameter of 0 means a range of 0.
float TorchRange(const Task* task) { return task->entity->scale.x; }

void SandTorchExecImpl(Task* task) {
    const float r = TorchRange(task);
    // The clip distance is passed squared: a range of 200 gives 40000.
    if (ClipObjectByDistance(task, r * r)) return;
    // The same point light goes into both light lists on each step. An add that returns null is
    // passed over without a flicker.
    for (int list = 0; list < 2; ++list)
        if (LightSlot* light = ObjLightAddPoint(list, &task->entity->pos, &kTorchLight, r)) ObjLightFlicker(light);
}

// --- CHIMNEY ---

void SandChimneyDisplay(Task* task) {
    const EntityData* e = task->entity;
    char list[40];
    // During a burst spare1.i runs from 0 to 9, so the name takes a single digit and fits the
    // buffer easily.
    if (e->action) std::snprintf(list, sizeof list, "texlist_so_chimney_body%d", task->spare1.i);
    else std::snprintf(list, sizeof list, "texlist_so_chimney_idle");
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList(list);
    if (qzChunkModel* m = Model("so_chimney")) DrawModelScaled(m, SizeOf(task));
    qzMtxPop();
}

// Body and flame read the same picture number, which keeps them in step through the burst. While
// the chimney is idle nothing is drawn here.
void SandChimneyFlameDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!e->action) return;
    qzChunkModel* flame = Model("so_chimney_flame");
    const float s = SizeOf(task);
    // The model is tested before the push, so a missing model cannot leave a pushed matrix behind.
    if (!flame || !qzMtxPush()) return;
    // The flame's height grows with the chimney: at size 1.5 it sits 450 above the base. No
    // heading is applied, since KeepPositionOnly would discard it.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + s * kChimneyFlameHeight, e->pos.z);
    KeepPositionOnly();
    FogOff();
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xB00u;
    char list[40];
    std::snprintf(list, sizeof list, "texlist_so_chimney_flame%d", task->spare1.i);
    UseList(list);
    DrawModelScaled(flame, s);
    for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
    qzControlFlags = flags;
    FogOn();
    qzMtxPop();
}

// --- LIGHT ---

void SearchLightDisplay(Task* task) {
    const EntityData* e = task->entity;
    const std::uint32_t t = task->spare1.u + FrameCounter;
    const auto pitch = static_cast<std::int32_t>(910.0f * qzSinAng(static_cast<std::int32_t>(64u * t)));
    const auto yaw = static_cast<std::int32_t>(2730.0f * qzSinAng(static_cast<std::int32_t>(128u * t)));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // 0x18E3 is about 35 degrees, and flipping bit 15 adds half a turn. The beam's pitch therefore
    // moves between about 140 and 150 degrees.
    qzMtxRotXOrTop(nullptr, (pitch - 0x18E3) ^ 0x8000);
    qzMtxRotYOrTop(nullptr, yaw);
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    // The flags are replaced outright here, not merged as for the flames, so the saved copy is the
    // only way back.
    qzControlFlags = 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xA00u;
    UseList("texlist_so_light");
    BeamModelDrawScaled(SizeOf(task));
    for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
    qzControlFlags = flags;
    qzMtxPop();
}

} // namespace

// The four tables are filled by position, so a new or moved field in FireKind has to be followed
// in each of them.
const FireKind kFire2 = {{0.0f, 20.0f, 0.0f}, 20.0f, false, {0.0f, 7.0f + kFire2Raise, 0.0f}, 40.0f, false,
                         2.5f, "so_fire2_flame", "so_fire2", "texlist_so_fire2"};
const FireKind kFire3 = {{0.0f, 35.0f, 0.0f}, 7.5f, true, {0.0f, 7.0f, 0.0f}, 40.0f, false,
                         0.5f, "so_flame", "so_fire3", "texlist_so_fire3"};
const FireKind kFire4 = {{0.0f, 6.0f, 0.0f}, 7.0f, false, {0.0f, 7.0f, 0.0f}, 0.0f, true,
                         0.5f, "so_flame", "so_fire4", "texlist_so_fire4"};
const FireKind kWallFire = {{0.0f, 5.0f, 3.0f}, 6.0f, false, {0.0f, 5.0f, 5.0f}, 10.0f, false,
                            0.5f, "so_flame", "so_wallfire", "texlist_so_wallfire"};

// Only the pointer is dropped; the kind tables are static and outlive every fire.
void FireRelease(Task* task) { task->work4 = nullptr; }

// The top two bits of the word are kept and the low 14 take the picture: 0x4003 with picture 9
// becomes 0x4009. A model without such a word is left alone.
void FireFlamePictureSet(qzChunkModel* flame, int picture) {
    if (std::uint16_t* word = Stage16TextureWord(flame))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (static_cast<unsigned>(picture) & 0x3FFFu));
}

void Fire2Init(Task* task) { FireSetUp(task, kFire2); }
void Fire3Init(Task* task) { FireSetUp(task, kFire3); }
void Fire4Init(Task* task) { FireSetUp(task, kFire4); }
void WallFireInit(Task* task) { FireSetUp(task, kWallFire); }
// This and FireExecOnce let other files reach the two handlers, which are local to this one.
void FireFlameDraw(Task* task) { FireFlameDisplay(task); }
void FireExecOnce(Task* task) { FireExec(task); }

// No display is set, which is what makes the torch invisible: it exists only through the lights
// its exec adds.
void TorchInit(Task* task) {
    const float r = TorchRange(task);
    if (ClipObjectByDistance(task, r * r)) return;
    task->exec = SandTorchExec;
    task->destructor = NullTaskFunc;
}

void SandTorchExec(Task* task) { SandTorchExecImpl(task); }

void SandChimneyInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = SandChimneyExec;
    task->display = SandChimneyDisplay;
    task->displaySorted = SandChimneyFlameDisplay;
    task->destructor = NullTaskFunc;
    task->entity->action = 0;
    task->spare1.i = 0;
}

void SandChimneyExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action) {
        // The counter moves on even frames only, so a picture stays for two frames and a burst
        // lasts about 20. The tenth increase ends it and returns to idle with picture 0.
        if (FrameCounter % 2 == 0 && ++task->spare1.i >= kChimneyPictures) {
            e->action = 0;
            task->spare1.i = 0;
        }
        return;
    }
    if (static_cast<float>(platform::crt::Rand()) / 32768.0f < 1.0f / kChimneyOdds) {
        e->action = 1;
        task->spare1.i = 0;
    }
}

void SearchLightInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = SearchLightDisplay;
    task->destructor = NullTaskFunc;
    // A random even phase from 0 to 65534, so beams placed together do not swing as one.
    task->spare1.u = static_cast<std::uint32_t>(platform::crt::Rand() * 2) & 0xFFFFu;
}
