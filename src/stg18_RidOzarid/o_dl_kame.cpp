// The lagoon turtle: the swimming turtle on its path and the ferry between
// the piers.
#include "src/stg18_RidOzarid/o_dl_kame.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/line3d.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/lagoon/o_dl_warp.h"
#include "src/stg18_RidOzarid/stg18.h"
#include "src/stg18_RidOzarid/stg18_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_dl_kame";
constexpr std::uint8_t kNoRequest = 255;
constexpr float kRideRange = 75.0f;
constexpr std::uint32_t kLandFlags = 0x58200001u;
constexpr std::uint16_t kLandActive = 0x100;

// Motion frame counts.
constexpr std::uint32_t kSwimFrames = 120;
// Differs from the swim's 120 by one on purpose of lookup: MotionOf tells the motions apart by
// frame count alone, so no two motions may share a count.
constexpr std::uint32_t kWaitFrames = 121;
constexpr std::uint32_t kIdleFrames = 2;
constexpr std::uint32_t kCallFrames = 60;

// The piers.
constexpr qzVector kPierA = {200.0f, -6.0f, -70.0f};
// Angles count 0x10000 to the full turn, so -0x4000 is a quarter turn back.
constexpr std::int32_t kPierAYaw = -0x4000;
constexpr qzVector kPierB = {200.0f, 175.0f, 1535.0f};
constexpr std::int32_t kPierBYaw = 0;

// Stage sounds.
constexpr int kSeCall = 0;
constexpr int kSeCry = 1;
constexpr int kSeStrokes = 2;
constexpr int kSeSplash = 3;
constexpr int kSeDive = 4;
constexpr int kSeStroke = 5;

constexpr int kCommandBoard = 9;
constexpr int kBoardMotion = 215;
constexpr int kCommandLand = 15;

KameWork* WorkOf(Task* task) { return static_cast<KameWork*>(task->work4); }
// The lowest bit of the roll angle marks the ferry. Code that writes rot.z has to keep that bit,
// as PlaceAt and KameBankStep do; losing it would turn the ferry into the path swimmer.
bool IsFerry(const EntityData* e) { return (e->rot.z & 1) != 0; }
using platform::crt::Rand01;

// The shell's land model radius (a basic model); 0 without one.
float ShellRadius(const qzObject* land) {
    // With radius 0, KameExec's test for a near player shrinks to its fixed margin of 10.
    if (!land || !land->model) return 0.0f;
    return static_cast<const qzBasicModel*>(land->model.get())->radius;
}

int Nearest(float v) { return static_cast<int>(std::lround(v)); }

// Blends along the shorter way round, because the difference is cut to 16 bits. From 0xF000 to
// 0x1000 it is 0x2000, not -0xE000, so equal weights give 0x10000, the same angle as 0. The result
// is not wrapped, and the weights must not add up to 0.
std::int32_t AngleLerp(std::int32_t from, std::int32_t to, float wFrom, float wTo) {
    const auto diff = static_cast<std::int16_t>(to - from);
    return from + static_cast<std::int32_t>(static_cast<float>(diff) * wTo / (wFrom + wTo));
}

// Yaw 0 points along +z and about 0x4000 along +x; the pitch is negative when b lies higher than
// a. Two equal points give 0 for both.
std::int32_t HeadingOf(const qzVector& a, const qzVector& b, std::int32_t* pitch) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    *pitch = static_cast<std::int32_t>(-std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * kQzAngPerRad);
    return static_cast<std::int32_t>(std::atan2(dx, dz) * kQzAngPerRad);
}

// The frame count also selects the motion, through MotionOf, so setting it here switches what is
// posed and drawn.
void SetMotion(KameWork* w, std::uint32_t frames) {
    w->motionFrames = frames;
    w->motionFrame = 0;
}

void NextFrame(KameWork* w) {
    if (++w->motionFrame >= w->motionFrames) w->motionFrame = 0;
}

// Levels the turtle but keeps bit 0 of the roll, the ferry mark.
void PlaceAt(EntityData* e, const qzVector& at, std::int32_t yaw) {
    e->pos = at;
    e->rot.x = 0;
    e->rot.y = yaw;
    e->rot.z &= 1;
}

// Only posts the action. KameExec takes it up before it runs a step, so a request made inside a
// step starts on the next frame.
void Request(EntityData* e, std::uint8_t action) { e->command = action; }

// Without a player the distance is huge, so the turtle swims on at its full pace.
float DistanceToPlayer1(const qzVector& p) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return 1.0e30f;
    return PointDistance(&p1->pos, &p);
}

bool Player1Riding() { return PlayerEntities[0] && PlayerEntities[0]->action == kKameRideAction; }

// Writes the current yaw and the wanted yaw together, so that the two agree after a scripted turn.
// Pitch and roll of the player are cleared.
void SetPlayerYaw(std::int32_t yaw) {
    if (EntityData* p = PlayerEntities[0]) p->rot = {0, yaw, 0};
    if (PlayerMoveWork* m = PlayerMoveWorks[0]) m->wantedRotation.y = yaw;
}

