// Rest behaviours. The sleep states are numbered by the step field; the sleep
// variant (0 before the first choice, then 1 or 2) is kept in timer B so that
// a return to the choosing state plays the variant's own motion.
#include "src/petworld/behavior/al_rest.h"

#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/move.h"

using namespace albehavior;

namespace {

// Sets the behaviour when the score beats the best so far.
void Offer(Task* task, float* best, float score, VobiBehavior behavior) {
    // A tie leaves the earlier candidate in place. The behaviour is set at once instead of after
    // all candidates are compared, so a later decision with a higher score sets its own over it;
    // that works because *best is raised on each win.
    if (score <= *best) return;
    AL_SetBehavior(task, behavior, -1);
    *best = score;
    ClearRequests(task);
}

// Sleep's states.
enum : int {
    // The gaps in the numbering are used: Roll, the Turns and the Twitches each own the next value
    // too (4 and 5, 6 and 7, and so on), which is entered with ++b.step and waits for the closing
    // motion. The order matters as well, since AL_BehaviorSleep tests the range from kSleepDeep up
    // to kSleepWake.
    kSleepStart = 0,
    kSleepLieDown = 1,
    kSleepChoose = 2,
    kSleepDeep = 3,
    kSleepRoll = 4,
    kSleepTurnA = 6,
    kSleepTurnB = 8,
    kSleepTwitchA = 10,
    kSleepTwitchB = 12,
    kSleepWake = 15,
    kSleepRising = 16,
};

void Snore(Task* task, int variant) {
    if (!Chance(variant == 1 ? 0.5f : 0.4f)) return;
    const bool common = Chance(0.8f);
    Sound(task, variant == 1 ? (common ? 0x6008 : 0x6009) : (common ? 0x600B : 0x600A));
}

// The deep sleep's timer ran out: another position, a twitch or more sleep.
void Stir(Task* task) {
    // One draw splits the outcomes: below 0.2 a roll, up to 0.6 a turn, up to 0.9 a twitch, and
    // the rest leaves the step at deep sleep with a fresh timer of 1000. The timer is set first
    // because all but the twitches use it as it stands; they replace it with a small count of
    // motion ends.
    VobiBehaviorBlock& b = Block(task);
    b.timerA = 1000;
    const float u = U();
    if (u < 0.2f) {
        AL_SetMotion(task, 24);
        b.step = kSleepRoll;
    } else if (u < 0.6f) {
        const bool first = Chance(0.5f);
        AL_SetMotion(task, first ? 52 : 55);
        b.step = first ? kSleepTurnA : kSleepTurnB;
    } else if (u < 0.9f) {
        const bool first = Chance(0.5f);
        AL_SetMotion(task, first ? 34 : 31);
        b.timerA = RandomIn(2, 5);
        b.step = first ? kSleepTwitchA : kSleepTwitchB;
    }
    if (Chance(0.25f)) Sound(task, Chance(0.5f) ? 0x600F : 0x6011);
}

// A creature that sees a sleeping partner lies down beside it.
Task* SleepPartner(Task* task) {
    const VobiMemoryList& list = Work(task)->memory[kMemoryCreatures];
    // The nearest index is checked against both the list's count and the array's size before it is
    // used, and a negative one means there is no entry to look at.
    if (!list.seen || list.nearest < 0 || list.nearest >= list.count || list.nearest >= kVobiMemoryEntries)
        return nullptr;
    const VobiMemoryEntry& e = list.entries[list.nearest];
    if (!e.task || e.distance >= 30.0f) return nullptr;
    const WorldEntity* entry = ALW_EntryOf(e.task);
    if (!entry || (entry->kind != 3 && entry->kind != 5)) return nullptr;
    return e.task;
}

} // namespace

bool AL_IsRested(Task* task) { return Condition(task, 8) < 1000 && Condition(task, 9) < 2000; }

void AL_SleepUpdate(Task* task) {
    // The stages run one step per period. Stage 0 raises condition 9 once by 1500, stage 1 brings
    // condition 8 down to zero, and the last lowers both. With condition 8 at 9000, stage 1 takes
    // six periods. A condition 9 that began at 600 stands at 2100 after stage 0, still too high
    // for AL_IsRested, so it needs a pass of the last stage; one that began at 400 stands at 1900
    // and needs none.
    if (!AL_TryOnce(task)) return;
    VobiBehaviorBlock& b = Block(task);
    switch (b.subStep) {
    case 0:
        AddCondition(task, 9, 1500);
        b.subStep = 1;
        break;
    case 1:
        AddCondition(task, 8, -1500);
        AddCondition(task, 14, -(Personality(task, 7) + 300));
        if (Condition(task, 8) == 0) b.subStep = 2;
        break;
    default:
        AddCondition(task, 8, -1500);
        AddCondition(task, 9, -3500);
        break;
    }
}

