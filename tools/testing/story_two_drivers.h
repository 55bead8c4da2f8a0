// Stage drivers of the second story where the story rig's own fall short:
// Gorvak's walker's duels shot with a finer aim, the space hunt's jumps onto
// a truck for its third piece, and the kart race steered by the road's
// middle, for the faster kart. Each reads what a player sees and answers with
// the buttons for the next frame. Header only.
#pragma once
#include <cmath>
#include <string>

#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// A walkers' duel shot by single shots, for Gorvak's walker: it turns on the
// spot toward the rival (the stick well to its side; a frame's turn at a
// time once the rival is within 11 degrees of its facing) and shoots (a
// press) whenever the gun is ready, every `shotEvery` frames, and the shot
// leaving along its facing would pass the rival within `reach` of its middle.
// The rig's duel driver fires on an 11-degree aim, which misses a rival
// across the yard, and holds the fire button for its lock-on sweep.
struct WalkerSnapDriver {
    float reach = 8.0f;
    int shotEvery = 14;
    int cooldown = 0;
    std::string operator()(int) {
        const EntityData* p = PlayerEntities[0];
        const EntityData* r = PlayerEntities[1];
        if (cooldown > 0) --cooldown;
        if (!p || !r) return "";
        const float dx = r->pos.x - p->pos.x, dz = r->pos.z - p->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < 1e-3f) return "";
        const qzVector f = FacingOf(*p);
        const float along = f.x * dx + f.z * dz;
        const float side = f.x * dz - f.z * dx;
        if (along > 0.0f && std::fabs(side) < reach) {
            if (cooldown > 0) return "";
            cooldown = shotEvery;
            return "press B";
        }
        const float sx = side > 0.0f ? -f.z : f.z, sz = side > 0.0f ? f.x : -f.x;
        return std::string(along / d < 0.98f ? "hold 2 " : "hold 1 ") + SteerToward(sx, sz, CameraViews[0]);
    }
};

// The space hunt: the treasure hunt's driver while the piece sought lies no
// higher than the hunter (the first two, taken from the moving box); a piece
// above her (the third, floating over a truck's trailer) she runs at, and
// within `reach` of it on the ground plane, standing, she jumps at it (jump
// held 12 frames, the stick toward the piece all through the jump): from the
// floor onto the trailer's top, from there into the piece.
struct SpaceHuntDriver {
    float reach = 40.0f;
    PieceHuntDriver hunt;
    int jump = 0; // frames since the jump, 0 when none is under way
    std::string operator()(int frame) {
        const EntityData* p = PlayerEntities[0];
        if (!p || !EmeraldHunt) return "";
        const int sought = EmeraldHuntSoughtSlot(EmeraldHunt);
        if (sought < 0 || EmeraldHunt->state < 4) return "";
        const qzVector& at = EmeraldHunt->pieces[sought].position;
        if (at.y < p->pos.y + 8.0f && jump == 0) return hunt(frame);
        const float dx = at.x - p->pos.x, dz = at.z - p->pos.z;
        const std::string stick = SteerToward(dx, dz, CameraViews[0]);
        if (jump > 0) {
            if (++jump > 12 && (p->flags & 1)) jump = 0;
            return std::string(jump > 0 && jump <= 12 ? "hold 2 A " : "hold 2 ") + stick;
        }
        if ((p->flags & 1) && dx * dx + dz * dz < reach * reach) {
            jump = 1;
            return "hold 2 A " + stick;
        }
        return "hold 2 " + stick;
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
