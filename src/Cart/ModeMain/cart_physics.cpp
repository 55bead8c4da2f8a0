// The kart's movement by state, its parameter rows and the histories. All
// speeds are units per frame, all angles 16-bit units.
#include "src/Cart/ModeMain/cart_physics.h"

#include "platform/crt/crt_rand.h"
#include "src/core/angles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Moves karts by one step per call for each driving state, for players and computer racers alike.
// The state steps read the velocity and the active row CartParams, add the movement to
// work->proposed, and change work->state when a drift, spin or roll-in begins or ends. Entity yaw
// is the direction of travel, and yawOffset is how far the body is turned away from it. The
// recorded stick and pose histories supply the smoothed steering sum and the body lean. The
// constant is 65536 / 360, the angle units in one degree.
constexpr float kDegree = 182.04445f;

// As the steps use them: v[0] acceleration, v[1] braking, v[2] coasting, v[3] the speed where
// acceleration reaches zero, v[4] gravity, v[6] the slide's pull toward the nose, v[7] the speed
// needed to drift. Rows 9 to 14 are the replacements CartSpecialParamsApply copies in.
const CartParamRow kParamRows[kCartParamRows] = {
    {{0.07f, -0.07f, -0.05f, 10.0f, 0.4f, 1.0f, 1.05f, 7.0f, 1.8f, 15.0f}},
    {{0.07f, -0.08f, -0.06f, 12.0f, 0.2f, 1.0f, 1.05f, 7.0f, 1.8f, 15.0f}},
    {{0.06f, -0.05f, -0.02f, 14.0f, 0.25f, 1.5f, 1.05f, 7.0f, 1.0f, 16.0f}},
    {{0.07f, -0.07f, -0.03f, 13.0f, 0.3f, 1.0f, 1.05f, 7.0f, 1.8f, 16.0f}},
    {{0.12f, -0.08f, -0.04f, 12.0f, 0.2f, 1.0f, 1.05f, 7.0f, 1.5f, 15.5f}},
    {{0.055f, -0.08f, -0.05f, 13.5f, 0.4f, 1.0f, 1.05f, 7.0f, 1.8f, 16.0f}},
    {{0.06f, -0.05f, -0.02f, 14.0f, 0.25f, 1.5f, 1.05f, 7.0f, 1.0f, 16.0f}},
    {{0.12f, -0.08f, -0.04f, 12.0f, 0.2f, 1.0f, 1.05f, 7.0f, 1.5f, 15.5f}},
    {{0.07f, -0.07f, -0.03f, 12.0f, 0.3f, 1.0f, 1.05f, 7.0f, 1.5f, 15.0f}},
    {{0.07f, -0.02f, -0.01f, 16.0f, 0.25f, 1.7f, 1.05f, 8.0f, 0.5f, 16.0f}},
    {{0.15f, -0.03f, -0.02f, 13.0f, 0.25f, 1.2f, 1.05f, 7.0f, 1.5f, 16.0f}},
    {{0.07f, -0.03f, -0.02f, 14.0f, 0.15f, 1.2f, 1.05f, 7.0f, 1.5f, 16.0f}},
    {{0.055f, -0.08f, -0.05f, 15.5f, 0.7f, 1.0f, 1.05f, 7.0f, 1.8f, 16.0f}},
    {{0.03f, -0.03f, -0.02f, 20.0f, 0.25f, 1.2f, 1.05f, 7.0f, 1.5f, 20.0f}},
    {{0.085f, -0.08f, -0.05f, 15.5f, 0.3f, 3.0f, 1.05f, 7.0f, 1.8f, 16.0f}},
};
constexpr CartComputerFactors kDefaultFactors = {0.8f, 0.3f, 0.1f};

