// The karate fighter's actions: what each of them plays on the body (motion
// row, face, keys), the forces of walking in, dodging and being thrown back,
// their sounds, and when they report themselves finished (flag 0x8000).
#include "src/petworld/stg_karate/al_karate_fighter.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/world/move.h"

#include <cmath>
#include <cstdint>

namespace {

// Plays a karate fighter's current action one frame at a time. KarateActionStep gathers the
// fighter's work areas into a Ctx, samples the motion's frame and hands over to a handler chosen
// by action number. Handlers advance the action's step as the blend ends, a key is reached or a
// pose is held, changing motion, face, sound and movement on the way. What must last between
// frames sits in the action state, since the Ctx is rebuilt on each call. KarateVobiSetAction
// rewinds that state and lowers the finished flag.
struct Ctx {
    Task* fighter;
    EntityData* e;
    KarateFighterWork* f;
    KarateActionState* a;
    MoveWork* m;
};

const KarateMotionRow& RowOf(const KarateActionState* a) {
    const int row = a->row >= 0 && a->row < kKarateMotionRows ? a->row : 1;
    return KarateMotionRows[row];
}

// Plays a row's motion on the body (a row the body's table lacks is refused).
void Play(Ctx& c, int row, int blend) {
    // The row is stored first because Key, RowFace and the recovery check read it back later. It
    // indexes the table unchecked here, so callers must pass 0 to 52.
    c.a->row = row;
    AL_SetMotionBlend(c.f->body, KarateMotionRows[row].motion, blend);
}
void Play(Ctx& c, int row) { Play(c, row, KarateMotionRows[row].blend); }

// A fighter without a motion counts as done blending, while Held and Ended need one: it passes the
// blend waits but not the waits for a held or ended motion.
bool BlendOver(const Ctx& c) { return !(c.a->motion && (c.a->motion->flags & kMotionCtrlBlending)); }
bool Held(const Ctx& c) { return c.a->motion && MotionCtrlIsHeld(c.a->motion); }
bool Ended(const Ctx& c) { return c.a->motion && MotionCtrlIsEnd(c.a->motion); }
// With a key of 12, frame 11.5 gives false and frame 12 or later true. A key of -1 is never
// reached, so a step waiting for it stays put.
bool Key(const Ctx& c, int k) {
    const float key = RowOf(c.a).keys[k];
    return key >= 0.0f && key <= c.a->frame;
}

constexpr int kKeep = -2;

// The face: -1 is the creature's usual eye or mouth, kKeep leaves it as it
// is; nothing for creatures without face changes.
void Face(Ctx& c, int eye, int mouth) {
    if (c.a->flags & kActionNoFace) return;
    VobiWork* w = AL_GetVobiWork(c.f->body);
    if (!w) return;
    // kKeep has to be ruled out first, since it is negative too and would otherwise select the
    // default eye.
    if (eye != kKeep) AL_FaceSetEye(c.f->body, eye < 0 ? w->face.defaultEye : eye, -1);
    if (mouth == -1) AL_FaceRestoreMouth(c.f->body);
    else if (mouth != kKeep) AL_FaceSetMouth(c.f->body, -1, mouth);
}
void RowFace(Ctx& c) { Face(c, RowOf(c.a).eye, RowOf(c.a).mouth); }
void UsualFace(Ctx& c) { Face(c, -1, -1); }

void Done(Ctx& c) { c.e->flags |= kFighterActionDone; }
void Next(Ctx& c) { ++c.a->step; }
void StopMoving(Ctx& c) { c.m->velocity = {0.0f, 0.0f, 0.0f}; }
void Damp(Ctx& c, float k) {
    c.m->velocity.x *= k;
    c.m->velocity.z *= k;
    if (std::fabs(c.m->velocity.x) < 0.05f) c.m->velocity.x = 0.0f;
    if (std::fabs(c.m->velocity.z) < 0.05f) c.m->velocity.z = 0.0f;
}

// Plain actions: the row of the action number; `finish` reports the end
// once the motion is held there.
void Plain(Ctx& c, bool finish) {
    switch (c.a->step) {
    case 0:
        Play(c, c.a->action);
        c.e->flags &= ~kFighterActionDone;
        Next(c);
        break;
    case 1:
        if (!BlendOver(c)) break;
        RowFace(c);
        Next(c);
        break;
    case 2:
        if (!finish || !Held(c)) break;
        Done(c);
        // The posture flag changes only once the pose is held, so an action cut short leaves it as
        // it was. DazeStart reads it to pick its motion.
        if (c.a->action == 40) c.f->flags |= kFighterDown;
        if (c.a->action == 39) c.f->flags &= ~kFighterDown;
        Next(c);
        break;
    default: break;
    }
}

void Preset(Ctx& c) {
    if (c.a->step != 0) return;
    Play(c, c.a->row >= 0 && c.a->row < kKarateMotionRows ? c.a->row : 1);
    UsualFace(c);
    Next(c);
}

// Walking (or, weak, crawling) in until the fighters are near.
void WalkIn(Ctx& c, bool crawl) {
    const int sound = crawl ? 0x6015 : 0x6082;
    // Asked for on each frame to keep the sound going. Walking stops it in step 3 and moves past
    // this limit, so it does not start again.
    if (c.a->step <= (crawl ? 4 : 3)) SePlayOwnedIfIdle(sound, c.fighter, crawl ? 80 : 60);
    // Runs during the approach as well as in step 3, so the two overlap: an approach of 8 frames
    // leaves 12 to wait, one of 20 or more leaves hardly any.
    if (c.a->step >= 2 && c.a->timer > 0) --c.a->timer;
    switch (c.a->step) {
    case 0:
        Play(c, c.a->action);
        Next(c);
        break;
    case 1:
        if (!BlendOver(c)) break;
        RowFace(c);
        c.a->timer = 20;
        Next(c);
        break;
    case 2: {
        MoveTurnToTarget(c.fighter, 256);
        const float force = crawl ? 0.03f : 0.05f;
        c.m->acceleration.x += force * qzSinAng(c.e->rot.y);
        c.m->acceleration.z += force * qzCosAng(c.e->rot.y);
        c.m->velocity.x *= 0.95f;
        c.m->velocity.z *= 0.95f;
        if (KarateFighterDistance() < 3.5f) {
            // The acceleration added above in this same frame must go too, or it would still push
            // the fighter after the stop.
            c.m->acceleration = {0.0f, 0.0f, 0.0f};
            StopMoving(c);
            Next(c);
        }
        break;
    }
    case 3:
        if (c.a->timer != 0) break;
        if (!crawl) {
            SeStopOwned(c.fighter, sound);
            Done(c);
        }
        Next(c);
        break;
    case 4:
        if (!crawl || !Ended(c) || !BlendOver(c)) break;
        Done(c);
        SeStopOwned(c.fighter, sound);
        // Setting an action lowers the finished flag, so the crawl's finish is the one action 39
        // reports once its own pose is held.
        KarateVobiSetAction(c.fighter, 39);
        break;
    default: break;
    }
}

// A strike's end: the active phase from key `key` (with its sound) to the
// next key, then finished once the motion is held (row 5 then jumps to row
// 1's motion). Steps `first` to `first` + 2.
void StrikeEnd(Ctx& c, int first, int key, int sound) {
    // Stage 0 waits for the active key, 1 for the next key and 2 for the held pose. Later stages
    // fall through to the return, so a finished strike rests.
    const int k = c.a->step - first;
    if (k == 0 && Key(c, key)) {
        c.a->flags |= kActionActive;
        SePlay(sound, c.fighter);
    } else if (k == 1 && Key(c, key + 1)) {
        c.a->flags &= ~kActionActive;
        UsualFace(c);
    } else if (k == 2 && Held(c)) {
        if (c.a->row == 5) AL_SetMotionNow(c.f->body, KarateMotionRows[1].motion);
        Done(c);
    } else {
        return;
    }
    c.a->key = static_cast<std::int8_t>(key + k + 1);
    Next(c);
}

void WindUp(Ctx& c) {
    Face(c, 1, 4);
    c.a->flags |= kActionWindUp;
    Next(c);
}

// Two keys: wind-up once the blend is over, active from key 0 to key 1.
void TwoKeyStrike(Ctx& c) {
    switch (c.a->step) {
    case 0:
        StopMoving(c);
        Play(c, c.a->action);
        Next(c);
        break;
    case 1:
        if (BlendOver(c)) WindUp(c);
        break;
    default: StrikeEnd(c, 2, 0, 0x6070); break;
    }
}

// Three keys: wind-up at key 0, active from key 1 to key 2; quick strikers
// play it faster.
void ThreeKeyStrike(Ctx& c) {
    // Set again on each frame from the blend up to key 2, where the active phase ends.
    if (c.a->step >= 1 && c.a->step <= 4 && (c.f->flags & kFighterQuick) && c.a->motion)
        c.a->motion->speedScale = 1.1f;
    switch (c.a->step) {
    case 0:
        StopMoving(c);
        Play(c, c.a->action);
        c.a->flags &= ~kActionActive;
        Next(c);
        break;
    case 1:
        if (BlendOver(c)) Next(c);
        break;
    case 2:
        if (Key(c, 0)) WindUp(c);
        break;
    default: StrikeEnd(c, 3, 1, 0x6071); break;
    }
}

// Being hit: thrown back along the knock-back direction for six frames,
// then the recovery (or, weak, down on the floor).
void HitReaction(Ctx& c) {
    const int n = c.a->action;
    // Reactions 9 and 29 give strength 0, 10 and 30 give 1, 11 and 31 give 2, which indexes the
    // three tables below.
    const int strength = (n == 9 || n == 29) ? 0 : ((n == 10 || n == 30) ? 1 : 2);
    static constexpr float kAlong[3] = {0.2f, 0.35f, 0.55f};
    static constexpr float kUp[3] = {0.16f, 0.2f, 0.2f};
    static constexpr int kSound[3] = {0x6023, 0x602A, 0x606D};
    switch (c.a->step) {
    case 0:
        Play(c, n);
        RowFace(c);
        StopMoving(c);
        c.a->timer = 5;
        Next(c);
        break;
    case 1:
        if (!BlendOver(c)) break;
        SeStopByOwner(c.fighter);
        Next(c);
        break;
    case 2: {
        // The timer runs from 5 to 0, so the push fades from 1.0 by fifths and adds up to 3 times
        // the table value: 1.65 along the direction for strength 2. The direction must be set
        // beforehand.
        const float t = static_cast<float>(c.a->timer) / 5.0f;
        c.m->acceleration.x += c.a->direction[0] * t * kAlong[strength];
        c.m->acceleration.z += c.a->direction[2] * t * kAlong[strength];
        c.m->acceleration.y += t * kUp[strength];
        SePlayTimed(kSound[strength], c.fighter, 0, 0, 120);
        Damp(c, 0.85f);
        if (c.a->timer > 0) {
            --c.a->timer;
        } else {
            c.a->timer = 120;
            Next(c);
        }
        break;
    }
    case 3: {
        Damp(c, 0.75f);
        if (!Ended(c)) break;
        UsualFace(c);
        StopMoving(c);
        // The step does not advance, so a knocked-out fighter is stopped again on each frame and
        // the reaction never reports its finish.
        if (c.e->flags & kFighterKnockedOut) break; // it stays down
        if (c.f->flags & kFighterWeak) {
            KarateVobiSetAction(c.fighter, 40);
            break;
        }
        // Row 1 follows reaction 9, row 19 follows 29, row 34 follows 10 and 30, row 35 follows 11
        // and 31. The action number stays, so step 4 tells the recoveries apart by row.
        const int recovery = n == 9 ? 1 : (n == 29 ? 19 : ((n == 10 || n == 30) ? 34 : 35));
        Play(c, recovery, 20);
        Next(c);
        break;
    }
    case 4:
        if ((c.a->row == 1 || c.a->row == 19) ? Ended(c) : Held(c)) {
            Done(c);
            Next(c);
        }
        break;
    default: break;
    }
}

void Dodge(Ctx& c) {
    switch (c.a->step) {
    case 0: {
        const int b = c.f->side == 0 ? 0xC000 : 0x4000;
        // The cast wraps the difference to one turn of 0x10000. On side 0 a heading of 0x4000
        // gives 0x8000 and dodges right, while a heading of 0 gives 0xC000 and dodges left.
        if (static_cast<std::uint16_t>(b - c.e->rot.y) <= 0x8000) c.a->flags |= kActionDodgeRight;
        else c.a->flags &= ~kActionDodgeRight;
        const int row = c.a->action == 38 ? 38 : ((c.a->flags & kActionDodgeRight) ? 33 : 32);
        // RowFace looks the face up by the stored row, so the new row must be in place before Play
        // stores it.
        c.a->row = row;
        RowFace(c);
        Play(c, row);
        StopMoving(c);
        Next(c);
        break;
    }
    case 1:
        if (BlendOver(c)) Next(c);
        break;
    case 2: {
        if (!Key(c, 0)) break;
        c.m->acceleration.y += 0.35f;
        RowFace(c);
        // 0x5800 of a 0x10000 turn is 123.75 degrees, so the dodge goes sideways and somewhat
        // backwards.
        const int angle = (c.a->flags & kActionDodgeRight) ? c.e->rot.y + 0x5800 : c.e->rot.y - 0x5800;
        c.a->direction[0] = qzSinAng(angle);
        c.a->direction[2] = qzCosAng(angle);
        // Assigned rather than added, so the push stays at 0.17 on each frame until key 1, however
        // long that takes.
        c.m->acceleration.x = c.a->direction[0] * 0.17f;
        c.m->acceleration.z = c.a->direction[2] * 0.17f;
        SePlay(platform::crt::Rand01() < 0.5f ? 0x6031 : 0x6069, c.fighter);
        c.a->key = 1;
        Next(c);
        break;
    }
    case 3:
        c.m->acceleration.x = c.a->direction[0] * 0.17f;
        c.m->acceleration.z = c.a->direction[2] * 0.17f;
        c.m->velocity.x *= 0.85f;
        c.m->velocity.z *= 0.85f;
        if (Key(c, 1)) {
            c.a->key = 2;
            Next(c);
        }
        break;
    case 4:
        c.m->velocity.x *= 0.85f;
        c.m->velocity.z *= 0.85f;
        if (Key(c, 2)) {
            StopMoving(c);
            Next(c);
        }
        break;
    case 5:
        if (!Held(c)) break;
        Done(c);
        Next(c);
        break;
    default: break;
    }
}

void DazeStart(Ctx& c) {
    if (c.a->step == 0) {
        if (c.f->flags & kFighterDown) Play(c, 21, 25);
        else Play(c, 20);
        Next(c);
    } else if (c.a->step == 1 && BlendOver(c)) {
        Face(c, 9, 10);
        c.a->flags |= kActionActive;
        Next(c);
    }
}

void AnticLoop(Ctx& c) {
    switch (c.a->step) {
    case 0:
        Play(c, 27);
        c.a->flags |= kActionActive;
        Next(c);
        break;
    case 1:
        if (!BlendOver(c)) break;
        RowFace(c);
        SePlay(0x6091, c.fighter);
        Next(c);
        break;
    case 2:
        if (!Held(c)) break;
        c.a->timer = 30;
        Next(c);
        break;
    case 3:
        if (c.a->timer > 0) --c.a->timer;
        if (c.a->timer == 0) c.a->step = 0;
        break;
    default: break;
    }
}

void ShoutLoop(Ctx& c) {
    switch (c.a->step) {
    case 0:
        Play(c, 28);
        c.a->flags |= kActionActive;
        Next(c);
        break;
    case 1:
        if (!BlendOver(c)) break;
        c.a->row = 28;
        Face(c, 9, 0);
        c.a->flags |= kActionActive;
        Next(c);
        break;
    case 2:
        if (!Key(c, 0)) break;
        Face(c, kKeep, 2);
        SePlay(0x6005, c.fighter);
        Next(c);
        break;
    case 3:
        if (!Key(c, 1)) break;
        Face(c, kKeep, 0);
        Next(c);
        break;
    case 4:
        // A frame back at 1 or less is taken as a new lap of the motion. Returning to step 1
        // instead of 0 repeats the faces and the shout without starting the motion again.
        if (c.a->frame <= 1.0f) c.a->step = 1;
        break;
    default: break;
    }
}

void EndPose(Ctx& c) {
    switch (c.a->step) {
    case 0:
        Play(c, 42, 5);
        Next(c);
        break;
    case 1:
        if (!BlendOver(c)) break;
        Face(c, 4, 5);
        Next(c);
        break;
    case 2:
        if (!Key(c, 0)) break;
        Face(c, 5, 2);
        Next(c);
        break;
    case 3:
        if (!Key(c, 1)) break;
        Face(c, 1, 2);
        Next(c);
        break;
    default: break;
    }
}

} // namespace