void PostCommand(int command, int parameter) { PlayerSetCommand(0, command, parameter); }

// Raised when KameWait requests a crossing and lowered on the last frame of KameCross; a crossing
// that ended by another way would have to lower it too.
void HudHidden(bool hidden) {
    ClockStopped = hidden ? 1 : 0;
    PauseBlock = hidden ? 1 : 0;
}

// Hides every node below (and after) `node` depth first, keeping their flags
// in `saved` (up to its size); the next free index.
constexpr int kKameTreeNodesMax = 64;
// Each node is saved before its children and its children before its next sibling. RestoreBelow
// reads the flags back by position alone, so the tree's links must not change between the two
// calls. Nodes beyond the 64th are neither hidden nor restored.
int HideBelow(qzObject* node, std::uint32_t* saved, int i) {
    for (; node && i < kKameTreeNodesMax; node = node->sibling.get()) {
        saved[i++] = node->evalFlags;
        node->evalFlags |= kQzEvalHide;
        i = HideBelow(node->child.get(), saved, i);
    }
    return i;
}
// Must mirror the walk and the limit of HideBelow exactly, or flags would land on the wrong nodes.
int RestoreBelow(qzObject* node, const std::uint32_t* saved, int i) {
    for (; node && i < kKameTreeNodesMax; node = node->sibling.get()) {
        node->evalFlags = saved[i++];
        i = RestoreBelow(node->child.get(), saved, i);
    }
    return i;
}

// The blink: the eye node shows the eye models in this order, one a frame.
constexpr int kBlinkSequence[8] = {0, 1, 2, 3, 4, 3, 2, 1};

// The tree's eye node: the node showing one of the five eye models.
qzObject* EyeNode(qzObject* node, void* const eyes[5]) {
    for (; node; node = node->sibling.get()) {
        // A missing eye model is skipped: its null would otherwise match the first node that
        // carries no model.
        for (int i = 0; i < 5; ++i)
            if (eyes[i] && node->model.get() == eyes[i]) return node;
        if (qzObject* found = EyeNode(node->child.get(), eyes)) return found;
    }
    return nullptr;
}

// The turtle's tree and the motion it plays (chosen by its frame count).
const qzObject* Tree() { return static_cast<const qzObject*>(DataLibGetSymbol("dl_kame")); }

// A count with no case, such as the 0 of fresh work memory, gives null, and KameDisplay then draws
// the tree without a motion.
const qzMotion* MotionOf(const KameWork* w) {
    switch (w->motionFrames) {
    case kSwimFrames: return static_cast<const qzMotion*>(DataLibGetSymbol("dl_kame_swim"));
    case kWaitFrames: return static_cast<const qzMotion*>(DataLibGetSymbol("dl_kame_wait"));
    case kIdleFrames: return static_cast<const qzMotion*>(DataLibGetSymbol("dl_kame_idle"));
    case kCallFrames: return static_cast<const qzMotion*>(DataLibGetSymbol("dl_kame_call"));
    case kKameFreedFrames: return static_cast<const qzMotion*>(DataLibGetSymbol("dl_kame_freed"));
    default: return nullptr;
    }
}

// Run it after the entity has moved: the land, the head's collision and the display use the
// matrices and the seat it leaves in the work. Until it runs, a step sees the seat of the frame
// before.
void ModelMatrix(const EntityData* e, KameWork* w) {
    qzMtxTranslationMake(&w->model, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&w->model, e->rot.y);
    qzMtxRotX(&w->model, e->rot.x);
    qzMtxRotZ(&w->model, e->rot.z);
    // The shell is the tree's root node, posed by the motion at its frame;
    // without the tree it stands at the model matrix.
    w->node = w->model;
    if (const qzObject* tree = Tree(); tree && qzMtxPushCopy(&w->model)) {
        qzMatrix node;
        if (qzObjectNodeMatrixMotion(tree, MotionOf(w), static_cast<float>(w->motionFrame), 0, &node)) w->node = node;
        qzMtxPop();
    }
    // The seat is the translation column of the posed shell, so it follows the motion even while
    // the entity's own position stands still.
    w->seat = {w->node.m[3], w->node.m[7], w->node.m[11]};
}

// Looked up by name at each call, so no address is kept. When the data has no path, KameSwim
// leaves the turtle's position as it is.
const PathRecord* TurtlePath() { return static_cast<const PathRecord*>(DataLibGetSymbol("dl_kame_path")); }

} // namespace

// Results are negative for a positive speed, so the turtle runs the path from its end toward its
// start. A speed of 1 gives -2 when ridden, -0.5 with the player nearer than 75, and -1 otherwise.
float KameSwimDistance(float speed, bool riding, float playerDistance) {
    if (riding) return -2.0f * speed;
    if (playerDistance < kRideRange) return -0.5f * speed;
    return -speed;
}