float Horizontal(const qzVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

qzMatrix Identity() {
    qzMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = 1.0f;
    return m;
}

// The nose pitch: back to level on the ground, dipping in the air.
void Pitch(CartCarWork* work) {
    // On the ground the pitch returns by 364 units (2 degrees) a frame; in the air it grows by 91
    // (half a degree) up to 0x2000, 45 degrees.
    if (work->onGround) work->leanAngle.x = static_cast<std::int16_t>(AngleApproach(0, 364, work->leanAngle.x));
    else work->leanAngle.x = std::min(work->leanAngle.x + 91, 0x2000);
}

void SlideMove(CartCarWork* work, EntityData* entity) {
    const qzAngle3 body{0, entity->rot.y + work->yawOffset, 0};
    qzVector slide = CartToLocal({work->velocity.x, 0.0f, work->velocity.z}, body);
    // The speed is measured before the forward part is stretched, so the stretch turns the slide
    // toward the body's axis without adding speed. With v[6] = 1.05, a local slide of (3, 0, -4)
    // keeps length 5 and becomes about (2.91, 0, -4.07).
    float speed = std::sqrt(slide.x * slide.x + slide.y * slide.y + slide.z * slide.z);
    slide.z *= CartParams.v[6];
    if (!work->accelHeld) speed *= 0.99f;
    qzVecNormalize(&slide);
    slide = {slide.x * speed, slide.y * speed, slide.z * speed};
    work->driftSlide = slide;
    const qzVector world = CartTurn(slide, body);
    work->proposed.x += world.x;
    work->proposed.y += world.y;
    work->proposed.z += world.z;
}

} // namespace

CartParamRow CartParamTable[kCartParamRows];
// The row the steps read. Changing CartParamTable does not by itself change it.
CartParamRow CartParams;
CartComputerFactors CartComputer = kDefaultFactors;
CartSteerHistory CartSteerHistories[2];
CartPoseHistory CartPoseHistories[2];
std::int32_t CartRollInCounter;

// Also undoes CartSpecialParamsApply, since all rows are copied back.
void CartParamTableReset() { std::memcpy(CartParamTable, kParamRows, sizeof CartParamTable); }

void CartSpecialParamsApply(int slot) {
    if (slot < 2 || slot > 7) return;
    CartParamTable[slot] = kParamRows[slot + 7];
}

void CartCourseTuning(CartCourse kind) {
    // Starting from the defaults keeps one course's settings, such as the third's behind factor,
    // from carrying into the next.
    CartComputer = kDefaultFactors;
    switch (kind) {
    case kCartCourseMini1: CartComputer.overall = 0.98f; break;
    case kCartCourseMini2: CartComputer.overall = 0.93f; break;
    case kCartCourseMini3:
        CartComputer.overall = 0.9f;
        CartComputer.behind = 0.2f;
        break;
    default: break;
    }
}

void CartHistoriesClear() {
    std::memset(CartSteerHistories, 0, sizeof CartSteerHistories);
    std::memset(CartPoseHistories, 0, sizeof CartPoseHistories);
}

void CartSteerRecord(int player, int stickX) {
    CartSteerHistory& h = CartSteerHistories[player & 1];
    h.entries[h.index] = stickX / 2;
    // The index moves after the write, so it names the next slot to fill; the pose history moves
    // it first, so there it names the newest entry.
    h.index = (h.index + 1) % kCartHistory;
}

int CartSteerInput(int player) {
    const CartSteerHistory& h = CartSteerHistories[player & 1];
    int sum = 0;
    // A sum, not a mean: a stick held at 100 is stored as 50 and gives 500 after ten frames.
    for (int i = 1; i <= 10; ++i) sum += h.entries[(h.index - i + kCartHistory) % kCartHistory];
    return sum;
}

void CartPoseRecord(int player, const qzVector& position, const qzAngle3& rotation) {
    CartPoseHistory& h = CartPoseHistories[player & 1];
    h.index = (h.index + 1) % kCartHistory;
    h.position[h.index] = position;
    h.rotation[h.index] = rotation;
}

const qzVector& CartPositionBehind(int player, int back) {
    const CartPoseHistory& h = CartPoseHistories[player & 1];
    // The second remainder handles a negative difference: index 2 with back 5 gives -3, which
    // becomes kCartHistory - 3.
    return h.position[((h.index - back) % kCartHistory + kCartHistory) % kCartHistory];
}

