// The tomb stages' decor and machinery: "SPINNER" and "SHAFT" run looping
// motions, "FAN" spins by its placement's rotation z, "PROPELLER" and
// "PROPELLER2" stand solid when their second scale float is 0, "MECHA",
// "PAINTING" and "NOREN" only show, and "ARROW" pulses its glow. The models
// come by a per-stage name prefix.
#include "src/stage_kit/sand/o_gq_decor.h"

#include <cmath>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/stage_draw_services.h"
#include "src/world/set.h"

namespace {

// Runs and draws the tomb decor as tasks. An entry passes through Enter, which clips first and
// then installs an exec and a display. The exec clips again and advances whatever moves; the
// display finds its model by name and draws it inside a matrix push and pop. Entity scale floats
// serve as size, look, pace or solidity depending on the object, and scale.z is the running frame
// of the spinner and shaft. spare2 names the object for those two and the propellers, while spare1
// holds the fan's angle, so entries must set these before the first exec or display.
struct DecorStageRow {
    int stage;
    const char* prefix;
    bool fanScaledDraw; // the fan's clip radius grows with its scale
};
// The first row doubles as the fallback in StageRow, so its position matters. Stages 25 and 59
// share one set of models.
constexpr DecorStageRow kDecorStages[] = {{26, "stg26", false}, {25, "stg25", true}, {59, "stg25", true}};

const DecorStageRow& StageRow() {
    for (const DecorStageRow& row : kDecorStages)
        if (row.stage == StageNumber) return row;
    return kDecorStages[0];
}

const char* Prefix() { return StageRow().prefix; }

// Builds names such as "stg25_fan_model", or "stg26_mecha_model1" when a variant is given; a
// negative variant means no number. The displays test the result for null before drawing.
void* Data(const char* object, const char* what, int variant = -1) {
    char name[64];
    if (variant < 0) std::snprintf(name, sizeof name, "%s_%s_%s", Prefix(), object, what);
    else std::snprintf(name, sizeof name, "%s_%s_%s%d", Prefix(), object, what, variant);
    return DataLibGetSymbol(name);
}

// A missing list leaves the previously set one current.
void UseList(const char* object, int variant = -1) {
    if (auto* list = static_cast<qzTexList*>(Data(object, "tex", variant))) qzTexListSetCurrent(list);
}

// The task's second spare word names the object.
constexpr const char* kObjectNames[4] = {"spinner", "shaft", "propeller", "propeller2"};
// The mask keeps the index inside the four names. Entries store 0 and 1 for the motion objects, 2
// and 3 for the propellers.
const char* NameOf(const Task* task) { return kObjectNames[task->spare2.i & 3]; }

// False means nothing was pushed, so the caller must not pop. Displays test their model before
// calling this where a missing model ends the draw, which keeps the stack balanced.
bool Push(const EntityData* e) {
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

// On false the task has been clipped and its functions are not set; callers with more setup must
// stop there.
bool Enter(Task* task, TaskFunc exec, TaskFunc display) {
    if (ClipObjectByPlacementRange(task)) return false;
    task->exec = exec;
    task->display = display;
    task->destructor = NullTaskFunc;
    return true;
}

void ClipExec(Task* task) { ClipObjectByPlacementRange(task); }

// --- SPINNER, SHAFT ---

void MotionExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // scale.z is overwritten each frame as the motion's position, with scale.y as its pace, so
    // neither can carry a size; scale.x does that.
    e->scale.z = DecorMotionStep(e->scale.z, e->scale.y);
}

void MotionDisplay(Task* task) {
    const EntityData* e = task->entity;
    const char* object = NameOf(task);
    const auto* tree = static_cast<const qzObject*>(Data(object, "tree"));
    const auto* motion = static_cast<const qzMotion*>(Data(object, "motion"));
    if (!tree || !Push(e)) return;
    const float s = e->scale.x + 1.0f;
    qzMtxScale(s, s, s);
    UseList(object);
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    // Without a motion the tree is still drawn, in its rest pose.
    if (motion) qzObjectDrawMotion(tree, motion, e->scale.z);
    else qzObjectDraw(tree);
    qzControlFlags = flags;
    qzMtxPop();
}

void MotionEntry(Task* task, int object) {
    if (!Enter(task, MotionExec, MotionDisplay)) return;
    task->spare2.i = object;
    // The placement's own scale.z is discarded here, because the field becomes the frame counter
    // and must start inside the loop.
    task->entity->scale.z = 0.0f;
}

// --- FAN ---

void FanExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The angle may grow past a full turn; the display's test looks at the low 16 bits, so a whole
    // number of turns skips the rotation.
    task->spare1.i += task->entity->rot.z;
}

void FanDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* model = Data("fan", "model");
    if (!model || !Push(e)) return;
    if (task->spare1.i & 0xFFFF) qzMtxRotZOrTop(nullptr, task->spare1.i);
    const float s = e->scale.x + 1.0f;
    UseList("fan");
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    // Both branches draw at size s. The first hands the scale to the draw call, the second puts it
    // in the matrix, so applying both would scale the fan twice.
    if (StageRow().fanScaledDraw) {
        DrawModelScaled(static_cast<qzChunkModel*>(model), s);
    } else {
        qzMtxScale(s, s, s);
        qzChunkModelDrawCached(model);
    }
    qzControlFlags = flags;
    qzMtxPop();
}

// --- PROPELLER, PROPELLER2 ---

void PropellerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Must stay the same test as in PropellerEntry, which sets up collision under this condition
    // alone; otherwise a task without shapes would be listed.
    if (task->entity->scale.y == 0.0f) CollisionListAdd(task);
}

// Does its own push instead of using Push, since the propeller turns about z, then x, then y, and
// Push handles y only.
void PropellerDisplay(Task* task) {
    const EntityData* e = task->entity;
    const char* object = NameOf(task);
    const int w = DecorVariant(e->scale.x, 3);
    auto* model = static_cast<qzChunkModel*>(Data(object, "model", w));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList(object, w);
    DrawModelScaled(model, e->scale.z + 1.0f);
    qzMtxPop();
}

void PropellerEntry(Task* task, bool second) {
    if (!Enter(task, PropellerExec, PropellerDisplay)) return;
    // Stored before the early return below, because a propeller without collision still needs its
    // name to be drawn.
    task->spare2.i = second ? 3 : 2;
    const EntityData* e = task->entity;
    if (e->scale.y != 0.0f) return;
    // The same factor scales the drawn model, so shape and picture grow together. With scale.z =
    // 1, k is 2 and the first propeller's shape is centred 50 up, the second's sphere at the
    // origin.
    const float k = e->scale.z + 1.0f;
    CollisionShape s{};
    s.kind = second ? kShapeSphere : kShapeCapsule;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = {0.0f, (second ? 0.0f : 25.0f) * k, 0.0f};
    s.a = (second ? 2.5f : 0.75f) * k;
    s.b = (second ? 0.0f : 25.0f) * k;
    CollisionInit(task, &s, 1, 4);
    CollisionCalcRadius(task);
    // Comes after CollisionCalcRadius so that this value, 3 times k, is the one that stays.
    if (second) CollisionSetRadius(task, k * 3.0f);
}

// --- MECHA, PAINTING, NOREN ---

void MechaDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int v = DecorVariant(e->scale.z, 2);
    void* model = Data("mecha", "model", v);
    if (!model || !Push(e)) return;
    UseList("mecha", v);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

void PaintingDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int c = DecorVariant(e->scale.z, 3);
    auto* model = static_cast<qzModel*>(Data("painting", "model", c));
    if (!model || !Push(e)) return;
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    UseList("painting", c);
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    // scale.x widens and heightens the picture alike, while its depth stays 1.
    const qzVector scale = {e->scale.x + 1.0f, e->scale.x + 1.0f, 1.0f};
    const qzAngle3 rotation = {e->rot.x, e->rot.y, 0};
    DrawModelScaledMaxEx(&scale, &e->pos, &rotation, model, 60.0f);
    qzControlFlags = flags;
    qzMtxPop();
}

void NorenDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<qzModel*>(Data("noren", "model"));
    if (!model || !Push(e)) return;
    UseList("noren");
    qzModelDraw(model);
    qzMtxPop();
}

