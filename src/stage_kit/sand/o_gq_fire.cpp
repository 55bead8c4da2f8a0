// The fire objects of the tomb stages: the fire bowl "FIREPOT", the standing
// torch "TORCH", the wall torch "TORCH2" (each burning with a 16-picture
// flame in blue, green or red that hurts on touch and crackles near player
// 1) and the invisible flickering light "TAIMATSU", which lights no player
// standing in a dark zone. The models come by a per-stage name prefix.
#include <cmath>
#include <cstdio>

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
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_objlight.h"
#include "src/object/comobj.h"
#include "src/object/model_scaled.h"
#include "src/stage_kit/sand/hide_dark.h"
#include "src/stage_kit/sand/o_gq_fire.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Runs the tombs' burning objects and their lights. FireEntry serves the bowl and both torches: it
// stores the kind in spare2 and a random flame picture in spare1, builds the collision shapes, and
// splits the drawing between FireDisplay for the body and FireFlameDisplay for the flame. FireExec
// then plays the crackle, lists the collision and steps the picture. The flame display takes one
// of two paths according to the stage's row, and each path changes global fog, blend and render
// state that it must set back before returning. The light object has no model or shapes and adds
// its light to both players anew on each exec.
constexpr float kCrackleRange = 100.0f;

// The stages' name prefixes of the models and texture lists (stage 26's row
// serves any other stage).
struct FireStageRow {
    // One stage's settings. crackle goes straight to SePlayTimedAt, and trapChamber also decides
    // what type the torch body's data is cast to, so it must agree with the models stored under
    // the prefix.
    int stage;
    const char* prefix;
    int crackle; // the flames' sound
    // The trap chamber's draws: a display-list torch body, the torch's ground
    // disc and camera-facing flame, each flame's own fog and render states.
    bool trapChamber;
    float lightDiffuse; // of the torch lights
    bool darkZones;     // the stage has dark zones that the torch lights spare
};
constexpr FireStageRow kFireStages[] = {{26, "stg26", 0x0000, false, 1.0f, true},
                                        {25, "stg25", 0x0005, true, 100.0f, false},
                                        {59, "stg25", 0x0005, true, 100.0f, false}};

// An unlisted stage gets the first row, so that row must stay first.
const FireStageRow& StageRow() {
    for (const FireStageRow& row : kFireStages)
        if (row.stage == StageNumber) return row;
    return kFireStages[0];
}

const char* Prefix() { return StageRow().prefix; }

// Indexed by the kind that the entries store in spare2, so the order must match the kFire
// constants.
constexpr const char* kKindNames[3] = {"firepot", "torch", "torch2"};
constexpr const char* kColourNames[3] = {"blue", "green", "red"};

// Makes names such as "stg26_torch_flame2". The colour is a number here, but a word in the flame's
// texture list name.
void* Data(const char* what, int kind, int colour) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%s_%s%d", Prefix(), kKindNames[kind], what, colour);
    return DataLibGetSymbol(name);
}

void UseFlameList(int colour) {
    char name[40];
    std::snprintf(name, sizeof name, "%s_fire_%s", Prefix(), kColourNames[colour]);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// One list per kind serves the bodies of all three colours, so the name has no colour in it.
void UseBodyList(int kind) {
    char name[40];
    std::snprintf(name, sizeof name, "%s_%s_tex", Prefix(), kKindNames[kind]);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

int KindOf(const Task* task) { return task->spare2.i; }
// The current flame picture, 0 to 15. It is returned by reference so that entry and exec can write
// it.
int& FlameFrame(Task* task) { return task->spare1.i; }

CollisionShape Flame(std::uint8_t kind, qzVector centre, float a, float b) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x70;
    s.damage = 0x22;
    s.flags = 0x400;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}

CollisionShape Body(std::uint8_t kind, qzVector centre, float a, float b, float c = 0.0f) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0xFF;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

// Measures the full 3D distance to the first player slot. An empty slot counts as not near, and a
// distance exactly equal to range does too.
bool PlayerNear(const qzVector& point, float range) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return false;
    const float dx = p->pos.x - point.x, dy = p->pos.y - point.y, dz = p->pos.z - point.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < range;
}

// Replaces the rotation and scale in the top matrix with identity and keeps the translation, so
// the placement's turn no longer tilts the flame. Any offset must be applied before this call, and
// any scale after it.
void KeepPositionOnly() {
    qzMatrix& top = *qzMatrixStack.top;
    const float p[3] = {top.m[3], top.m[7], top.m[11]};
    top = {{1.0f, 0.0f, 0.0f, p[0], 0.0f, 1.0f, 0.0f, p[1], 0.0f, 0.0f, 1.0f, p[2]}};
}

