// The engine room's security cameras.
#include "src/stage_kit/final_base/o_ee_cam.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/lamp_blink.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs two security cameras that share one set of helpers and differ in motion, head offset and
// models. EeCamStart installs the callbacks and the style, lets Setup make the hit target and the
// collision, then saves the placed position in the entity's scale, because the execs derive pos
// anew from it and FrameCounter. An exec breaks the camera once its entity's command is nonzero;
// from then on the display leaves out head and lamp and the motion stops. The destructor writes
// the broken state to the placement entry, where Setup reads it back.
constexpr qzVector kHeadV = {20.0f, 0.0f, 1.0f};
constexpr qzVector kHeadH = {13.0f, -14.5f, 0.0f};
constexpr CollisionShape kCamShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 8.5f, 0.0f, 0.0f, 0, 0, 0, 0};
constexpr std::uint32_t kLampDark = 0xFF101010u;
constexpr std::uint32_t kLampLit = 0xFFFFFFFFu;
// Angle units per degree: 65536 / 360, so a full turn is 65536 units.
constexpr float kDegreeUnits = 182.04445f;

// Tells the two kinds apart by the display callback, so EeCamStart must have set it before
// BreakCheck can pick the right model and textures.
bool IsCamV(const Task* task) { return task->display == CamVDisplay; }

// The stages' looks: texture list, the two cameras' base and head models,
// the lamp, and whether the lamp is drawn outside the fog.
struct CamLook {
    // Points to the list pointer rather than to the list, so the pointer's value is read when the
    // model is drawn or broken.
    qzTexList* const* vTextures; // CAMV's base, head and flying pieces
    qzTexList* const* hTextures; // CAMH's
    qzTexList* const* lampTextures;
    const char* vBase;
    const char* vHead;
    const char* hBase;
    const char* hHead;
    const char* lamp;
    bool lampFogFree;
};
// These constants give the colony's list objects an addressable pointer, which the double
// indirection in CamLook needs.
qzTexList* const kColonyCamV = &Stage27CamVTexList;
qzTexList* const kColonyCamH = &Stage27CamHTexList;
qzTexList* const kColonyCamLamp = &Stage27CamLampTexList;
// Indexed by the style constants: the engine room at 0, the colony at 1.
const CamLook kLooks[] = {
    {&Stage24ObjectTextures, &Stage24ObjectTextures, &Stage24ObjectTextures, "draw_ee_camv_base", "draw_ee_camv_head", "draw_ee_camh_base", "draw_ee_camh_head",
     "draw_ee_cam_lamp", false},
    {&kColonyCamV, &kColonyCamH, &kColonyCamLamp, "draw_lc_camv_base", "draw_lc_camv_head", "draw_lc_camh_base", "draw_lc_camh_head",
     "draw_lc_cam_lamp", true},
};

const CamLook& LookOf(const Task* task) {
    const int style = task->spare2.i;
    return kLooks[style == kEeCamColony ? kEeCamColony : kEeCamEngineRoom];
}

// While FogSuppressed is set the flag is still recorded, but the fog is not applied.
void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

// Turns the head offset by the base's yaw and adds the entity's position, the same placing that
// Display builds on the matrix stack. The two must agree, or the hit target and the flying pieces
// part from the drawn head.
qzVector HeadOf(const EntityData* e, const qzVector& head) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzVector out;
    qzPointTransform(&m, &head, &out, 0);
    return out;
}

// The first part of both execs: a working camera whose hit target was
// struck breaks. True when it broke this frame.
bool BreakCheck(Task* task, const qzVector& headPoint) {
    EntityData* e = task->entity;
    if (e->action == kCamBroken || e->command == 0) return false;
    const qzVector head = HeadOf(e, headPoint);
    // Set at once so that a command that stays nonzero cannot score or burst a second time.
    e->action = kCamBroken;
    const float ground = GroundHeightAt(head.x, head.y, head.z, nullptr);
    ScoreAdd(kCamBreakScore);
    const CamLook& look = LookOf(task);
    // A missing head model costs only the flying pieces; the score before it and the sound after
    // it do not depend on it.
    if (void* model = DataLibGetSymbol(IsCamV(task) ? look.vHead : look.hHead)) {
        const qzAngle3 turn{0, e->counter, 0};
        const qzVector velocity{0.0f, 0.2f, 0.0f};
        EfCrash3DBreakModelEx(&head, &turn, ground, &velocity, nullptr, model,
                              *(IsCamV(task) ? look.vTextures : look.hTextures), 0x8070);
    }
    ComObjPlaySe(1, &head);
    return true;
}

void Setup(Task* task, const qzVector& headPoint) {
    EntityData* e = task->entity;
    const qzVector head = HeadOf(e, headPoint);
    ComObjCreateChildAt(task, &head);
    CollisionInit(task, &kCamShape, 1, 4);
    // An entry marked by CamBrokenRelease starts broken, so the score and the burst are not
    // repeated.
    if (task->setEntry && task->setEntry->user) e->action = kCamBroken;
    // The counter holds the head's yaw in the world, not a count; BreakCheck and Display both use
    // it.
    e->counter = CamHeadYaw(e->rot.x, e->rot.y);
}

