// The speed characters' object steps: the bounce of the bounce bracelet, the
// lift, object action, throws and pull of carried objects, the check that
// drops a carried object that no longer lets itself be carried, and where a
// carried object sits between the hands.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"

#include <cmath>

namespace {

// Carrying is driven by motion rows: a step waits for the playing row to reach a set frame, then
// takes the object, sends it off or gives up. Taking sets w->carriedTask, the player's
// kEntityCarrying and bit 0x8000 on the object; a release has to undo all three. Meanwhile
// VexonHoldObjectPosition places the object from the hand nodes, and PlayerCarriedObjectCheck ends
// a carry the object no longer allows. The bounce stands apart and never touches the carried
// object.
constexpr std::uint32_t kUpgradeBounce = 1u << 4;

// The playerIndex test has to stay ahead of ButtonBXPressed[n], as it keeps the index below 2. The
// downward speed replaces speed.y, so a slow and a fast fall start the bounce alike.
int Bounce(PlayerWork* w, EntityData* e, VexonWork* f, float down, bool clearCounter) {
    const int n = w->playerIndex;
    if (!(w->upgradeBits & kUpgradeBounce) || n >= 2 || !ButtonBXPressed[n]) return 0;
    w->motion.requestedEntry = 30;
    e->action = 69;
    e->flags |= 0x500;
    w->speed.y = down;
    if (clearCounter) f->moveCounter = 0;
    SePlay(0x200A, e);
    return 1;
}

bool Throwable(PlayerWork* w, const Task* object) { return PlayerObjectInteractionKind(w, object) & kInteractThrow; }

// The lead and rival heroes' own grunt as they take or throw something.
void KindSound(const EntityData* e, const PlayerWork* w, int lead, int rival) {
    if (StageNumber == 31 || (w->physicsKind != 0 && w->physicsKind != 1)) return;
    SePlayAt(w->physicsKind == 0 ? lead : rival, &e->pos.x, e, 0, 0);
}

bool HeldInPose(const EntityData* e, const PlayerWork* w) {
    return e->action == 54 && (EventHoldMask & (1u << (w->playerIndex & 7)));
}

void StandFromObject(EntityData* e, PlayerWork* w) {
    if (HeldInPose(e, w)) return;
    e->action = 0;
    w->actionCounter = 0;
    PlayerSetStandingMotion(e, PlayerMoveWorks[w->playerIndex & 7], w);
}

// objectFlags are added to the object's own flags: 0x8000 for a lift, 0x8200 for the object
// action. The releases clear only 0x8000, so they leave 0x200 as it is.
void TakeObject(EntityData* e, PlayerWork* w, Task* object, std::uint16_t objectFlags) {
    w->carriedTask = object;
    if (object && object->entity) object->entity->flags |= objectFlags;
    e->flags = static_cast<std::uint16_t>((e->flags & ~0x8) | kEntityCarrying);
}

void SetObjectVelocity(Task* object, const EntityData* e, qzVector local) {
    PlayerVecToWorld(&local, e);
    if (auto* move = static_cast<PlayerMoveWork*>(object->work2)) move->velocity = local;
}

// Aimed at a point: level distance and height in the thrower's frame, at 3.0.
void AimAt(Task* object, const EntityData* e, const qzVector& at) {
    const float dx = at.x - e->pos.x, dy = at.y - e->pos.y, dz = at.z - e->pos.z;
    // z stays 0, so the target sets only how steep the throw is and the thrower's heading sets the
    // rest. A target 30 away on the level and 40 up gives (0.6, 0.8, 0), so a velocity of (1.8,
    // 2.4, 0) before it is turned to world axes.
    qzVector local = {std::sqrt(dx * dx + dz * dz), dy, 0.0f};
    qzVecNormalize(&local);
    SetObjectVelocity(object, e, {3.0f * local.x, 3.0f * local.y, 3.0f * local.z});
}

// On false, out keeps the caller's value; VexonThrowStep relies on that for its fallback point.
bool TargetCentre(Task* target, qzVector* out) {
    const EntityData* te = target ? target->entity : nullptr;
    if (!te || !te->colli || !te->colli->shapes || te->colli->shapeCount == 0) return false;
    CollisionShapeWorldCenter(te, &te->colli->shapes[0], out);
    return true;
}

// The nearest enemy of the target list, else its first entry.
Task* ThrowTarget(const PlayerWork* w) {
    Task* first = nullptr;
    Task* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; w->targets && i < w->targetCount && i < kPlayerTargetMax; ++i) {
        const PlayerTarget& t = w->targets[i];
        if (!t.task) break;
        if (!first) first = t.task;
        const EntityData* te = t.task->entity;
        // Only collision types 2 and 3 count as enemies, and mode 10, which the object action
        // gives to what it takes, is passed over. Of a type 2 at distance 9 and a type 3 at 7 the
        // second wins; equal distances keep the earlier entry.
        if (!te || !te->colli || (te->colli->type != 2 && te->colli->type != 3) || te->mode == 10) continue;
        if (!best || t.distance < bestDistance) {
            best = t.task;
            bestDistance = t.distance;
        }
    }
    return best ? best : first;
}