// A damped spring pulls the roll toward 16 times this frame's turn. From rest, a turn of 100 gives
// t = 1600, a velocity of 4.8 rounded to 5, and a roll of 4 once bit 0 is masked off. At velocity
// 0 a remainder of 166 or less rounds to no movement, so the roll can settle slightly off its
// target.
void KameBankStep(std::int32_t* rotationZ, std::int32_t* bankVelocity, std::int32_t yawBefore, std::int32_t yawAfter) {
    const auto turn = static_cast<std::int16_t>(yawAfter - yawBefore);
    const auto bank = static_cast<std::int16_t>(*rotationZ);
    const int t = Nearest(16.0f * static_cast<float>(turn) - static_cast<float>(bank));
    *bankVelocity = Nearest(static_cast<float>(*bankVelocity) + 0.003f * static_cast<float>(t) -
                            0.04f * static_cast<float>(*bankVelocity));
    // Bit 0 is the ferry mark, so it is taken out of the sum and put back unchanged.
    const std::int32_t keep = *rotationZ & 1;
    *rotationZ = ((*rotationZ + *bankVelocity) & ~1) | keep;
}

// Moves a place on the path, held as a segment and a fraction from 0 to 1, by a signed distance,
// then gives the point and the blended pitch and yaw there. The n points make n - 1 segments, and
// the last is followed by the first without any distance between, so the end points should
// coincide for a smooth loop. The result is 1 when the walk enters the last segment from either
// side.
int PathFollowLoop(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* out,
                   std::int32_t angles[2]) {
    // A refused path leaves the place, the point and the angles untouched, so the caller fills
    // them in beforehand.
    if (!path || path->kind != 0 || path->count < 2 || !path->points) return 0;
    const auto* p = static_cast<const qzVector*>(path->points);
    const int n = path->count;
    int seg = *segment;
    if (seg < 0 || seg > n - 2) seg = 0;
    float frac = *fraction;
    int wrapped = 0;
    // Zero-length segments are stepped over; a path of only such segments
    // stops after one lap.
    for (int guard = 0; guard < 2 * n; ++guard) {
        const float len = qzVecDistance(&p[seg], &p[seg + 1]);
        if (distance >= 0.0f) {
            const float rest = len * (1.0f - frac);
            // The length test also keeps the division below from meeting a zero length.
            if (len > 0.0f && distance <= rest) {
                frac += distance / len;
                break;
            }
            distance -= rest;
            seg = (seg + 1) % (n - 1);
            frac = 0.0f;
            if (seg == n - 2) wrapped = 1;
        } else {
            // Going back, the part already covered is what is left of this segment. With segments
            // of length 10, fraction 0.3 and distance -5, rest is 3; the remaining -2 is taken
            // from the end of the previous segment, which gives fraction 0.8.
            const float rest = len * frac;
            if (len > 0.0f && -distance <= rest) {
                frac += distance / len;
                break;
            }
            distance += rest;
            seg = seg - 1;
            if (seg < 0) {
                seg = n - 2;
                wrapped = 1;
            }
            frac = 1.0f;
        }
    }
    *segment = seg;
    *fraction = frac;
    const qzVector& a = p[seg];
    const qzVector& b = p[seg + 1];
    *out = {a.x + (b.x - a.x) * frac, a.y + (b.y - a.y) * frac, a.z + (b.z - a.z) * frac};
    // The angles blend from this segment's heading at fraction 0 to the next one's at fraction 1.
    // The next segment starts with that same heading, so the turtle does not jerk round at a
    // point.
    const int next = (seg + 1) % (n - 1);
    std::int32_t pitchA = 0, pitchB = 0;
    const std::int32_t yawA = HeadingOf(a, b, &pitchA);
    const std::int32_t yawB = HeadingOf(p[next], p[next + 1], &pitchB);
    angles[0] = AngleLerp(pitchA, pitchB, 1.0f - frac, frac);
    angles[1] = AngleLerp(yawA, yawB, 1.0f - frac, frac);
    return wrapped;
}

// Times the jump as a rise to 23.5 above the turtle and a fall of 2.5 to the seat, each as sqrt(2h
// / g). For y = 0, turtleY = -6 and g = 0.08 the rise takes 20.9 frames and the fall 7.9, so rise
// is 20 and total 28: the sum is cut once, not each part. The absolute value covers a player who
// starts above the top.
void KameJumpFrames(float y, float turtleY, float g, std::int32_t* rise, std::int32_t* total) {
    const float top = turtleY + 23.5f;
    const float seat = turtleY + 21.0f;
    if (g == 0.0f) {
        *rise = *total = 1;
        return;
    }
    const float up = std::sqrt(std::fabs(2.0f * (top - y) / g));
    const float down = std::sqrt(std::fabs(2.0f * (top - seat) / g));
    *rise = static_cast<std::int32_t>(up);
    *total = static_cast<std::int32_t>(up + down);
    // KameWait divides by the total, so a very short jump must still count one frame.
    if (*total < 1) *total = 1;
}

