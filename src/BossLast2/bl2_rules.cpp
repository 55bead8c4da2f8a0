// The final boss's second phase, its rules apart from tasks.
#include "src/BossLast2/bl2_rules.h"

#include "port/sound/adx.h"

#include <algorithm>
#include <cmath>

// Pure calculations behind the fight: each function turns its arguments, with fixed tables and
// distances, into one decision such as the next attack, a position, an angle or a hint. Nothing is
// remembered between calls; what must persist, like the attack index, belongs to the caller and is
// passed in. Random draws also come in as arguments. Angles count 65536 to a full turn.
const std::int8_t kBL2Pattern[6][4] = {
    {12, -1, -1, -1}, {11, 2, -1, -1}, {10, 7, 2, -1}, {9, 7, 2, -1}, {8, 6, 2, -1}, {5, -1, -1, -1},
};

int BL2NextAttack(float hitPoints, std::uint8_t* index) {
    const int row = std::clamp(static_cast<int>(hitPoints), 1, 6) - 1;
    int i = *index == 255 ? 0 : *index + 1;
    // The index carries over when the hit points fall, so it may lie past the new row's end; both
    // tests send it back to entry 0. With 4 hit points and index 2, i becomes 3, that byte is
    // negative, and the answer is 9 again.
    if (i >= 4 || kBL2Pattern[row][i] < 0) i = 0;
    *index = static_cast<std::uint8_t>(i);
    return kBL2Pattern[row][i];
}

int BL2WeakSlotPick(int previous, int r) {
    const bool has = previous >= 0 && previous < 8;
    const int n = has ? 7 : 8;
    int k = static_cast<int>(static_cast<float>(r) / 32768.0f * static_cast<float>(n));
    k = std::clamp(k, 0, n - 1);
    // The draw numbers the seven other slots 0 to 6, and stepping over the previous one keeps them
    // equally likely: after slot 3, a draw of 16384 gives k = 3, which becomes 4.
    if (has && k >= previous) ++k;
    return k;
}

BL2ShellShape BL2OrbShellShape(int total) {
    if (total <= 0) return {0, 0};
    const int d = static_cast<int>(std::floor(std::sqrt(static_cast<double>(total))));
    // Rounds what is left beyond the square up to whole columns, so that rows times columns holds
    // the total: 40 gives 6 by 7, 80 gives 8 by 10.
    const int f = (total - d * d + d - 1) / d;
    return {d, d + f};
}

int BL2OrbShell(int total, bool rivalActive, qzVector* homes, int capacity) {
    const BL2ShellShape s = BL2OrbShellShape(total);
    const std::int32_t t0 = rivalActive ? 0x1000 : 0x9000;
    int n = 0;
    for (int j = 1; j <= s.rows; ++j) {
        // Rows spread evenly within 67.5 degrees of the equator, starting at positive y; three
        // rows lie at 33.75, 0 and -33.75 degrees.
        const std::int32_t g = 0xD000 + j * (0x6000 / (s.rows + 1));
        const float y = -qzSinAng(g) * 250.0f;
        const float r = qzCosAng(g) * 250.0f;
        for (int i = 1; i <= s.columns; ++i) {
            if (n >= total || n >= capacity) return n;
            const std::int32_t t = t0 + i * (0x6000 / (s.columns + 1));
            homes[n++] = {qzCosAng(t) * r, y, -qzSinAng(t) * r};
        }
    }
    return n;
}

float BL2OrbCurveSpeed(const qzVector& start, const qzVector& target) {
    const float dx = target.x - start.x, dy = target.y - start.y, dz = target.z - start.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return 2.5f / std::max(d, 1.0f);
}

qzVector BL2CannonAimPoint(const qzVector& hero, const qzVector& weak, bool rivalActive) {
    qzVector p = hero;
    if ((rivalActive && p.z > 0.0f) || (!rivalActive && p.z < 0.0f)) p.z = 0.0f;
    p.x = std::max(p.x, -300.0f);
    const qzVector v = {weak.x - p.x, weak.y - p.y, weak.z - p.z};
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l <= 0.0f) return p;
    float to = 200.0f;
    // From 400 to 600 units the aim lies 200 along the line; farther out it stays 400 short of the
    // weak point, nearer it takes half the way. The cases meet at 200, so the aim doesn't jump.
    if (l > 600.0f) to = l - 400.0f;
    else if (l < 400.0f) to = l / 2.0f;
    const float k = to / l;
    return {p.x + v.x * k, p.y + v.y * k, p.z + v.z * k};
}

qzVector BL2CannonAimClamp(const qzVector& aim, const qzVector& cannon) {
    qzVector a = aim;
    if (std::fabs(a.z) > 600.0f) return a;
    const float c = std::tan(0.5236f) * std::max(a.x, -300.0f);
    if (cannon.y > 0.0f) a.y = std::min(a.y, c);
    else a.y = std::max(a.y, c);
    return a;
}

