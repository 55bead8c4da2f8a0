// The prisons' small objects (stages 09 and 11, each with its own models):
// the flickering tube "FLUO", the warning sign "SIGNA", the alarm beacon
// "SIREN", the ambient sound "SE", the wall panel "PANEL", the fences
// "FENCES" / "FENCEL" and stage 11's goal frame "SGOAL", the machine "MECHA"
// and the gas bottle "BOMBE" that bursts when struck.
#include "src/stage_kit/prison/prison_objects.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kAngleUnitsPerDegree = 182.04445f;

using platform::crt::Rand01;

constexpr CollisionShape Shape(std::uint8_t kind, qzVector c, float a, float b = 0.0f, float cc = 0.0f,
                               std::int32_t angX = 0, std::int32_t angZ = 0) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.centre = c;
    s.a = a, s.b = b, s.c = cc;
    s.angX = angX, s.angZ = angZ;
    return s;
}
constexpr CollisionShape kSmallSphere = Shape(kShapeSphere, {0.0f, 0.0f, 0.0f}, 5.0f);
constexpr CollisionShape kMechaBox = Shape(kShapeBox, {0.0f, 0.0f, 2.0f}, 10.0f, 10.0f, 5.0f);
constexpr CollisionShape kBombeShape = Shape(kShapeCylinder, {0.0f, 12.5f, 0.0f}, 8.0f, 14.5f);
constexpr CollisionShape kFenceSShape = Shape(kShapeBox, {0.0f, 7.5f, 0.0f}, 0.5f, 7.5f, 30.0f);
constexpr CollisionShape kFenceLShape = Shape(kShapeBox, {0.0f, 20.0f, 0.0f}, 0.5f, 20.0f, 60.0f);
constexpr CollisionShape kSGoalShape = Shape(kShapeBox, {0.0f, -7.0f, 0.0f}, 35.0f, 5.5f, 10.0f);

// Start must have stored the stage before this, TexOf or Name is asked.
bool Stage11(const Task* task) { return task->entity->index == 1; }
qzTexList* TexOf(const Task* task) { return Stage11(task) ? &Stage11ObjTex : &Stage09ObjTex; }
const char* Name(const Task* task, const char* name09, const char* name11) { return Stage11(task) ? name11 : name09; }

// Clips; false when the object is gone. Records the stage in the index byte.
bool Start(Task* task, int stage) {
    if (ClipObjectByPlacementRange(task)) return false;
    task->entity->index = static_cast<std::uint8_t>(stage);
    return true;
}