// Keeps the word's top two bits and puts the picture number in the low 14: 0xC005 with picture 9
// becomes 0xC009. The model is looked up by name and shared by flames of the same kind and colour,
// so each task must set its picture just before drawing.
void SetFlamePicture(qzChunkModel* flame, int frame) {
    if (std::uint16_t* word = Stage16TextureWord(flame))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (static_cast<unsigned>(frame) & 0x3FFFu));
}

void FireExec(Task* task);
void FireDisplay(Task* task);
void FireFlameDisplay(Task* task);

void FireEntry(Task* task, int kind) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->spare2.i = kind;
    task->exec = FireExec;
    task->display = FireDisplay;
    task->displaySorted = FireFlameDisplay;
    task->destructor = NullTaskFunc;
    // For the standing torch scale.y is a lift, not a size. It is added to the position once,
    // here, and the flame displays subtract it again to find the ground: a lift of 10 on a torch
    // at 0 puts the torch at 10 and its stand at 0.
    if (kind == kFireTorch) e->pos.y += e->scale.y;
    // Three is the largest count FireShapes returns; a kind with more shapes needs a bigger array.
    CollisionShape shapes[3];
    const int count = FireShapes(kind, e->scale.x, e->scale.y, shapes);
    CollisionInit(task, shapes, count, 4);
    e->rot.x = 0;
    e->rot.z = 0;
    // Scales the random number to 0 to 15 so that neighbouring flames do not flicker together; a
    // Rand of 16384 starts at picture 8.
    FlameFrame(task) = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 16.0f);
}

void FireExec(Task* task) {
    // A clipped task does nothing further: no sound, no collision and no new picture.
    if (ClipObjectByPlacementRange(task)) return;
    const qzVector point = FireFlamePoint(KindOf(task), task->entity);
    if (PlayerNear(point, kCrackleRange)) SePlayTimedAt(StageRow().crackle, task, &point.x, 1, 20, 15);
    CollisionListAdd(task);
    // The mask wraps 15 back to 0 and relies on the picture count being a power of two.
    FlameFrame(task) = (FlameFrame(task) + 1) & 15;
}

void FireDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = KindOf(task);
    const int c = FireColour(e->scale.z);
    void* body = Data("body", kind, c);
    if (!body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseBodyList(kind);
    const float s1 = e->scale.x + 1.0f, s2 = e->scale.y + 1.0f;
    // The bowl takes separate width and height factors and the wall torch one factor for all axes.
    // The standing torch is drawn unscaled, which matches its fixed shapes in FireShapes.
    if (kind == kFirePot) DrawMeshModelScaledMax(static_cast<qzModel*>(body), s1, s2, s1);
    else if (kind == kFireTorch2) DrawMeshModelScaled(static_cast<qzModel*>(body), s1);
    else if (StageRow().trapChamber) qzModelDraw(static_cast<qzModel*>(body));
    else qzChunkModelDrawCached(body);
    qzMtxPop();
}

// Turns the flame about y to face the current camera.
void FaceCamera(const EntityData* e) {
    const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    // The matrix already holds the placement's turn, so only the difference is added. With rot.y
    // 0x4000 and a camera at 0x6000 the turn is 0x2000, which brings the total to the camera's
    // angle.
    if (camera && camera->angles.y != e->rot.y) qzMtxRotYOrTop(nullptr, camera->angles.y - e->rot.y);
}

// The blend codes of the current material and the state word after a flame.
void FlameDrawn() {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    RenderStateWords[0] = 0x2500u;
}

