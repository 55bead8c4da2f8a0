// The treasure hunters' fighting and carrying: the stick ring that spots a
// full turn, the punch, dash and spin-rise offers, the attack starts and the
// combo, the five collision shapes switched and placed for each action, and
// the steps of lifting, taking, throwing and putting down an object.
#include "src/figure/brawlkin/brawlkin.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"

#include <cmath>

namespace {

constexpr std::uint16_t kAttacking = 0x400;
// Set on the object's flags, not the hunter's. Take sets it, and the throw, toss and put-down
// steps clear it before they let go.
constexpr std::uint16_t kHeldObject = 0x8000;
constexpr std::uint32_t kShapeOff = kShapeDisabled;

// The cast checks nothing: it holds only for work that was created as a BrawlkinWork.
BrawlkinWork* Family(PlayerWork* work) { return reinterpret_cast<BrawlkinWork*>(work); }
int Index(const PlayerWork* work) { return work->playerIndex; }

void SoundAt(int id, const EntityData* entity) {
    const float at[3] = {entity->pos.x, entity->pos.y, entity->pos.z};
    SePlayAt(id, at, nullptr, 0, 127);
}

// Button state is read for players 0 and 1. A higher index counts as not pressed, and the test
// stands before the array read.
bool ActionPressed(const PlayerWork* work) { return Index(work) < 2 && ButtonBXPressed[Index(work)]; }
bool ActionHeld(const PlayerWork* work) { return Index(work) < 2 && ButtonBXHeld[Index(work)]; }

void Request(PlayerWork* work, int row) { work->motion.requestedEntry = static_cast<std::int16_t>(row); }

// The first punch's sound, also the queued second punch's.
void PunchSound(const PlayerWork* work) {
    if (work->physicsKind == 16)
        SePlay(0x2019);
    else
        SePlay(work->characterId == 4 ? 0x200B : 0x200D);
}

// The common start of the attacks. The counter has to begin at zero because BrawlkinComboStep
// measures the last dash hit with it.
void StartAttack(EntityData* entity, PlayerWork* work, int action, int row) {
    entity->action = static_cast<std::uint8_t>(action);
    Request(work, row);
    entity->flags |= kAttacking;
    Family(work)->actionCounter = 0;
}

// The rising hit's sounds (actions 73 and 76); `dash` the last dash hit.
void LateHitSound(const EntityData* entity, const PlayerWork* work, bool dash) {
    if (work->physicsKind == 16) {
        SePlay(dash ? 0x2019 : 0x201A);
        return;
    }
    if (work->characterId == 4) {
        SePlay(0x200C);
        if (work->physicsKind == 4) SoundAt(0x3007, entity);
        if (work->physicsKind == 15) SoundAt(0x3024, entity);
    } else if (work->characterId == 5) {
        SePlay(0x200E);
        if (work->physicsKind == 5) SoundAt(0x3018, entity);
    }
}

// Actions 71 and 74: the next hit is queued by a press in this one.
int EarlyHit(EntityData* entity, PlayerWork* work, int next) {
    BrawlkinWork* f = Family(work);
    // A press stores the next action and later frames keep it, so tapping once during the swing is
    // enough. In action 71 a press stores 72; without one the value falls back to 1 as soon as the
    // button is up.
    if (ActionPressed(work))
        f->queuedPunch = static_cast<std::uint8_t>(next);
    else if (!ActionHeld(work) && f->queuedPunch != next)
        f->queuedPunch = 1;
    // The choice between the next hit and the end of the attack is made only when the motion is
    // over; until then 0 tells the caller that nothing was taken over.
    if (!(work->motion.flags & kMotionFlagEnd)) return 0;
    if (f->queuedPunch != next) {
        BrawlkinEndAttack(work, entity);
        return 1;
    }
    entity->action = static_cast<std::uint8_t>(next);
    // Cleared again, so the press that brought on this hit can't queue the one after it as well.
    f->queuedPunch = 1;
    f->actionCounter = 0;
    PunchSound(work);
    VibrationStart(Index(work), 6, 30, 0);
    return 1;
}

// Actions 72 and 75: the last hit is queued the same way, decided near the end.
int MiddleHit(EntityData* entity, PlayerWork* work, int next, bool dash) {
    BrawlkinWork* f = Family(work);
    if (ActionPressed(work))
        f->queuedPunch = static_cast<std::uint8_t>(next);
    else if (!ActionHeld(work) && f->queuedPunch != next)
        f->queuedPunch = 1;
    // Decided earlier than in EarlyHit, at the near-end flag, so the last hit cuts off the tail of
    // this motion.
    if (!(work->motion.flags & kMotionFlagNearEnd)) return 0;
    if (f->queuedPunch != next) {
        BrawlkinEndAttack(work, entity);
        return 1;
    }
    entity->action = static_cast<std::uint8_t>(next);
    // Only the standing combo leaves the ground. Action 73 then lasts until this upward speed is
    // used up.
    if (!dash) work->speed.y = 2.4f;
    f->queuedPunch = 1;
    f->actionCounter = 0;
    LateHitSound(entity, work, dash);
    VibrationStart(Index(work), dash ? 4 : 3, dash ? 30 : 15, 1);
    return 1;
}

float Scale(const PlayerWork* work) {
    switch (work->physicsKind) {
    case 15: return 0.65f;
    case 16: return 1.6f;
    default: return 1.0f;
    }
}

// Attack takes the two lowest bits and defence the two above them; the upper half of the byte is
// kept. With 0x50, attack 1 and defence 3 the result is 0x5D.
void SetLevels(CollisionShape& shape, int attack, int defence) {
    shape.damage = static_cast<std::uint8_t>((shape.damage & 0xF0) | (attack & 3) | ((defence & 3) << 2));
}

qzVector Along(const qzVector& p, const qzVector& axis, float k) {
    return {p.x + axis.x * k, p.y + axis.y * k, p.z + axis.z * k};
}

// The farthest a shape can reach from its own centre, for the overall radius. For kind 1 with a =
// 3 and b = 4 this is 5; for kind 6 with the same values it is 7.
float Extent(const CollisionShape& s) {
    switch (s.kind) {
    case 0: return s.a;
    case 1:
    case 2: return std::sqrt(s.a * s.a + s.b * s.b);
    case 6: return s.a + s.b;
    default: return std::sqrt(s.a * s.a + s.b * s.b + s.c * s.c);
    }
}

// --- Carrying ---

void TakeSounds(const EntityData* entity, const PlayerWork* work) {
    if (work->physicsKind == 4) SoundAt(0x3004, entity);
    if (work->physicsKind == 5) SoundAt(0x3015, entity);
    SePlay(0x2004);
}

void Take(EntityData* entity, PlayerWork* work, std::uint16_t objectFlags) {
    TakeSounds(entity, work);
    work->carriedTask = work->facedTask;
    // The faced task may be gone. The hunter is marked as carrying all the same, and EmptyHands
    // undoes that at the next throw or toss step.
    if (Task* held = work->carriedTask; held && held->entity) {
        held->entity->flags |= objectFlags;
        // Mode 10 marks the object as a carried thing, which makes ThrowTarget pass over it.
        if (objectFlags & 0x200) held->entity->mode = 10;
    }
    entity->flags = static_cast<std::uint16_t>((entity->flags & ~0x8) | kEntityCarrying);
}

// 1 when the hunter stood; 0 while an event holds it.
int Stand(EntityData* entity, PlayerWork* work) {
    // The event mask has one bit per player, so player 1 is held by bit value 2.
    if (entity->action == 54 && (EventHoldMask & (1u << Index(work)))) return 0;
    entity->action = 0;
    work->actionCounter = 0;
    PlayerSetStandingMotion(entity, PlayerMoveWorks[Index(work)], work);
    return 1;
}

// Flag and pointer go together, so later steps do not find a hunter that carries without an
// object.
void Release(EntityData* entity, PlayerWork* work) {
    entity->flags &= static_cast<std::uint16_t>(~kEntityCarrying);
    work->carriedTask = nullptr;
}

void ThrowSounds(const EntityData* entity, const PlayerWork* work) {
    if (work->physicsKind == 4) SoundAt(0x3005, entity);
    if (work->physicsKind == 5) SoundAt(0x3016, entity);
    SePlay(0x8007);
}

void SetVelocity(Task* object, const qzVector& v) {
    if (auto* move = static_cast<PlayerMoveWork*>(object->work2)) move->velocity = v;
}

// The held object flies at 3 units a frame toward the point.
void ThrowAt(EntityData* entity, Task* held, const qzVector& target) {
    const float dx = target.x - entity->pos.x, dz = target.z - entity->pos.z;
    // Built in the hunter's own frame: horizontal distance as forward, height as up, nothing
    // sideways. A target 40 away and 30 up has length 50 and gives (2.4, 1.8, 0), which is then
    // turned into the world. At zero distance the velocity stays zero.
    qzVector v = {std::sqrt(dx * dx + dz * dz), target.y - entity->pos.y, 0.0f};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.0f) v = {v.x / length * 3.0f, v.y / length * 3.0f, 0.0f};
    PlayerVecToWorld(&v, entity);
    SetVelocity(held, v);
}