const qzAngle3& CartHistoryBehind(int player, int back) {
    const CartPoseHistory& h = CartPoseHistories[player & 1];
    return h.rotation[((h.index - back) % kCartHistory + kCartHistory) % kCartHistory];
}

qzVector CartTurn(const qzVector& v, const qzAngle3& r) {
    qzMatrix m = Identity();
    qzMtxRotY(&m, r.y);
    qzMtxRotX(&m, r.x);
    qzMtxRotZ(&m, r.z);
    return qzMtxApply(m, v, false);
}

// The inverse of CartTurn: negated angles in the opposite order. A change to the rotation order in
// one has to be made in both.
qzVector CartToLocal(const qzVector& v, const qzAngle3& r) {
    qzMatrix m = Identity();
    qzMtxRotZ(&m, -r.z);
    qzMtxRotX(&m, -r.x);
    qzMtxRotY(&m, -r.y);
    return qzMtxApply(m, v, false);
}

void CartHeadingFromVelocity(CartCarWork* work, EntityData* entity) {
    const qzVector& v = work->velocity;
    // Below this speed the old yaw is kept, as the direction of a tiny velocity means little.
    // Travel along -z gives yaw 0, matching the negative z step that CartDrive turns by the yaw.
    if (std::fabs(v.z) > 0.5f || std::fabs(v.x) > 0.5f)
        entity->rot.y = static_cast<std::int16_t>(-0x4000 - static_cast<int>(std::atan2(v.z, v.x) * kRadiansToAngle));
}

void CartGravityStep(CartCarWork* work) {
    float gravity = CartParams.v[4];
    // Climbing while on the ground feels a quarter of the gravity: 0.4 becomes 0.1. This step also
    // carries the vertical velocity on, so a state step must call it just once.
    if (work->velocity.y > 0.0f && work->onGround) gravity *= 0.25f;
    work->proposed.y += work->velocity.y - gravity;
}

void CartDrive(CartCarWork* work, EntityData* entity, const CartDriveInput& in) {
    // With two players, second place gets 1.2 times the acceleration and braking.
    const float k = in.twoPlayers ? 1.0f + 0.2f * static_cast<float>(work->place - 1) : 1.0f;
    work->yawOffset = 0;
    // A steer of 500 is a mean of 50 and turns the kart by about -0.35 degrees, -64 units.
    entity->rot.y += static_cast<int>(static_cast<float>(in.steer) * 0.1f * 0.007086614f * -kDegree);
    const float v = Horizontal(work->velocity);
    float a;
    if (work->accelHeld) {
        // Releasing the accelerator sets the counter to 10 and each held frame takes one off, so
        // the drift test below can pass only in the first nine frames of a new press.
        --work->phaseCounter;
        // Acceleration fades as speed nears v[3]: with 0.07 and a limit of 10, a speed of 5 gains
        // 0.035. Above the limit it turns negative.
        a = (CartParams.v[3] - v) / CartParams.v[3] * CartParams.v[0] * k;
    } else {
        work->phaseCounter = 10;
        a = work->brakeHeld ? CartParams.v[1] * k : CartParams.v[2];
    }
    const qzVector step = CartTurn({0.0f, 0.0f, -(v + a)}, entity->rot);
    work->proposed.x += step.x;
    work->proposed.y += step.y;
    work->proposed.z += step.z;
    CartGravityStep(work);
    Pitch(work);
    // Computer racers are kept out because the history lookup masks the number with 1 and would
    // give them a player's poses.
    if (work->playerNumber >= 0) {
        // The lean: how far the kart has drifted sideways over the last 30 frames.
        qzVector mean{};
        for (int i = 0; i < 30; ++i) {
            const qzVector& p = CartPositionBehind(work->playerNumber, i);
            mean.x += p.x;
            mean.y += p.y;
            mean.z += p.z;
        }
        const qzVector& newest = CartPositionBehind(work->playerNumber, 0);
        const qzVector local =
            CartToLocal({newest.x - mean.x / 30.0f, newest.y - mean.y / 30.0f, newest.z - mean.z / 30.0f}, entity->rot);
        if (local.x < -2.5f) work->leanAngle.y = 640;
        else if (local.x > 2.5f) work->leanAngle.y = -640;
        else work->leanAngle.y = static_cast<int>(local.z * -256.0f);
        // Two units of sideways drift to the right of the mean give -1024, a roll of about 5.6
        // degrees.
        work->leanAngle.z = static_cast<int>(local.x * -512.0f);
    }
    if (v > CartParams.v[7] && work->phaseCounter >= 1) {
        work->frameFlags |= kCartFlagFast;
        // Half the stick must exceed 20, so the stick has to be past 40 either way. The sign kept
        // in driftStrength chooses the side the nose swings to.
        if (work->accelHeld && std::fabs(static_cast<float>(in.stickX) * 0.5f) > 20.0f) {
            work->state = kCartDriftEntry;
            work->yawOffset = 0;
            work->driftStrength = static_cast<int>(static_cast<float>(in.stickX) * 0.5f);
            work->phaseCounter = 0;
        }
    }
}

