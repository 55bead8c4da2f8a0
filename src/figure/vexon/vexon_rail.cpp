// The speed characters on rails: the grind (stance, balance and wobble, the
// bends pushing the character outward, the grind sounds), the trick jump off a
// rail's end ramp, the hang under a rail, and the light-speed charge task that
// lifts the drag-free speed while the charge is held.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_motion.h"
#include "src/world/path.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

// Riding turns the path and gravity into rotation and acceleration. The grind and the hang call
// FaceAlongPath before any change to the character's frame, since that change depends on the
// e->rot it sets; they then write w->accel and leave the speed itself alone. In the grind the
// sideways part a.z is the lean: Balance shows it as the motion frame, and Wobble decides from the
// two whether the character tips or recovers. The trick jump ends the ride by setting speed and
// clearing the path flags. The light-speed charge is a separate task that borrows
// physics.dragFreeSpeed until its destructor runs.
const qzMotion* VexonRailCameraMotion[3] = {nullptr, nullptr, nullptr};

void VexonRailCamerasLoad() {
    static const char* const kNames[3] = {"camera_rail0", "camera_rail1", "camera_rail1_metal"};
    for (int i = 0; i < 3; ++i) VexonRailCameraMotion[i] = static_cast<const qzMotion*>(DataLibGetSymbol(kNames[i]));
}