void AL_DecideSit(Task* task, float* best) {
    VobiBehaviorBlock& b = Block(task);
    const int c8 = Condition(task, 8);
    if (b.cooldowns[kSitCooldown] == 0 && c8 > 6000) {
        float c = 0.0f;
        // The score climbs from 6000 to 8000 and falls back to zero at 9000, so sitting gives way
        // to sleep, whose threshold is 8000. Condition 8 at 7000 and at 8500 both give c = 0.5, a
        // score of 0.495 before the jitter.
        if (c8 < 8000) c = static_cast<float>(c8 - 6000) / 2000.0f;
        else if (c8 < 9000) c = 1.0f - static_cast<float>(c8 - 8000) / 1000.0f;
        Offer(task, best, AL_JitterScore(0.99f * c), AL_BehaviorSit);
    }
    // The higher condition 8 is, the shorter the wait: at 8000 the fixed part is 600 + 1200 * 0.2
    // = 840, at 2000 it is 1560, and the random part comes on top.
    b.cooldowns[kSitCooldown] =
        static_cast<std::uint32_t>(600.0f + 1200.0f * (U() + static_cast<float>(10000 - c8) / 10000.0f));
}

void AL_DecideDrowse(Task* task, float* best) {
    const int c9 = Condition(task, 9);
    if (c9 <= kDrowseThreshold) return;
    // The base of 0.5 makes drowsing a strong candidate as soon as condition 9 passes its
    // threshold, while sitting and sleeping have no such base.
    Offer(task, best, AL_JitterScore(0.5f + 0.5f * AL_ScoreAbove(static_cast<float>(c9), kDrowseThreshold)),
          AL_BehaviorDrowse);
}

void AL_DecideSleep(Task* task, float* best) {
    const int c8 = Condition(task, 8);
    if (c8 <= kSleepThreshold) return;
    // A creature standing lower than the water height is not offered sleep. One without move work
    // skips this test.
    if (const MoveWork* m = Move(task); m && task->entity->pos.y < m->waterHeight) return;
    Offer(task, best, AL_JitterScore(0.99f * AL_ScoreAbove(static_cast<float>(c8), kSleepThreshold)),
          AL_BehaviorSleepEntry);
}

int AL_BehaviorSit(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    // Steps 1 and 4 repeat a motion for a drawn count and then play a closing motion in steps 2
    // and 5. Steps 3, 6 and 7 play a single motion. All of them meet in step 8.
    switch (b.step) {
    case 0: {
        bool plainMouth = true;
        if (Pose(task) != 0) {
            const float u = U();
            if (u < 0.3f) {
                AL_SetMotion(task, 15);
                b.timerA = 2 + static_cast<int>(U() * 6.0f);
                Sound(task, 0x6005);
                AL_FaceSetEye(task, 3, -1);
                b.step = 4;
            } else if (u < 0.6f) {
                AL_SetMotion(task, 30);
                Sound(task, 0x600E);
                AL_FaceSetEye(task, 1, -1);
                b.step = 6;
            } else {
                AL_SetMotion(task, 21);
                AL_FaceSetEye(task, 3, -1);
                AL_FaceSetMouth(task, -1, 8);
                // This choice has set its own mouth, which the shared call at the end of the case
                // would overwrite.
                plainMouth = false;
                b.step = 7;
            }
        } else if (Chance(0.5f)) {
            AL_SetMotion(task, 39);
            b.timerA = 3 + static_cast<int>(U() * 6.0f);
            Sound(task, 0x6005);
            AL_FaceSetEye(task, 3, -1);
            b.step = 1;
        } else {
            AL_SetMotion(task, 84);
            Sound(task, 0x600E);
            AL_FaceSetEye(task, 1, -1);
            b.step = 3;
        }
        if (plainMouth) AL_FaceSetMouth(task, -1, 2);
        return kBehaviorKeep;
    }
    case 1:
    case 4:
        // The count goes down only on a frame where the motion has ended, because && stops before
        // the decrement otherwise. Being a post-decrement, it lets one more end pass than the
        // count: a timer of 2 closes at the third end.
        if (MotionEnded(task) && b.timerA-- <= 0) {
            AL_SetMotion(task, b.step == 1 ? 41 : 17);
            b.step = b.step == 1 ? 2 : 5;
        }
        return kBehaviorKeep;
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
        // Step 8 has no case of its own, so the next call falls to the default and ends the
        // behaviour.
        if (MotionEnded(task)) b.step = 8;
        return kBehaviorKeep;
    default:
        ClearRequests(task);
        return kBehaviorDone;
    }
}

