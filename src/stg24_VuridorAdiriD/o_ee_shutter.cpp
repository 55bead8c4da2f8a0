// The engine room's sliding shutter.
#include "src/stg24_VuridorAdiriD/o_ee_shutter.h"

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
#include "src/stg22_DedarAduvez/stg22_land.h"
#include "src/stg24_VuridorAdiriD/ee_shutter_open.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg27_RoreZoridi/stg27.h"
#include "src/stg27_RoreZoridi/stg27_objects.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/set.h"

namespace {

// Runs a two-leaf sliding shutter that unlocks, opens with a rebound and closes again, in two
// looks sharing one set of code. EeShutterStart allocates the work and installs the callbacks;
// each frame EeShutterExec asks ShutterOpenTest whether to open, lets EeShutterStep advance the
// state, and turns the state changes into sounds, the invisible blocker child and the leaves'
// collision. The slide fractions and spring offsets in the work are the shared state: the step
// writes them and EeShutterDisplay reads them to place the parts. ShutterRelease frees the work.
constexpr const char* kFile = "o_ee_shutter";
constexpr int kUnlockSound = 6;
constexpr int kStopSound = 7;
constexpr int kUnlockFrames = 15;
constexpr int kBounceFrames = 20;
constexpr std::uint32_t kLampDark = 0xFF101010u;
constexpr std::uint32_t kLampLit = 0xFFFFFFFFu;
constexpr std::uint32_t kSeeThrough = 0x70FFFFFFu;

// Shape 0 is the right leaf and shape 1 the left. Their x centres are the closed places, equal to
// EeShutterLeafRX(0) and EeShutterLeafLX(0), and EeShutterExec rewrites them by these indices.
constexpr CollisionShape kLeaves[2] = {
    {0, kShapeBox, 0x77, 0, 0, {20.0f, 30.0f, 0.0f}, 60.0f, 30.0f, 18.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {-55.0f, 30.0f, 0.0f}, 25.0f, 30.0f, 18.0f, 0, 0, 0, 0},
};
// One stiffness and one kick per spring, in the order right leaf, left leaf, top panel; the
// differing values keep the three from rebounding in step.
constexpr float kStiffness[3] = {0.2f, 0.22f, 0.24f};
constexpr float kKick[3] = {1.0f, 1.5f, 2.0f};

EeShutterWork* WorkOf(Task* task) { return static_cast<EeShutterWork*>(task->work2); }

// The low two bits of rot.z serve as an option here, not as an angle: 3 or 7 selects slow closing,
// 4 does not. The display turns the model by rot.y alone.
bool SlowClosing(const EntityData* e) { return (e->rot.z & 3) == 3; }

bool SoundInReach(const EntityData* e, const EeShutterStyle& style) {
    // A range of zero or less means no limit, and Sound then plays without a position. Otherwise
    // the distance is taken from the first player slot, and an empty slot means silence.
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

// The models: frame, right and left leaf, top panel, the three lamps.
const char* const kEeParts[7] = {"draw_ee_shutter_frame",  "draw_ee_shutter_leaf_r", "draw_ee_shutter_leaf_l",
                                 "draw_ee_shutter_top",    "draw_ee_shutter_lamp_a", "draw_ee_shutter_lamp_b",
                                 "draw_ee_shutter_lamp_c"};
// Must keep the order of kEeParts, as the display picks parts by index from either table.
const char* const kLcParts[7] = {"draw_lc_shutter_frame",  "draw_lc_shutter_leaf_r", "draw_lc_shutter_leaf_l",
                                 "draw_lc_shutter_top",    "draw_lc_shutter_lamp_a", "draw_lc_shutter_lamp_b",
                                 "draw_lc_shutter_lamp_c"};

void DeleteBlocker(Task* task) {
    // The child goes when its exec next runs, not at once, so the pointer may still be set after
    // this call. Repeated calls are harmless.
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
bool SeeThrough(const EntityData* e) {
    if (!SlowClosing(e) || PausedBy) return false;
    // A negative camera index falls back to view 0 and others are masked to 0 to 3. Index 1
    // follows the second player, the rest the first.
    const CameraView* view = CameraViews[CameraViewIndex < 0 ? 0 : CameraViewIndex & 3];
    const int n = CameraViewIndex == 1 ? 1 : 0;
    const EntityData* p = PlayerEntities[n];
    if (!view || !p) return false;
    // This compares distances from the camera, not directions: a shutter 50 away with the player
    // 80 away passes.
    return DistanceSq(view->position, e->pos) < DistanceSq(view->position, p->pos);
}

} // namespace

const EeShutterStyle kEeShutterStyle = {1.0f, 0.0f, 0, 0, false, kStopSound, kEeShutterLookEngineRoom};
const EeShutterStyle kLcShutterStyle = {1.0f, 0.0f, 0, 0, false, kUnlockSound, kEeShutterLookColony};

const EeShutterStyle& EeShutterStyleOf(const Task* task) {
    // EeShutterStart stores the look in spare2; a value other than 1 gives the engine room style.
    return task->spare2.i == 1 ? kLcShutterStyle : kEeShutterStyle;
}

// Over a full slide the right leaf's centre goes from 20 to 115 and the left's from -55 to -85.5.
// The travels, 95 and 30.5, must match those in EeShutterDisplay or the collision leaves the
// picture.
float EeShutterLeafRX(float s2) { return 20.0f + 95.0f * s2; }
float EeShutterLeafLX(float s2) { return -55.0f - 30.5f * s2; }

// A damped spring per part, held to one side of its stop: p stays at or above 0 after opening and
// at or below 0 after closing, and hitting 0 sends it back with 0.6 of its speed. With a kick of
// 1, the first spring's p goes 1, then 1.783, as u falls to 0.783. The display applies p against
// the slide, so a part rebounds from its stop and does not pass it.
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

// Advances one frame and returns the state that was run, while e->action may already hold the next
// one. The caller compares the two to catch a change on the frame it happens.
std::uint8_t EeShutterStep(EntityData* e, EeShutterWork* w, bool open) {
    if (open) {
        // An open request acts on a closed shutter only, so one that is closing finishes before it
        // can open again.
        if (e->action == kEeShutterClosed) e->action = kEeShutterUnlocking;
    } else if (SlowClosing(e)) {
        // Slow closing likewise starts from fully open only; an opening under way runs to its end
        // first. Without that option the shutter snaps shut from whatever state it is in.
        if (e->action == kEeShutterOpen) e->action = kEeShutterClosing;
    } else {
        e->action = kEeShutterClosed;
    }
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
        // Neither the drawing nor the collision reads s1, so this phase is a delay of about 20
        // frames before the leaves move.
        w->s1 += 0.05f;
        if (w->s1 > 1.0f) w->s1 = 1.0f, e->action = kEeShutterSecondSlide;
        break;
    case kEeShutterSecondSlide:
        w->lampA = 0.0f, w->lampB = 1.0f;
        // From 0 the limit is passed on the 67th frame, as 66 steps reach 0.99. The springs get
        // their kick at that moment.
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
        // s1 runs out first and is then held at 0, which lets s2 fall on each later frame; closing
        // thus has the same pause before the leaves move.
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

void EeShutterExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EeShutterWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    const EeShutterStyle& style = EeShutterStyleOf(task);
    const bool open = ShutterOpenTest(task) != 0;
    const std::uint8_t before = e->action;
    const std::uint8_t acting = EeShutterStep(e, w, open);
    // True on the single frame that leaves the closed state, so the sound does not repeat while
    // unlocking.
    if (before == kEeShutterClosed && acting == kEeShutterUnlocking) Sound(e, style, kUnlockSound, style.openVolume);
    if (acting == kEeShutterSecondSlide && e->action == kEeShutterOpen) Sound(e, style, style.stopSound, style.stopVolume);
    if (style.closeSound && acting == kEeShutterClosing && e->action == kEeShutterClosingBounce)
        Sound(e, style, style.stopSound, style.stopVolume);
    // The blocker stands until the leaves start to slide, so the way stays barred through
    // unlocking and the first phase. While closing, the leaves' own boxes do the work until the
    // closed state makes a new blocker.
    if (acting == kEeShutterClosed && !task->firstChild) {
        const qzAngle3 turn = {0, e->rot.y, 0};
        const qzVector half = {200.0f, 120.0f, style.blockerDepth};
        ComObjCreateBoxChild(task, &turn, &half);
    } else if (acting == kEeShutterSecondSlide || acting == kEeShutterOpen) {
        DeleteBlocker(task);
    }
    if (CollisionInfo* c = e->colli; c && c->shapeCount == 2) {
        c->shapes[0].centre.x = EeShutterLeafRX(w->s2);
        c->shapes[1].centre.x = EeShutterLeafLX(w->s2);
        // The centres have just moved apart, so the radius has to be worked out again before the
        // shapes are listed.
        CollisionCalcRadius(task);
    }
    CollisionListAdd(task);
}

void EeShutterDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EeShutterWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    const bool colony = EeShutterStyleOf(task).look == kEeShutterLookColony;
    const char* const* part = colony ? kLcParts : kEeParts;
    qzTexListSetCurrent(colony ? Stage27ObjectTextures : Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // The early return must pop the matrix itself; frame, top panel and lamps are left out of this
    // view.
    if (SeeThrough(e)) {
        DrawPart(part[1], 95.0f * w->s2 - w->p[0], 0.0f, true, kSeeThrough);
        DrawPart(part[2], -30.5f * w->s2 + w->p[1], 0.0f, true, kSeeThrough);
        qzMtxPop();
        return;
    }
    DrawPart(part[0], 0.0f, 0.0f, false, 0);
    DrawPart(part[1], 95.0f * w->s2 - w->p[0], 0.0f, false, 0);
    DrawPart(part[2], -30.5f * w->s2 + w->p[1], 0.0f, false, 0);
    DrawPart(part[3], 0.0f, 55.0f * w->s2 - w->p[2], false, 0);
    // lampA and lampB scale the blink, so a level of 0 leaves the lamp dark whatever the blink
    // gives.
    DrawPart(part[4], 0.0f, 0.0f, true, ColorLerp(kLampDark, kLampLit, BlinkFactor(20, 38, 6) * w->lampA));
    DrawPart(part[5], 0.0f, 0.0f, true, ColorLerp(kLampDark, kLampLit, BlinkFactor(10, 14, 3) * w->lampB));
    // The third lamp blinks while the shutter is closed and is steadily lit in the other states.
    const std::uint32_t status =
        e->action == kEeShutterClosed ? ColorLerp(kLampDark, kLampLit, BlinkFactor(15, 30, 5)) : kLampLit;
    DrawPart(part[6], 0.0f, 0.0f, true, status);
    qzMtxPop();
}

void ShutterRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, 255);
    task->work2 = nullptr;
}

void EeShutterStart(Task* task, int look) {
    if (ClipObjectByPlacementRange(task)) return;
    // Zeroed memory is needed: slides, springs and speeds must start at 0 to match the closed
    // state. On failure the callbacks are not installed.
    auto* w = static_cast<EeShutterWork*>(MemCallocTagged(1, sizeof(EeShutterWork), kFile, 231));
    if (!w) return;
    task->work2 = w;
    task->exec = EeShutterExec;
    task->display = EeShutterDisplay;
    task->destructor = ShutterRelease;
    task->spare2.i = look;
    CollisionInit(task, kLeaves, 2, 4);
    task->entity->action = kEeShutterClosed;
}

void ObjectEeShutter(Task* task) { EeShutterStart(task, kEeShutterLookEngineRoom); }
void ObjectLcShutter(Task* task) { EeShutterStart(task, kEeShutterLookColony); }