namespace {

constexpr float kCrouchLimit = 15.64f;
constexpr float kStandLimit = 6.44f;

// Holds only for a PlayerWork that is the start of a VexonWork, so the steps here must not be run
// for other characters.
VexonWork* Family(PlayerWork* w) { return reinterpret_cast<VexonWork*>(w); }

void Request(PlayerWork* w, int row) { w->motion.requestedEntry = static_cast<std::int16_t>(row); }

float FramesOf(const PlayerWork* w, int row) {
    return w->motion.table ? PlayerMotionFrames(&w->motion.table[row]) : 0.0f;
}

std::int32_t Yaw(const qzVector& d) { return static_cast<std::int32_t>(std::atan2(d.z, d.x) * kRadiansToAngle); }

// Faces along the rail at the path distance: the sample's angles tilt the
// character, its direction (untilted) gives the yaw, kept within a quarter
// turn of the current one so the character may ride the rail backward.
void FaceAlongPath(EntityData* e, PlayerMoveWork* m, PlayerWork* w, bool hang) {
    float along = w->pathDistance;
    PathNearestPoint(w->ridePath, &e->pos, nullptr, &along);
    w->pathDistance = along;
    PathSample s{};
    s.distance = w->pathDistance;
    if (!PathGetPosition(w->ridePath, &s)) return;
    qzVector d = s.direction;
    if (hang) {
        qzMatrix t = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxRotX(&t, s.a0);
        qzMtxRotZ(&t, s.b0);
        const qzVector up = {0.0f, 1.0f, 0.0f};
        qzVector u;
        qzVecTransform(&t, &up, &u);
        // The angles are rebuilt from the tilted up vector, negated because the character hangs.
        // On a level rail u is (0, 1, 0), which gives x 0 and z about half a turn. The clamp keeps
        // rounding past 1 from making asin return NaN.
        e->rot.x = static_cast<std::int32_t>(std::asin(std::clamp(-u.z, -1.0f, 1.0f)) * kRadiansToAngle);
        e->rot.z = static_cast<std::int32_t>(-std::atan2(-u.x, -u.y) * kRadiansToAngle);
    } else {
        e->rot.x = s.a0;
        e->rot.z = s.b0;
        // The tilt is undone with opposite signs and in the opposite order to the hang's build
        // above; the same order would give a wrong heading on a rail tilted about both axes.
        qzMatrix t = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxRotZ(&t, -s.b0);
        qzMtxRotX(&t, -s.a0);
        qzVecTransform(&t, &s.direction, &d);
    }
    std::int32_t yaw = Yaw(d);
    // Facing 0x1000 on a rail whose yaw is 0x9000, the difference is 0x8000, so yaw becomes
    // 0x11000, the same heading as 0x1000 in a turn of 0x10000.
    if (AngleDiffAbs(e->rot.y, yaw) >= 0x4000) yaw += 0x8000;
    m->wantedRotation.y = yaw;
    e->rot.y = yaw;
}

// The stance rows: standing 104, 105, 108, 109 crouch to 106, 107, 110, 111.
int StanceRow(int row, bool crouch) {
    // -1 asks for no change: the row already has that stance, or is not a stance row, as the
    // wobble rows 112 and 113.
    if (crouch) {
        switch (row) {
        case 104: return 106;
        case 105: return 107;
        case 108: return 110;
        case 109: return 111;
        default: return -1;
        }
    }
    switch (row) {
    case 106: return 104;
    case 107: return 105;
    case 110: return 108;
    case 111: return 109;
    default: return -1;
    }
}

bool PositiveSide(int row) { return row == 105 || row == 107 || row == 109 || row == 111; }
bool NegativeSide(int row) { return row == 104 || row == 106 || row == 108 || row == 110; }
bool Crouched(int row) { return row == 106 || row == 107 || row == 110 || row == 111; }

void GrindSound(EntityData* e, const PlayerWork* w, bool crouched) {
    const float s = std::fabs(w->speed.x);
    if (!(s > 0.2f)) return;
    const int id1 = StageNumber == 3 ? 7 : StageNumber == 4 ? 3 : 0x101B;
    const int id2 = StageNumber == 3 ? 7 : StageNumber == 4 ? 3 : 0x101C;
    // At speed 4 crouching adds 20 and standing 15; crouched, the cap of 40 is met at speed 8.
    const int v = std::min(40, static_cast<int>((crouched ? 5.0f : 3.75f) * s));
    SePlayTimedAt(id1, e, &e->pos.x, 0, (crouched ? 80 : 70) + v, 2);
    const int pitch = std::min(2048, static_cast<int>(512.0f * s));
    SeSetPitchOwned(e, id1, pitch);
    if (pitch > 1024) {
        SePlayTimed(id2, e, 0, 0, 10);
        SeSetVolumeOwned(e, id2, crouched ? v + 10 : v);
    }
}

qzVector ToLocal(const qzVector& v, const EntityData* e) {
    qzVector r = v;
    PlayerVecToLocal(&r, e);
    return r;
}

// The push outward on a bend: the turn between the segments around the
// current one, felt more the faster the grind. A rider whose rail was taken
// away under it (its path cleared) has no points and so no bend.
void BendPush(const EntityData* e, const PlayerWork* w, qzVector* a) {
    if (!w->ridePath) return;
    int i = 0;
    PathFindSegment(w->ridePath, w->pathDistance, &i);
    if (!(i > 0 && i < w->ridePath->count - 1) || !(std::fabs(w->speed.x) >= w->physics.walkSpeed)) return;
    qzVector p0, p1, p2;
    if (!PathGetPoint(w->ridePath, i - 1, &p0) || !PathGetPoint(w->ridePath, i, &p1) ||
        !PathGetPoint(w->ridePath, i + 1, &p2))
        return;
    const qzVector s0 = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    if (!(qzVecLength(&s0) < 100.0f)) return;
    // The difference of the two segments points to the outside of the bend: from (10, 0, 0) into
    // (10, 0, 10) gives (0, 0, -10), away from the turn. A straight run of equal segments gives
    // zero, which has no direction to normalize.
    qzVector b = {s0.x - (p2.x - p1.x), s0.y - (p2.y - p1.y), s0.z - (p2.z - p1.z)};
    if (b.x == 0.0f && b.y == 0.0f && b.z == 0.0f) return;
    qzVecNormalize(&b);
    const qzVector n = ToLocal(b, e);
    // b has length 1, so its size, and with it the sharpness of the bend, does not scale the push.
    // The fourth root flattens the effect of speed: the factor is 0.63 at speed 1 and 1 at 6.25.
    a->z += std::pow(0.16f * std::fabs(w->speed.x), 0.25f) * n.z;
}

// The lean is the motion frame: toward the side the rail pushes (or, slow,
// the stick asks), switching rows only once the character is upright.
void Balance(PlayerWork* w, float lean, float side) {
    const int row = w->motion.currentEntry;
    const float frames = FramesOf(w, row);
    float t = std::fabs(w->speed.x) > w->physics.walkSpeed ? std::clamp(lean, -1.0f, 1.0f) : side;
    float& frame = w->motion.frame;
    // A lean to the other side first brings the frame back to 0; only there is the partner row
    // requested, so the pose does not jump.
    if (t < 0.0f && PositiveSide(row)) {
        t = 0.0f;
        if (frame == 0.0f) Request(w, row - 1);
    } else if (t > 0.0f && NegativeSide(row)) {
        t = 0.0f;
        if (frame == 0.0f) Request(w, row + 1);
    } else {
        t = std::fabs(t);
    }
    const float goal = (frames - 1.0f) * t;
    // The step is a fifth of the distance but at least 0.2, so the frame can arrive at 0 and let
    // the row switch above happen. With 21 frames and t at 0.5 the goal is 10, and from frame 0
    // the step is 2.
    frame = FloatApproach(frame, goal, std::max(0.2f, 0.2f * std::fabs(frame - goal)));
}

void Wobble(PlayerWork* w, const qzVector& a, bool held) {
    VexonWork* f = Family(w);
    const int row = w->motion.currentEntry;
    const float frames = FramesOf(w, row);
    const float frame = w->motion.frame;
    switch (row) {
    case 112: case 113:
        // A wobble ends once the sideways pull is under 0.6; row 113 with the button held goes to
        // 107, entered at half its length.
        if (std::fabs(a.z) < 0.6f) {
            f->ballFrames = 0;
            const int next = (row == 112 ? 104 : 105) + (held ? 2 : 0);
            Request(w, next);
            w->motion.carriedFrame = FramesOf(w, next) * 0.5f;
        } else {
            ++f->ballFrames;
            if (std::fabs(w->speed.x) > w->physics.walkSpeed) {
                if (w->speed.x > 0.0f)
                    w->accel.x = w->physics.reverseDecel;
                else if (w->speed.x < 0.0f)
                    w->accel.x = -w->physics.reverseDecel;
            }
        }
        break;
    case 106: case 107: case 110: case 111:
        // The frame is the lean, so a crouched rider tips at 80 percent of the motion, frame 16 of
        // 20. Standing, it takes 90 percent and a speed below 1.
        if (frame >= 0.8f * frames) {
            Request(w, (row == 106 || row == 110) ? 112 : 113);
            ++f->ballFrames;
        } else {
            f->ballFrames = 0;
        }
        break;
    case 104: case 105: case 108: case 109:
        if (std::fabs(w->speed.x) < 1.0f && frame >= 0.9f * frames) {
            Request(w, (row == 104 || row == 108) ? 112 : 113);
            ++f->ballFrames;
        } else {
            f->ballFrames = 0;
        }
        break;
    default:
        f->ballFrames = 0;
        break;
    }
}

// The part of the ramp's value after the point, in hundredths, as a speed
// bonus: up to half gives speed, above half takes it.
float RampBonus(float value) {
    // A value of 3.25 has 25 hundredths and gives +5; 3.75 has 75 and gives 0.2 * (75 - 100) = -5.
    const float fraction = value - std::trunc(value);
    const int m = static_cast<int>(std::fabs(fraction * 100.0f));
    if (m >= 51) return 0.2f * static_cast<float>(m - 100);
    if (m >= 1) return 0.2f * static_cast<float>(m);
    return 0.0f;
}

int JumpSound(const PlayerWork* w) {
    if (w->physicsKind == 8) return 0x2014;
    if (w->physicsKind == 12) return 0x2017;
    return w->characterId == 0 ? 0x2001 : 0x2000;
}

} // namespace

void VexonRailGrindStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    VexonWork* f = Family(w);
    const int n = w->playerIndex;
    FaceAlongPath(e, m, w, false);
    const qzVector& g = GravityDirection;
    qzVector dir;
    qzVecNormalizeTo(&dir, &m->velocity);
    const bool downhill = qzVecDot(&dir, &g) >= 0.0f;

    const bool held = ButtonBXHeld[n] != 0;
    const int stance = StanceRow(w->motion.currentEntry, held);
    if (stance >= 0) {
        Request(w, stance);
        // Carrying the frame over keeps the lean through the change of stance.
        w->motion.carriedFrame = w->motion.frame;
    }
    const float weight = w->physics.weight;
    const float limit = held ? kCrouchLimit : kStandLimit;
    // Crouching takes a larger share of gravity downhill and a smaller one uphill, so it gains
    // speed faster and loses it more slowly than standing.
    const float k = held ? weight * (downhill ? 1.4f : 0.8f) : weight * (downhill ? 0.6f : 1.0f);

    // Crouched by the row that plays (a crouch just asked for sounds from the
    // next frame, when its row has started; a wobble sounds standing).
    GrindSound(e, w, Crouched(w->motion.currentEntry));

    qzVector a = ToLocal({m->force.x + k * g.x, m->force.y + k * g.y, m->force.z + k * g.z}, e);
    std::int32_t stick = 0;
    float magnitude = 0.0f;
    float side = 0.0f;
    if (PlayerGetInputAngle(e, w, &stick, &magnitude))
        side = magnitude * std::sin(static_cast<float>(stick - e->rot.y) * kQzRadPerAng);
    if (f->moveCounter > 2) BendPush(e, w, &a);
    if (w->speed.x > limit || w->speed.x < -limit) a.x += w->physics.forwardDrag * w->speed.x;
    a.z += 5.0f * side;
    // Leaning to either side costs downhill gain: a.z at 0.25 leaves three quarters of it, 1 or
    // more leaves none.
    if (downhill) a.x *= std::max(0.0f, 1.0f - std::fabs(a.z));
    if (w->motion.mode == 13) Balance(w, a.z, side);
    // This has to come before Wobble, which may overwrite accel.x to brake a wobbling rider.
    w->accel = a;
    if (f->moveCounter < 32767) ++f->moveCounter;
    Wobble(w, a, held);
}