int AL_BehaviorDrowse(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        const int pose = Pose(task);
        AL_SetMotion(task, pose == 1 ? 63 : pose == 2 ? 18 : 0);
        AL_FaceSetEye(task, 9, -1);
        if (Chance(0.3f)) AL_FaceSetMouth(task, -1, 8);
        AL_IconSetEmotion(task, 5, 360);
        b.step = 1;
    } else if (++b.timerA >= 400) {
        b.timerA = 0;
        AL_IconSetEmotion(task, 5, 360);
    }
    int c9 = Condition(task, 9);
    // Keeps the stored value at 10000 or less: 10002 becomes 10000, and 10003 or more becomes
    // 9998.
    if (c9 >= 10003) c9 = 10000;
    SetCondition(task, 9, c9 - 2);
    // The end is judged on the value read back after storing, not on c9 - 2. Starting from 600
    // with nothing else changing it, the condition reaches zero after 300 calls.
    return Condition(task, 9) == 0 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorSleepEntry(Task* task) {
    // Plain sleep is set first as the default and replaced below when a partner is chosen.
    AL_SetBehavior(task, AL_BehaviorSleep, -1);
    Task* partner = SleepPartner(task);
    // A higher personality value 2 makes joining a partner rarer: at 50 the draw must exceed 0.65,
    // at 100 it must exceed 0.8.
    if (partner && U() > 0.5f + 0.003f * static_cast<float>(Personality(task, 2))) {
        ALW_LinkTo(task, partner);
        // The target has to be set before the walk starts, because AL_BehaviorLieBeside later
        // finds the partner through it.
        ALW_SetTarget(task, partner);
        AL_SetBehavior(task, AL_BehaviorWalkToPartner, -1);
        AL_AddBehavior(task, AL_BehaviorLieBeside);
        AL_AddBehavior(task, AL_BehaviorSleep);
    }
    return kBehaviorKeep;
}

