// The messenger: an eight-state creature that greets, rises and talks while
// following its player, then flies home; hit it and it is stunned; carry it
// and it comments. The message-only variants are a bare task that keeps a
// window open. Its drawing is in o_messenger_draw.cpp.
#include "src/object/o_messenger.h"
#include "src/object/object_hooks.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_trail.h"
#include "src/effect/ef_wind.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "src/world/set.h"

#include <cmath>

// Runs the creature one step per frame: ObjectMessengerExec counts quiet and stray frames,
// StateStep advances the state, Carried overrides it while a player holds the creature, and Fly,
// the wind and Face turn the outcome into position and drawn angles. Its state is spread over the
// entity's mode, command bits and counter, the work area in work4 and the velocity in work2, so
// SetUp has to succeed before the exec step runs. A child task carries the attack shape along. The
// shared MessageWindowTask holds back the greeting and the stage message while a window is open.
int PlayerEventCue[2];
std::uint8_t StageGlowFlag;

// "The text is missing." on one page of two lines, each behind a colour
// escape (0x08 and six hex digits), in Shift-JIS.
const char MsgerMissingText[] = "\x08" "FF8080" "\x83\x65\x83\x4C\x83\x58\x83\x67\x82\xAA\n"
                                "\x08" "FFFFFF" "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
const char MsgerOutOfRangeText[] = "\x81\x75\x8E\x80\x81\x76\x81\x69\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57"
                                   "\x90\xDD\x92\xE8\x82\xAA\x94\xCD\x88\xCD\x8A\x4F\x82\xC8\x82\xCC\x82\xBE\x81\x6A";