// --- Creation ---

void Kame(Task* task) {
    EntityData* e = task->entity;
    const bool ferry = IsFerry(e);
    // KameExec stores each action it takes up in the set entry, so a ferry that is created again
    // resumes at a pier instead of being trapped once more. Without an entry the value is 0, the
    // trapped start.
    const int saved = task->setEntry ? task->setEntry->user : 0;
    if (ferry) {
        if (saved == 4 || saved == 5 || saved == 8) {
            PlaceAt(e, kPierA, kPierAYaw);
        } else if (saved == 6 || saved == 7) {
            PlaceAt(e, kPierB, kPierBYaw);
        } else {
            // The trapped turtle's entity stays at the origin; where the shell appears comes from
            // the motion's root pose. The range check stands before the allocation, so leaving
            // here has nothing to give back.
            PlaceAt(e, {0.0f, 0.0f, 0.0f}, 0);
            if (ClipObjectByPlacementRange(task)) return;
        }
        e->rot.z &= 1;
    }
    // The zeroed memory supplies the starting values of the path place, the bank velocity, the
    // sub-state, the crossing timer and the arrival mark.
    auto* w = static_cast<KameWork*>(MemCallocTagged(1, sizeof(KameWork), kSource, __LINE__));
    if (!w) return;
    task->work4 = w;
    w->startPosition = e->pos;
    w->startRotation[0] = e->rot.x;
    w->startRotation[1] = e->rot.y;
    w->startRotation[2] = e->rot.z;
    ModelMatrix(e, w);
    task->exec = KameExec;
    task->display = KameDisplay;
    task->destructor = KameDestroy;
    // The shell's land; without a pooled record the turtle has no land part.
    if (const auto* shell = static_cast<const qzObject*>(DataLibGetSymbol("dl_kame_land"))) {
        // The shell is copied into the pooled record, so moving the land does not alter the
        // library's model node. KameDestroy returns the record.
        if (qzObject* land = LandDynamicAlloc()) {
            *land = *shell;
            land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
            land->evalFlags &= ~7u;
            land->ang[0] = e->rot.x;
            land->ang[1] = e->rot.y;
            land->ang[2] = 0;
            land->pos[0] = e->pos.x;
            land->pos[1] = e->pos.y;
            land->pos[2] = e->pos.z;
            LandDynamicAdd(kLandFlags, land, task);
            w->land = land;
        }
    }
    // One zero-initialised region record: the ninth word stays 0.
    std::int32_t region[10] = {};
    // The record holds whole numbers and floats side by side. The floats go in by memcpy to keep
    // their bit patterns; a plain assignment would store 20.0 as the integer 20.
    region[0] = 1;
    std::memcpy(&region[1], &e->pos, sizeof e->pos);
    const float near = 20.0f, far = 400.0f;
    std::memcpy(&region[7], &near, sizeof near);
    std::memcpy(&region[9], &far, sizeof far);
    w->region = CameraCollisionAdd(region);
    // Both kinds share these fields, and each branch below fills in the rest before it hands the
    // shape over.
    CollisionShape sphere{};
    sphere.kind = kShapeSphere;
    sphere.damage = 0x0C;
    sphere.flags = 0x2000;
    if (!ferry) {
        SetMotion(w, kSwimFrames);
        e->action = kKameSwim;
        sphere.attribute = 5;
        sphere.contact = 0x70;
        sphere.centre = {0.0f, 5.0f, 17.0f};
        sphere.a = 25.0f;
        CollisionInit(task, &sphere, 1, 4);
    } else {
        e->mode = 0;
        if (saved == 4 || saved == 5 || saved == 8) {
            SetMotion(w, kWaitFrames);
            e->action = kKameWaitA;
            e->mode = kKameBoardable;
        } else if (saved == 6 || saved == 7) {
            SetMotion(w, kWaitFrames);
            e->action = kKameWaitB;
            e->mode = kKameBoardable;
        } else {
            SetMotion(w, kIdleFrames);
            e->action = kKameTrapped;
        }
        // The ferry's collision sits on a child task, which places the sphere anew each frame;
        // that is why its centre is left at zero here.
        if (Task* head = TaskCreateChild(kTaskEntity, KameHeadCollisionExec, task)) {
            sphere.contact = 0x77;
            sphere.a = 6.0f;
            CollisionInit(head, &sphere, 1, 4);
        }
        w->firstFrameDone = 0;
    }
    // KameExec takes any value but 255 as an action, so the field must be cleared before the first
    // frame.
    e->command = kNoRequest;
    w->blinkFrame = 0;
}

// --- Exec ---

