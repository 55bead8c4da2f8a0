// Stage 12's fixtures. Their models are the stage's data, looked up by name;
// a missing model leaves the piece undrawn (and the stopper without land).
#include "src/stage_kit/harbour/o_wb_fixtures.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/set.h"

namespace {

const qzObject* TreeOf(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
// Accepts null, so a failed lookup in TreeOf can be passed straight in and comes out as a null
// model.
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

struct LampModels {
    const char* lamp;
    const char* glow;
};
constexpr LampModels kLamp = {"object_wb_light", "object_wb_light_glow"};
constexpr LampModels kLampW = {"object_wb_lightw", "object_wb_lightw_glow"};

// Both lamp entries share this setup and differ in the display handler. The lamp allocates nothing
// of its own, hence the empty destructor.
void LampStart(Task* task, void (*display)(Task*)) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = WbLampPulseExec;
    task->display = display;
    task->destructor = NullTaskFunc;
}

// Lamps turn with their whole placement rotation (z, y, then x).
void LampDraw(const Task* task, const LampModels& models) {
    const EntityData* e = task->entity;
    const qzModel* lamp = ModelOf(TreeOf(models.lamp));
    const qzModel* glow = ModelOf(TreeOf(models.glow));
    // One missing model does not hide the other; drawing is given up when both are absent.
    if (!lamp && !glow) return;
    qzTexListSetCurrent(&Stage12ObjTex);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    if (lamp) qzModelDraw(lamp);
    if (glow) ModelDrawSortedFlag(glow, WbLampGlowColour(e->counter));
    qzMtxPop();
}

} // namespace

// Frames 0 to 20 of each 48 are grey and 21 to 47 white, so frame 100 (remainder 4) is grey.
std::uint32_t WbStopperLampColour(std::uint32_t frame) { return frame % 48 <= 20 ? 0xFF808080u : 0xFFFFFFFFu; }

// The absolute value makes the negative half of the sine brighten the lamp too, giving two pulses
// per turn of the angle. At sine 0 the tint is the grey, at 1 or -1 full white.
std::uint32_t WbLampGlowColour(std::uint16_t angle) {
    return ColorLerp(0xFF606060u, 0xFFFFFFFFu, std::fabs(qzSinAng(angle)));
}

// --- "STOPPER" ---

void WbStopperEntry(Task* task) {
    const qzObject* o = TreeOf("object_wb_stopper");
    // Without the model the stopper still runs and is listed for collision, with no display or
    // land. This path has to clip by itself; the normal one passes the clip flag to the land init.
    if (!o) {
        if (ClipObjectByPlacementRange(task)) return;
        task->exec = ObjectExecClipAndList;
        return;
    }
    if (!ComObjLandPieceInit(task, o, kLandPieceClip)) return;
    auto* piece = static_cast<ComObjLandPiece*>(task->work4);
    // The land piece also carries what StopperDisplay needs, so the model and texture list are
    // filled in once the init has created it.
    piece->model = ModelOf(o);
    piece->texList = &Stage12ObjTex;
    task->exec = FixedLandProximityExec;
    task->display = StopperDisplay;
    task->destructor = ComObjLandRelease;
}

void StopperDisplay(Task* task) {
    const auto* piece = static_cast<const ComObjLandPiece*>(task->work4);
    if (!piece || !piece->model) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(piece->texList);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(piece->model);
    // Drawn under the same matrix as the body, so the lamp needs no placement of its own. The
    // colour follows the global frame count, which makes all stoppers blink in step.
    if (const qzModel* lamp = ModelOf(TreeOf("object_wb_stopper_lamp")))
        ModelDrawSortedFlag(lamp, WbStopperLampColour(FrameCounter));
    qzMtxPop();
}

// --- "WALL" ---

void WbWallEntry(Task* task) {
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x77;
    box.centre = {0.0f, 20.0f, 0.0f};
    box.a = 50.0f, box.b = 40.0f, box.c = 5.0f;
    const qzObject* o = TreeOf("object_wb_wall");
    // A missing model is passed as null while the box is still given, so the wall's collision does
    // not depend on its drawing.
    ComObjInit(kComObjClipEveryFrame, task, o ? o->model.get() : nullptr, &box, 1, &Stage12ObjTex);
}

// --- "LIGHT", "LIGHTW" ---

void WbLightEntry(Task* task) { LampStart(task, LampDisplay); }
void WbLightWEntry(Task* task) { LampStart(task, LampWDisplay); }

// The counter is the glow's angle. It wraps at 65536 through the cast, and the sine carries on
// smoothly across the wrap. It stands still on frames when the clip test returns early.
void WbLampPulseExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->counter = static_cast<std::uint16_t>(task->entity->counter + kWbLampPulseStep);
}

// A display handler receives just the task, so the choice of models is made by which of these two
// was installed.
void LampDisplay(Task* task) { LampDraw(task, kLamp); }
void LampWDisplay(Task* task) { LampDraw(task, kLampW); }