void ThrowForward(EntityData* entity, Task* held) {
    qzVector v = {2.0f, 0.8f, 0.0f};
    PlayerVecToWorld(&v, entity);
    SetVelocity(held, v);
}

// Aims at the centre of the first shape, or at the plain position if there are no shapes. The
// caller must have checked that the target has an entity.
qzVector AimPoint(Task* target) {
    qzVector p = target->entity->pos;
    if (const CollisionInfo* info = target->entity->colli; info && info->shapes && info->shapeCount > 0) {
        p.x += info->shapes[0].centre.x;
        p.y += info->shapes[0].centre.y;
        p.z += info->shapes[0].centre.z;
    }
    return p;
}

// The nearest candidate of list type 2 or 3 that is not a carried thing; the
// first entry when none is. Null for an empty list.
Task* ThrowTarget(const PlayerWork* work) {
    if (!work->targets) return nullptr;
    Task* best = nullptr;
    float bestDistance = 0.0f;
    // The list ends at the first empty task or at the maximum, whichever comes first.
    for (int i = 0; i < kPlayerTargetMax && work->targets[i].task; ++i) {
        const PlayerTarget& t = work->targets[i];
        if (!t.task->entity) continue;
        const int type = CollisionGetListType(t.task);
        if ((type != 2 && type != 3) || t.task->entity->mode == 10) continue;
        if (!best || t.distance < bestDistance) {
            best = t.task;
            bestDistance = t.distance;
        }
    }
    // The fallback skips the type and mode tests above; the entry just needs a task with an
    // entity.
    if (!best && work->targets[0].task && work->targets[0].task->entity) best = work->targets[0].task;
    return best;
}