namespace {

constexpr const char* kSource = "o_messenger";
constexpr int kGreetSound = 0x800B;
constexpr int kVanishSound = 0x800C;
constexpr int kFlapSound = 0x8017;
constexpr int kSysFrames = 120;
constexpr int kStageFrames = 600;
constexpr int kTalkFrames = 300;
constexpr int kStrayTurn = 3001;
constexpr int kStrayGone = 6001;

MsgerWork* WorkOf(Task* task) { return static_cast<MsgerWork*>(task->work4); }
qzVector& Velocity(Task* task) { return static_cast<MsgerMotion*>(task->work2)->velocity; }
bool MadeByCode(const Task* task) { return task->spare1.i == kMsgerMadeByCode; }

using platform::crt::Rand01;
float HorizontalSq(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
float Distance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// System line n, or null when the table lacks it: past its end, or an entry
// the file leaves empty (shown as the out-of-range line too).
const char* SysLine(int n) {
    if (!SysMessageTable || n < 0 || n >= SysMessageCount) return nullptr;
    return SysMessageTable[n].get();
}

void OutOfRange(Task** owner) { EfMsgWndOpen(1, MsgerOutOfRangeText, kSysFrames, 0, owner, 0); }

// A missing message still opens a window with the stand-by text, so the talking state has
// something to wait for.
void OpenStageMessage(int n, int type, Task** owner) {
    const char* text = MsgerStageMessage(n);
    EfMsgWndOpen(type, text ? text : MsgerMissingText, kStageFrames, TextLanguage, owner, 0);
}

// The target lies above home because the flying state lands only while pos.y is greater than
// home.y.
void FlyTo(Task* task, MsgerWork* w, float rise) {
    task->entity->mode = kMsgerFly;
    task->entity->command |= kMsgerFlying;
    w->target = {w->home.x, w->home.y + rise, w->home.z};
}
void FlyHome(Task* task, MsgerWork* w) { FlyTo(task, w, MadeByCode(task) ? 300.0f : 15.0f); }

void Beat(MsgerWork* w) {
    w->parts[0] += 640;
    w->parts[1] += 6144;
    w->parts[2] += 768;
    w->parts[3] += 1536;
}
void FlapSound(Task* task) { SePlayTimedAt(kFlapSound, task, &task->entity->pos.x, 0, 0, 30); }

// The grab flag can sit on the creature or on its child, so both are cleared.
void ClearGrab(Task* task, MsgerWork* w) {
    task->entity->flags &= static_cast<std::uint16_t>(~kMsgerGrabbed);
    if (w->child && w->child->entity) w->child->entity->flags &= static_cast<std::uint16_t>(~kMsgerGrabbed);
}

bool Grabbed(Task* task) { return (task->entity->flags & kMsgerGrabbed) != 0; }
bool HitByAttack(Task* task, MsgerWork* w) {
    return CollisionHitByType1(task) || (w->child && CollisionHitByType1(w->child));
}

// The velocity is replaced, not added to, so sideways flight stops and only the upward push
// remains. The exec step counts the timer down, and while it runs the creature is not steered.
void Hit(Task* task, MsgerWork* w, int stunned) {
    EntityData* e = task->entity;
    e->mode = kMsgerStunned;
    w->timer = stunned;
    EffSpawnBombSmall(&e->pos, nullptr, 6.0f, 0.0f);
    SePlay(kVanishSound);
    w->flashTarget = 1.0f;
    Velocity(task) = {0.0f, 0.8f, 0.0f};
    MsgerSysMessageRandom(&w->window, 0);
}

// Height is ignored and squared distances suffice for comparing. On a tie the lower player wins;
// -1 means no player exists.
int NearestPlayer(const qzVector& at) {
    int best = -1;
    float bestSq = 0.0f;
    for (int i = 0; i < 2; ++i) {
        if (!PlayerEntities[i]) continue;
        const float d = HorizontalSq(PlayerEntities[i]->pos, at);
        if (best < 0 || d < bestSq) best = i, bestSq = d;
    }
    return best;
}

void Idle(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    e->command &= static_cast<std::uint8_t>(~(kMsgerFollow | kMsgerFlying));
    if (w->child && (CollisionHitByEnemy(w->child) || CollisionHitByObject(w->child))) {
        e->mode = kMsgerHitResting;
    } else if (w->timer == 0) {
        // The height difference counts a fifth: it may hover well above its spot.
        const float dy = (e->pos.y - w->home.y) * 0.2f;
        // The limit 400 is 20 squared. Hovering 90 above home counts as 18 and is left alone,
        // while 110 counts as 22 and sends it back.
        if (HorizontalSq(e->pos, w->home) + dy * dy > 400.0f) {
            FlyTo(task, w, 15.0f);
        } else {
            qzVector& v = Velocity(task);
            // Below home it is lifted at once; above, when almost still, it sinks by 0.01 a frame
            // until less than 0.5 remains.
            if (e->pos.y < w->home.y) e->pos.y = w->home.y;
            else if (e->pos.y - w->home.y >= 0.5f && v.x * v.x + v.y * v.y + v.z * v.z < 0.01f) e->pos.y -= 0.01f;
            CollisionHitRecord* touch = CollisionHitByPlayer(task);
            if (touch && !MessageWindowTask && !w->window) {
                e->mode = kMsgerGreeting;
                w->player = CollisionPlayerOf(touch->other);
                SePlay(kGreetSound);
            } else if (const int p = NearestPlayer(e->pos); p >= 0) {
                const qzVector& to = PlayerEntities[p]->pos;
                const auto toward =
                    static_cast<std::int32_t>(std::atan2(-(to.z - e->pos.z), to.x - e->pos.x) * kRadiansToAngle);
                // The 16-bit cast wraps the difference so the turn goes the short way round. The
                // limit and the division leave at most 159 units a frame, under one degree.
                int diff = static_cast<std::int16_t>(toward - e->rot.y);
                if (diff > 637) diff = 637;
                if (diff < -637) diff = -637;
                e->rot.y += diff / 4;
            }
        }
    }
    w->glow = std::fmax(0.0f, w->glow - 0.05f);
}

void Rising(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    Beat(w);
    FlapSound(task);
    // The first step fixes a target 5 above and sets the flying bit, without which Fly would only
    // brake and never climb to it.
    if (!(e->command & kMsgerFlying)) {
        w->target = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
        e->command |= kMsgerFlying;
    }
    // While another window is open it hovers here, and its own message waits.
    if (std::fabs(e->pos.y - w->target.y) < 3.0f && !MessageWindowTask) {
        e->command |= kMsgerFollow | kMsgerFlying;
        e->mode = kMsgerTalking;
        w->talkTimer = kTalkFrames;
        // Grabs made during the climb are dropped, or the talking state would take them for a new
        // one and go to the hit state.
        ClearGrab(task, w);
        // The placement's scale.x holds the message number and its sign is ignored: -12 opens
        // message 12.
        const int n = static_cast<int>(std::fabs(e->scale.x));
        EfMsgWndRelease(&w->window);
        OpenStageMessage(n, 1, &w->window);
    }
}

// False once it has deleted itself.
bool StateStep(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    switch (e->mode) {
    case kMsgerIdle: Idle(task, w); break;
    case kMsgerFly:
        Beat(w);
        FlapSound(task);
        // The limit is a squared distance, so it arrives within about 3.9 units sideways. One made
        // by code is deleted here, and false tells the exec step not to touch the task again.
        if (HorizontalSq(e->pos, w->target) < 15.0f && e->pos.y > w->home.y) {
            if (MadeByCode(task)) {
                TaskDelete(task);
                return false;
            }
            Velocity(task).x = Velocity(task).z = 0.0f;
            e->mode = kMsgerIdle;
            e->command &= static_cast<std::uint8_t>(~kMsgerFlying);
            // 108 is less than the 110 at which Carried makes its put-down comment, so a normal
            // landing passes without one.
            w->timer = 108;
        } else if (Grabbed(task) || HitByAttack(task, w)) {
            e->mode = kMsgerHitFlying;
        }
        w->glow = std::fmin(1.0f, w->glow + 0.1f);
        break;
    // The two hit states last a single step: Hit moves straight on to stunned, for 300 frames
    // after a hit in flight and 200 after one at rest.
    case kMsgerHitFlying: Hit(task, w, 300); break;
    case kMsgerHitResting: Hit(task, w, 200); break;
    case kMsgerStunned:
        e->rot.x = 0xA38E;
        e->rot.z = 0x4000;
        // Each frame closes 60 percent of the gap to -0x4000: from 0 a part goes to -9830, then to
        // -13762.
        for (std::int32_t& a : w->parts) a += static_cast<std::int32_t>((-0x4000 - a) * 0.6f);
        if (w->timer > 0) {
            if (Rand01() < 0.08f) EffSpawnDustGlow(&e->pos, nullptr, 3.3f, 0.0f);
        } else {
            FlyHome(task, w);
            MsgerSysMessageRandom(&w->window, 4);
        }
        break;
    case kMsgerGreeting:
        w->parts[2] += 273;
        // The cast makes the stunned tilt 0xA38E read as -23666, so shrinking it brings the body
        // level by the short way.
        e->rot.x = static_cast<std::int32_t>(static_cast<std::int16_t>(e->rot.x) * 0.97f);
        e->rot.z = static_cast<std::int32_t>(static_cast<std::int16_t>(e->rot.z) * 0.97f);
        w->glow = std::fmin(1.0f, w->glow + 0.1f);
        if (w->glow >= 1.0f && !MessageWindowTask) {
            e->mode = kMsgerRising;
            Velocity(task).y += 0.235f;
        }
        break;
    case kMsgerRising: Rising(task, w); break;
    case kMsgerTalking:
        Beat(w);
        FlapSound(task);
        if (w->talkTimer > 0) --w->talkTimer;
        // Talking ends only when the 300 frames have passed and its window has closed, whichever
        // comes last.
        if (w->talkTimer == 0 && !w->window) {
            if (!Grabbed(task)) {
                // With the follow bit left on, Follow would keep replacing the home target with
                // spots beside the player.
                e->command &= static_cast<std::uint8_t>(~kMsgerFollow);
                FlyHome(task, w);
            } else {
                e->mode = kMsgerHitFlying;
            }
        } else if (Grabbed(task) || HitByAttack(task, w)) {
            e->mode = kMsgerHitFlying;
        }
        break;
    default: break;
    }
    return true;
}

void Comment(MsgerWork* w, int line) {
    MsgerSysMessageRandom(&w->window, line);
    w->flap += 9.0f;
}

void Carried(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    if (!(e->flags & kMsgerCarried)) {
        w->carriedFrames = 0;
        w->idleLines = 0;
        // This works against the steps Beat adds: parts[1] gains 6144 and loses a fifth each
        // frame, so it levels off near 24576 instead of growing without end.
        for (int i = 1; i < 4; ++i) w->parts[i] = static_cast<std::int32_t>(w->parts[i] * 0.8f);
        // While held the timer is set to 120 each frame, then counted down once; the first free
        // frame sees 119 and the tenth sees 110, so the comment comes exactly once. Speed at that
        // moment picks the set: below 1 the lines from 20, otherwise those from 24.
        if (e->mode == kMsgerIdle && w->timer == 110 && !StageOver) {
            const qzVector& v = Velocity(task);
            Comment(w, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 1.0f ? 20 : 24);
        }
        return;
    }
    const int carrier = PlayerIndexByHeldObject(task);
    if (carrier >= 0 && PlayerEntities[carrier]) {
        e->rot.y = PlayerEntities[carrier]->rot.y + static_cast<std::int32_t>(w->parts[1] * 0.18f);
        w->player = carrier;
    }
    if (w->carriedFrames == 0) {
        Comment(w, 8);
    } else if (carrier == 0 || carrier == 1) {
        switch (PlayerEventCue[carrier]) {
        case 1: Comment(w, 78); break;
        case 2:
            // A stage without a goal line gives -1 and nothing is said, but the cue is still used
            // up below.
            if (const int line = MsgerGoalLine(StageNumber); line >= 0) {
                MsgerSysMessage(line, &w->window);
                w->flap += 9.0f;
            }
            break;
        case 3: Comment(w, 82); break;
        default:
            // After 151 frames without a window each frame has a 3 percent chance of a remark. The
            // sets run 12, 12, 16, 110 and then start over.
            if (!w->window && !MessageWindowTask && w->activeFrames >= 151 && Rand01() < 0.03f) {
                if (w->idleLines <= 1) {
                    Comment(w, 12);
                    ++w->idleLines;
                } else if (w->idleLines == 2) {
                    Comment(w, 16);
                    ++w->idleLines;
                } else {
                    Comment(w, 110);
                    w->idleLines = 0;
                }
            }
            break;
        }
    }
    // A cue from before it was picked up is dropped with the first comment.
    if (carrier == 0 || carrier == 1) PlayerEventCue[carrier] = 0;
    // Holding it forces the idle state after StateStep has run, so whatever state was chosen this
    // frame is overridden. The running timer also keeps it from flying home in the hand.
    w->timer = 120;
    e->mode = kMsgerIdle;
    if (w->carriedFrames < 1000) ++w->carriedFrames;
}

// Steers toward the target: the direction is kept within 157.5 degrees of
// the way it flies, and it banks into the turn.
void Steer(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    qzVector& v = Velocity(task);
    qzVector dir = {w->target.x - e->pos.x, w->target.y - e->pos.y, w->target.z - e->pos.z};
    // Almost without horizontal speed there is no usable heading, so the roll just eases back to
    // level.
    if (v.x * v.x + v.z * v.z <= 0.0001f) {
        e->rot.z = static_cast<std::int32_t>(static_cast<std::int16_t>(e->rot.z) * 0.97f);
    } else {
        const auto heading = static_cast<std::int32_t>(std::atan2(-v.z, v.x) * kRadiansToAngle);
        const auto wanted = static_cast<std::int32_t>(std::atan2(-dir.z, dir.x) * kRadiansToAngle);
        int diff = static_cast<std::int16_t>(wanted - heading);
        int turned = diff;
        if (turned > 0x7000) turned = 0x7000;
        if (turned < -0x7000) turned = -0x7000;
        if (turned != diff) {
            // Only the direction is changed; keeping the horizontal length h preserves the balance
            // between turning and climbing.
            const float h = std::sqrt(dir.x * dir.x + dir.z * dir.z);
            const float a = static_cast<float>(heading + turned) / kRadiansToAngle;
            dir.x = std::cos(a) * h;
            dir.z = -std::sin(a) * h;
        }
        // The roll is a fifth of the turn against its direction, limited to 30 degrees: a full
        // turn of 28672 gives 5734, cut to 5461.
        int bank = -turned / 5;
        if (bank > 5461) bank = 5461;
        if (bank < -5461) bank = -5461;
        e->rot.z = bank;
    }
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // The direction is scaled to length 1 so that accel alone sets the push; exactly on the target
    // there is no direction and nothing is added.
    if (length > 0.0f) {
        v.x += dir.x * w->accel / length;
        v.y += dir.y * w->accel / length;
        v.z += dir.z * w->accel / length;
    }
}

// A new target beside the player's lead point, on alternate sides.
void PlaceNearPlayer(Task* task, MsgerWork* w, const qzVector& lead) {
    EntityData* e = task->entity;
    const bool walker = w->player >= 0 && PlayerWorks[w->player] &&
                        (PlayerWorks[w->player]->characterId == 6 || PlayerWorks[w->player]->characterId == 7);
    // Characters 6 and 7 get a wider and higher ring, from 25 out and 30 up instead of 12 and 13.
    const float out = walker ? 25.0f + Rand01() * 5.0f : 12.0f + Rand01() * 5.0f;
    const float up = walker ? 30.0f + Rand01() : 13.0f + Rand01();
    const float s = qzSinAng(e->counter), c = qzSinAng(e->counter + 0x4000);
    w->target = {lead.x + c * out, lead.y + up, lead.z - s * out};
    // 0x8800 is half a turn plus 11.25 degrees, so each spot lies across from the last and the
    // pair slowly wanders round the player.
    e->counter = static_cast<std::uint16_t>(e->counter + 0x8800);
    w->anchor = lead;
}

void Follow(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    qzVector& vel = Velocity(task);
    if (w->player < 0 || w->player > 1 || !PlayerEntities[w->player]) return;
    // A player with no history yet stands where it is.
    qzVector p3 = PlayerEntities[w->player]->pos, p18 = p3;
    // When either lookup fails both points become the same, so the speed is zero and the lead
    // point is the player itself.
    if (!PlayerGetHistory(w->player, 3, &p3, nullptr) || !PlayerGetHistory(w->player, 18, &p18, nullptr)) p18 = p3;
    const qzVector v = {(p3.x - p18.x) / 15.0f, (p3.y - p18.y) / 15.0f * 0.9f, (p3.z - p18.z) / 15.0f};
    // The speed is the average over the 15 entries between the two points. With x at 15 and 0 it
    // is 1 per frame, and the lead point lies at 15 + 21 = 36.
    const qzVector lead = {p3.x + 21.0f * v.x, p3.y + 21.0f * v.y, p3.z + 21.0f * v.z};
    const float toTarget = Distance(e->pos, w->target);
    // A new spot is chosen when the lead point has left the old one behind, when the creature gets
    // near its target, or every 200 frames.
    if (Distance(lead, w->anchor) > 28.0f || toTarget < 18.0f || FrameCounter % 200 == 0) {
        PlaceNearPlayer(task, w, lead);
    } else {
        vel = {vel.x * 0.99f, vel.y * 0.99f, vel.z * 0.99f};
        const float speedSq = vel.x * vel.x + vel.y * vel.y + vel.z * vel.z;
        if (toTarget < 8.0f && speedSq > 0.64f) {
            vel = {vel.x * 0.95f, vel.y * 0.95f, vel.z * 0.95f};
            w->burst = 0;
        }
        if (w->burst == 0 && toTarget > 35.0f) w->burst = 1;
    }
    // It is carried along with most of the player's own speed, which leaves the steering only the
    // remainder to make up.
    e->pos = {e->pos.x + v.x * 0.87f, e->pos.y + v.y * 0.87f, e->pos.z + v.z * 0.87f};
    const float d = Distance(e->pos, w->target);
    if (d > 110.0f) {
        // The leash pulls it back along the line to the target: at distance 220 k is 0.5, which
        // leaves it 110 away.
        const float k = 110.0f / d;
        e->pos = {w->target.x + (e->pos.x - w->target.x) * k, w->target.y + (e->pos.y - w->target.y) * k,
                  w->target.z + (e->pos.z - w->target.z) * k};
    }
}

void Fly(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    qzVector& v = Velocity(task);
    if (!(e->command & kMsgerFlying)) {
        e->command &= static_cast<std::uint8_t>(~kMsgerFollow);
        // Unsteered it drifts to a stop: without the drag the hit's upward
        // push would carry it up through the whole stunned time.
        v = {v.x * 0.9f, v.y * 0.9f, v.z * 0.9f};
    } else {
        if (e->command & kMsgerFollow) Follow(task, w);
        Steer(task, w);
        // Accel fades by 4 percent a frame and only a burst feeds it, so it can't rise past about
        // 0.075, where the loss equals the 0.003 gained.
        w->accel *= 0.96f;
        const float d = Distance(e->pos, w->target);
        if (w->burst > 0) {
            w->accel += 0.003f;
            --w->burst;
        } else if (w->lastDistance - d < 0.1f && Rand01() < 0.1f) {
            w->burst = 6 + static_cast<int>(Rand01() * 8.0f);
        }
        w->lastDistance = d;
    }
    e->pos = {e->pos.x + v.x, e->pos.y + v.y, e->pos.z + v.z};
}

void Sparkle(Task* task) {
    const EntityData* e = task->entity;
    const qzVector& v = Velocity(task);
    // Sparks need a speed above 0.4 and a scale.y below 1. MsgerCreate sets scale.y to 1, so a
    // creature made by code leaves none.
    if (Rand01() >= 0.3f || e->scale.y >= 1.0f || v.x * v.x + v.y * v.y + v.z * v.z <= 0.16f) return;
    static const std::uint32_t kTints[4] = {0xFFFFFF80u, 0xFF80FFFFu, 0xFFFF80FFu, 0xFFFFFFFFu};
    const qzVector at = {e->pos.x, e->pos.y + 1.5f + Rand01() * 6.0f, e->pos.z};
    const qzVector drift = {v.x * 0.1f, v.y * 0.1f, v.z * 0.1f};
    if (ParticleRecord* p = EffSpawnSparkle(&at, &drift, 0.2f + Rand01() * 0.2f))
        p->colour = kTints[platform::crt::Rand() & 3];
}

// The step takes the short way round: from 0 to 0x4000 with divisor 3 it would be 5461, and a
// limit of 1092 cuts it to that. Gaps smaller than the divisor give no step.
std::int32_t EaseAngle(std::int32_t from, std::int32_t to, int divisor, int limit) {
    int step = static_cast<std::int16_t>(to - from) / divisor;
    if (step > limit) step = limit;
    if (step < -limit) step = -limit;
    return from + step;
}

// While it flies fast it points along its flight; the drawn rotation eases
// after the entity's.
void Face(Task* task, MsgerWork* w) {
    EntityData* e = task->entity;
    const qzVector& v = Velocity(task);
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    // At low speed the flight direction would jump about, so yaw and pitch keep the values the
    // states gave them. Pitch is limited to 45 degrees.
    if ((e->command & kMsgerFlying) && h > 0.3f) {
        e->rot.y = static_cast<std::int32_t>(std::atan2(-v.z, v.x) * kRadiansToAngle);
        int pitch = static_cast<int>(std::atan2(v.y, h) * kRadiansToAngle);
        if (pitch > 0x2000) pitch = 0x2000;
        if (pitch < -0x2000) pitch = -0x2000;
        e->rot.x = pitch;
    }
    w->drawn.x = EaseAngle(w->drawn.x, e->rot.x, 3, 1456);
    w->drawn.y = EaseAngle(w->drawn.y, e->rot.y, 3, 1092);
    w->drawn.z = EaseAngle(w->drawn.z, e->rot.z, 8, 364);
}

void ChildExec(Task* child) {
    Task* parent = child->parent;
    // A parent whose exec is TaskDelete is on its way out, so the child stops reading its entity
    // and velocity.
    if (!parent || parent->exec == TaskDelete) return;
    child->entity->pos = parent->entity->pos;
    const qzVector& v = Velocity(parent);
    // The attack shape works only above a horizontal speed of about 0.89, so a hovering or resting
    // creature strikes nothing.
    if (v.x * v.x + v.z * v.z >= 0.8f)
        CollisionShapeEnable(child, 0);
    else
        CollisionShapeDisable(child, 0);
    CollisionListAdd(child);
}

bool SetUp(Task* task) {
    auto* w = static_cast<MsgerWork*>(MemCallocTagged(1, sizeof(MsgerWork), kSource, __LINE__));
    if (!w) return false;
    task->work4 = w;
    // From here a failed set-up is undone by the destructor.
    task->destructor = ObjectMessengerDestructor;
    // A list row may have given the task a stock work area: the motion takes its place.
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = MemCallocTagged(1, sizeof(MsgerMotion), kSource, __LINE__);
    if (!task->work2) return false;
    EntityData* e = task->entity;
    // Home is read once here, so the position must be set before SetUp is called. The drawn
    // rotation starts equal to the entity's so that it doesn't swing round from zero.
    w->home = e->pos;
    w->player = -1;
    w->drawn = e->rot;
    for (Trail*& trail : w->trails)
        if (!(trail = TrailCreate(8))) return false;
    ShadowTexCreate(&w->shade, 32, 1);
    CollisionShape body[2] = {};
    body[0].kind = body[1].kind = kShapeSphere;
    body[0].a = 4.0f;
    body[1].a = MadeByCode(task) ? 2.0f : 6.0f;
    if (!CollisionInit(task, body, 2, 9)) return false;
    Task* child = TaskCreateChild(kTaskEntity, ChildExec, task);
    if (!child) return false;
    w->child = child;
    CollisionShape attack{};
    attack.kind = kShapeSphere;
    attack.a = 4.0f;
    if (!CollisionInit(child, &attack, 1, 1)) return false;
    CollisionShapeDisable(child, 0);
    task->exec = ObjectMessengerExec;
    task->destructor = ObjectMessengerDestructor;
    task->display = MsgerDisplay;
    task->displaySorted = MsgerDisplaySorted;
    task->displayShadow = MsgerDisplayShadow;
    return true;
}

void DmyDestructor(Task* task) {
    if (auto* w = static_cast<MsgerDmyWork*>(task->work2)) EfMsgWndRelease(&w->window);
}

} // namespace

int MsgerGoalLine(int stage) {
    static const struct {
        int stage, line;
    } lines[] = {{3, 93},  {4, 105}, {6, 106}, {8, 104}, {10, 92}, {13, 90}, {14, 102}, {16, 91}, {18, 101},
                 {22, 99}, {25, 97}, {26, 103}, {28, 96}, {30, 100}, {32, 98}, {40, 108}, {44, 107}, {94, 5}, {95, 7}};
    if (stage >= 34 && stage <= 38) return 109;
    for (const auto& l : lines)
        if (l.stage == stage) return l.line;
    return -1;
}

void MsgerSysMessageRandom(Task** owner, int n) {
    // With Rand() from 0 to 32767 the scaled value runs from 0 to 99, so each of the four lines is
    // equally likely; 16384 gives 50 and thus line n + 2.
    const int k = (platform::crt::Rand() * 100 / 32768) % 4;
    // It stays silent while someone else's window is open, but may replace a window of its own.
    if (MessageWindowTask && !*owner) return;
    if (const char* text = SysLine(n + k))
        EfMsgWndOpen(5, text, kSysFrames, TextLanguage, owner, 0);
    else
        OutOfRange(owner);
}

void MsgerSysMessage(int n, Task** owner) {
    if (const char* text = SysLine(n))
        EfMsgWndOpen(5, text, kSysFrames, TextLanguage, owner, 0);
    else
        OutOfRange(owner);
}

Task* MsgerCreate(int kind, Task* parent, const qzVector* position, int player, int message) {
    if (kind == 0 || kind == 1) {
        Task* t = parent ? TaskCreateChild(kTaskEntity, MsgerDmyTaskExec, parent)
                         : TaskCreateWithWork(kTaskEntity, 2, MsgerDmyTaskExec, "MsgerDmyTaskExec");
        if (!t) return nullptr;
        auto* w = static_cast<MsgerDmyWork*>(MemCallocTagged(1, sizeof(MsgerDmyWork), kSource, __LINE__));
        if (!w) {
            TaskDelete(t);
            return nullptr;
        }
        // Window slot and destructor are in place before the message opens, so deleting the task
        // at any later point releases the window.
        t->work2 = w;
        t->destructor = DmyDestructor;
        OpenStageMessage(message, kind == 0 ? 5 : 1, &w->window);
        return t;
    }
    if (kind != 2) return nullptr;
    Task* t = parent ? TaskCreateChild(kTaskEntity, ObjectMessenger, parent)
                     : TaskCreateWithWork(kTaskEntity, 2, ObjectMessenger, "ObjectMessenger");
    if (!t) return nullptr;
    EntityData* e = t->entity;
    e->pos = *position;
    e->scale = {static_cast<float>(message), 1.0f, 0.0f};
    // The mark comes before SetUp, which reads it to choose the body size. SetUp also replaces the
    // exec function, so ObjectMessenger does not run for this task.
    t->spare1.i = kMsgerMadeByCode;
    if (!SetUp(t)) {
        TaskDelete(t);
        return nullptr;
    }
    // SetUp resets the player to -1, so it is filled in afterwards. Starting in the rising state
    // skips the idle wait and the greeting.
    WorkOf(t)->player = player;
    e->mode = kMsgerRising;
    SePlay(kGreetSound);
    return t;
}

void MsgerDmyTaskExec(Task* task) {
    const auto* w = static_cast<MsgerDmyWork*>(task->work2);
    if (!w || !w->window) TaskDelete(task);
}

void ObjectMessenger(Task* task) {
    if (!task->entity) return;
    const PlacementEntry* p = task->setEntry;
    // A creature made by code has no placement to return to, so distance never clips it, here or
    // in the exec step.
    if (!MadeByCode(task) && ClipObjectByDistance(task, p ? p->unloadRange : 0.0f)) return;
    if (!SetUp(task)) TaskSetDeleted(task);
}

void ObjectMessengerExec(Task* task) {
    EntityData* e = task->entity;
    MsgerWork* w = WorkOf(task);
    if (!w) return;
    if (!MadeByCode(task)) {
        const PlacementEntry* p = task->setEntry;
        if (ClipObjectByDistance(task, p ? p->unloadRange : 0.0f)) return;
    }
    // An event stops it where it is.
    if (EventPlaying) return;
    // 1. Frames since the last window.
    if (MessageWindowTask)
        w->activeFrames = 0;
    else if (w->activeFrames < 600)
        ++w->activeFrames;
    // 2. Left far from home for long, it spins up and vanishes.
    const bool carried = (e->flags & kMsgerCarried) != 0;
    const float d = Distance(e->pos, w->home);
    // Beyond 400 and not drawn the count gains 3 a frame and reaches 6001 after 2001 frames;
    // drawn, the limit is 100 and the gain 2. Flying while drawn adds 1, so a flight that never
    // arrives ends too.
    if (e->command & kMsgerDrawn) {
        if (!carried && d > 100.0f) w->strayCounter += 2;
        else if (e->mode == kMsgerFly) ++w->strayCounter;
        else w->strayCounter = 0;
    } else {
        if (carried) w->strayCounter = 0;
        else if (d > 400.0f) w->strayCounter += 3;
        else w->strayCounter = 0;
    }
    if (w->strayCounter >= kStrayGone) {
        SePlay(kVanishSound);
        EffSpawnBombSmall(&e->pos, nullptr, 6.0f, 0.0f);
        TaskDelete(task);
        return;
    }
    if (w->strayCounter >= kStrayTurn) {
        e->rot.y += 1092;
        e->pos.y += 5.0f;
    }
    // The bit is used up each frame and must be set again before the next step to count as drawn.
    e->command &= static_cast<std::uint8_t>(~kMsgerDrawn);
    // 3. Never below its spot while near it.
    if (e->mode != kMsgerIdle && HorizontalSq(e->pos, w->home) < 400.0f && w->home.y > e->pos.y &&
        w->home.y < e->pos.y + 10.0f)
        e->pos.y = w->home.y;
    if (!StateStep(task, w)) return;
    Carried(task, w);
    // While the timer runs, grabs are forgotten and steering is off, which is what keeps a stunned
    // or just released creature from flying away.
    if (w->timer > 0) {
        ClearGrab(task, w);
        e->command &= static_cast<std::uint8_t>(~(kMsgerFollow | kMsgerFlying));
        --w->timer;
    }
    Fly(task, w);
    Sparkle(task);
    // Wind drifts it; a kill wind takes it unless it is talking.
    WindResult wind{};
    WindSample(&wind, &e->pos);
    if (wind.flags & 0x8) {
        if (e->mode != kMsgerTalking) {
            TaskDelete(task);
            return;
        }
    } else if (wind.wind.x != 0.0f || wind.wind.y != 0.0f || wind.wind.z != 0.0f) {
        qzVector& v = Velocity(task);
        v = {v.x + (wind.wind.x - v.x) * 0.2f, v.y + (wind.wind.y - v.y) * 0.2f, v.z + (wind.wind.z - v.z) * 0.2f};
    }
    Face(task, w);
    // The flash closes half the gap each frame while its target fades by 1 percent: after a hit it
    // goes 0.5, then 0.745.
    w->flash += (w->flashTarget - w->flash) * 0.5f;
    w->flashTarget *= 0.99f;
    w->flap *= 0.985f;
}

void ObjectMessengerDestructor(Task* task) {
    MsgerWork* w = WorkOf(task);
    // Without a work area SetUp made nothing, so there is nothing to release. After a later
    // failure some trails may still be null.
    if (!w) return;
    EfMsgWndRelease(&w->window);
    ShadowTexRelease(&w->shade);
    for (Trail*& trail : w->trails) {
        TrailFree(trail);
        trail = nullptr;
    }
}