// The model at the object turned by x, y and z (or by the heading only).
bool Place(const Task* task, bool allAxes) {
    // On true the matrix is pushed and the caller must pop it; on false nothing was pushed. The
    // order is translation, Z, Y, X, and a different order would tilt the model differently.
    if (!qzMtxPush()) return false;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (allAxes && e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (allAxes && e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    qzTexListSetCurrent(TexOf(task));
    return true;
}

// Stage 11 leaves out objects more than `depth` behind the camera plane
// (the matrix top holds the object's placement).
bool Behind(const Task* task, float depth) {
    // View z grows behind the camera: with a depth of 35, an object at 40 is left out and one at
    // 30 is drawn. Stage 09 objects are never dropped here.
    if (!Stage11(task)) return false;
    const qzVector origin{0.0f, 0.0f, 0.0f};
    qzVector view;
    qzPointTransformTop(&origin, &view);
    return view.z > depth;
}

std::uint32_t OpaqueGrey(float level) {
    // Level 0.8 gives 204 and so 0xFFCCCCCC. The cap keeps a level above 1 from spilling into the
    // next colour byte; levels must not be negative.
    const auto v = static_cast<std::uint32_t>(std::min(level * 255.0f, 255.0f));
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// --- FLUO ---

void FluoDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!Place(task, true)) return;
    if (Behind(task, 35.0f)) {
        qzMtxPop();
        return;
    }
    // The brightness runs from 0 to 1, so the tube dims only to 0.8 while the glow falls to 0.2.
    const float b = e->scale.z;
    if (const qzModel* tube = PrisonModel(Name(task, "o_tp_fluo", "o_rn_fluo")))
        ModelDrawSortedFlag(tube, OpaqueGrey(b * 0.2f + 0.8f));
    if (const qzModel* glow = PrisonModel(Name(task, "o_tp_fluo_glow", "o_rn_fluo_glow")))
        ModelDrawSortedFlag(glow, OpaqueGrey(b * 0.8f + 0.2f));
    qzMtxPop();
}
void CreateFluo(Task* task, int stage) {
    if (!Start(task, stage)) return;
    task->exec = FluoExec;
    task->display = FluoDisplay;
    CollisionInit(task, &kSmallSphere, 1, 4);
    // The tube starts fully lit; the counter lets 51 runs pass, and the next one begins the first
    // flicker.
    task->entity->scale.z = 1.0f;
    task->entity->counter = 51;
    task->entity->mode = 0;
}

// --- SIGNA ---

void SignaDisplay(Task* task) {
    if (!Place(task, true)) return;
    if (Behind(task, 25.0f)) {
        qzMtxPop();
        return;
    }
    if (const qzModel* sign = PrisonModel(Name(task, "o_tp_signa", "o_rn_signa"))) ModelDrawSorted(sign);
    if (const qzModel* lamp = PrisonModel(Name(task, "o_tp_signa_lamp", "o_rn_signa_lamp")))
        ModelDrawSortedFlag(lamp, BlinkGreyColour());
    qzMtxPop();
}
void CreateSigna(Task* task, int stage) {
    if (!Start(task, stage)) return;
    task->exec = ObjectExecClipAndList;
    task->display = SignaDisplay;
}

// --- SIREN ---

void SirenLampDraw(Task* task) {
    // This is called later from the sorted queue, when SirenDisplay has popped its matrix, so it
    // places itself again before adding the spin.
    const qzModel* lamp = PrisonModel(Name(task, "o_tp_siren_lamp", "o_rn_siren_lamp"));
    if (!lamp || !Place(task, true)) return;
    qzMtxRotYOrTop(nullptr, task->entity->counter);
    // In stage 11 the fog is off for the lamp only and comes back only if it was on before, so the
    // draw leaves the switch as it found it.
    const bool fogOn = FogOnFlag != 0;
    if (Stage11(task)) qzFogSwitch(0);
    ModelDrawSorted(lamp);
    if (Stage11(task) && fogOn) qzFogSwitch(1);
    qzMtxPop();
}
void SirenDisplay(Task* task) {
    if (!Place(task, true)) return;
    if (const qzModel* base = PrisonModel(Name(task, "o_tp_siren", "o_rn_siren"))) ModelDrawSorted(base);
    qzMtxPop();
    if (const qzModel* lamp = PrisonModel(Name(task, "o_tp_siren_lamp", "o_rn_siren_lamp")))
        TaskQueueSortedAt(task, SirenLampDraw, &task->entity->pos, lamp->radius + 5.0f);
}
void CreateSiren(Task* task, int stage) {
    if (!Start(task, stage)) return;
    task->exec = SirenExec;
    task->display = SirenDisplay;
    // A random start angle lets sirens turn out of step: a draw of 0.25 gives 90 degrees, or 16384
    // units.
    task->entity->counter = static_cast<std::uint16_t>(static_cast<std::int32_t>(Rand01() * 360.0f * kAngleUnitsPerDegree));
    CollisionInit(task, &kSmallSphere, 1, 4);
}

// --- Fences and the goal frame ---

void FenceDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* model = static_cast<const qzModel*>(task->work2);
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // Saved because mode 3 adds bits to a global, which would otherwise carry over to later draws.
    const std::uint32_t saved = qzControlFlags;
    // With mode and command both 0 the fence takes its heading only. Command 4 adds the Z and X
    // turns, and the mode picks an effect: 1 and 2 pulse the size, 3 sets control flags for this
    // draw.
    if (e->mode == 0 && e->command == 0) {
        qzMtxRotYOrTop(nullptr, e->rot.y);
    } else {
        if (e->command == 4 && e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->command == 4 && e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        // The counter shifts the phase of the global frame count, so fences with different
        // counters pulse out of step.
        const std::uint32_t t = e->counter + FrameCounter;
        if (e->mode == 1) {
            // A step of 768 makes a cycle of about 85 frames. At s = 1 the scale is 0.98, 1.04,
            // 0.98, so the fence narrows as it grows taller; mode 2 below, at 1024 a frame, takes
            // 64 frames and leaves z alone.
            const float s = qzSinAng(static_cast<std::int32_t>(t * 768));
            qzMtxScale(1.0f - 0.02f * s, 1.0f + 0.04f * s, 1.0f - 0.02f * s);
        } else if (e->mode == 2) {
            const float s = qzSinAng(static_cast<std::int32_t>(t * 1024));
            qzMtxScale(1.0f - 0.05f * s, 1.0f + 0.05f * s, 1.0f);
        } else if (e->mode == 3) {
            qzControlFlags |= 0x2400;
        }
    }
    qzTexListSetCurrent(static_cast<qzTexList*>(task->work3));
    ModelDrawSorted(model);
    qzControlFlags = saved;
    qzMtxPop();
}
void CreateFence(Task* task, int stage, const CollisionShape* shape, const char* model) {
    if (!Start(task, stage)) return;
    // The model and texture list are looked up once here, not on each draw. Both are shared stage
    // data, so the fence holds borrowed pointers and must not free them. TexOf relies on the index
    // that Start has written.
    task->work2 = const_cast<qzModel*>(PrisonModel(model));
    task->work3 = TexOf(task);
    task->exec = PrisonFenceExec;
    task->display = FenceDisplay;
    task->destructor = ObjectDetachWorks;
    CollisionInit(task, shape, 1, 4);
}

// --- MECHA ---

void MechaDisplay(Task* task) {
    if (!Place(task, false)) return;
    if (const qzModel* body = PrisonModel(Name(task, "o_tp_mecha", "o_rn_mecha"))) ModelDrawSorted(body);
    // The lamp is white for 20 frames and grey for the next 20; the count is global, so machines
    // blink together.
    if (const qzModel* lamp = PrisonModel(Name(task, "o_tp_mecha_lamp", "o_rn_mecha_lamp")))
        ModelDrawSortedFlag(lamp, FrameCounter % 40 < 20 ? 0xFFFFFFFFu : 0xFF808080u);
    qzMtxPop();
}
void CreateMecha(Task* task, int stage) {
    if (!Start(task, stage)) return;
    task->exec = ObjectExecClipAndList;
    task->display = MechaDisplay;
    CollisionInit(task, &kMechaBox, 1, 4);
}

// --- BOMBE ---

void BombeDisplay(Task* task) {
    if (!Place(task, false)) return;
    if (const qzModel* bottle = PrisonModel(Name(task, "o_tp_bombe", "o_rn_bombe"))) ModelDrawSorted(bottle);
    qzMtxPop();
}
void CreateBombe(Task* task, int stage) {
    if (!Start(task, stage)) return;
    task->exec = BombeExec;
    task->display = BombeDisplay;
    task->destructor = ObjectSaveUserByte;
    task->entity->command = static_cast<std::uint8_t>(PlacementGetUserByte(task));
    CollisionInit(task, &kBombeShape, 1, 4);
}

// --- SE ---

void CreateSe(Task* task, int stage) {
    // The object gets no display and no collision; it exists only to keep its sound going.
    if (!Start(task, stage)) return;
    task->exec = PrisonSeExec;
}

} // namespace