// Corrects a hunter marked as carrying with no object left. It returns 1 when it had to change
// something, which ends the caller's checks for the frame.
int EmptyHands(EntityData* entity) {
    if (!(entity->flags & kEntityCarrying)) return 0;
    entity->flags &= static_cast<std::uint16_t>(~kEntityCarrying);
    return 1;
}

} // namespace

// --- Offers and starts ---

void BrawlkinAddPunchContext(EntityData* entity, PlayerWork* work) {
    BrawlkinWork* f = Family(work);
    std::int32_t angle = 0;
    // Only the top byte of the stick angle is kept. No input is stored as 0, the same as a stick
    // held at angle 0.
    const std::uint8_t high =
        PlayerGetInputAngle(entity, work, &angle, nullptr) ? static_cast<std::uint8_t>((angle >> 8) & 0xFF) : 0;
    f->stickRing[f->stickRingIndex & 63] = high;

    // A turn stays valid for 60 frames. Until that has run out no new search is made, though the
    // ring is still filled.
    if (f->spinWindow > 0) {
        --f->spinWindow;
    } else {
        const int newest = f->stickRingIndex & 63;
        // The byte is moved back to the top of a signed 16-bit value, so differences wrap and come
        // out as the shorter way round.
        const auto a0 = static_cast<std::int16_t>(f->stickRing[newest] << 8);
        std::int16_t p = a0;
        int sense = 0;
        // Walks back from the newest sample. The turn is complete when an older sample has passed
        // the newest angle from the other side. If the top byte grows by 0x1C a frame, the ninth
        // sample back lies 4 ahead of the newest and the tenth 0x18 behind it, so the tenth
        // completes the turn.
        for (int back = 1; back < 64; ++back) {
            const auto v = static_cast<std::int16_t>(f->stickRing[(newest - back) & 63] << 8);
            const auto step = static_cast<std::int16_t>(p - v);
            // A jump of more than a quarter turn between two frames is no steady rotation and ends
            // the search.
            if (step > 0x4000 || step < -0x4000) break;
            // The first real movement fixes the direction. A stick resting before that does no
            // harm, but a step the other way ends the search.
            if (sense == 0 && step != 0) sense = step > 0 ? 1 : -1;
            if (sense != 0) {
                if (sense * step < 0) break;
                const auto back0 = static_cast<std::int16_t>(a0 - v);
                const auto ahead = static_cast<std::int16_t>(p - a0);
                if (sense * back0 > 0 && sense * ahead > 0) {
                    f->spinWindow = 60;
                    break;
                }
            }
            p = v;
        }
    }
    // Moved on after the search, which needs the index of this frame's sample. The mask keeps it
    // between 0 and 63.
    f->stickRingIndex = static_cast<std::int8_t>((f->stickRingIndex + 1) & 63);

    switch (entity->action) {
    case 0: case 1: case 12: case 17: case 64:
        // A recent full turn wins over the punches. Otherwise speed decides: up to jogging speed
        // 71 is offered, above it 74.
        if (f->spinWindow > 0)
            PlayerPushContextAction(work, 77);
        else
            PlayerPushContextAction(work, work->speed.x <= work->physics.jogSpeed ? 71 : 74);
        break;
    default:
        break;
    }
}