// The caller must clear the object's 0x8000 bit and set its velocity first, since carriedTask is
// gone after this. The 1 is passed on as the step's own result.
int LetGo(EntityData* e, PlayerWork* w) {
    e->flags = static_cast<std::uint16_t>(e->flags & ~kEntityCarrying);
    w->carriedTask = nullptr;
    KindSound(e, w, 0x3017, 0x3017);
    SePlay(0x8007, e);
    return 1;
}

// Nothing carried: only a stale carrying flag is cleared.
int NothingCarried(EntityData* e) {
    // Returning 1 only when the flag was set reports the change once; the next call returns 0.
    if (!(e->flags & kEntityCarrying)) return 0;
    e->flags = static_cast<std::uint16_t>(e->flags & ~kEntityCarrying);
    return 1;
}

} // namespace

int VexonBounceCheck(PlayerWork* w, EntityData* e, VexonWork* f) { return Bounce(w, e, f, -5.0f, true); }
int VexonBounceCheck2(PlayerWork* w, EntityData* e, VexonWork* f) { return Bounce(w, e, f, -7.0f, false); }

int VexonLiftStep(EntityData* e, PlayerWork* w) {
    PlayerMoveWork* m = PlayerMoveWorks[w->playerIndex & 7];
    if (m) PlayerAlignToFrontObject(m, e, w);
    // The character is lined up with the object from the first step, but the take is decided only
    // from frame 2 on.
    if (w->motion.frame < 2.0f) return 0;
    Task* faced = w->facedTask;
    const int interaction = PlayerObjectInteractionKind(w, faced);
    if (interaction && PlayerClassifyFacingVsObject(w, e) == 4 && (interaction & kInteractThrow)) {
        e->action = 21;
        KindSound(e, w, 0x3004, 0x3016);
        SePlay(0x2004, e);
        TakeObject(e, w, faced, 0x8000);
        return 1;
    }
    StandFromObject(e, w);
    return 1;
}

int VexonObjectActionStep(EntityData* e, PlayerWork* w) {
    const int n = w->playerIndex & 7;
    if (PlayerMoveWorks[n]) PlayerAlignToFrontObject(PlayerMoveWorks[n], e, w);
    PlayerMotionRecord& r = w->motion;
    const int row = r.currentEntry;
    // The move on to row 79 is considered only while row 70's frame is below its own frameStep, so
    // the chance below is not taken throughout the motion.
    if (row == 70 && r.table && r.frame < r.table[70].frameStep) {
        const bool stick = !(e->flags & kPlayerNoControl) && n < kGamePadCount && StickMagnitude[n] != 0.0f &&
                           ((e->flags & kEntityOnPath) || w->noControlTimer == 0);
        // The stick is tested first, so no random number is drawn when it is moved. With Rand at 0
        // to 32767, values up to 3276 pass, about one in ten.
        if (stick || static_cast<float>(platform::crt::Rand()) / 32768.0f < 0.1f) {
            r.requestedEntry = 79;
            r.nextEntry = 35;
        }
        return 0;
    }
    if (row == 79) {
        const bool carrying = e->flags & kEntityCarrying;
        Task* faced = w->facedTask;
        // The first pass through row 79 tests the faced object and may take it; later passes find
        // the carrying flag set and test the carried one, waiting only while it still answers.
        const int interaction = carrying ? PlayerGetObjectInteraction(w, e) : PlayerObjectInteractionKind(w, faced);
        if (!carrying && interaction && PlayerClassifyFacingVsObject(w, e) == 4 && (interaction & kInteractSpecial)) {
            KindSound(e, w, 0x3004, 0x3016);
            SePlay(0x2004, e);
            TakeObject(e, w, faced, 0x8200);
            if (faced && faced->entity) faced->entity->mode = 10;
            return 1;
        }
        if (carrying && interaction) return 0;
        StandFromObject(e, w);
        return 1;
    }
    if (row == 35 && (PlayerGetObjectInteraction(w, e) & kInteractThrow)) {
        e->action = 21;
        return 1;
    }
    return 0;
}