void CartDriftEntry(CartCarWork* work, EntityData* entity) {
    CartHeadingFromVelocity(work, entity);
    if (work->phaseCounter < 5) {
        // Five calls swing the body 10 degrees in all; the sixth changes state but still slides.
        work->yawOffset += work->driftStrength < 0 ? 364 : -364;
        ++work->phaseCounter;
    } else {
        work->state = kCartDrift;
        work->phaseCounter = 0;
    }
    SlideMove(work, entity);
    CartGravityStep(work);
}

void CartDrift(CartCarWork* work, EntityData* entity, const CartDriveInput& in) {
    const int before = entity->rot.y;
    CartHeadingFromVelocity(work, entity);
    // The change in travel yaw is taken back out so the body keeps its direction in the world, and
    // only the stick turns it: a stick of 127 gives one degree a frame.
    work->yawOffset += (before - entity->rot.y) -
                       static_cast<int>(static_cast<float>(in.stickX) * 0.5f * 0.015748031f * kDegree);
    SlideMove(work, entity);
    if (std::fabs(work->driftSlide.x) < 1.0f) {
        // The sideways slide must stay under 1 for 20 frames running; one wider frame restarts the
        // count.
        if (++work->phaseCounter >= 20) work->state = kCartDrive;
    } else {
        work->phaseCounter = 0;
    }
    const float v = Horizontal(work->velocity);
    const bool still = work->velocity.x == 0.0f && work->velocity.y == 0.0f && work->velocity.z == 0.0f;
    if (still || v < CartParams.v[7] * 0.5f) work->state = kCartDrive;
    // A leftover count of 20 would let CartDrive start a new drift at once; from 0 the accelerator
    // has to be released first.
    if (work->state == kCartDrive) work->phaseCounter = 0;
    Pitch(work);
    CartGravityStep(work);
}

void CartSpin(CartCarWork* work, EntityData* entity) {
    work->yawOffset += work->spinSpeed;
    const int next = work->spinSpeed > 0 ? work->spinSpeed - 18 : work->spinSpeed + 18;
    // Ends the spin when the next value would reach or cross zero: a speed of 40 turns the body by
    // 40, 22 and 4, then stops.
    if ((work->spinSpeed > 0 && next <= 0) || (work->spinSpeed < 0 && next >= 0) || work->spinSpeed == 0) {
        work->spinSpeed = 0;
        work->state = kCartDrive;
        CartHeadingFromVelocity(work, entity);
        work->yawOffset = 0;
    } else {
        work->spinSpeed = next;
    }
    const float v = Horizontal(work->velocity);
    // Uses the travel yaw without yawOffset, so the kart runs straight on while its body spins,
    // losing 2% of its speed a call.
    const qzVector step = CartTurn({0.0f, 0.0f, -0.98f * v}, qzAngle3{0, entity->rot.y, 0});
    work->proposed.x += step.x;
    work->proposed.z += step.z;
    CartGravityStep(work);
}

void CartRollInReset() {
    CartRollInCounter = 0;
    CartRollInFlag = 0;
}