void BrawlkinStartPunch(EntityData* entity, PlayerWork* work) {
    StartAttack(entity, work, 71, 109);
    PunchSound(work);
    VibrationStart(Index(work), 6, 30, 0);
}

void BrawlkinStartDashPunch(EntityData* entity, PlayerWork* work) {
    StartAttack(entity, work, 74, 112);
    PunchSound(work);
    VibrationStart(Index(work), 6, 30, 0);
}

void BrawlkinStartSpinRise(EntityData* entity, PlayerWork* work) {
    StartAttack(entity, work, 77, 127);
    // Sideways speed is wiped so that the rise goes straight up. SpinRise77 ends it once the
    // hunter begins to fall.
    work->speed.x = 0.0f;
    work->speed.z = 0.0f;
    work->speed.y = 3.2f;
    switch (work->physicsKind) {
    case 16: SePlay(0x201B); break;
    case 15: SoundAt(0x3025, entity); break;
    case 4: SoundAt(0x3008, entity); break;
    case 5: SoundAt(0x3019, entity); break;
    default: break;
    }
    VibrationStart(Index(work), 5, 20, 1);
}

void BrawlkinStartDive(EntityData* entity, PlayerWork* work) {
    StartAttack(entity, work, 78, 115);
    work->speed.y = -5.0f;
    SePlayTimed(0x2016, entity, 0, 0, 2);
}

int BrawlkinComboStep(EntityData* entity, PlayerWork* work) {
    const int action = entity->action;
    if (action < 71 || action > 76) return 0;
    // Actions 73 and 76 may run in the air; the earlier hits need the ground and empty hands.
    if (action != 73 && action != 76 &&
        (!(entity->flags & kEntityOnGround) || (entity->flags & kEntityCarrying)))
        return 0;
    BrawlkinWork* f = Family(work);
    ++f->actionCounter;
    switch (action) {
    case 71: return EarlyHit(entity, work, 72);
    case 74: return EarlyHit(entity, work, 75);
    case 72: return MiddleHit(entity, work, 73, false);
    case 75: return MiddleHit(entity, work, 76, true);
    case 73:
        if (work->speed.y > 0.0f) return 0;
        BrawlkinEndAttack(work, entity);
        return 1;
    default: // 76
        // The last dash hit lasts at least ten counted frames, then as long as the button is held,
        // up to 40. With the button up it ends at count 11; held down, at 41.
        if (f->actionCounter > 40 || (f->actionCounter > 10 && !ActionHeld(work))) {
            BrawlkinEndAttack(work, entity);
            return 1;
        }
        return 0;
    }
}

// Leads into running on the ground or falling in the air, with the counter at zero for the
// held-jump count of the fall.
void BrawlkinEndAttack(PlayerWork* work, EntityData* entity) {
    if (entity->flags & kEntityOnGround) {
        entity->action = 1;
        PlayerSetRunMotion(entity, work);
    } else {
        entity->action = 10;
        Request(work, 15);
    }
    Family(work)->actionCounter = 0;
    entity->flags &= static_cast<std::uint16_t>(~kAttacking);
}

// --- Shapes ---