// Lying down beside the partner the walk before brought it to: the creature
// stops, stands and turns to lie the way its partner faces, by at most
// kLieBesideTurn a frame; done once it faces that way (or after
// kLieBesideFrames frames), at once without a partner. The sleep queued after
// it lies down where it stands.
int AL_BehaviorLieBeside(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    const WorldEntity* own = ALW_EntryOf(task);
    const WorldEntity* partner = own ? own->target : nullptr;
    Task* other = partner ? partner->owner : nullptr;
    // Also covers a target that is the creature itself. Ending here lets the queued sleep start
    // without any turn.
    if (!other || other == task || !other->entity) return kBehaviorDone;
    MoveWork* m = Move(task);
    // Only the ground components are stopped, on every call; the vertical one is left alone.
    m->velocity.x = 0.0f;
    m->velocity.z = 0.0f;
    if (b.step == 0) {
        AL_SetMotion(task, 0);
        b.timerA = 0;
        b.step = 1;
    }
    // The partner's facing is read anew each frame, so a partner that turns is followed. At the
    // full rate a half turn of 0x8000 takes 32 frames, and the frame limit ends the wait for a
    // partner that keeps turning.
    if (TurnFacingTo(task, other->entity->rot.y, kLieBesideTurn) == 0) return kBehaviorDone;
    return ++b.timerA >= kLieBesideFrames ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorSleep(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    AL_SleepUpdate(task);
    // Runs before the switch so that waking starts in the same call, from any state of the sleep
    // proper. The earlier states are left out so that lying down is finished first, and the waking
    // states so that the rising motion is not started again each frame.
    if (b.step >= kSleepDeep && b.step < kSleepWake && AL_IsRested(task)) b.step = kSleepWake;
    switch (b.step) {
    case kSleepStart:
        b.timerB = 0;
        if (Pose(task) == 0) {
            AL_SetMotion(task, 37);
            b.step = kSleepLieDown;
        } else if (Pose(task) == 1 && Condition(task, 14) > 7000 && Chance(0.5f)) {
            AL_SetBehavior(task, AL_BehaviorRest, -1);
        } else {
            b.step = kSleepChoose;
        }
        break;
    case kSleepLieDown:
        if (MotionEnded(task)) b.step = kSleepChoose;
        break;
    case kSleepChoose:
        if (b.timerB == 0) {
            // Drawn once per sleep: a personality value 2 of 30 gives variant 1 when the draw is
            // below 0.3. Later returns find timer B set and keep the variant, which also picks the
            // snore sounds.
            b.timerB = U() < static_cast<float>(Personality(task, 2)) / 100.0f ? 1 : 2;
            AL_SetMotionBlend(task, b.timerB == 1 ? 27 : 18, 40);
        } else {
            AL_SetMotion(task, b.timerB == 1 ? 28 : 19);
        }
        b.timerA = 1000;
        AL_FaceSetEye(task, 7, -1);
        b.step = kSleepDeep;
        break;
    case kSleepDeep:
        // Timer A is tested before it is lowered, so a full run from 1000 meets eight multiples of
        // 120, from 960 down to 120.
        if (b.timerA % 120 == 0) Snore(task, b.timerB);
        if (--b.timerA <= 0) Stir(task);
        break;
    // A new position is kept as long as a deep sleep's timer.
    case kSleepRoll:
    case kSleepTurnA:
    case kSleepTurnB:
        if (--b.timerA <= 0) {
            AL_SetMotion(task, b.step == kSleepRoll ? 26 : b.step == kSleepTurnA ? 54 : 57);
            ++b.step;
        }
        break;
    case kSleepTwitchA:
    case kSleepTwitchB:
        // Here timer A counts ends of the motion, not frames: a draw of 3 closes at the third end.
        if (MotionEnded(task) && --b.timerA <= 0) {
            AL_SetMotion(task, b.step == kSleepTwitchA ? 36 : 33);
            ++b.step;
        }
        break;
    case kSleepRoll + 1:
    case kSleepTurnA + 1:
    case kSleepTurnB + 1:
    case kSleepTwitchA + 1:
    case kSleepTwitchB + 1:
        if (MotionEnded(task)) b.step = kSleepChoose;
        break;
    case kSleepWake:
        AL_SetMotionBlend(task, 30, 40);
        AL_FaceSetEye(task, 1, -1);
        AL_FaceSetMouth(task, -1, 3);
        b.step = kSleepRising;
        break;
    default:
        if (MotionHeld(task)) {
            ClearRequests(task);
            return kBehaviorDone;
        }
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorRest(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    AL_SleepUpdate(task);
    if (b.step == 0) {
        // Condition 14 serves as a probability: 7000 gives 0.7 for the motion that is held until
        // the creature is rested. Otherwise step 2 plays on and restarts motion 23 after each
        // drawn number of motion ends.
        if (U() < static_cast<float>(Condition(task, 14)) * 0.0001f) {
            AL_SetMotion(task, 20);
            b.step = 1;
        } else {
            AL_SetMotion(task, 22);
            b.timerA = 3 + static_cast<int>(U() * 10.0f);
            b.step = 2;
        }
        AL_FaceSetEye(task, 7, -1);
        return kBehaviorKeep;
    }
    if (AL_IsRested(task)) {
        AL_SetMotion(task, 62);
        if (b.step == 2) ClearRequests(task);
        return kBehaviorDone;
    }
    if (b.step == 2 && MotionEnded(task) && --b.timerA <= 0) {
        AL_SetMotion(task, 23);
        b.timerA = 3 + static_cast<int>(U() * 10.0f);
    }
    return kBehaviorKeep;
}

namespace {
void RestRows() {
    AL_Decisions.everyone[kDecideSitRow] = AL_DecideSit;
    AL_Decisions.everyone[kDecideDrowseRow] = AL_DecideDrowse;
    AL_Decisions.everyone[kDecideSleepRow] = AL_DecideSleep;
    AL_Interrupts.quiet[0] = AL_BehaviorSleep;
    AL_Interrupts.quiet[1] = AL_BehaviorRest;
}
// The initialiser hands the rows over during static initialisation, so no other code has to call
// RestRows; the value itself is not used.
const int registered = AL_RegisterBehaviorRows(RestRows);
} // namespace

// --- Posture changes ---

namespace {

// The transition motion from each pose (0 standing, 1 sitting, 2 and 3 the
// lying and other low poses); -1 where the creature already has the pose.
constexpr int kStandUpMotion[4] = {-1, 48, 38, 38};
constexpr int kSitDownMotion[4] = {47, -1, 42, 42};

// Over at once when the creature has the wanted pose; else the motion of its
// pose blended in over 40 frames (35 from pose 3), done when it has ended.
int ChangePosture(Task* task, const int (&motions)[4]) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        const int pose = Pose(task);
        // The range test comes before the table is indexed, so a pose outside 0 to 3 counts as
        // nothing to do. A standing creature told to sit plays motion 47; a sitting one finds -1
        // and is done at once.
        if (pose < 0 || pose > 3 || motions[pose] < 0) return kBehaviorDone;
        AL_SetMotionBlend(task, motions[pose], pose == 3 ? 35 : 40);
        b.step = 1;
        return kBehaviorKeep;
    }
    return MotionEnded(task) ? kBehaviorDone : kBehaviorKeep;
}

} // namespace

int AL_BehaviorStandUp(Task* task) {
    return ChangePosture(task, kStandUpMotion);
}

int AL_BehaviorSitDown(Task* task) {
    return ChangePosture(task, kSitDownMotion);
}