// The trap chamber's flames. The bowl's flame is additive and stays in the
// fog (under water it is fogged like the room); the torches' flames are drawn
// without fog, which is switched on again after them.
void TrapFlameDisplay(Task* task, qzChunkModel* flame) {
    const EntityData* e = task->entity;
    const int kind = KindOf(task);
    const int c = FireColour(e->scale.z);
    const std::uint32_t flags = qzControlFlags;
    if (kind == kFireTorch) {
        if (auto* disc = static_cast<qzChunkModel*>(DataLibGetSymbol("stg25_sandglass_shadow")); disc && qzMtxPush()) {
            // Undoes the lift added in FireEntry and leaves the disc 0.1 above the torch's
            // original ground height. The nested push keeps this offset away from the flame.
            qzMtxTranslateOrTop(nullptr, 0.0f, 0.1f - e->scale.y, 0.0f);
            if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("stg25_sandglass_shadow_tex")))
                qzTexListSetCurrent(list);
            qzChunkModelDrawCached(disc);
            qzMtxPop();
        }
    }
    // Tested after the disc, so a torch whose flame model is missing still gets its disc.
    if (!flame) return;
    SetFlamePicture(flame, FlameFrame(task));
    if (kind == kFirePot) {
        // Moves up to the bowl's mouth before the rotation is dropped, since KeepPositionOnly
        // keeps just the translation reached so far.
        qzMtxTranslateOrTop(nullptr, 0.0f, 17.9449f, 0.0f);
        KeepPositionOnly();
        UseFlameList(c);
        qzControlFlags = flags | 0x8000u;
        RenderStateWords[0] = 0x900u;
        const qzVector scale = {e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f};
        DrawModelScaledMax(&scale, flame);
        FlameDrawn();
        qzControlFlags = flags;
        return;
    }
    // Holds state words 1 and 2, so the indices are shifted by one when they are put back. Word 0
    // is left to FlameDrawn, and the bowl's branch above changes no other word.
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    // The offset comes before the turn to the camera, so the wall torch's flame stays in its
    // holder and spins about its own axis instead of swinging around the wall mount.
    if (kind == kFireTorch2) qzMtxTranslateOrTop(nullptr, 0.0f, 6.8318f, 5.1163f);
    else qzMtxTranslateOrTop(nullptr, 0.0f, 57.1593f, 0.0f);
    FaceCamera(e);
    qzFogSwitch(0);
    if (kind == kFireTorch2) {
        qzControlFlags = flags | 0x8000u;
        RenderStateWords[0] = 0x900u;
    } else {
        qzControlFlags = (flags & ~0x220u) | 0x8810u;
        RenderStateWords[0] = 0x900u;
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[2] = 0xB00u;
    }
    UseFlameList(c);
    qzChunkModelDrawCached(flame);
    FlameDrawn();
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
    qzControlFlags = flags;
    qzFogSwitch(1);
}

void FireFlameDisplay(Task* task) {
    const EntityData* e = task->entity;
    // This path leaves fog and render states to TrapFlameDisplay, whereas the code below saves and
    // restores them around everything it draws.
    if (StageRow().trapChamber) {
        const int kind = KindOf(task);
        auto* flame = static_cast<qzChunkModel*>(Data("flame", kind, FireColour(e->scale.z)));
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        TrapFlameDisplay(task, flame);
        qzMtxPop();
        return;
    }
    const int kind = KindOf(task);
    const int c = FireColour(e->scale.z);
    auto* flame = static_cast<qzChunkModel*>(Data("flame", kind, c));
    if (!qzMtxPush()) return;
    // The fog flag is saved rather than assumed to be on, so a scene without fog stays without it
    // afterwards.
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xB00u;
    const float s1 = e->scale.x + 1.0f, s2 = e->scale.y + 1.0f;
    if (kind == kFireTorch) {
        if (auto* stand = DataLibGetSymbol("stg26_torch_stand"); stand && qzMtxPush()) {
            // Uses the full world position because the matrix has not yet been moved to the torch;
            // the nested push is popped before that happens. Taking off scale.y puts the stand
            // back on the ground.
            qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y - e->scale.y, e->pos.z);
            if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
            qzChunkModelDrawCached(stand);
            qzMtxPop();
        }
    }
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // A missing flame model skips just the drawing. The state restored below was changed before
    // this test, so control must still reach it.
    if (flame) {
        SetFlamePicture(flame, FlameFrame(task));
        UseFlameList(c);
        if (kind == kFirePot) {
            qzMtxTranslateOrTop(nullptr, 0.0f, 17.9449f, 0.0f);
            KeepPositionOnly();
            const qzVector scale = {s1, s2, s1};
            DrawModelScaledMax(&scale, flame);
        } else if (kind == kFireTorch2) {
            qzMtxTranslateOrTop(nullptr, 0.0f, 6.8318f, 5.1163f);
            const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
            if (camera && camera->angles.y != e->rot.y) qzMtxRotYOrTop(nullptr, camera->angles.y - e->rot.y);
            qzChunkModelDrawCached(flame);
        } else {
            qzMtxTranslateOrTop(nullptr, 0.0f, 57.1593f, 0.0f);
            // Here the standing torch's flame loses its rotation altogether, while the trap
            // chamber's turns about y alone through FaceCamera.
            KeepPositionOnly();
            qzChunkModelDrawCached(flame);
        }
    }
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
    qzControlFlags = flags;
    FogOnFlag = fog;
    qzFogApply();
    qzMtxPop();
}