int VexonThrowStep(EntityData* e, PlayerWork* w) {
    Task* object = w->carriedTask;
    if (!object || !object->entity) return NothingCarried(e);
    const int row = w->motion.currentEntry;
    const float frame = w->motion.frame;
    const bool aimed = (row == 49 && frame > 3.0f) || (row == 51 && frame > 2.0f);
    const bool plain = (row == 50 && frame > 3.0f) || (row == 52 && frame > 2.0f);
    Task* target = aimed ? ThrowTarget(w) : nullptr;
    if (target && target->entity) {
        qzVector at = target->entity->pos;
        TargetCentre(target, &at);
        object->entity->flags &= 0x7FFF;
        AimAt(object, e, at);
        return LetGo(e, w);
    }
    if (plain) {
        object->entity->flags &= 0x7FFF;
        SetObjectVelocity(object, e, {2.0f, 0.8f, 0.0f});
        return LetGo(e, w);
    }
    if (row == 53 && frame <= 2.0f) {
        object->entity->flags &= 0x7FFF;
        PlayerPushObjectAway(object->entity, w, e);
        e->flags = static_cast<std::uint16_t>(e->flags & ~kEntityCarrying);
        w->carriedTask = nullptr;
        return 1;
    }
    return 0;
}

int VexonPullStep(EntityData* e, PlayerWork* w) {
    Task* object = w->carriedTask;
    if (!object || !object->entity) return NothingCarried(e);
    if (w->motion.currentEntry != 73 || w->motion.frame < 7.0f) return 0;
    object->entity->flags &= 0x7FFF;
    Task* self = PlayerTasks[w->playerIndex & 7];
    // The aim comes from what the player's own collision has hit, not from the target list;
    // without a usable centre the object leaves with the plain throw's velocity.
    const CollisionHitRecord* hit = self ? CollisionHitByAttribute(self, 1) : nullptr;
    qzVector at;
    if (hit && hit->other && TargetCentre(hit->other, &at))
        AimAt(object, e, at);
    else
        SetObjectVelocity(object, e, {2.0f, 0.8f, 0.0f});
    return LetGo(e, w);
}

void PlayerCarriedObjectCheck(EntityData* e, PlayerWork* w) {
    Task* carried = w->carriedTask;
    if (!carried || (PlayerGetObjectInteraction(w, e) & kInteractThrow)) return;
    const CollisionInfo* info = e->colli;
    const CollisionInfo* last = info ? info->lastOther : nullptr;
    // While the carried object is still the last thing touched, the carry goes on even without the
    // throw bit.
    if (last && last->owner == carried) return;
    PlayerDropCarried(e, w);
    if (w->carriedTask) return;
    if (e->flags & kEntityOnGround) {
        PlayerStand(e, w);
    } else {
        e->action = 10;
        w->motion.requestedEntry = 15;
    }
}

void VexonHoldObjectPosition(PlayerWork* w) {
    Task* carried = w->carriedTask;
    if (!carried || !carried->entity || !Throwable(w, carried)) return;
    const qzVector* p = w->nodePoints;
    const qzVector* a = w->nodeAxes;
    const int row = w->motion.currentEntry;
    qzVector at;
    // A throw or pull holds the object by one hand: 2.5 along that hand's first axis and 1.2 along
    // its second.
    if ((row >= 49 && row <= 52) || row == 73) {
        at = {p[kNodeHand].x + 2.5f * a[kAxisHand].x + 1.2f * a[kAxisHandSecond].x,
              p[kNodeHand].y + 2.5f * a[kAxisHand].y + 1.2f * a[kAxisHandSecond].y,
              p[kNodeHand].z + 2.5f * a[kAxisHand].z + 1.2f * a[kAxisHandSecond].z};
    } else {
        // Otherwise it sits between both hands, 1.2 out along the mean direction of their second
        // axes. Hands at (2, 4, 0) and (-2, 4, 0) with both axes (0, 1, 0) give (0, 5.2, 0).
        qzVector s = {a[kAxisHandSecond].x + a[kAxisOtherHandSecond].x, a[kAxisHandSecond].y + a[kAxisOtherHandSecond].y,
                      a[kAxisHandSecond].z + a[kAxisOtherHandSecond].z};
        qzVecNormalize(&s);
        at = {0.5f * (p[kNodeHand].x + p[kNodeOtherHand].x) + 1.2f * s.x,
              0.5f * (p[kNodeHand].y + p[kNodeOtherHand].y) + 1.2f * s.y,
              0.5f * (p[kNodeHand].z + p[kNodeOtherHand].z) + 1.2f * s.z};
    }
    carried->entity->pos = at;
}