BL2Angles BL2CannonAimAngles(const qzVector& aim, const qzVector& cannon) {
    const float dx = aim.x - cannon.x, dy = aim.y - cannon.y, dz = aim.z - cannon.z;
    const float l = std::sqrt(dx * dx + dy * dy + dz * dz);
    constexpr float kUnits = 65536.0f / 6.2831853f;
    const float yaw = std::atan2(dx, dz) * kUnits;
    // A target below the cannon gives a positive pitch. The clamp keeps a rounding error from
    // taking asin out of its domain.
    const float pitch = l > 0.0f ? std::asin(std::clamp(-dy / l, -1.0f, 1.0f)) * kUnits : 0.0f;
    return {static_cast<std::int32_t>(yaw), static_cast<std::int32_t>(pitch)};
}

int BL2CannonChoice(int side, int slot) {
    static const std::uint8_t kChoice[2][8] = {{0, 1, 0, 1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 1, 1, 0}};
    if (side < 0 || side > 1 || slot < 0 || slot > 7) return 1;
    return kChoice[side][slot];
}

qzVector BL2StarStep(const qzVector& s, const qzVector& d) {
    const qzVector t = {s.x + 2.0f * d.x, s.y + 2.0f * d.y, s.z + 2.0f * d.z};
    // A star at x = 499 with d.x = 2 would reach 503, so it comes back in at -495.
    if (t.x * t.x + t.y * t.y + t.z * t.z > kBL2StarRadius * kBL2StarRadius)
        return {2.0f * d.x - s.x, 2.0f * d.y - s.y, 2.0f * d.z - s.z};
    return t;
}

qzVector BL2RandomPointInSphere(float radius, int (*draw)()) {
    const auto axis = [&] { return (static_cast<float>(draw()) / 32768.0f * 2.0f - 1.0f) * radius; };
    for (;;) {
        const qzVector p = {axis(), axis(), axis()};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= radius * radius) return p;
    }
}

int BL2RingPool(int hitSwaps) { return hitSwaps <= 3 ? 50 : 40; }

BL2Rings BL2RingDrain(BL2Rings r, std::uint32_t playFrame) {
    if (playFrame >= kBL2RingsGoneFrame) return {0, 0, 0};
    r.active = std::max(r.active - 1, 0);
    r.other = r.pool - r.active;
    return r;
}

int BL2HintFrame(int stage) {
    static const int kFrames[kBL2Hints] = {1800, 3600, 5400, 7200, 9000, 10800, 12600, 14400, 16200, 17400};
    return stage >= 0 && stage < kBL2Hints ? kFrames[stage] : -1;
}

int BL2HintMessage(int stage, bool rivalActive) {
    static const int kLead[kBL2Hints] = {4, 14, 6, 8, 10, 12, 16, 18, 20, 22};
    if (stage < 0 || stage >= kBL2Hints) return -1;
    return kLead[stage] + (rivalActive ? 1 : 0);
}

int BL2VoicesCheck(const VoiceChannel* channels, int count, std::uint32_t* stopMask) {
    int result = 0;
    std::uint32_t mask = 0;
    for (int c = 0; channels && c < count; ++c) {
        const VoiceChannel& ch = channels[c];
        const bool busy = ch.status != 0 && ch.status != 5 && ch.status != -1;
        if (!busy) continue;
        if (ch.priority == 3) mask |= 1u << c;
        else result = -1;
    }
    if (stopMask) *stopMask = mask;
    return result;
}

float BL2SkyFactor(std::uint32_t frame) {
    // Returning here also keeps the unsigned subtraction below from wrapping.
    if (frame <= 7200) return 0.0f;
    if (frame >= 18000) return 1.0f;
    return std::clamp(static_cast<float>(frame - 7200) / 10800.0f, 0.0f, 1.0f);
}

qzVector BL2BossPoint(const qzVector& weak, bool rivalActive) {
    qzVector p = {weak.x, weak.y, -weak.z};
    // Near the middle plane the mirrored point is pushed out to the side away from the active
    // hero.
    if (std::fabs(weak.z) < 100.0f) p.z = rivalActive ? 100.0f : -120.0f;
    return p;
}

int BL2HandOverCameraMotion(int hero, int part) {
    if (hero == 0) return part == 0 ? 108 : 106;
    return part == 0 ? 115 : 111;
}

std::uint32_t BL2OrbTrailColour(int age) {
    if (age <= 0) return 0xFF330011u;
    if (age > 13) return 0u;
    return static_cast<std::uint32_t>(0xE0 - 0x10 * (age - 1)) << 24 | 0x330011u;
}

std::int32_t BL2AngleToCamera(const qzVector& orb, const qzVector& camera) {
    const float dx = camera.x - orb.x, dz = camera.z - orb.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    // A camera level with the orb gives 0, one straight above -0x4000.
    return static_cast<std::int32_t>(std::atan2(h, camera.y - orb.y) * 10430.38f) - 0x4000;
}