void KameExec(Task* task) {
    // The order matters: a pending request is taken up, the action's step moves the turtle, the
    // matrices follow, and only then are the land and its flag updated from the new seat.
    EntityData* e = task->entity;
    KameWork* w = WorkOf(task);
    if (e->action == kKameTrapped && ClipObjectByPlacementRange(task)) return;
    // If the counter is already 0 on the first frame, the freeing motion is skipped and the ferry
    // waits at pier A at once. A counter that reaches 0 later is handled by KameTrappedStep. The
    // request posted here is taken up just below, in the same frame.
    if (IsFerry(e) && !w->firstFrameDone && EnemyTagCounters[kKameFerryTag] == 0) {
        PlaceAt(e, kPierA, kPierAYaw);
        SetMotion(w, kWaitFrames);
        Request(e, kKameWaitA);
        e->mode = kKameBoardable;
    }
    w->firstFrameDone = 1;
    // Taking up an action resets the sub-state to 0, so whatever must survive the change needs a
    // field of its own, as KameWait's arrival mark has.
    if (e->command != kNoRequest) {
        e->action = e->command;
        e->command = kNoRequest;
        if (task->setEntry) task->setEntry->user = e->action;
        w->subState = 0;
    }
    switch (e->action) {
    case kKameSwim: KameSwim(task); break;
    case kKameTrapped: KameTrappedStep(task); break;
    case kKameFreed: KameFreedStep(task); break;
    case kKameWaitA:
    case kKameWaitB: KameWait(task); break;
    case kKameCrossAB:
    case kKameCrossBA: KameCross(task); break;
    default: break;
    }
    ModelMatrix(e, w);
    if (w->land) {
        // The land takes the posed shell's position rather than the entity's, so what the player
        // stands on matches what is drawn.
        w->land->pos[0] = w->seat.x;
        w->land->pos[1] = w->seat.y;
        w->land->pos[2] = w->seat.z;
        w->land->ang[0] = e->rot.x;
        w->land->ang[1] = e->rot.y;
        w->land->ang[2] = e->rot.z;
    }
    // While the scripted jump at pier A still rises, the land stays inactive so that the shell
    // does not stop the player on the way up. It comes back for the fall.
    const bool boarding = e->action == kKameWaitA && w->subState == 1 && w->jumpCounter < w->jumpRise;
    if (Player1Riding() || !PlayerWithinRadius(&w->seat, ShellRadius(w->land) + 10.0f) || boarding)
        e->flags &= static_cast<std::uint16_t>(~kLandActive);
    else
        e->flags |= kLandActive;
    if (!IsFerry(e)) CollisionListAdd(task);
    // 0 means the eyes are at rest. A blink starts on about one frame in 240 and runs through
    // frames 1 to 7 before it returns to 0.
    if (w->blinkFrame != 0) {
        if (++w->blinkFrame >= 8) w->blinkFrame = 0;
    } else if (static_cast<int>(Rand01() * 240.0f) == 0) {
        w->blinkFrame = 1;
    }
}

