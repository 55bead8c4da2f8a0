// The race against the rival on the sinking platforms (stage 42), played on
// the pad by one rule, for either hero as the player. Header only.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "src/core/camera_view.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// The left stick at full push, as raw port values (-128 to 127, y up), whose
// direction the pad code reads nearest to `angle` (0x10000 a turn, before the
// camera's yaw is taken off). The pad code's reading of a raw pair: scaled by
// 128/72, y turned to grow downward, 14 taken off each axis (the dead zone),
// the angle by atan2, a full push from a length of 50 on (its cube 125000).
struct FullStick {
    int x = 0, y = 0;
};
inline FullStick FullStickNearest(int angle) {
    struct Table {
        FullStick pair[65536];
        int length[65536];
        Table() {
            for (int& l : length)
                l = -1;
            for (int x = -128; x < 128; ++x)
                for (int y = -128; y < 128; ++y) {
                    auto deadZone = [](int v) { return v > 14 ? v - 14 : v < -14 ? v + 14 : 0; };
                    const int sx = deadZone(x * 128 / 72), sy = deadZone(-(y * 128) / 72);
                    const float d2 = static_cast<float>(sx * sx + sy * sy);
                    if (std::fmin(std::pow(d2, 1.5f) / 125000.0f, 1.0f) < 1.0f) continue; // not a full push
                    std::int32_t a;
                    if (sx == 0)
                        a = sy > 0 ? 0x4000 : 0xC000;
                    else if (sy == 0)
                        a = sx > 0 ? 0 : 0x8000;
                    else
                        a = static_cast<std::int32_t>(
                            std::atan2(static_cast<float>(sy), static_cast<float>(sx)) * 10430.38f);
                    a &= 0xFFFF;
                    if (x * x + y * y > length[a]) {
                        length[a] = x * x + y * y;
                        pair[a] = {x, y};
                    }
                }
        }
    };
    static const Table table;
    for (int d = 0; d < 32768; ++d)
        for (int sign : {1, -1}) {
            const int a = (angle + sign * d) & 0xFFFF;
            if (table.length[a] >= 0) return table.pair[a];
        }
    return {};
}

// The stick that runs the player along (dx, dz) in the world under `camera`,
// at full push: a "stick" line's count and position. The eight directions of
// SteerToward are too coarse here: the camera swings round behind the
// runners, and a heading rounded to an eighth of a turn under its yaw drifts
// off the track's line.
inline std::string FullStickToward(float dx, float dz, const CameraView* camera) {
    const float heading = std::atan2(HeadingZSign() * dz, dx) * (65536.0f / 6.2831853f);
    const float yaw = camera && CameraInputRelative ? static_cast<float>(camera->angles.y) : 0.0f;
    const FullStick s = FullStickNearest(static_cast<int>(std::lround(heading + yaw)) & 0xFFFF);
    return "stick 1 " + std::to_string(s.x) + " " + std::to_string(s.y);
}

// The race: nothing until the opening hands the player control; then along
// the track (+x), toward the rival's lane while it is within 200 along x. A
// long jump (A held 40 frames) when control comes, when the platform
// underfoot has sunk 2 below where the player landed, when the rival stands
// 15 higher, after 20 frames standing without headway, or when the player
// teeters at a platform's edge. Each time the rival stands 45 to 56 ahead
// within 10 in z: a jump (A held 4 frames) and the homing press 10 frames
// after the jump's. On the rival's last power (its gauge at most 1.5) the
// player stands (stick released, only while standing and not in a long
// jump) until the rival is 330 ahead, where it stops for its special
// attack; then the player runs at it and strikes. The same rule wins the
// race as either hero.
struct RivalRaceDriver {
    static constexpr float kLaneReach = 200.0f; // the rival's lane is followed within this along x
    static constexpr float kLaneLead = 60.0f;   // the steering's lead along x
    static constexpr float kSunk = 2.0f;        // sinking underfoot that starts a long jump
    static constexpr float kRivalHigher = 15.0f;
    static constexpr int kStillFrames = 20;
    static constexpr int kLongJump = 39;   // frames of A after the press
    static constexpr int kShortJump = 3;   // frames of A after the press
    static constexpr int kRest = 3;        // frames without A after a jump's hold
    static constexpr int kHomingAfter = 4; // frames from the rest's end to the homing press
    static constexpr float kStrikeNear = 45.0f, kStrikeFar = 56.0f, kStrikeLane = 10.0f;
    static constexpr float kLastPower = 1.5f;
    static constexpr float kStandBackUntil = 330.0f;
    static constexpr int kTeetering = 11; // the player's action at a platform's edge

    bool withheld = false; // the opening has held the player since the last start
    bool started = false;
    int hold = 0, rest = 0, homing = 0, still = 0;
    float landedY = 0.0f, lastX = 0.0f;
    bool wasStanding = false, standBackDone = false;

    std::string operator()(int) {
        const EntityData* p = PlayerEntities[0];
        const EntityData* r = PlayerEntities[1];
        if (!p || !r) return "";
        if (PlayerControlEnabled[0] != 1) {
            // Before the race (and again after a miss, as the stage starts
            // over): the opening holds the player; a fresh start follows.
            *this = RivalRaceDriver{};
            withheld = true;
            return "";
        }
        if (!withheld) return ""; // a frame of play before the opening has taken control away
        const bool first = !started;
        started = true;
        const float dx = r->pos.x - p->pos.x, dz = r->pos.z - p->pos.z;
        const bool standing = (p->flags & 1) != 0;

        std::string stick =
            FullStickToward(kLaneLead, std::fabs(dx) < kLaneReach ? dz : 0.0f, CameraViews[0]);
        const bool lastPower = PlayerWorks[1] && PlayerWorks[1]->walkerHealth <= kLastPower;
        if (!lastPower) {
            standBackDone = false;
        } else if (!standBackDone) {
            if (dx >= kStandBackUntil)
                standBackDone = true;
            else if (standing && hold == 0)
                stick = "stick 1 0 0";
        }

        if (standing && !wasStanding) landedY = p->pos.y;
        wasStanding = standing;
        still = standing && std::fabs(p->pos.x - lastX) < 0.5f ? still + 1 : 0;
        lastX = p->pos.x;

        bool a = false;
        auto longJump = [&] {
            still = 0;
            hold = kLongJump;
            a = true;
            wasStanding = false;
        };
        if (hold > 0) {
            if (--hold == 0) rest = kRest;
            a = true;
        } else if (rest > 0) {
            --rest;
        } else if (homing > 0) {
            a = --homing == 0;
        } else if (p->action == kTeetering) {
            longJump();
        } else if (standing) {
            if (r->pos.y - p->pos.y > kRivalHigher || p->pos.y < landedY - kSunk || first ||
                still > kStillFrames) {
                longJump();
            } else if (dx >= kStrikeNear && dx <= kStrikeFar && std::fabs(dz) < kStrikeLane &&
                       (r->flags & 1)) {
                hold = kShortJump;
                homing = kHomingAfter;
                a = true;
            }
        }
        // The driver answers every frame, so A rides on a line held from
        // frame 0: the next answer replaces it.
        return a ? stick + "\n0 hold 1000000000 A" : stick;
    }
};

} // namespace testsupport
