// The final boss's first phase: the attack pattern, side choice, mode-change
// rules and the geometry about the arena centre.
#include "src/BossLast1/bl1_rules.h"

#include <cmath>
#include <cstdlib>

// Decision rules for a BL1Machine, plus angle and distance helpers measured about kBL1Centre. An
// attack choice only stores the kind and returns a mode; that mode takes effect once it is passed
// to BL1SetMode, which updates the machine and returns the side effects for the caller to carry
// out. A pause remembers the mode it interrupted, and BL1PauseTick counts it down and re-enters
// that mode through BL1SetMode. The table's rows run from low to high power, and -1 ends a row
// early.
const std::int8_t kBL1Pattern[6][4] = {
    {7, 5, -1, -1}, {1, 5, 6, -1}, {1, 5, 6, -1}, {1, 4, 2, -1}, {1, 3, 2, -1}, {0, 2, -1, -1},
};

int BL1KindMode(int kind) {
    switch (kind) {
    case 0:
    case 1:
        return kBL1WalkRequest;
    case 2:
        return kBL1Glide;
    case 3:
    case 4:
    case 5:
        return kBL1Energy;
    case 6:
    case 7:
        return kBL1Orbs;
    default:
        return kBL1NoMode;
    }
}

int BL1PatternRow(float power) {
    // The cast truncates, so power 2.9 uses row 1; anything below 2 lands on row 0 and 6 or more
    // on row 5.
    int row = static_cast<int>(power) - 1;
    if (row < 0) row = 0;
    if (row > 5) row = 5;
    return row;
}

int BL1FirstAttack(BL1Machine& m) {
    m.patternStep = 0;
    m.kind = static_cast<std::uint8_t>(kBL1Pattern[BL1PatternRow(m.power)][0]);
    return BL1KindMode(m.kind);
}

int BL1NextAttack(BL1Machine& m) {
    const std::int8_t* row = kBL1Pattern[BL1PatternRow(m.power)];
    // The step survives a change of row: after step 0 in row 1, a power of 1.5 continues with row
    // 0, step 1, kind 5.
    int step = m.patternStep + 1;
    // A direct choice (-1) or a step past the row starts it again.
    if (step < 0 || step > 3 || row[step] < 0) step = 0;
    m.patternStep = static_cast<std::int8_t>(step);
    m.kind = static_cast<std::uint8_t>(row[step]);
    return BL1KindMode(m.kind);
}

int BL1SetAttack(BL1Machine& m, int kind) {
    m.kind = static_cast<std::uint8_t>(kind);
    m.patternStep = -1;
    return BL1KindMode(kind);
}

int BL1WalkSetup(BL1Machine& m) {
    m.walkSpeed = m.kind == 1 ? 1.3f : 1.0f;
    // Truncation comes before the doubling: speed 1.3 gives 36.97, then 36, then 72; speed 1.0
    // gives 56.
    m.turnStep = 2 * static_cast<std::int32_t>(m.walkSpeed / 64.0f * 1820.0f);
    return kBL1Walk;
}

BL1ModeEffects BL1SetMode(BL1Machine& m, int mode) {
    BL1ModeEffects fx;
    m.entityFlags &= static_cast<std::uint16_t>(~kBL1FlagAttackWindow);
    m.sideFlags |= kBL1SideReeval;
    if (mode == kBL1Pause) {
        m.returnMode = m.mode;
        // Walking and turning both come back as a resumed walk, which sets the speed up again but
        // keeps the remaining timer.
        if (m.mode == kBL1Walk || m.mode == kBL1Turn) m.returnMode = kBL1WalkResume;
        else if (m.mode == kBL1Energy) fx.blendIdle = true;
        m.mode = kBL1Pause;
        m.pauseTimer = kBL1PauseFrames;
        return fx;
    }
    if (mode == kBL1Hurt) {
        if (m.mode == kBL1Orbs) {
            fx.finishOrbs = true;
            fx.orbCleanup = true;
        }
    } else {
        m.pauseRequest = false;
        // Returning from a pause does not get here with kBL1Orbs, since the mode is then
        // kBL1Pause, so paused orbs are not cleaned up.
        if (m.mode == kBL1Orbs) fx.orbCleanup = true;
    }
    m.returnMode = m.mode;
    if (mode == kBL1WalkRequest || mode == kBL1WalkResume) {
        BL1WalkSetup(m);
        if (mode == kBL1WalkRequest) m.timer = kBL1WalkFrames;
        m.mode = kBL1Walk;
    } else {
        m.mode = static_cast<std::uint8_t>(mode);
    }
    m.step = 0;
    return fx;
}

bool BL1PauseTick(BL1Machine& m) {
    if (m.pauseTimer != 0) {
        --m.pauseTimer;
        return false;
    }
    BL1SetMode(m, m.returnMode);
    // Cleared here as well because BL1SetMode leaves the request standing when it returns to
    // kBL1Hurt.
    m.pauseRequest = false;
    return true;
}

