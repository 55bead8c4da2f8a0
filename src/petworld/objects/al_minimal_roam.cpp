// The small animals' free roaming, one state step and four checks a frame.
// Random draws use the project's rand, so a run repeats from its seed.
#include "src/petworld/objects/al_minimal_roam.h"

#include "platform/crt/crt_rand.h"

#include <cmath>

namespace {

using platform::crt::Rand01;

// Moves a free animal by a state machine: a step runs the handler of the present state, then the
// cry, water, push and carry checks, and the later checks can replace the state the handler chose.
// An undisturbed animal on land goes from settling to idle, turn, walk, stop and idle again. The
// handlers share one timer, often set by one state for the next, and add to force or position
// before Move, whose collision flags they read afterwards.
constexpr float kUnitsPerRadian = 10430.378f;
// With 65536 units to a turn, 546 is about 3 degrees: the 15 to 25 frames set by Idle turn it 45
// to 75 degrees, and the 30 to 60 set by Walk turn it 90 to 180.
constexpr std::int32_t kTurnStep = 546;
constexpr float kWalkTop = 0.15f;

std::uint16_t Frames(int base, int spread) {
    return static_cast<std::uint16_t>(base + static_cast<int>(Rand01() * static_cast<float>(spread)));
}

void Forward(MinimalRoam& r, float d) {
    const float a = static_cast<float>(r.yaw) / kUnitsPerRadian;
    r.position.x += std::sin(a) * d;
    r.position.z += std::cos(a) * d;
}

void Move(MinimalRoam& r, RoamHost& host) {
    host.Integrate(r);
    host.PetMove(r);
}

void TurnEitherWay(MinimalRoam& r) { r.state = Rand01() < 0.5f ? kRoamTurnLeft : kRoamTurnRight; }

void Jump(MinimalRoam& r, RoamHost& host) {
    // Neither jump state counts this down, so it becomes the length of the walk that follows the
    // landing.
    r.timer = Frames(30, 31);
    r.velocity = {0.0f, 1.0f, 0.0f};
    r.state = kRoamJump;
    host.Sound(4112, -10, 0);
}

void TurnToward(MinimalRoam& r, const qzVector& target, int rate) {
    const float dx = target.x - r.position.x, dz = target.z - r.position.z;
    const auto want = static_cast<std::int32_t>(std::atan2(dx, dz) * kUnitsPerRadian);
    // The cast to 16 bits picks the shorter way round: from yaw 32000 to -32000 the difference
    // -64000 becomes 1536, and a rate of 512 limits this frame's yaw to 32512.
    int diff = static_cast<std::int16_t>(want - r.yaw);
    if (diff > rate) diff = rate;
    if (diff < -rate) diff = -rate;
    r.yaw = static_cast<std::int16_t>(r.yaw + diff);
}

void Settle(MinimalRoam& r, RoamHost& host) {
    Move(r, host);
    const float v = std::sqrt(r.velocity.x * r.velocity.x + r.velocity.y * r.velocity.y +
                              r.velocity.z * r.velocity.z);
    if ((r.flags & kRoamOnGround) && v < 0.05f) {
        r.timer = Frames(60, 301);
        host.Motion(0, 15);
        r.state = kRoamIdle;
    }
}

void Walk(MinimalRoam& r, RoamHost& host) {
    r.speed = std::fmin(r.speed + 0.01f, kWalkTop);
    if (r.timer > 0) {
        Forward(r, r.speed);
        Move(r, host);
        --r.timer;
    } else {
        r.state = kRoamStop;
    }
    const bool wall = (r.moveFlags & kRoamWall) != 0;
    // A wall met below the water surface is a shore to leave, so this jump is tried before the
    // turn that other walls cause.
    if (wall && r.water > r.position.y) {
        Jump(r, host);
        return;
    }
    const float a = static_cast<float>(r.yaw) / kUnitsPerRadian;
    // Looks 10 units ahead along the yaw. Water there turns back only an animal still above the
    // surface; one already below it may walk on.
    const qzVector ahead = {r.position.x + std::sin(a) * 10.0f, r.position.y, r.position.z + std::cos(a) * 10.0f};
    const int area = host.AreaAt(ahead);
    if (wall || area == kAreaBlocked || (area == kAreaWater && r.position.y > r.water)) {
        r.timer = Frames(30, 31);
        TurnEitherWay(r);
    }
}

void Stop(MinimalRoam& r, RoamHost& host) {
    r.speed -= 0.015f;
    if (r.speed < 0.0f) {
        r.speed = 0.0f;
        r.timer = Frames(60, 301);
        host.Motion(0, 15);
        r.state = kRoamIdle;
    }
    Forward(r, r.speed);
    Move(r, host);
}

void Idle(MinimalRoam& r, RoamHost& host) {
    if (r.timer > 0) {
        --r.timer;
        return;
    }
    r.timer = Frames(15, 11);
    host.Motion(1, 15);
    TurnEitherWay(r);
}

void Turn(MinimalRoam& r, RoamHost& host) {
    if (r.timer > 0) {
        r.yaw = static_cast<std::int16_t>(r.yaw + (r.state == kRoamTurnLeft ? kTurnStep : -kTurnStep));
        --r.timer;
        return;
    }
    r.timer = Frames(120, 181);
    host.Motion(1, 15);
    r.state = kRoamWalk;
}

void Swim(MinimalRoam& r, RoamHost& host) {
    TurnToward(r, r.swimTarget, 512);
    host.Sound(4127, -25, 90);
    // Less than 3 below the surface the lift grows with depth: with water at 10, y = 8 gives one
    // gravity upward and y close to 7 nearly two. Deeper down it stays at two, so the branches
    // meet without a jerk.
    if (r.position.y + 1.0f > r.water - 2.0f)
        r.force.y += -r.gravity * (r.water - 1.0f - r.position.y);
    else
        r.force.y -= 2.0f * r.gravity;
    r.velocity.x *= 0.9f;
    r.velocity.y *= 0.9f;
    r.velocity.z *= 0.9f;
    r.speed = std::fmin(r.speed + 0.01f, kWalkTop);
    // Counted down before the test, so the frame that reaches 0 picks a new target and makes no
    // move.
    if (r.timer > 0) --r.timer;
    if (r.timer > 0) {
        Forward(r, r.speed);
        Move(r, host);
    } else {
        // A swim that runs out draws its next target from the shared list in
        // every garden, as the game does.
        r.timer = Frames(1200, 501);
        host.SwimTarget(1, &r.swimTarget);
    }
    if (r.moveFlags & kRoamWall) Jump(r, host);
}

void JumpRise(MinimalRoam& r, RoamHost& host) {
    if (r.velocity.y < 0.2f) r.state = kRoamJumpFall;
    r.force.y += 0.015f;
    Forward(r, 0.2f);
    Move(r, host);
}

void JumpFall(MinimalRoam& r, RoamHost& host) {
    Forward(r, 0.25f);
    r.force.y += 0.015f;
    Move(r, host);
    if (r.moveFlags & kRoamLanded) r.state = kRoamWalk;
}

} // namespace