void Display(Task* task, bool camV, const qzVector& headPoint, float lampDrop, float blink) {
    const EntityData* e = task->entity;
    const CamLook& look = LookOf(task);
    const char* base = camV ? look.vBase : look.hBase;
    const char* headName = camV ? look.vHead : look.hHead;
    if (!qzMtxPush()) return;
    qzTexListSetCurrent(*(camV ? look.vTextures : look.hTextures));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* m = CgModelOf(CgTemplate(base))) ModelDrawSorted(m);
    if (e->action != kCamBroken && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, headPoint.x, headPoint.y, headPoint.z);
        // The matrix already holds the base's yaw, so it is taken off again. With rotation y
        // 0x4000 and bit 0 of rotation x set, the counter is 0xC000 and the 16-bit difference is
        // -0x8000, half a turn.
        const std::int32_t turn = static_cast<std::int16_t>(e->counter - e->rot.y);
        if (turn) qzMtxRotYOrTop(nullptr, turn);
        if (const qzModel* m = CgModelOf(CgTemplate(headName))) ModelDrawSorted(m);
        // The lamp is drawn at its own offset from the head, lowered by the drop.
        if (const qzObject* lamp = CgTemplate(look.lamp)) {
            qzMtxTranslateOrTop(nullptr, lamp->pos[0], lamp->pos[1] - lampDrop, lamp->pos[2]);
            qzTexListSetCurrent(*look.lampTextures);
            if (look.lampFogFree) FogSwitch(0);
            if (const qzModel* m = CgModelOf(lamp)) ModelDrawSortedFlag(m, ColorLerp(kLampDark, kLampLit, blink));
            // Fog goes back on here so that only the lamp is drawn without it.
            if (look.lampFogFree) FogSwitch(1);
        }
        qzMtxPop();
    }
    qzMtxPop();
}

} // namespace

std::uint16_t CamHeadYaw(std::int32_t rotX, std::int32_t rotY) {
    return static_cast<std::uint16_t>(rotY + ((rotX & 1) ? 0x8000 : 0));
}

// Frame 110 gives 110 / 20 = 5, folded to 8 - 5 = 3.
int CamHLampStep(std::uint32_t frame) {
    const int m = static_cast<int>(frame % 160u) / 20;
    return m >= 5 ? 8 - m : m;
}

void CamBrokenRelease(Task* task) {
    if (task->setEntry && task->entity && task->entity->action == kCamBroken) task->setEntry->user = 1;
}

void CamVExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    BreakCheck(task, kHeadV);
    EntityData* e = task->entity;
    // Stays ahead of the broken test, so a broken CAMV keeps its collision, unlike CAMH.
    CollisionListAdd(task);
    if (e->action == kCamBroken) return;
    // For this camera scale.x is the bobbing speed in degrees per frame: 1.0 gives 182 units,
    // about 360 frames for a full bob of 20 up and 20 down.
    const auto k = static_cast<std::int32_t>(e->scale.x * kDegreeUnits);
    // The product is taken unsigned so that it may wrap; 2^32 is a whole number of turns, so the
    // phase does not jump.
    const float y = e->scale.y + 20.0f * qzSinAng(static_cast<std::int32_t>(static_cast<std::uint32_t>(k) * FrameCounter));
    e->pos.y = y;
    // The height alone is enough for the hit target, as this head's offset has no y part and x and
    // z do not change.
    if (Task* child = task->firstChild; child && child->entity) child->entity->pos.y = y;
}

void CamHExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == kCamBroken) return;
    // On the frame it breaks, the camera is neither moved nor added to the collision list.
    if (BreakCheck(task, kHeadH)) return;
    CollisionListAdd(task);
    // Here rot.z is the swing speed in angle units per frame and scale.x the reach to either side.
    const float s =
        qzSinAng(static_cast<std::int32_t>(static_cast<std::uint32_t>(e->rot.z) * FrameCounter)) * e->scale.x;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // The swing is laid out around the saved centre, with x in scale.y and z in scale.z, along the
    // camera's own x axis. Using pos.x and pos.z instead would add up the offsets frame by frame.
    qzMtxTranslate(&m, e->scale.y, e->pos.y, e->scale.z);
    qzMtxRotY(&m, e->rot.y);
    const qzVector local{s, 0.0f, 0.0f};
    qzVector at;
    qzPointTransform(&m, &local, &at, 0);
    e->pos.x = at.x;
    e->pos.z = at.z;
    if (Task* child = task->firstChild; child && child->entity) child->entity->pos = HeadOf(e, kHeadH);
}

void CamVDisplay(Task* task) {
    Display(task, true, kHeadV, 0.0f, BlinkFactor(20, 38, 6));
}

void CamHDisplay(Task* task) {
    const std::uint32_t l = FrameCounter % 160u;
    // A step is 3.5 units, so the lamp sinks by at most 14 at step 4.
    Display(task, false, kHeadH, 3.5f * static_cast<float>(CamHLampStep(FrameCounter)),
            1.0f - LampBlinkCurve(static_cast<int>(l)));
}

void EeCamStart(Task* task, bool camV, int style) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = camV ? CamVDisplay : CamHDisplay;
    task->exec = camV ? CamVExec : CamHExec;
    task->destructor = CamBrokenRelease;
    task->spare2.i = style;
    Setup(task, camV ? kHeadV : kHeadH);
    if (camV) {
        // The saved centres replace what the placement held in these scale fields; scale.x is left
        // alone because the execs read it as a parameter.
        task->entity->scale.y = task->entity->pos.y;
    } else {
        task->entity->scale.y = task->entity->pos.x;
        task->entity->scale.z = task->entity->pos.z;
    }
}

void ObjectCamV(Task* task) { EeCamStart(task, true, kEeCamEngineRoom); }
void ObjectCamH(Task* task) { EeCamStart(task, false, kEeCamEngineRoom); }
void ObjectLcCamV(Task* task) { EeCamStart(task, true, kEeCamColony); }
void ObjectLcCamH(Task* task) { EeCamStart(task, false, kEeCamColony); }