void CartRollIn(CartCarWork* work, EntityData*) {
    work->proposed.z -= 10.0f;
    work->yawOffset = 0;
    work->boostFrames = 0;
    work->boostCharge = 0;
    // The counter is shared by all karts rolling in, and each call adds one. It stays above 120
    // afterwards, so another kart still rolling in leaves on its next call; CartRollInReset rearms
    // it.
    if (++CartRollInCounter > 120) {
        CartRollInFlag = 0;
        work->state = kCartDrive;
    }
}

float CartComputerSpeedCap(const CartCarWork* work) {
    const float behind = work->place > 1 ? CartComputer.behind : 0.0f;
    // Lower racer numbers and earlier laps are allowed more speed: racer 1 at laps 0 has 10 + 2 +
    // 0.4 = 12.4 before the place and behind terms and the overall scale.
    return CartComputer.overall * (10.0f + 0.5f * static_cast<float>(5 - work->racerIndex) +
                                   0.2f * static_cast<float>(2 - work->laps) +
                                   CartComputer.place * static_cast<float>(work->place) + behind);
}

void CartComputerDrive(CartCarWork* work, EntityData* entity, const CartComputerCourse& course) {
    float tx = 0.0f, tz = 0.0f;
    const int g = work->targetGate, l = work->targetLane;
    // Without a point the kart aims at its own position, so the distance test below passes and the
    // target moves on a gate.
    if (!course.point || !course.point(g, l, &tx, &tz)) {
        tx = work->proposed.x;
        tz = work->proposed.z;
    }
    const float dx = tx - work->proposed.x, dz = tz - work->proposed.z;
    const int wanted = static_cast<int>(std::atan2(dz, dx) * kRadiansToAngle);
    const float cap = CartComputerSpeedCap(work);
    // Speeds up only when aimed within 364 units (2 degrees) of the target, else slows to no less
    // than 0.01, so it still creeps while turning up to 0x444, about 6 degrees, a call.
    if (std::abs(AngleDiff(work->heading, wanted)) < 364) work->speed = std::min(work->speed + CartParams.v[0], cap);
    else work->speed = std::max(work->speed + CartParams.v[1], 0.01f);
    AngleTurnToward(&work->heading, wanted, 0x444);
    work->proposed.x += qzCosAng(work->heading) * work->speed;
    work->proposed.z += qzSinAng(work->heading) * work->speed;
    CartGravityStep(work);
    // Counts as reached within 20 units (400 is the square), measured from before this call's
    // movement, or once progress equals the target gate.
    if (g == work->progress || dx * dx + dz * dz < 400.0f) {
        work->lastGate = g;
        work->lastLane = l;
        work->targetGate = course.gateCount > 0 ? (g + 1) % course.gateCount : g + 1;
        // Of the five results, 0 moves a lane up, 1 a lane down, and the rest keep it; lanes stay
        // within 0 to 3.
        const int r = static_cast<int>(platform::crt::Rand01() * 5.0f);
        if (r == 0) work->targetLane = std::min(work->targetLane + 1, 3);
        else if (r == 1) work->targetLane = std::max(work->targetLane - 1, 0);
    }
    if (work->onGround) work->lastGround = work->proposed;
    // The heading is measured from +x toward +z, unlike the entity's yaw: a heading of -0x4000,
    // along -z, becomes yaw 0.
    entity->rot.y = static_cast<std::int16_t>(-work->heading - 0x4000);
}

void CartLaunch(CartCarWork* work, EntityData* entity, const qzVector& u) {
    // A player's kart takes the launch as its velocity and drops any drift or spin. A
    // computer-driven one has only a speed and a heading, so the launch's full length, height
    // included, becomes speed.
    if (work->playerNumber >= 0 && work->state != kCartComputer) {
        work->state = kCartDrive;
        work->yawOffset = 0;
        work->velocity = u;
        CartHeadingFromVelocity(work, entity);
        return;
    }
    work->speed = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    AngleTurnToward(&work->heading, static_cast<int>(std::atan2(u.z, u.x) * kRadiansToAngle), 0x4000);
}