// Row, timer, direction and the other action flags are kept, which lets a preset row or a
// knock-back direction set beforehand reach the handler. A fighter without action state is
// ignored.
void KarateVobiSetAction(Task* fighter, int action) {
    KarateFighterWork* f = KarateFighterOf(fighter);
    if (!f || !f->action) return;
    KarateActionState* a = f->action;
    a->action = static_cast<std::uint8_t>(action);
    a->step = 0;
    a->key = 0;
    a->flags &= static_cast<std::uint8_t>(~(kActionWindUp | kActionActive));
    fighter->entity->flags &= ~kFighterActionDone;
}

void KarateActionStep(Task* fighter) {
    KarateFighterWork* f = KarateFighterOf(fighter);
    if (!f || !f->action || !fighter->work2) return;
    Ctx c{fighter, fighter->entity, f, f->action, static_cast<MoveWork*>(fighter->work2)};
    if (c.a->motion) c.a->frame = c.a->motion->current.frame;
    switch (c.a->action) {
    case 0: case 1: case 2: case 13: case 14: case 15: case 16: case 17: case 36: case 41:
        Plain(c, false);
        break;
    case 18: case 19: case 39: case 40: Plain(c, true); break;
    case 45: Preset(c); break;
    case 3: WalkIn(c, false); break;
    case 37: WalkIn(c, true); break;
    case 4: case 7: TwoKeyStrike(c); break;
    case 5: case 8: ThreeKeyStrike(c); break;
    case 9: case 10: case 11: case 29: case 30: case 31: HitReaction(c); break;
    case 12: case 38: Dodge(c); break;
    case 20: DazeStart(c); break;
    case 21: case 22: case 23: case 24: case 25: case 26:
        // Raised from the first frame, whereas DazeStart waits for the blend; setting an action
        // clears it.
        c.a->flags |= kActionActive;
        Plain(c, false);
        break;
    case 27: AnticLoop(c); break;
    case 28: ShoutLoop(c); break;
    case 42: EndPose(c); break;
    case 43:
        if (c.a->step != 0) break;
        c.a->row = 1;
        UsualFace(c);
        Play(c, 1, 30);
        c.e->flags &= ~kFighterActionDone;
        Next(c);
        break;
    case 44:
        if (c.a->step != 0) break;
        if (platform::crt::Rand01() < 0.5f) Face(c, 6, 9);
        else Face(c, 10, kKeep);
        Play(c, 1, 1);
        Next(c);
        break;
    default: break;
    }
}