int VexonRailTrickJump(EntityData* e, PlayerWork* w, VexonWork* f) {
    const CollisionInfo* info = e->colli;
    Task* ramp = info && info->lastOther ? info->lastOther->owner : nullptr;
    if (!ramp || !ramp->entity || ramp->entity->mode != 20) return 0;
    if (!(std::fabs(w->speed.x) > w->physics.walkSpeed) || (e->flags & kPlayerNoControl)) return 0;
    const int n = w->playerIndex;
    if (!ButtonAPressed[n]) return 0;

    e->action = 73;
    w->speed.y = w->physics.jumpSpeed;
    e->rot.x = 0;
    e->rot.z = 0;
    const float v = w->speed.x;
    const float s = std::fabs(v);
    const float sign = v < 0.0f ? -1.0f : 1.0f;
    int tier;
    // The sign keeps a backward rider going backward: a speed of -7 falls in tier 1, so x becomes
    // -9.2 and y 4. The two slower tiers keep x as it is.
    if (s >= 9.2f) {
        tier = 0;
        w->speed.x = 11.96f * sign;
        Request(w, 114);
        w->speed.y = 5.0f;
    } else if (s >= 6.44f) {
        tier = 1;
        w->speed.x = 9.2f * sign;
        Request(w, 115);
        w->speed.y = 4.0f;
    } else if (s >= 3.68f) {
        tier = 2;
        Request(w, 116);
        w->speed.y = 3.0f;
    } else {
        tier = 3;
        Request(w, 15);
    }
    f->trickRank = static_cast<std::uint8_t>(tier);
    static const int kVoices[3][3] = {{0x609, 0x608, 0xA72}, {0x607, 0x606, 0xA72}, {0x605, 0x604, 0xA72}};
    if (tier < 3) {
        const int kind = w->physicsKind;
        const int column = kind == 0 ? 0 : kind == 1 ? 1 : kind == 8 ? 2 : -1;
        if (column >= 0) VoicePlay(2, kVoices[tier][column]);
    }
    // 255 matches neither rank below, so such a ramp adds no bonus, while motion, voice and camera
    // still follow tier.
    if (ramp->setEntry && ramp->setEntry->user) f->trickRank = 255;
    if (f->trickRank == 0) w->speed.x += RampBonus(ramp->entity->scale.z);
    if (f->trickRank == 1) w->speed.x += RampBonus(ramp->entity->scale.y);

    const qzMotion* camera = tier == 0   ? VexonRailCameraMotion[0]
                             : tier == 1 ? VexonRailCameraMotion[w->physicsKind == 12 ? 2 : 1]
                                         : nullptr;
    if (ramp->entity->index == 0 && camera) {
        const CameraMotionRecord record = {0.2f, 0x8000 - e->rot.y, camera, &e->pos, 0x18, nullptr};
        CameraSetMotion(n, &record);
    }
    w->motion.nextEntry = 15;
    e->flags = static_cast<std::uint16_t>(e->flags & ~(kEntityOnPath | 0x400 | kEntityPathSurface));
    w->jumpHoldCount = 0;
    SePlay(JumpSound(w));
    w->noControlTimer = ramp->entity->counter;
    return 1;
}

void VexonRailHangStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    if ((StageNumber == 22 || StageNumber == 34) && std::fabs(w->speed.x) > 0.2f) {
        const float s = std::fabs(w->speed.x);
        SePlayTimedAt(2, e, &e->pos.x, 0, 80 + std::min(40, static_cast<int>(5.0f * s)), 2);
        SeSetPitchOwned(e, 2, std::min(2048, static_cast<int>(512.0f * s)));
    }
    FaceAlongPath(e, m, w, true);
    const qzVector& g = GravityDirection;
    // The hang has no stance, lean or wobble: it takes the crouched downhill share of gravity both
    // up and down the rail, along with the crouched speed limit.
    const float k = 1.4f * w->physics.weight;
    qzVector a = ToLocal({m->force.x + k * g.x, m->force.y + k * g.y, m->force.z + k * g.z}, e);
    PlayerGetInputAngle(e, w, nullptr, nullptr);
    if (w->speed.x > kCrouchLimit || w->speed.x < -kCrouchLimit) a.x += w->physics.forwardDrag * w->speed.x;
    w->accel = a;
}

// --- The light-speed charge ---

namespace {
// entity and work are kept to tell later whether the player slot still holds the same character;
// saved is the dragFreeSpeed to give back.
struct ChargeWork {
    EntityData* entity;
    PlayerWork* work;
    float saved;
    int player;
};
static_assert(sizeof(ChargeWork) <= sizeof(TaskWork4));
} // namespace

void VexonStartLightSpinCharge(EntityData* e, PlayerWork* w) {
    Task* task = TaskCreate(0, ManageVexonLightSpinCharge, "ManageVexonLightSpinCharge");
    if (!task) return;
    auto* c = static_cast<ChargeWork*>(TaskAllocWork4());
    if (!c) {
        TaskDelete(task);
        return;
    }
    *c = {e, w, w->physics.dragFreeSpeed, w->playerIndex};
    task->work4 = c;
    task->destructor = VexonLightSpinChargeEnd;
    // Changed last, once the task and its destructor are in place, so a failed start leaves the
    // physics alone.
    w->physics.dragFreeSpeed = 0.5f;
}

void ManageVexonLightSpinCharge(Task* task) {
    const auto* c = static_cast<const ChargeWork*>(task->work4);
    const int n = c->player;
    // The charge outlives neither its character nor the held button.
    if (PlayerWorks[n] != c->work || PlayerEntities[n] != c->entity || (c->work->powerUpFlags & kPowerMissed) ||
        !(c->entity->flags & 0x200) || (n < 2 && ButtonBXReleased[n])) {
        // Deleting the task is all that is needed here, as VexonLightSpinChargeEnd gives the saved
        // speed back.
        TaskDelete(task);
        return;
    }
    if ((StageFrameCounter & 3) == 0) CreateLightChargeSparkle(n);
}

void VexonLightSpinChargeEnd(Task* task) {
    const auto* c = static_cast<const ChargeWork*>(task->work4);
    if (!c) return;
    // The pointers are compared before c->work is used, since the slot may hold another character
    // by now; that one keeps its own dragFreeSpeed.
    if (PlayerWorks[c->player] == c->work && PlayerEntities[c->player] == c->entity)
        c->work->physics.dragFreeSpeed = c->saved;
}