void BrawlkinUpdateShapes(PlayerWork* work, EntityData* entity) {
    CollisionInfo* info = entity->colli;
    // The code below uses shapes 0 to 4 by number, so a shorter list is left untouched.
    if (!info || !info->shapes || info->shapeCount < 5) return;
    CollisionShape* s = info->shapes;
    // Each call starts with the extra shapes off and the body not soft. The cases below just
    // switch on what they need, and nothing is left over from the action before.
    for (int i = 1; i <= 4; ++i) s[i].flags |= kShapeOff;
    s[0].flags &= ~kShapeSoft;

    const int action = entity->action;
    // The order is the priority. Actions 76, 77 and 78 are also marked as attacking when they
    // start, so they must be tested before the general attacking case or they would get its
    // levels.
    if (work->powerUpFlags & kPowerInvincible) {
        SetLevels(s[0], 3, 3);
        if (action == 77 || action == 78) s[0].flags |= kShapeSoft;
    } else if (action == 77) {
        SetLevels(s[0], 1, 3);
    } else if (action == 76) {
        SetLevels(s[0], 1, 1);
    } else if (action == 78) {
        SetLevels(s[0], 2, 1);
        s[0].flags |= kShapeSoft;
    } else if (entity->flags & (kEntityPathSurface | kAttacking)) {
        SetLevels(s[0], 1, 1);
    } else {
        SetLevels(s[0], 0, 0);
    }

    const float scale = Scale(work);
    const int row = work->motion.requestedEntry;
    const qzVector& body = s[0].centre;
    // The glide is recognised by its row. It replaces the levels chosen above and sets one shape 2
    // units along the heading and another 4.75 units against it.
    if (row == 105) {
        SetLevels(s[0], 0, 3);
        const float c = qzCosAng(entity->rot.y), sn = qzSinAng(entity->rot.y);
        s[2].flags &= ~kShapeOff;
        s[3].flags &= ~kShapeOff;
        s[2].a = 4.5f * scale;
        s[2].centre = {body.x + 2.0f * c, body.y, body.z + 2.0f * sn};
        s[3].centre = {body.x - 4.75f * c, body.y - 0.75f, body.z - 4.75f * sn};
    } else if (row >= 109 && row <= 114) {
        s[1].flags &= ~kShapeOff;
        s[1].a = 8.0f * scale;
        // The second hit uses a different node from the others. Character 4 takes the node's point
        // as it is; other characters move the shape half a body height along the node's axis.
        const bool second = row == 110 || row == 113;
        if (work->characterId == 4)
            s[1].centre = work->nodePoints[second ? 2 : 1];
        else
            s[1].centre = Along(work->nodePoints[second ? 3 : 4], work->nodeAxes[second ? 3 : 4],
                                work->physics.height * 0.5f);
    } else if (row == 127) {
        s[4].flags &= ~kShapeOff;
        s[4].a = 15.0f;
        qzVector up = {0.0f, 1.0f, 0.0f};
        PlayerVecToWorld(&up, entity);
        // Placed along the hunter's own up, so the shape leans with a tilted body.
        s[4].centre = Along(entity->pos, up, 15.0f);
    }

    float reach = 0.0f;
    // The radius covers every shape in the list, those switched off included.
    for (int i = 0; i < info->shapeCount; ++i) {
        float d;
        // A world centre has to be made relative to the hunter first, while other centres are
        // offsets already. Squared distances below 0.025 count as zero.
        if (s[i].flags & kShapeWorldCentre) {
            const qzVector o = {s[i].centre.x - entity->pos.x, s[i].centre.y - entity->pos.y,
                                s[i].centre.z - entity->pos.z};
            const float sq = o.x * o.x + o.y * o.y + o.z * o.z;
            d = sq < 0.025f ? 0.0f : std::sqrt(sq);
        } else {
            d = qzVecLength(&s[i].centre);
        }
        const float r = d + Extent(s[i]);
        if (r > reach) reach = r;
    }
    // One percent is added as a margin: a reach of 20 gives 20.2.
    info->radius = 1.01f * reach;
}

// --- Object steps ---

int BrawlkinLiftStep(EntityData* entity, PlayerWork* work) {
    // Lines the hunter up on each frame, also while the hands have not yet reached the object.
    PlayerAlignToFrontObject(PlayerMoveWorks[Index(work)], entity, work);
    const float from = work->characterId == 4 ? 2.0f : 6.0f;
    if (work->motion.frame < from) return 0;
    // Asked again at the moment of the grip. If the object has moved off or the hunter no longer
    // faces it, the lift ends in standing.
    const int interaction = PlayerGetObjectInteraction(work, entity);
    if (interaction && PlayerClassifyFacingVsObject(work, entity) == 4 && (interaction & kInteractThrow)) {
        entity->action = 21;
        Take(entity, work, kHeldObject);
        return 1;
    }
    return Stand(entity, work);
}

