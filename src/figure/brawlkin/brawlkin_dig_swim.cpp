// The treasure hunters' digging (what can be dug, the offer and the starts)
// and swimming (deep water, getting in, surfacing from a dive and the
// buoyancy that holds a swimmer at the surface).
#include "src/figure/brawlkin/brawlkin_common.h"

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"

#include <cmath>

using namespace brawlkin;

namespace {

constexpr std::uint32_t kSurfaceDiggable = 0x20;
// Wins over kSurfaceDiggable when a surface carries both bits.
constexpr std::uint32_t kSurfaceUndiggable = 0x8000000;
// Tested on a collision shape's flags, not on the surface flags like the two above.
constexpr std::uint32_t kShapeDiggable = 0x2000000;

float WaterHeight(const PlayerWork* w) { return w->footProbe.aboveHeight; }
bool WaterFlag(const PlayerWork* w) { return (w->surfaceFlags & kSurfaceWater) != 0; }

// Stage 8 digs only at its special object: within 3.0 of the point 20 above it.
bool AtStage8Spot(const EntityData* e, const PlayerWork* w) {
    const Task* under = w->supportTask;
    if (!under || !under->entity) return false;
    const qzVector& p = under->entity->pos;
    // With the object at height 10 the target point is at 30: directly above it, a height of 32
    // passes and 34 fails.
    const float dx = e->pos.x - p.x, dy = e->pos.y - (p.y + 20.0f), dz = e->pos.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= 3.0f;
}

} // namespace

// --- Digging ---

int BrawlkinDiggable(EntityData* e, PlayerWork* w) {
    // Gives three answers: -1 means no dig offer at all, 0 means the spot cannot be dug, and 1
    // means it can. BrawlkinAddDigContext still makes an offer for 0, only with another code.
    if (!Grounded(e) || w->motion.requestedEntry == 106) return -1;
    // The wall contact is the climber's: a climber holds its wall with contact
    // bit 0 set, and the wall is the object its collision info touched last.
    if (e->action == 69) {
        const CollisionInfo* touched = e->colli ? e->colli->lastOther : nullptr;
        // Only the first shape of the touched object decides; no object or no shapes counts as not
        // diggable.
        const bool soft = touched && touched->shapes && touched->shapeCount > 0 &&
                          (touched->shapes[0].flags & kShapeDiggable);
        return soft ? 1 : 0;
    }
    if (!(w->surfaceFlags & kSurfaceDiggable) || (w->surfaceFlags & kSurfaceUndiggable)) return 0;
    if (StageNumber == 8 && !AtStage8Spot(e, w)) return 0;
    return 1;
}

int BrawlkinAddDigContext(PlayerWork* w, EntityData* e) {
    const int action = e->action;
    if (action != 0 && action != 1 && action != 69 && action != 78) return 0;
    // A dive is exempt from the speed limit, so it can turn into digging at full speed.
    if (action != 78 && w->speed.x > 2.0f) return 0;
    const int dig = BrawlkinDiggable(e, w);
    if (dig < 0) return 0;
    const bool wall = action == 69;
    // Diggable gives 61 on the ground and 65 on a wall; not diggable gives 64 and 68.
    return PlayerPushContextAction(w, dig == 1 ? (wall ? 65 : 61) : (wall ? 68 : 64));
}

void BrawlkinDigStart(EntityData* e, PlayerMoveWork* move, PlayerWork* w, int code) {
    BrawlkinWork* f = Family(w);
    w->speed = {};
    if (code == 61 || code == 65) {
        move->velocity = {};
        f->digDepth = 0.0f;
        f->digFrames = 0;
        // Has to look at the action before it is overwritten below: a dig begun from a dive (78)
        // keeps the motion already requested instead of taking row 90.
        if (code == 65)
            Motion(w, 95);
        else if (e->action != 78)
            Motion(w, 90);
        e->action = static_cast<std::uint8_t>(code);
        KindVoice(w, 1270, 1271);
        return;
    }
    // The codes for spots that cannot be dug. Speed is already zero, but move->velocity and the
    // dig counters are left untouched.
    if (code == 64) {
        Go(e, w, 64, 94);
        w->motion.nextEntry = 0;
    } else {
        Go(e, w, 68, 99);
        w->motion.nextEntry = 103;
    }
    KindVoice(w, 1272, 1273);
}

// --- Swimming ---

bool BrawlkinInDeepWater(const PlayerWork* w) {
    // Depth is the gap between water surface and floor, and it must exceed 7.0: a surface at 20
    // over a floor at 12 is deep, over 13 it is not.
    return WaterFlag(w) && std::fabs(w->footProbe.aboveHeight - w->footProbe.floorHeight) > 7.0f;
}

int BrawlkinWaterEntry(EntityData* e, PlayerWork* w) {
    if (StageNumber == 90 || ActionHeld(w)) return 0;
    // A jump still rising with the button held is not caught by the water.
    if (e->action == 6 && JumpHeld(w) && w->speed.y > 0.0f) return 0;
    if (!WaterFlag(w)) return 0;
    // On the ground the body centre must be more than 4.0 below the surface; in the air this depth
    // test is skipped. With water at 20, a grounded centre at 15 enters and one at 17 does not.
    if (!(BodyCentre(e).y < WaterHeight(w) - 4.0f || !Grounded(e))) return 0;
    if (!BrawlkinInDeepWater(w)) return 0;
    Go(e, w, 79, 122);
    return 1;
}

int BrawlkinDiveSurfaced(EntityData* e, PlayerWork* w) {
    // Holding the action button keeps the answer at 0 unless jump is pressed. Nothing is changed
    // here; the caller acts on the result.
    if (ActionHeld(w) && !JumpPressed(w)) return 0;
    return WaterFlag(w) && BodyCentre(e).y < WaterHeight(w) && !Grounded(e) && BrawlkinInDeepWater(w);
}

void BrawlkinBuoyancy(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    const float y = e->pos.y;
    const float h = WaterHeight(w);
    const float b = w->physics.height + y + 10.0f;
    const float t = y + 1.0f;
    const float vy = w->speed.y;
    const float lift = w->physics.weight - 0.08f;
    float f;
    // Three zones. With b below the surface, the push is constant less damping, so in action 80 it
    // reaches zero at a rise of 1.5. With t above the surface, only the lift remains. Between them
    // both depths are blended: height 10, y 0, water at 15 and lift 0.1 give 0.05 + 0.322 = 0.372
    // at no vertical speed.
    if (b < h)
        f = e->action == 80 ? 0.06f - vy * 0.04f : 0.16f - vy * 0.09f;
    else if (t > h)
        f = lift;
    else
        f = (b - h) * lift * 0.1f + (h - t) * 0.023f - vy * 0.3f;
    f += static_cast<float>(platform::crt::Rand()) / 32768.0f * 0.0001f;
    // Replaces the whole force, x and z included, so anything added to it earlier is lost.
    move->force = {0.0f, f, 0.0f};
}