void ObjectTpFluo(Task* task) { CreateFluo(task, 0); }
void ObjectRnFluo(Task* task) { CreateFluo(task, 1); }

void FluoExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The brightness moves a quarter per run, so going from dark to full takes four.
    if (e->mode == 0) e->scale.z = std::fmin(e->scale.z + 0.25f, 1.0f);
    else e->scale.z = std::fmax(e->scale.z - 0.25f, 0.0f);
    if (e->counter != 0) {
        --e->counter;
        return;
    }
    if (e->mode == 0) {
        e->mode = 1;
        // A draw of 0.5 gives 2. The light then falls on three runs, from 1.0 to 0.25, because the
        // run that finds the counter at 0 still dims before it switches back.
        e->counter = static_cast<std::uint16_t>(1.0f + Rand01() * 2.0f);
    } else {
        e->mode = 0;
        // Lit times are spread much wider than the dips: a draw of 0.5 gives 51 here.
        e->counter = static_cast<std::uint16_t>(1.0f + Rand01() * 100.0f);
    }
}

void ObjectTpSigna(Task* task) { CreateSigna(task, 0); }
void ObjectRnSigna(Task* task) { CreateSigna(task, 1); }

void ObjectTpSiren(Task* task) { CreateSiren(task, 0); }
void ObjectRnSiren(Task* task) { CreateSiren(task, 1); }

void SirenExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // At 1120 units a run, a full turn takes about 59 runs. The 16-bit counter wraps exactly at
    // the full turn, so the angle needs no reset.
    task->entity->counter = static_cast<std::uint16_t>(task->entity->counter + 0x460);
    CollisionListAdd(task);
}

void ObjectTpSe(Task* task) { CreateSe(task, 0); }
void ObjectRnSe(Task* task) { CreateSe(task, 1); }

int PrisonSeId(bool stage11, std::int32_t rotationX) {
    // In stage 11 rot.x has no say; in stage 09 its lowest bit picks the sound, so 3 gives 9 and 2
    // gives 13.
    if (stage11) return 14;
    return (rotationX & 1) ? 9 : 13;
}

void PrisonSeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The sound is asked for anew on each run with a length of 10, so it holds while the object is
    // in range and runs out soon after it is gone.
    SePlayTimedAt(PrisonSeId(Stage11(task), e->rot.x), task, &e->pos.x, 1, 0, 10);
}

// The panel is set up whole by ComObjSetupLandModel, which takes a separate land object beside the
// drawn model. It does not pass through Start, so no stage is recorded here and the texture list
// is named directly.
void ObjectTpPanel(Task* task) {
    const auto* land = static_cast<const qzObject*>(DataLibGetSymbol("o_tp_panel_land"));
    ComObjSetupLandModel(task, &Stage09ObjTex, PrisonModel("o_tp_panel"), nullptr, 0, land, 6);
}

void ObjectTpFenceS(Task* task) { CreateFence(task, 0, &kFenceSShape, "o_tp_fences"); }
void ObjectTpFenceL(Task* task) { CreateFence(task, 0, &kFenceLShape, "o_tp_fencel"); }
void ObjectRnFenceS(Task* task) { CreateFence(task, 1, &kFenceSShape, "o_rn_fences"); }
void ObjectRnFenceL(Task* task) { CreateFence(task, 1, &kFenceLShape, "o_rn_fencel"); }
void ObjectRnSGoal(Task* task) { CreateFence(task, 1, &kSGoalShape, "o_rn_sgoal"); }

void PrisonFenceExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->colli) CollisionListAdd(task);
}

void ObjectTpMecha(Task* task) { CreateMecha(task, 0); }
void ObjectRnMecha(Task* task) { CreateMecha(task, 1); }

void ObjectTpBombe(Task* task) { CreateBombe(task, 0); }
void ObjectRnBombe(Task* task) { CreateBombe(task, 1); }

void BombeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The hit is tested before the bottle is listed again, so a struck bottle is not listed in the
    // run that bursts it.
    if (!CollisionHitByType1(task)) {
        CollisionListAdd(task);
        return;
    }
    // The entity is still read below for its position and heading, so ObjectRetire must leave it
    // valid until this run ends.
    ObjectRetire(task);
    ScoreAdd(20);
    std::int32_t tilt[3] = {};
    const float floor = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, tilt);
    const qzVector velocity{0.0f, 0.7f, 0.0f};
    // Without the pieces' symbol only the flying parts are missing; the score and the sound still
    // come.
    if (const auto* parts =
            static_cast<const EfCrash3DPart*>(DataLibGetSymbol(Name(task, "o_tp_bombe_pieces", "o_rn_bombe_pieces"))))
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 6, 0.9f, 0.5f, floor, &velocity, 112);
    ComObjPlaySe(9, &e->pos);
}
