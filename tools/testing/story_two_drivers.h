// Stage drivers of the second story where the story rig's own fall short: a
// walkers' duel aimed finer and the kart race steered by the road's middle,
// for the faster kart. Each reads what a player sees and answers with the
// buttons for the next frame. Header only.
#pragma once
#include <cmath>
#include <string>

#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// A walkers' duel, aimed fine: as WalkerDuelDriver (turn on the spot to face
// the rival, hold fire for 40 frames, look again 50 frames later), but the
// shot waits until the rival stands within `aim` (a cosine) of the walker's
// facing, and near it the turn is one frame long. With `shotEvery` it
// shoots single shots (a press) that often instead.
struct WalkerAimDriver {
    float aim = 0.996f;
    int shotEvery = 0; // frames between single shots, 0 for the 40-frame hold and its lock-on sweep
    int cooldown = 0;
    std::string operator()(int) {
        const EntityData* p = PlayerEntities[0];
        const EntityData* r = PlayerEntities[1];
        if (cooldown > 0 && --cooldown > 10) return "";
        if (!p || !r) return "";
        const float dx = r->pos.x - p->pos.x, dz = r->pos.z - p->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < 1e-3f) return "";
        const qzVector f = FacingOf(*p);
        const float cosine = (f.x * dx + f.z * dz) / d;
        if (cosine < aim) {
            const float side = f.x * dz - f.z * dx;
            const float sx = side > 0.0f ? -f.z : f.z, sz = side > 0.0f ? f.x : -f.x;
            return std::string(cosine < 0.98f ? "hold 2 " : "hold 1 ") + SteerToward(sx, sz, CameraViews[0]);
        }
        if (cooldown == 0) {
            cooldown = shotEvery > 0 ? shotEvery : 50;
            return shotEvery > 0 ? "press B" : "hold 40 B";
        }
        return "";
    }
};

// The story's kart race steered by the road's middle: the accelerator held,
// the stick turned toward the point of the middle `ahead` along the road
// from the kart's place on it (left or right of the way the kart moves, no
// turn within a small angle), so that a fast kart turns in before the bend.
// The road: the straight toward -z along x = 0 to z = -3200, the bend to the
// right, a quarter circle of radius 840 about (840, -3200), then the
// straight toward +x along z = -4040.
struct KartRoadDriver {
    static constexpr float kBendZ = -3200.0f;
    static constexpr float kRadius = 840.0f;
    float ahead = 300.0f;
    qzVector last = {};
    bool seen = false;
    static constexpr float kArc = kRadius * 1.5707963f;
    // How far along the road's middle the point nearest `at` lies.
    static float Along(const qzVector& at) {
        if (at.z > kBendZ && at.x < kRadius / 2.0f) return -at.z;
        if (at.x >= kRadius) return -kBendZ + kArc + (at.x - kRadius);
        float a = std::atan2(at.z - kBendZ, at.x - kRadius); // pi at the bend's start, -pi/2 at its end
        if (a < 0.0f) a += 6.2831853f;
        return -kBendZ + kRadius * std::fmin(std::fmax(a - 3.1415927f, 0.0f), 1.5707963f);
    }
    static qzVector At(float s) {
        if (s <= -kBendZ) return {0.0f, 0.0f, -s};
        if (s >= -kBendZ + kArc) return {kRadius + (s + kBendZ - kArc), 0.0f, kBendZ - kRadius};
        const float a = 3.1415927f + (s + kBendZ) / kRadius;
        return {kRadius + kRadius * std::cos(a), 0.0f, kBendZ + kRadius * std::sin(a)};
    }
    std::string operator()(int) {
        const Task* kart = CartRacers[0];
        if (!kart || !kart->entity) return "hold 2 A";
        const qzVector at = kart->entity->pos;
        const float vx = at.x - last.x, vz = at.z - last.z;
        const bool moved = seen && vx * vx + vz * vz > 1.0f && vx * vx + vz * vz < 2500.0f;
        last = at;
        seen = true;
        if (!moved) return "hold 2 A";
        const qzVector target = At(Along(at) + ahead);
        const float tx = target.x - at.x, tz = target.z - at.z;
        const float cross = (vx * tz - vz * tx) / (std::sqrt(vx * vx + vz * vz) * std::sqrt(tx * tx + tz * tz) + 1e-6f);
        if (cross > 0.02f) return "hold 2 A RIGHT";
        if (cross < -0.02f) return "hold 2 A LEFT";
        return "hold 2 A";
    }
};

} // namespace testsupport