int BrawlkinObjectActionStep(EntityData* entity, PlayerWork* work) {
    PlayerAlignToFrontObject(PlayerMoveWorks[Index(work)], entity, work);
    PlayerMotionRecord& m = work->motion;
    const int row = m.currentEntry;
    if (row == 70) {
        const PlayerMotionEntry* entry = m.table ? &m.table[70] : nullptr;
        const float tick = entry ? entry->frameStep : 0.0f;
        // True only within the first tick of the row, so the chance is taken about once per pass
        // and not on each frame. Input moves on at once; without it there is one chance in ten. A
        // missing table gives a tick of 0 and the test fails.
        if (m.frame < tick && (PlayerHasInput(entity, work) || static_cast<float>(platform::crt::Rand()) / 32768.0f < 0.1f)) {
            Request(work, 79);
            m.nextEntry = 35;
        }
        return 0;
    }
    if (row == 79) {
        const int interaction = PlayerGetObjectInteraction(work, entity);
        if (entity->flags & kEntityCarrying) return 0;
        if (interaction && PlayerClassifyFacingVsObject(work, entity) == 4 && (interaction & kInteractSpecial)) {
            // Flag 0x200 is part of this value, so Take also sets mode 10; the ordinary lift
            // passes just the held flag. The motion then goes on to row 35, which ends in action
            // 21.
            Take(entity, work, 0x8200);
            return 1;
        }
        return Stand(entity, work);
    }
    if (row == 35 && (PlayerGetObjectInteraction(work, entity) & kInteractThrow)) {
        entity->action = 21;
        return 1;
    }
    return 0;
}

int BrawlkinThrowStep(EntityData* entity, PlayerWork* work) {
    Task* held = work->carriedTask;
    if (!held || !held->entity) return EmptyHands(entity);
    const int row = work->motion.currentEntry;
    const float frame = work->motion.frame;
    // The ground rows release at frame 3, the air rows at frame 2. Rows 49 and 51 look for a
    // target, 50 and 52 throw straight ahead.
    const bool aimed = (row == 49 && frame >= 3.0f) || (row == 51 && frame >= 2.0f);
    const bool forward = (row == 50 && frame >= 3.0f) || (row == 52 && frame >= 2.0f);
    if (aimed) {
        Task* target = ThrowTarget(work);
        // Without a target the object stays in the hands and the search is made again on the next
        // frame.
        if (!target) return 0;
        held->entity->flags &= static_cast<std::uint16_t>(~kHeldObject);
        ThrowAt(entity, held, AimPoint(target));
    } else if (forward) {
        held->entity->flags &= static_cast<std::uint16_t>(~kHeldObject);
        ThrowForward(entity, held);
    } else {
        const float until = work->characterId == 4 ? 2.0f : 6.0f;
        // Row 53 puts the object down: it is let go once the frame is at or below the limit,
        // pushed clear of the hunter, and gets neither throw speed nor throw sounds.
        if (row != 53 || frame > until) return 0;
        held->entity->flags &= static_cast<std::uint16_t>(~kHeldObject);
        PlayerPushObjectAway(held->entity, work, entity);
        Release(entity, work);
        return 1;
    }
    Release(entity, work);
    ThrowSounds(entity, work);
    return 1;
}

int BrawlkinTossStep(EntityData* entity, PlayerWork* work) {
    Task* held = work->carriedTask;
    if (!held || !held->entity) return EmptyHands(entity);
    if (work->motion.currentEntry != 73 || work->motion.frame < 7.0f) return 0;
    held->entity->flags &= static_cast<std::uint16_t>(~kHeldObject);
    // The query is reset so that the search for a hit with attribute 1 starts from the beginning.
    // If there is none, or it has no entity, the object is tossed forward.
    CollisionQueryReset();
    CollisionHitRecord* hit = PlayerTasks[Index(work)] ? CollisionHitByAttribute(PlayerTasks[Index(work)], 1) : nullptr;
    if (hit && hit->other && hit->other->entity)
        ThrowAt(entity, held, AimPoint(hit->other));
    else
        ThrowForward(entity, held);
    // Comes after the velocity is set, because it clears the carried pointer.
    Release(entity, work);
    ThrowSounds(entity, work);
    return 1;
}