int BL1HitMode(int mode, float power) {
    if (mode == kBL1Hurt || mode == kBL1Defeat) return kBL1NoMode;
    // A power of exactly 1 already means defeat.
    return power > 1.0f ? kBL1Hurt : kBL1Defeat;
}

std::int32_t BL1KnockBackYaw(std::int32_t yaw, bool playerNegative) {
    std::int32_t k = (yaw + (playerNegative ? 0x8000 : 0)) & 0xFFFF;
    // Yaws around the two quarter turns are pushed to the band's upper end: 0xC000 with
    // playerNegative wraps to 0x4000 and becomes 0x4800.
    if (k >= 0x3801 && k <= 0x47FF) k = 0x4800;
    else if (k >= 0xB801 && k <= 0xC7FF) k = 0xC800;
    return k;
}

std::int32_t BL1AngleOf(const qzVector& p) {
    return static_cast<std::int32_t>(std::atan2(p.x - kBL1Centre.x, p.z - kBL1Centre.z) * kQzAngPerRad);
}

std::int32_t BL1AngleDiff(const qzVector& a, const qzVector& b) {
    // The 16-bit cast wraps to the shorter signed turn: from 0x7000 to -0x7000 gives 0x2000, not
    // -0xE000.
    return static_cast<std::int16_t>(BL1AngleOf(b) - BL1AngleOf(a));
}

std::int32_t BL1AngleDiffAbs(const qzVector& a, const qzVector& b) { return std::abs(BL1AngleDiff(a, b)); }

float BL1CentreDistance(const qzVector& p, qzVector* offset) {
    const qzVector d = {p.x - kBL1Centre.x, p.y - kBL1Centre.y, p.z - kBL1Centre.z};
    if (offset) *offset = d;
    // Height is left out of the distance, though the offset carries it.
    return std::sqrt(d.x * d.x + d.z * d.z);
}

qzVector BL1PointFromCentre(const qzVector& direction, float length) {
    const float l = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (l <= 0.0f) return kBL1Centre;
    const float s = length / l;
    return {kBL1Centre.x + direction.x * s, kBL1Centre.y + direction.y * s, kBL1Centre.z + direction.z * s};
}

std::int32_t BL1AngleFromCentre(const qzVector& p, bool turned) {
    return (turned ? -0x4000 : 0x4000) - BL1AngleOf(p);
}

qzVector BL1RotateAboutCentre(const qzVector& p, std::int32_t yaw) {
    const float s = qzSinAng(yaw);
    const float c = qzCosAng(yaw);
    const float dx = p.x - kBL1Centre.x;
    const float dz = p.z - kBL1Centre.z;
    // A yaw turns +z toward +x, as entity yaw does.
    return {kBL1Centre.x + dx * c + dz * s, p.y, kBL1Centre.z - dx * s + dz * c};
}

float BL1DistanceRatio(const qzVector& player) {
    const float d = BL1CentreDistance(player);
    if (d < 200.0f) return 0.0f;
    if (d > 400.0f) return 1.0f;
    return (d - 200.0f) * 0.005f;
}

float BL1DistanceRatioStep(float value, float ratio) {
    // Snapping within 0.02 keeps the value from oscillating about the ratio: 0.50 heading for 0.53
    // goes to 0.52, then 0.53.
    if (std::fabs(value - ratio) > 0.02f) return value + (ratio > value ? 0.02f : -0.02f);
    return ratio;
}

int BL1ChooseSide(const BL1SideAngles& a, std::uint8_t* side, bool first) {
    // The first choice accepts a wider front arc and never reads the old side.
    const std::int32_t limit = first ? 0x5000 : 0x4000;
    const std::int32_t d = a.front;
    std::uint8_t c;
    if (d >= -limit && d < 0) c = 2;
    else if (d >= 0 && d <= limit) c = 0;
    else c = a.node1 >= 0 ? 3 : 1;
    if (first) {
        *side = c;
        return 2;
    }
    const std::uint8_t o = *side;
    const auto front = [](std::uint8_t s) { return s == 0 || s == 2; };
    if (o == c) {
        // A flank that still matches is given up for its neighbouring front side once node1 passes
        // 0x3800.
        if (!front(o) && std::abs(a.node1) > 0x3800) {
            *side = o == 3 ? 2 : 0;
            return 1;
        }
        *side = c;
        return 0;
    }
    if (front(o) && front(c)) {
        *side = c;
        // The side changes even when 0 is returned for a small angle.
        return std::abs(a.front) < 0x1801 ? 0 : 2;
    }
    if (!front(o) && !front(c)) {
        *side = c;
        return std::abs(a.node1) < 0x1801 ? 0 : 2;
    }
    if (front(o)) {
        // Below this angle the old front side is kept, so a target near the limit does not flip it
        // back and forth.
        if (std::abs(a.node0) < 0x3800) return 0;
        *side = c;
        return 1;
    }
    *side = c;
    return 1;
}
