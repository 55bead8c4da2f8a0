// The engine room's sliding shutter.
#include "src/stage_kit/final_base/o_ee_shutter.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_shutter_open.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/set.h"

namespace {

// Runs, draws and frees a sliding shutter whose parts, sounds and door range come from a style
// row, so several stages can share one machine. EeShutterSetup allocates the work block and
// installs the task functions. In each frame EeShutterRun asks the open test, lets EeShutterStep
// advance the state byte, and compares the states before and after to choose sounds and the
// doorway wall; the collision boxes follow the slide. EeShutterDraw only reads what the step left
// in the entity and the work block, and without that block a task is neither run nor drawn.
constexpr const char* kFile = "o_ee_shutter";
constexpr int kUnlockFrames = 15;
constexpr int kBounceFrames = 20;
constexpr std::uint32_t kLampDark = 0xFF101010u;
constexpr std::uint32_t kLampLit = 0xFFFFFFFFu;
constexpr std::uint32_t kSeeThrough = 0x70FFFFFFu;

// The x centres 20 and -55 are the closed places and must agree with EeShutterLeafRX(0) and
// EeShutterLeafLX(0), which replace them as the shutter runs.
constexpr CollisionShape kLeaves[2] = {
    {0, kShapeBox, 0x77, 0, 0, {20.0f, 30.0f, 0.0f}, 60.0f, 30.0f, 18.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {-55.0f, 30.0f, 0.0f}, 25.0f, 30.0f, 18.0f, 0, 0, 0, 0},
};
// Springs and starting speeds for the right leaf, the left leaf and the top panel, in that order;
// unequal values keep the three from bouncing in step.
constexpr float kStiffness[3] = {0.2f, 0.22f, 0.24f};
constexpr float kKick[3] = {1.0f, 1.5f, 2.0f};

EeShutterWork* WorkOf(Task* task) { return static_cast<EeShutterWork*>(task->work2); }

bool SlowClosing(const EntityData* e) { return (e->rot.z & 3) == 3; }

bool SoundInReach(const EntityData* e, const EeShutterStyle& style) {
    if (style.soundRange <= 0.0f) return true;
    const EntityData* p = PlayerEntities[0];
    if (!p) return false;
    const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
    return dx * dx + dy * dy + dz * dz < style.soundRange * style.soundRange;
}

void Sound(const EntityData* e, const EeShutterStyle& style, int id, int volume) {
    if (!SoundInReach(e, style)) return;
    if (style.soundRange <= 0.0f) SePlay(id);
    else SePlayAt(id, &e->pos.x, nullptr, 0, volume);
}

// Nothing is freed here: the child's exec is swapped for TaskDelete, so the wall goes when the
// child task next runs.
void DeleteBlocker(Task* task) {
    if (task->firstChild) task->firstChild->exec = TaskDelete;
}

void DrawPart(const char* name, float x, float y, bool tinted, std::uint32_t colour) {
    const qzModel* m = CgModelOf(CgTemplate(name));
    if (!m || !qzMtxPush()) return;
    if (x != 0.0f || y != 0.0f) qzMtxTranslateOrTop(nullptr, x, y, 0.0f);
    if (tinted) ModelDrawSortedFlag(m, colour);
    else ModelDrawSorted(m);
    qzMtxPop();
}

float DistanceSq(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A slow-closing shutter between the camera and the followed player is
// drawn as its two leaves only, see-through.
bool SeeThrough(const EntityData* e, const EeShutterStyle& style) {
    if (!SlowClosing(e) || PausedBy) return false;
    const CameraView* view = CameraViews[CameraViewIndex < 0 ? 0 : CameraViewIndex & 3];
    if (style.behindByDepth) {
        if (!view) return false;
        qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        if (e->rot.y) qzMtxRotY(&m, -e->rot.y);
        qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
        qzVector local;
        qzPointTransform(&m, &view->position, &local, 0);
        return local.z > 0.0f;
    }
    const int n = CameraViewIndex == 1 ? 1 : 0;
    const EntityData* p = PlayerEntities[n];
    if (!view || !p) return false;
    // Compares distances from the camera, not directions: with the shutter 100 units away and the
    // player 150, 10000 < 22500 holds and the leaves turn see-through.
    return DistanceSq(view->position, e->pos) < DistanceSq(view->position, p->pos);
}

} // namespace

const char* const kEeShutterParts[7] = {"draw_ee_shutter_frame",  "draw_ee_shutter_leaf_r", "draw_ee_shutter_leaf_l",
                                        "draw_ee_shutter_top",    "draw_ee_shutter_lamp_a", "draw_ee_shutter_lamp_b",
                                        "draw_ee_shutter_lamp_c"};
const EeShutterStyle kEeShutterStyle = {1.0f, 0.0f, 0, 0, false, &Stage24ObjectTextures, kEeShutterParts,
                                        -80.0f, 150.0f, false, 231, 255, kFile, kEeShutterStopSound, nullptr};

// Closed place plus travel: the right box moves from 20 to 115, the left from -55 to -85.5.
// EeShutterDraw repeats the travels 95 and 30.5, so change them together.
float EeShutterLeafRX(float s2) { return 20.0f + 95.0f * s2; }
float EeShutterLeafLX(float s2) { return -55.0f - 30.5f * s2; }

// A damped spring pulls each offset back towards 0. With k = 0 after opening, u = 1 gives p = 1
// and u = 0.983 - 0.2 = 0.783, then p = 1.783. An offset that crosses its stop is put back to 0
// and its speed turned away from the stop at 60 percent.
void EeShutterBounce(EeShutterWork* w, bool closing) {
    for (int k = 0; k < 3; ++k) {
        w->p[k] += w->u[k];
        w->u[k] = 0.983f * w->u[k] - kStiffness[k] * w->p[k];
        if (!closing && w->p[k] < 0.0f) {
            w->p[k] = 0.0f;
            w->u[k] = 0.6f * std::fabs(w->u[k]);
        } else if (closing && w->p[k] > 0.0f) {
            w->p[k] = 0.0f;
            w->u[k] = -0.6f * std::fabs(w->u[k]);
        }
    }
}

std::uint8_t EeShutterStep(EntityData* e, EeShutterWork* w, bool open) {
    if (open) {
        // Opening starts only from closed: if the test holds again during a slow close, the close
        // and its bounce finish first.
        if (e->action == kEeShutterClosed) e->action = kEeShutterUnlocking;
    } else if (SlowClosing(e)) {
        // A slow close starts only from fully open, so a test that fails during the unlock or the
        // slides lets them run to their end first.
        if (e->action == kEeShutterOpen) e->action = kEeShutterClosing;
    } else {
        e->action = kEeShutterClosed;
    }
    // Taken before the step moves the state on; EeShutterRun compares it with the new state byte
    // to catch a change in the one frame it happens.
    const std::uint8_t acting = e->action;
    switch (acting) {
    case kEeShutterClosed:
        w->lampA = 1.0f, w->lampB = 0.0f, w->s2 = 0.0f, w->s1 = 0.0f;
        break;
    case kEeShutterUnlocking:
        w->lampA = 1.0f, w->lampB = 1.0f;
        if (++e->counter > kUnlockFrames) e->action = kEeShutterFirstSlide, e->counter = 0;
        break;
    case kEeShutterFirstSlide:
        w->lampA = 0.0f, w->lampB = 1.0f;
        // The drawing and the boxes read only s2, so this stage is a wait of about 20 frames with
        // the leaves still shut.
        w->s1 += 0.05f;
        if (w->s1 > 1.0f) w->s1 = 1.0f, e->action = kEeShutterSecondSlide;
        break;
    case kEeShutterSecondSlide:
        w->lampA = 0.0f, w->lampB = 1.0f;
        // Takes 67 frames from 0: 66 steps reach about 0.99, and the next passes 1 and is cut back
        // to it.
        w->s2 += 0.015f;
        if (w->s2 > 1.0f) {
            w->s2 = 1.0f;
            e->action = kEeShutterOpen;
            for (int k = 0; k < 3; ++k) w->u[k] = kKick[k];
        }
        break;
    case kEeShutterOpen:
        w->lampA = 0.0f, w->lampB = 1.0f;
        EeShutterBounce(w, false);
        break;
    case kEeShutterClosing:
        w->lampA = 1.0f, w->lampB = 1.0f;
        // Not the opening played backwards: s1 runs down first while the leaves stay open, and s2
        // falls only once s1 has reached 0.
        w->s1 -= 0.05f;
        if (w->s1 <= 0.0f) {
            w->s1 = 0.0f;
            w->s2 -= 0.015f;
            if (w->s2 < 0.0f) {
                w->s2 = 0.0f;
                e->action = kEeShutterClosingBounce;
                e->counter = 0;
                for (int k = 0; k < 3; ++k) w->u[k] = -kKick[k];
            }
        }
        break;
    case kEeShutterClosingBounce:
        w->lampA = 1.0f, w->lampB = 0.0f;
        EeShutterBounce(w, true);
        if (++e->counter > kBounceFrames) e->action = kEeShutterClosed;
        break;
    default: e->action = kEeShutterClosed; break;
    }
    return acting;
}

void EeShutterExec(Task* task) { EeShutterRun(task, kEeShutterStyle); }

void EeShutterRun(Task* task, const EeShutterStyle& style) {
    if (ClipObjectByPlacementRange(task)) return;
    EeShutterWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    const bool open = ShutterOpenTest(task, style.doorNear, style.doorFar) != 0;
    const std::uint8_t before = e->action;
    const std::uint8_t acting = EeShutterStep(e, w, open);
    if (before == kEeShutterClosed && acting == kEeShutterUnlocking) Sound(e, style, kEeShutterUnlockSound, style.openVolume);
    if (acting == kEeShutterSecondSlide && e->action == kEeShutterOpen) Sound(e, style, style.stopSound, style.stopVolume);
    if (style.closeSound && acting == kEeShutterClosing && e->action == kEeShutterClosingBounce)
        Sound(e, style, style.stopSound, style.stopVolume);
    // The wall returns only in the closed state, not during a slow close. It still blocks through
    // the unlock and the first slide and is removed from the second slide on, when the leaves
    // begin to part. The child test prevents a second wall.
    if (acting == kEeShutterClosed && !task->firstChild) {
        const qzAngle3 turn = {0, e->rot.y, 0};
        const qzVector half = {200.0f, 120.0f, style.blockerDepth};
        ComObjCreateBoxChild(task, &turn, &half);
    } else if (acting == kEeShutterSecondSlide || acting == kEeShutterOpen) {
        DeleteBlocker(task);
    }
    // The boxes follow the slide but not the bounce. Both shapes are written, hence the count
    // test, and the radius is worked out again after the centres have moved.
    if (CollisionInfo* c = e->colli; c && c->shapeCount == 2) {
        c->shapes[0].centre.x = EeShutterLeafRX(w->s2);
        c->shapes[1].centre.x = EeShutterLeafLX(w->s2);
        CollisionCalcRadius(task);
    }
    CollisionListAdd(task);
}

void EeShutterDisplay(Task* task) { EeShutterDraw(task, kEeShutterStyle); }

void EeShutterDraw(Task* task, const EeShutterStyle& style) {
    const EntityData* e = task->entity;
    const EeShutterWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    // The style holds the address of a slot, not of a list, so a list put there later is picked
    // up; an empty slot leaves the current list in place.
    if (*style.textures) qzTexListSetCurrent(*style.textures);
    const char* const* part = style.parts;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (SeeThrough(e, style)) {
        DrawPart(part[1], 95.0f * w->s2 - w->p[0], 0.0f, true, kSeeThrough);
        DrawPart(part[2], -30.5f * w->s2 + w->p[1], 0.0f, true, kSeeThrough);
        qzMtxPop();
        return;
    }
    DrawPart(part[0], 0.0f, 0.0f, false, 0);
    // Only the travel is added, without the boxes' closed places. A positive bounce offset moves
    // both leaves inward and the top panel down.
    DrawPart(part[1], 95.0f * w->s2 - w->p[0], 0.0f, false, 0);
    DrawPart(part[2], -30.5f * w->s2 + w->p[1], 0.0f, false, 0);
    DrawPart(part[3], 0.0f, 55.0f * w->s2 - w->p[2], false, 0);
    if (style.lampTextures) qzTexListSetCurrent(style.lampTextures);
    DrawPart(part[4], 0.0f, 0.0f, true, ColorLerp(kLampDark, kLampLit, BlinkFactor(20, 38, 6) * w->lampA));
    DrawPart(part[5], 0.0f, 0.0f, true, ColorLerp(kLampDark, kLampLit, BlinkFactor(10, 14, 3) * w->lampB));
    const std::uint32_t status =
        e->action == kEeShutterClosed ? ColorLerp(kLampDark, kLampLit, BlinkFactor(15, 30, 5)) : kLampLit;
    DrawPart(part[6], 0.0f, 0.0f, true, status);
    qzMtxPop();
}

void ShutterRelease(Task* task) { EeShutterFree(task, kEeShutterStyle); }

void EeShutterFree(Task* task, const EeShutterStyle& style) {
    if (task->work2) MemFreeTagged(task->work2, style.file, style.freeLine);
    // Cleared so that a second call frees nothing and the run and draw functions stop at their
    // null test.
    task->work2 = nullptr;
}

void ObjectEeShutter(Task* task) { EeShutterSetup(task, kEeShutterStyle, EeShutterExec, EeShutterDisplay, ShutterRelease); }

void EeShutterSetup(Task* task, const EeShutterStyle& style, TaskFunc exec, TaskFunc display, TaskFunc release) {
    // Tested before the allocation, so a clipped object does not leave a block behind with no
    // destructor set to free it.
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<EeShutterWork*>(MemCallocTagged(1, sizeof(EeShutterWork), style.file, style.allocLine));
    if (!w) return;
    task->work2 = w;
    task->exec = exec;
    task->display = display;
    task->destructor = release;
    CollisionInit(task, kLeaves, 2, 4);
    task->entity->action = kEeShutterClosed;
}