// Kinds 3, 12, 14, 16 and 19 fall to the default and stay silent; the step takes 0 as no sound.
int AL_MinimalCry(int kind) {
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 15:
        return 4142;
    case 4:
    case 5:
    case 6:
    case 7:
    case 18:
        return 4140;
    case 8:
        return 4141;
    case 9:
    case 10:
    case 11:
    case 20:
        return 4143;
    case 13:
        return 4144;
    case 17:
        return 4145;
    default:
        return 0;
    }
}

void AL_MinimalRoamStep(MinimalRoam& r, RoamHost& host) {
    switch (r.state) {
    case kRoamStart:
        host.Shapes(!r.keepShape0Off, true, false);
        host.Motion(0, 0);
        r.state = kRoamSettle;
        Settle(r, host);
        break;
    case kRoamSettle:
        Settle(r, host);
        break;
    case kRoamWalk:
        Walk(r, host);
        break;
    case kRoamStop:
        Stop(r, host);
        break;
    case kRoamIdle:
        Idle(r, host);
        break;
    case kRoamSwim:
        Swim(r, host);
        break;
    case kRoamJump:
        JumpRise(r, host);
        break;
    case kRoamJumpFall:
        JumpFall(r, host);
        break;
    case kRoamTurnLeft:
    case kRoamTurnRight:
        Turn(r, host);
        break;
    default:
        r.state = kRoamStart;
        break;
    }
    // The cry: on every 120th frame, one time in twenty.
    if (r.frame++ % 120 == 0 && Rand01() < 0.05f) {
        if (const int cry = AL_MinimalCry(r.kind)) host.Sound(cry, -20, 0);
    }
    // Into the water when it stands more than 1 deep.
    if (r.state != kRoamSwim && r.state != kRoamJump && r.water > r.position.y + 1.0f) {
        // A rising jump is left out of the test so that it can clear the surface; a falling one is
        // not, so coming down in deep water starts a new swim.
        r.timer = Frames(1200, 501);
        host.SwimTarget(host.Garden() == 1 ? 0 : 1, &r.swimTarget);
        host.Motion(1, 15);
        host.Sound(4128, 0, 0);
        r.state = kRoamSwim;
    }
    // Bumped while standing or turning: settle again.
    if (r.state == kRoamIdle || r.state == kRoamTurnLeft || r.state == kRoamTurnRight) {
        const float dx = r.position.x - r.previous.x, dy = r.position.y - r.previous.y,
                    dz = r.position.z - r.previous.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > 0.02f) r.state = kRoamSettle;
    }
    // Comes last so that being picked up overrides whatever state was chosen above; roaming later
    // begins again from kRoamStart.
    if (r.flags & kRoamCarried) {
        r.outerMode = 1;
        r.state = kRoamStart;
    }
}