void TaimatsuExec(Task* task) {
    const EntityData* e = task->entity;
    // The square of the light's reach, scale.x, is what the clip call gets, here and in the entry.
    if (ClipObjectByDistance(task, e->scale.x * e->scale.x)) return;
    const LightSlot light = TaimatsuLightRecord(FireColour(e->scale.z));
    for (int i = 0; i < 2; ++i) {
        // The dark zone test applies on stages whose row has darkZones, and for each player
        // separately, so one may be lit while the other is not.
        if (StageRow().darkZones && !TaimatsuLights(i)) continue;
        // Flicker is applied just to a light that was actually added; a null result is skipped.
        if (LightSlot* added = ObjLightAddPoint(i, &e->pos, &light, e->scale.x)) ObjLightFlicker(added);
    }
}

} // namespace

// Gives 0 to 2, whatever the sign: -4.2 becomes 4, then 1, which is green in kColourNames.
int FireColour(float p3) { return static_cast<int>(std::fabs(p3)) % 3; }

// The torch lights: direction (0.3, 0.1, 1.0), ambient 0.3, the stage's
// diffuse, a colour each.
LightSlot TaimatsuLightRecord(int colour) {
    static constexpr float kColours[3][3] = {{1.0f, 0.75f, 1.0f}, {1.0f, 1.0f, 0.5f}, {1.0f, 0.75f, 0.25f}};
    // The modulo guards the table for colours of 3 and above; a negative colour must not be
    // passed, and FireColour yields none.
    const float* rgb = kColours[colour % 3];
    return {{0.3f, 0.1f, 1.0f}, StageRow().lightDiffuse, 0.3f, {rgb[0], rgb[1], rgb[2]}};
}

// Writes the flame first and the body after it, and returns how many were written; out needs room
// for three. A bowl with p2 = 1 has s2 = 2, so its flame is centred at 74 and its body at 22.
int FireShapes(int kind, float p1, float p2, CollisionShape* out) {
    const float s1 = p1 + 1.0f, s2 = p2 + 1.0f;
    switch (kind) {
    case kFirePot:
        out[0] = Flame(kShapeCapsule, {0.0f, 37.0f * s2, 0.0f}, 9.0f * s1, 15.0f * s2);
        out[1] = Body(kShapeCylinder, {0.0f, 11.0f * s2, 0.0f}, 15.0f * s1, 11.0f * s2);
        return 2;
    case kFireTorch2:
        out[0] = Flame(kShapeCapsule, {0.0f, 15.5f * s1, 5.0f * s1}, 3.0f * s1, 5.0f * s1);
        out[1] = Body(kShapeCylinder, {0.0f, 2.5f * s1, 0.0f}, 10.0f * s1, 2.5f * s1);
        return 2;
    default:
        // The standing torch ignores p1 and p2, because its scale.y has already been spent on the
        // lift.
        out[0] = Flame(kShapeCapsule, {0.0f, 72.5f, 0.0f}, 6.0f, 6.0f);
        out[1] = Body(kShapeCylinder, {0.0f, 27.5f, 0.0f}, 2.0f, 27.5f);
        out[2] = Body(kShapeBox, {0.0f, 57.5f, 0.0f}, 7.071f, 2.5f, 7.071f);
        // An eighth of a turn, so the box sits diagonally to the torch's own axes.
        out[2].angY = 0x2000;
        return 3;
    }
}

// The point where the crackle is placed and player 1's distance is measured. The rise follows the
// height factor for the bowl and the single factor for the wall torch: a factor of 2 gives 16. The
// standing torch keeps 60.
qzVector FireFlamePoint(int kind, const EntityData* e) {
    float rise = 60.0f;
    if (kind == kFirePot) rise = (e->scale.y + 1.0f) * 8.0f;
    else if (kind == kFireTorch2) rise = (e->scale.x + 1.0f) * 8.0f;
    return {e->pos.x, e->pos.y + rise, e->pos.z};
}

bool FireCrackleHeard(const qzVector& flame) { return PlayerNear(flame, kCrackleRange); }

// Both the frame flag and the latch must be clear for the player to be lit. The stage is not
// checked here; TaimatsuExec does that first.
bool TaimatsuLights(int player) { return !HideDarkThisFrame[player] && !HideDarkLatch[player]; }

void FirePotEntry(Task* task) { FireEntry(task, kFirePot); }
void TorchEntry(Task* task) { FireEntry(task, kFireTorch); }
void Torch2Entry(Task* task) { FireEntry(task, kFireTorch2); }

void TaimatsuEntry(Task* task) {
    const EntityData* e = task->entity;
    if (ClipObjectByDistance(task, e->scale.x * e->scale.x)) return;
    task->exec = TaimatsuExec;
    // The object is invisible, so its whole effect comes from the exec, which must run each frame
    // for the light to be added again.
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}