// --- ARROW ---

void ArrowDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int c = DecorVariant(e->scale.z, 3);
    auto* arrow = static_cast<qzModel*>(Data("arrow", "model", c));
    auto* glow = static_cast<qzChunkModel*>(Data("arrow", "glow", c));
    if (!Push(e)) return;
    const std::uint32_t tint = ArrowPulse(FrameCounter);
    // scale.x stretches the arrow along z alone: 0 gives 10 by 10 by 10, 1 gives 10 by 10 by 20.
    const qzVector scale = {10.0f, 10.0f, (e->scale.x + 1.0f) * 10.0f};
    UseList("arrow", c);
    qzControlFlags |= 0x2400u;
    if (arrow) {
        const qzAngle3 rotation = {0, e->rot.y, 0};
        DrawModelScaledMaxEx(&scale, &e->pos, &rotation, arrow, 15.0f);
    }
    qzControlFlags &= ~0x2400u;
    if (glow) {
        // Lifts the glow slightly above the arrow so the two surfaces do not coincide.
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.0005f, 0.0f);
        FogOnFlag = 0;
        qzFogApply();
        // Taken after the 0x2400 bits are cleared, so restoring it leaves them clear.
        const std::uint32_t flags = qzControlFlags;
        const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
        qzControlFlags = (flags & ~0x220u) | 0x8810u;
        RenderStateWords[0] = 0xFFu;
        RenderStateWords[1] = 0x8300u;
        RenderStateWords[2] = 0x900u;
        DrawChunkModelScaledTinted(&scale, tint, glow);
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        for (float& k : ConstantColor) k = 0.0f;
        for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
        qzControlFlags = flags;
        FogOnFlag = 1;
        qzFogApply();
    }
    qzMtxPop();
}

} // namespace

float DecorMotionStep(float frame, float p2) {
    // With p2 = 0.5, frame 99 becomes 100.5 and wraps to 0.5, keeping the fraction. With p2 = 150,
    // frame 60 becomes 211, then 111, which is still too far and restarts at 0.
    frame += p2 + 1.0f;
    if (frame >= 100.0f) {
        frame -= 100.0f;
        if (frame >= 100.0f) frame = 0.0f;
    }
    return frame;
}

// The sign is dropped before truncation, so the result is 0 to n - 1: -4.7 with n = 3 gives 4,
// then 1. n must not be 0.
int DecorVariant(float p, int n) { return static_cast<int>(std::fabs(p)) % n; }

std::uint32_t ArrowPulse(std::uint32_t frameCounter) {
    const std::uint32_t f = frameCounter % 60u;
    // Rises over frames 0 to 4 and falls over 5 to 59: frame 1 gives 63, frames 4 and 5 both give
    // 255, and frame 59 gives 0.
    const auto a = static_cast<std::uint32_t>(f < 5 ? static_cast<int>(static_cast<float>(f) * 0.25f * 255.0f)
                                                    : static_cast<int>(static_cast<float>(59 - f) / 54.0f * 255.0f));
    // The multiplication copies the byte into all four places: 63 (0x3F) becomes 0x3F3F3F3F.
    return a * 0x01010101u;
}

void SpinnerEntry(Task* task) { MotionEntry(task, 0); }
void ShaftEntry(Task* task) { MotionEntry(task, 1); }

void FanEntry(Task* task) {
    if (!Enter(task, FanExec, FanDisplay)) return;
    // A random starting angle keeps neighbouring fans out of step; a Rand of 16384 gives 32767,
    // about half a turn.
    task->spare1.i = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 65535.0f);
}

void PropellerEntry(Task* task) { PropellerEntry(task, false); }
void Propeller2Entry(Task* task) { PropellerEntry(task, true); }
void MechaEntry(Task* task) { Enter(task, ClipExec, MechaDisplay); }
void PaintingEntry(Task* task) { Enter(task, ClipExec, PaintingDisplay); }

void NorenEntry(Task* task) {
    if (Enter(task, ClipExec, NorenDisplay)) task->spare1.i = 0;
}

void ArrowEntry(Task* task) { Enter(task, ClipExec, ArrowDisplay); }