void KameSwim(Task* task) {
    EntityData* e = task->entity;
    KameWork* w = WorkOf(task);
    // The entity's scale is not a size here: x is the swimming speed, and y, further down, is a
    // height added to the path.
    const float d = KameSwimDistance(e->scale.x, Player1Riding(), DistanceToPlayer1(e->pos));
    w->previousPosition = e->pos;
    qzVector p = e->pos;
    std::int32_t angles[2] = {e->rot.x, e->rot.y};
    // Kept before the path overwrites the yaw, because the bank is driven by how far the turtle
    // turned in this frame.
    const std::int32_t yawBefore = e->rot.y;
    if (const PathRecord* path = TurtlePath()) {
        PathFollowLoop(path, &w->segment, &w->fraction, d, &p, angles);
        e->rot.x = angles[0];
        e->rot.y = angles[1];
        e->pos = {p.x, p.y + e->scale.y, p.z};
    }
    KameBankStep(&e->rot.z, &w->bankVelocity, yawBefore, e->rot.y);
    if (Player1Riding()) {
        // The matrix is built afresh since w->model still holds the last frame's pose until
        // KameExec calls ModelMatrix. The rider is put 17 units along the turtle's negative z
        // axis.
        qzMatrix node;
        qzMtxTranslationMake(&node, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotY(&node, e->rot.y);
        qzMtxRotX(&node, e->rot.x);
        qzMtxRotZ(&node, e->rot.z);
        const qzVector at = qzMtxApply(node, {0.0f, 0.0f, -17.0f}, true);
        PlayerSetPosition(0, at.x, at.y, at.z);
        if (EntityData* p1 = PlayerEntities[0]) {
            // The exclusive or turns the yaw by half a turn, and the subtraction converts it to
            // the player's sense: a turtle yaw of 0 gives -0x4000.
            p1->rot = {e->rot.x, 0x4000 - (e->rot.y ^ 0x8000), e->rot.z};
            if (PlayerMoveWork* m = PlayerMoveWorks[0]) m->wantedRotation.y = p1->rot.y;
        }
        // The position is set outright each frame, so any speed the player kept would pull him off
        // it.
        const qzVector still = {0.0f, 0.0f, 0.0f};
        PlayerSetVelocity(0, &still);
    }
    NextFrame(w);
    if (w->motionFrame == 15) SePlayAt(kSeStroke, &w->seat.x, task, 0, 25);
}

void KameTrappedStep(Task* task) {
    EntityData* e = task->entity;
    KameWork* w = WorkOf(task);
    // Two calls overlap: a one in ten chance every 60 frames, and a certain one every 500 frames
    // that also starts the call motion.
    if (FrameCounter % 60 == 0 && Rand01() < 0.1f) SePlayAt(kSeCall, &w->seat.x, task, 0, 95);
    if (FrameCounter % 500 == 0) {
        SePlayAt(kSeCall, &w->seat.x, task, 0, 95);
        SetMotion(w, kCallFrames);
    }
    // Freed: the freed motion starts at 0 and takes this frame's step too.
    if (EnemyTagCounters[kKameFerryTag] == 0) {
        // The action is still the trapped one for the rest of this frame, so KameFreedStep first
        // sees the motion at frame 1.
        SetMotion(w, kKameFreedFrames);
        Request(e, kKameFreed);
    }
    if (++w->motionFrame >= w->motionFrames) {
        w->motionFrame = 0;
        // The call plays once. The frame is already 0 here, so changing the count is enough to go
        // back to idling.
        if (w->motionFrames == kCallFrames) w->motionFrames = kIdleFrames;
    }
}

void KameFreedStep(Task* task) {
    EntityData* e = task->entity;
    KameWork* w = WorkOf(task);
    // The sounds below compare the frame before the step, while the splash compares the frame
    // after it.
    const std::uint32_t n = w->motionFrame;
    if (n == 45) {
        SePlay(kSeCry, task, 0, 0);
        SeSetVolumeOwned(task, -1, 125);
    }
    if (n == 108 || n == 168 || n == 228 || n == 288 || n == 348) SePlayAt(kSeStrokes, &w->seat.x, task, 0, 50);
    ++w->motionFrame;
    if (w->motionFrame >= static_cast<std::uint32_t>(kKameFreedFrames)) {
        e->mode = kKameBoardable;
        PlaceAt(e, kPierA, kPierAYaw);
        SetMotion(w, kWaitFrames);
        Request(e, kKameWaitA);
        return;
    }
    if (w->motionFrame == 364) {
        // A fixed point beside pier A, since the entity's own position stays at the origin until
        // the motion ends.
        const qzVector at = {180.0f, 0.0f, -60.0f};
        EffectShibukiCreate(&at, 1.0f);
        SePlayAt(kSeSplash, &w->seat.x, task, 0, 125);
    }
}

// The sub-states run in order: 0 waits for the player to stand on a boardable land, 1 carries him
// through the jump, 2 waits for his contact, and 3 waits until he is seated and then requests the
// crossing.
void KameWait(Task* task) {
    EntityData* e = task->entity;
    KameWork* w = WorkOf(task);
    const bool atA = e->action == kKameWaitA;
    // After a crossing the rider is already aboard, so the jump is skipped. KameExec has just set
    // the sub-state to 0, hence the separate mark.
    if (w->arrived) {
        w->subState = 3;
        w->arrived = 0;
    }
    // Repeated each frame, which also removes any height left over from the rise at the end of a
    // crossing.
    PlaceAt(e, atA ? kPierA : kPierB, atA ? kPierAYaw : kPierBYaw);
    EntityData* p1 = PlayerEntities[0];
    PlayerWork* pw = PlayerWorks[0];
    switch (w->subState) {
    case 0:
        if (p1 && pw && (p1->flags & kEntityOnGround) && pw->standingLand && pw->standingLand->entity &&
            pw->standingLand->entity->mode == kKameBoardable) {
            // The jump toward a point 2.0 behind the shell's centre.
            const float a = static_cast<float>(e->rot.y) * kQzRadPerAng;
            const float dx = (e->pos.x - 2.0f * std::sin(a)) - p1->pos.x;
            const float dz = (e->pos.z - 2.0f * std::cos(a)) - p1->pos.z;
            w->jumpStart = p1->pos;
            w->riderYaw = 0x4000 - static_cast<std::int32_t>(std::atan2(dz, dx) * 10430.38f);
            SetPlayerYaw(0x4000 - w->riderYaw);
            const float g = pw->physics.weight;
            KameJumpFrames(p1->pos.y, e->pos.y, g, &w->jumpRise, &w->jumpFrames);
            const float top = e->pos.y + 23.5f;
            // The rise time is worked out again without cutting it to whole frames; times g it
            // gives the starting speed that just reaches the top. With y = 0, a top of 17.5 and g
            // = 0.08 that is 20.9 * 0.08, about 1.67.
            const float rise = g != 0.0f ? std::sqrt(std::fabs(2.0f * (top - p1->pos.y) / g)) : 0.0f;
            w->jumpCounter = 0;
            w->jumpVelocity = {dx / static_cast<float>(w->jumpFrames), rise * g, dz / static_cast<float>(w->jumpFrames)};
            w->subState = 1;
        }
        break;
    case 1:
        if (p1 && pw) {
            // Each position is computed from the start of the jump, not added to the last one, so
            // no error builds up. The counter rises afterwards, so the last position set is that
            // of frame jumpFrames - 1.
            const auto t = static_cast<float>(w->jumpCounter);
            const float g = pw->physics.weight;
            pw->noControlTimer = 2;
            PlayerSetPosition(0, w->jumpStart.x + w->jumpVelocity.x * t,
                              w->jumpStart.y + w->jumpVelocity.y * t - 0.5f * g * t * t,
                              w->jumpStart.z + w->jumpVelocity.z * t);
            PostCommand(kCommandBoard, kBoardMotion);
            // Closes one ninth of the remaining angle each frame. That never quite arrives, so the
            // end of the jump sets the final yaw outright.
            w->riderYaw = AngleLerp(w->riderYaw, e->rot.y ^ 0x8000, 8.0f, 1.0f);
            SetPlayerYaw(0x4000 - w->riderYaw);
            if (++w->jumpCounter >= w->jumpFrames) {
                w->subState = 2;
                // At pier A the turtle's yaw is -0x4000, which makes this 0x10000, the same
                // direction as 0.
                SetPlayerYaw(0x4000 - (e->rot.y ^ 0x8000));
                PlayerSetCommand(0, kCommandLand, 0);
            }
        }
        break;
    case 2:
        if (pw) pw->noControlTimer = 2;
        if (p1 && p1->colli && (p1->colli->flags & 4)) w->subState = 3;
        if (w->subState != 3) break;
        [[fallthrough]];
    case 3:
        if (p1) {
            const float dx = p1->pos.x - e->pos.x, dz = p1->pos.z - e->pos.z;
            // More than 12 units away on the ground plane (12 * 12 = 144) the player has left, and
            // boarding starts over.
            if (dx * dx + dz * dz > 144.0f) w->subState = 0;
            if (p1->action == kKameSeatedAction) {
                // The offset from the seat is fixed at this moment, and KameCross holds the rider
                // to it for the whole passage.
                w->riderOffset = {p1->pos.x - w->seat.x, p1->pos.y - w->seat.y, p1->pos.z - w->seat.z};
                SePlay(kSeCry, task, 0, 0);
                SeSetVolumeOwned(task, -1, 125);
                Request(e, atA ? kKameCrossAB : kKameCrossBA);
                VibrationStart(0, 3, 15, 0);
                HudHidden(true);
                HudTimer = 0;
            }
        }
        break;
    default: break;
    }
    NextFrame(w);
}

void KameCross(Task* task) {
    EntityData* e = task->entity;
    KameWork* w = WorkOf(task);
    const bool fromA = e->action == kKameCrossAB;
    const std::uint32_t c = w->crossTimer;
    const qzVector snapOffset = fromA ? qzVector{0.0f, -10.0f, 50.0f} : qzVector{50.0f, 10.0f, 0.0f};
    // The seat is still that of the last frame, as the turtle moves only below and ModelMatrix
    // runs after this step.
    PlayerSetPosition(0, w->seat.x + w->riderOffset.x, w->seat.y + w->riderOffset.y, w->seat.z + w->riderOffset.z);
    if (c == 30) {
        SePlay(kSeDive, task, 0, 0);
        SeSetVolumeOwned(task, -1, 125);
    }
    if (c < 90) {
        // 90 frames at 0.25 lower the turtle by 22.5, the same depth at which it is set down below
        // the other pier, so the rise mirrors the dive.
        e->pos.y -= 0.25f;
        ScreenFadeOut();
    }
    if (c == 90) {
        const qzVector to = fromA ? kPierB : kPierA;
        e->pos = {to.x, to.y - 22.5f, to.z};
        e->rot.y = fromA ? kPierBYaw : kPierAYaw;
        // The player turns opposite to the turtle because his yaw is derived by subtraction: from
        // A to B the turtle goes from -0x4000 to 0, and the player's yaw changes by -0x4000.
        if (EntityData* p1 = PlayerEntities[0])
            SetPlayerYaw(p1->rot.y + (fromA ? kPierAYaw - kPierBYaw : kPierBYaw - kPierAYaw));
        // Built from the new entity position, because the seat still lies at the pier just left.
        const qzVector rider = {e->pos.x + w->riderOffset.x, e->pos.y + w->riderOffset.y, e->pos.z + w->riderOffset.z};
        PlayerSetPosition(0, rider.x, rider.y, rider.z);
        const qzVector snap = {rider.x + snapOffset.x, rider.y + snapOffset.y, rider.z + snapOffset.z};
        CameraSnapToPoint(0, &snap);
        Stage18ViewMaskUpdate(0, nullptr);
        FadeColour = kFadeOpaqueBlack;
        HudTimer = 0;
    }
    if (c > 90) {
        e->pos.y += 0.25f;
        const qzVector snap = {w->seat.x + w->riderOffset.x + snapOffset.x, w->seat.y + w->riderOffset.y + snapOffset.y,
                               w->seat.z + w->riderOffset.z + snapOffset.z};
        CameraSnapToPoint(0, &snap);
        ScreenFadeIn();
    }
    w->crossTimer = c + 1;
    // The timer goes back to 0 for the next passage, and the arrival mark tells KameWait that the
    // rider is aboard.
    if (c + 1 >= static_cast<std::uint32_t>(kKameCrossFrames)) {
        w->crossTimer = 0;
        PlayerSetCommand(0, kCommandLand, 0);
        Request(e, fromA ? kKameWaitB : kKameWaitA);
        w->arrived = 1;
        HudHidden(false);
    }
    NextFrame(w);
}

void KameHeadCollisionExec(Task* task) {
    Task* parent = task->parent;
    if (!parent || !parent->entity || !task->entity) return;
    KameWork* w = WorkOf(parent);
    EntityData* e = task->entity;
    // Only x of the centre keeps its value from creation; the rest is rewritten so the sphere sits
    // on the head, ahead of the seat.
    if (e->colli && e->colli->shapes) {
        e->colli->shapes[0].centre.y = -3.5f;
        e->colli->shapes[0].centre.z = 21.0f;
        e->colli->shapes[0].a = 6.0f;
    }
    if (w) e->pos = w->seat;
    e->rot = parent->entity->rot;
    // The head can be touched while the turtle is being freed or waits at a pier, but not while it
    // is trapped or crossing.
    const std::uint8_t a = parent->entity->action;
    if (a == kKameFreed || a == kKameWaitA || a == kKameWaitB) CollisionListAdd(task);
}

// --- Display and end ---

void KameDisplay(Task* task) {
    KameWork* w = WorkOf(task);
    const EntityData* p1 = PlayerEntities[0];
    if (!w || !p1) return;
    const float dx = p1->pos.x - w->seat.x, dy = p1->pos.y - w->seat.y, dz = p1->pos.z - w->seat.z;
    // Compares squares: beyond 500 units from the seat nothing is drawn.
    if (dx * dx + dy * dy + dz * dz > 250000.0f) return;
    const qzObject* tree = Tree();
    if (!tree) return;
    // These bits are cleared at the end, so a return added in between would leave them set for
    // later drawing.
    qzControlFlags |= 0x2400;
    if (qzMtxPushCopy(nullptr)) {
        qzMatrix top;
        qzMtxGet(&top);
        qzMatrix out;
        qzMtxMul(&out, &top, &w->model);
        qzMtxCopy(nullptr, &out);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_dl_kame"))) qzTexListSetCurrent(list);
        // The head and limbs with the shell hidden, then the shell alone.
        auto* root = const_cast<qzObject*>(tree);
        void* eyes[5];
        for (int i = 0; i < 5; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "dl_kame_eye%d", i);
            eyes[i] = DataLibGetSymbol(name);
        }
        // The library's tree is shared, so the eye model and the flags changed from here on are
        // put back before the matrix is popped.
        qzObject* eye = EyeNode(root, eyes);
        void* eyeModel = eye ? eye->model.get() : nullptr;
        // The sequence opens and closes again: blink frame 4 shows eye 4, frame 5 shows eye 3. A
        // missing eye model leaves the current one in place.
        if (eye && eyes[kBlinkSequence[w->blinkFrame & 7]]) eye->model = eyes[kBlinkSequence[w->blinkFrame & 7]];
        const std::uint32_t flags = root->evalFlags;
        const qzMotion* motion = MotionOf(w);
        const auto frame = static_cast<float>(w->motionFrame);
        root->evalFlags = flags | kQzEvalHide;
        if (motion) qzObjectDrawMotion(tree, motion, frame);
        else qzObjectDraw(tree);
        root->evalFlags = flags;
        // The motion walk visits every node (its channels go node by node),
        // so the head and limbs are hidden rather than skipped.
        std::uint32_t saved[kKameTreeNodesMax];
        HideBelow(root->child.get(), saved, 0);
        // The shell is lit by the nearest point lights around its land.
        if (w->land) {
            const qzVector at = {w->land->pos[0], w->land->pos[1], w->land->pos[2]};
            const qzAngle3 angles = {w->land->ang[0], w->land->ang[1], w->land->ang[2]};
            LightsGatherNear(&at, ShellRadius(w->land));
            LightsApply(&at, &angles);
        }
        if (motion) qzObjectDrawMotion(tree, motion, frame);
        else qzObjectDraw(tree);
        if (w->land) LightsEnd();
        RestoreBelow(root->child.get(), saved, 0);
        if (eye) eye->model = eyeModel;
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

void KameDestroy(Task* task) {
    KameWork* w = WorkOf(task);
    // The work is null after a first call, so a second one does nothing.
    if (!w) return;
    if (w->region) w->region->mode = 0;
    if (w->land) {
        // The land leaves the dynamic list before its record returns to the pool, so the list does
        // not keep a freed node.
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
    }
    MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
}
