// The karate camera "KarateCameraExec": the fly-in and the two close-ups that
// open a bout, the follow from the audience's side during the fight, the
// result view and the champion move, shown through a camera function of its
// own on camera 0.
#include "src/petworld/stg_karate/al_karate_camera.h"

#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_props.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves camera 0 through a karate match as a state machine that waits on the main task's state and
// decision. KarateCameraExec changes the position and target in the camera work, and the camera
// function on its own level copies them out through pointers, so a state only has to move those
// two points. The bout's close-ups push one more level above that function and must be released
// before the function's own level is. Releasing that level on a fade-out goes with a return to the
// start state, which pushes it again.
constexpr const char* kSource = "Vobi/stg_karate/al_karate_camera";

constexpr qzVector kStartPosition{0.0f, 20.0f, 127.0f};
constexpr qzVector kStartTarget{0.0f, 11.5f, 0.0f};
constexpr qzVector kFlyInPosition{0.0f, 15.0f, 35.0f};
constexpr qzVector kFlyInTarget{0.0f, 0.0f, -20.0f};
constexpr qzVector kFightPosition{0.0f, 13.0f, 36.0f};
constexpr qzVector kFightTarget{0.0f, 11.0f, 19.0f};
constexpr qzVector kResultPosition{0.0f, 13.0f, 37.0f};
constexpr qzVector kResultTarget{0.0f, 6.0f, -20.0f};
constexpr qzVector kChampionPosition{-7.0f, 13.0f, 28.0f};
constexpr qzVector kChampionTarget{-7.0f, 9.0f, 15.0f};
constexpr qzVector kChampionRisePosition{-7.0f, 14.5f, 28.0f};
constexpr qzVector kChampionRiseTarget{-7.0f, 10.0f, 15.0f};
// The close-ups of side 0 and side 1 (fixed view): eye and look-at.
constexpr qzVector kCloseUpEye[2] = {{4.0f, 11.0f, 22.5f}, {-3.8f, 11.0f, 22.2f}};
constexpr qzVector kCloseUpLook[2] = {{-24.0f, 7.0f, 12.0f}, {24.0f, 7.0f, 12.0f}};

constexpr int kFlyInWait = 170;
constexpr int kIntroFrames = 300;
// Indexed by side and compared with a counter that runs down from 300: side 0 shows after 106
// frames and side 1 after 203, so each close-up lasts 97 frames.
constexpr int kCloseUpAt[2] = {194, 97};
constexpr int kFightStartFrames = 120;
constexpr int kChampionFrames = 240;
// The threshold has to be at least half the step length, or a point could jump across the arrival
// zone and keep going, as its step is never turned round.
constexpr float kFlyInSpeed = 0.8f, kIntroThreshold = 1.0f;
constexpr float kFightStartSpeed = 0.05f;
constexpr float kChampionSpeed = 0.13f;
constexpr float kRisePositionSpeed = 0.02f, kRiseTargetSpeed = 0.1f;
constexpr float kFollowStep = 0.03f;
constexpr float kFollowHeight = 13.0f, kFollowLookHeight = 11.0f;
constexpr float kFollowRadius = 12.0f, kFollowRadiusMax = 35.0f;
constexpr float kFollowMaxX = 20.0f, kFollowMinZ = 10.0f;

// The karate camera function's user data: what it shows.
struct KarateCameraUser {
    // Both point into the task's KarateCameraWork, so they must not outlive it.
    const qzVector* target;
    const qzVector* position;
};

void KarateCameraFunc(CameraWork*, CameraLevel* level) {
    const KarateCameraUser* user = LevelWork<KarateCameraUser>(level);
    CameraWorking.form = 0;
    CameraWorking.collision = 0;
    CameraWorking.autoFlag = 0;
    CameraWorking.angles = {};
    // A null pointer leaves the value already in CameraWorking.
    if (user->position) CameraWorking.position = *user->position;
    if (user->target) CameraWorking.target = *user->target;
    CameraWorking.distance = 15.0f;
}

// The camera function reads the work through its level: a task deleted while
// its function is still installed takes the level with it, so the camera
// never reads a freed work.
void KarateCameraDestruct(Task* task) {
    const KarateCameraWork* w = KarateCameraWorkOf(task);
    // Level 0 or below means the function was never installed; the upper bound keeps the index
    // inside the level array.
    if (!w || w->level <= 0 || w->level >= kCameraLevels) return;
    CameraLevel& level = CameraWorks[0].levels[w->level];
    // The stored number alone proves nothing, because KarateCameraRelease does not reset it and
    // the level may since hold another view. The function is compared before the user data is read
    // as KarateCameraUser, and the position pointer then shows that the level belongs to this
    // task's work.
    if (level.mode != kCamUser || level.function != KarateCameraFunc || LevelWork<KarateCameraUser>(&level)->position != &w->position) return;
    CameraSetAdjust(0, w->level, kAdjNone);
    CameraReleaseLevel(0, w->level);
}

float Distance(const qzVector& a, const qzVector& b) {
    const qzVector d{b.x - a.x, b.y - a.y, b.z - a.z};
    return qzVecLength(&d);
}

// The steps are worked out once, for a straight line at constant speed. Position and target share
// the speed but not the distance, so they usually arrive at different times.
void MoveBoth(KarateCameraWork* w, const qzVector& position, const qzVector& target, float speed) {
    w->positionGoal = position;
    w->targetGoal = target;
    KarateMoveSetUp(w->position, position, speed, &w->positionStep);
    KarateMoveSetUp(w->target, target, speed, &w->targetStep);
}

bool StepBoth(KarateCameraWork* w, float threshold) {
    // Both moves run before the results are combined; joining the calls with && would hold the
    // target still until the position had arrived.
    const bool position = KarateMoveStep(&w->position, w->positionGoal, w->positionStep, threshold);
    const bool target = KarateMoveStep(&w->target, w->targetGoal, w->targetStep, threshold);
    return position && target;
}

// Shows side `side` in a fixed view from the close-up's eye.
void CloseUp(int side) {
    CameraWorkingView& view = CameraEasySet[0];
    view = {};
    view.form = 0;
    view.collision = 1;
    view.position = kCloseUpEye[side];
    view.target = kCloseUpLook[side];
    CameraSetAdjust(0, CameraGetTopLevel(0), kAdjNone);
    CameraPushMode(0, kCamEasySet);
    if (side == 1) CameraSetAdjust(0, CameraGetTopLevel(0), kAdjNone);
    KarateVobiIntroVoice(side);
}

// Back to the karate camera function from the view pushed above it.
void ReleaseTop() {
    // Acts on whatever level is on top, so it may only be called while a close-up is there.
    CameraSetAdjust(0, CameraGetTopLevel(0), kAdjNone);
    CameraReleaseLevel(0, CameraGetTopLevel(0));
}

// The introductions: the fly-in goes on while the two close-ups show each side.
void Intro(Task* task, KarateCameraWork* w) {
    EntityData* e = task->entity;
    StepBoth(w, kIntroThreshold);
    // The command byte counts the close-ups already begun, so each is pushed once and side 1
    // cannot come before side 0.
    if (e->command == 0 && e->counter == kCloseUpAt[0]) {
        CloseUp(0);
        e->command = 1;
    } else if (e->command == 1 && e->counter == kCloseUpAt[1]) {
        // Side 0's level goes first, so there is never more than one close-up above the karate
        // function.
        ReleaseTop();
        CloseUp(1);
        e->command = 2;
    }
    if (e->counter == 0) {
        // Takes off side 1's close-up and uncovers the karate function, whose fly-in has gone on
        // underneath.
        ReleaseTop();
        e->action = kKarateCamWaitFight;
        return;
    }
    --e->counter;
}

void Follow(Task* task, KarateCameraWork* w) {
    EntityData* e = task->entity;
    // The mode byte flips between 0 and 1, so the goals are worked out on every second frame while
    // the two steps below run on each frame.
    if (e->mode == 0) {
        e->mode = 1;
        // If a fighter is missing, the camera keeps heading for its previous goals.
        if (KarateMain && KarateMain->fighter[0] && KarateMain->fighter[1]) {
            qzVector midpoint = w->targetGoal;
            qzVector offset{};
            KarateFighterMidpoint(&midpoint);
            KarateFighterOffset(&offset);
            KarateFollowGoals(midpoint, offset, &w->positionGoal, &w->targetGoal);
        }
    } else {
        --e->mode;
    }
    KarateFollowTargetStep(&w->target, w->targetGoal, &w->targetSpeed);
    KarateFollowPositionStep(&w->position, w->positionGoal);
}

} // namespace

void KarateMoveSetUp(const qzVector& from, const qzVector& goal, float speed, qzVector* step) {
    qzVector d{goal.x - from.x, goal.y - from.y, goal.z - from.z};
    qzVecNormalize(&d);
    *step = {d.x * speed, d.y * speed, d.z * speed};
}

bool KarateMoveStep(qzVector* point, const qzVector& goal, const qzVector& step, float threshold) {
    // Arrival neither moves nor snaps the point, so it can rest up to `threshold` away from the
    // goal.
    if (Distance(*point, goal) <= threshold) return true;
    point->x += step.x;
    point->y += step.y;
    point->z += step.z;
    return false;
}

void KarateFollowGoals(const qzVector& midpoint, const qzVector& offset, qzVector* positionGoal,
                       qzVector* targetGoal) {
    const qzVector m{midpoint.x, kFollowLookHeight, midpoint.z};
    const int a = static_cast<std::int16_t>(static_cast<int>(std::atan2(offset.x, offset.z) * kRadiansToAngle));
    // Half the fighters' distance on the floor plane, so the circle widens as they part. The
    // radius reaches its cap of 35 when they are 46 apart.
    const float d = 0.5f * std::sqrt(offset.x * offset.x + offset.z * offset.z);
    const float r = std::min(d + kFollowRadius, kFollowRadiusMax);
    // The two candidates lie a quarter turn to either side of the line between the fighters. With
    // the midpoint at the origin and an offset of (10, 0, 0), the radius is 5 + 12 = 17 and the
    // candidates are at z 17 and z -17; the larger z wins, giving (0, 13, 17).
    const qzVector first{m.x + r * qzSinAng(a - 0x4000), kFollowHeight, m.z + r * qzCosAng(a - 0x4000)};
    const qzVector second{m.x + r * qzSinAng(a + 0x4000), kFollowHeight, m.z + r * qzCosAng(a + 0x4000)};
    qzVector goal = first.z > second.z ? first : second;
    // The limits apply after the side is chosen, so near the edges the camera may stand closer or
    // further than the radius.
    goal.x = std::clamp(goal.x, -kFollowMaxX, kFollowMaxX);
    goal.z = std::max(goal.z, kFollowMinZ);
    *positionGoal = goal;
    *targetGoal = m;
}

// The speed is kept by the caller between frames so that it can ramp. Beyond 3 units it climbs by
// 0.05 a frame, from 0 to 0.2 in four frames; nearer than that it falls while above 0.03. Within
// 0.03 the target snaps to the goal and the speed is left as it was.
void KarateFollowTargetStep(qzVector* target, const qzVector& goal, float* speed) {
    const float e = Distance(*target, goal);
    if (e > 3.0f) {
        *speed = *speed < 0.2f ? *speed + 0.05f : 0.2f;
    } else if (e > 0.03f) {
        *speed = *speed > 0.03f ? *speed - 0.05f : 0.03f;
    } else {
        *target = goal;
        return;
    }
    qzVector step;
    // Aimed afresh on each call because the follow's goal moves, unlike the fixed steps of
    // MoveBoth.
    KarateMoveSetUp(*target, goal, *speed, &step);
    target->x += step.x;
    target->y += step.y;
    target->z += step.z;
}

void KarateFollowPositionStep(qzVector* position, const qzVector& goal) {
    // Snapping at exactly one step's length means the move below can never pass the goal.
    if (Distance(*position, goal) <= kFollowStep) {
        *position = goal;
        return;
    }
    qzVector step;
    KarateMoveSetUp(*position, goal, kFollowStep, &step);
    position->x += step.x;
    position->y += step.y;
    position->z += step.z;
}

KarateCameraWork* KarateCameraWorkOf(Task* camera) {
    return camera ? static_cast<KarateCameraWork*>(camera->work4) : nullptr;
}

void KarateCameraSetUser(qzVector* target, qzVector* position) {
    const int top = CameraGetTopLevel(0);
    CameraSetAdjust(0, top, kAdjNone);
    // The pointers are stored only if the level was granted; they must stay valid for as long as
    // it is installed.
    if (CameraLevel* level = CameraSetUserFunc(0, top + 1, KarateCameraFunc)) {
        KarateCameraUser* user = LevelWork<KarateCameraUser>(level);
        user->target = target;
        user->position = position;
    }
}

void KarateCameraRelease() {
    // Takes off the top level whatever it is, so a close-up still showing would go in place of the
    // karate function.
    const int top = CameraGetTopLevel(0);
    CameraSetAdjust(0, top, kAdjNone);
    CameraReleaseLevel(0, top);
}

Task* KarateCameraCreate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, KarateCameraExec, "KarateCameraExec");
    if (!task) return nullptr;
    void* work = MemCallocTagged(1, sizeof(KarateCameraWork), kSource, __LINE__);
    if (!task->entity || !work) {
        // The work is not attached to the task yet, so it has to be freed here by hand.
        if (work) MemFreeTagged(work, kSource, __LINE__);
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = work;
    task->destructor = KarateCameraDestruct;
    return task;
}

// Called from outside the task to cut to the result view from any state. Only the work's values
// change, so the karate camera function must already be on its level for the cut to show.
void KarateCameraResultView(Task* camera) {
    KarateCameraWork* w = KarateCameraWorkOf(camera);
    if (!w || !camera->entity) return;
    w->position = kResultPosition;
    camera->entity->pos = kResultPosition;
    w->target = kResultTarget;
    camera->entity->action = kKarateCamResult;
}

void KarateCameraExec(Task* task) {
    KarateCameraWork* w = KarateCameraWorkOf(task);
    EntityData* e = task->entity;
    if (!w || !e) return;
    const int mainState = KarateMainState();
    const int decision = KarateMain ? KarateMain->decision : 0;
    switch (e->action) {
    case kKarateCamStart:
        w->position = kStartPosition;
        e->pos = kStartPosition;
        w->target = kStartTarget;
        KarateCameraSetUser(&w->target, &w->position);
        // Read after the push, because the destructor needs the new level's number to find and
        // release it.
        w->level = static_cast<std::int16_t>(CameraGetTopLevel(0));
        e->action = kKarateCamWaitSetUp;
        break;
    case kKarateCamWaitSetUp:
        if (mainState == kKarateFightSetUp) {
            e->counter = kFlyInWait;
            e->action = kKarateCamWaitFlyIn;
        }
        break;
    case kKarateCamWaitFlyIn:
        if (--e->counter == 0) {
            MoveBoth(w, kFlyInPosition, kFlyInTarget, kFlyInSpeed);
            e->counter = kIntroFrames;
            e->command = 0;
            e->action = kKarateCamIntro;
        }
        break;
    case kKarateCamIntro:
        Intro(task, w);
        break;
    case kKarateCamWaitFight:
        if (mainState == kKarateFight) {
            MoveBoth(w, kFightPosition, kFightTarget, kFightStartSpeed);
            e->counter = kFightStartFrames;
            e->action = kKarateCamFightStart;
        }
        break;
    case kKarateCamFightStart:
        // The counter alone ends this state. The target starts about 40 units from its goal, and
        // 121 steps of 0.05 cover only about 6, so the follow takes over with most of that way
        // still to go.
        StepBoth(w, kFightStartSpeed);
        if (e->counter == 0) {
            // Makes Follow work out fresh goals on its first frame instead of using the fight's
            // opening ones.
            e->mode = 0;
            e->action = kKarateCamFollow;
        } else {
            --e->counter;
        }
        break;
    case kKarateCamFollow:
        Follow(task, w);
        if (decision == kKarateDecideFadedOut) {
            KarateCameraRelease();
            e->action = kKarateCamStart;
        }
        break;
    case kKarateCamResult:
        if (decision == kKarateDecideResultsDone) {
            MoveBoth(w, kChampionPosition, kChampionTarget, kChampionSpeed);
            e->counter = kChampionFrames;
            e->action = kKarateCamChampion;
        }
        break;
    case kKarateCamChampion: {
        const bool arrived = StepBoth(w, kChampionSpeed);
        if (e->counter != 0) --e->counter;
        // The counter is the usual way out: the position needs about 87 frames, but the target has
        // some 35.8 units to go and covers 31.2 in 240 frames of 0.13.
        if (arrived || e->counter == 0) {
            // Written out rather than left to MoveBoth because position and target rise at
            // different speeds.
            w->positionGoal = kChampionRisePosition;
            w->targetGoal = kChampionRiseTarget;
            KarateMoveSetUp(w->position, kChampionRisePosition, kRisePositionSpeed, &w->positionStep);
            KarateMoveSetUp(w->target, kChampionRiseTarget, kRiseTargetSpeed, &w->targetStep);
            e->action = kKarateCamChampionRise;
        }
        break;
    }
    case kKarateCamChampionRise:
        KarateMoveStep(&w->position, w->positionGoal, w->positionStep, kRisePositionSpeed);
        KarateMoveStep(&w->target, w->targetGoal, w->targetStep, kRiseTargetSpeed);
        break;
    default:
        break;
    }
    // Checked after the switch so that one test serves all three result states. The follow's own
    // fade-out has already set the start state, which lies outside this range, so the level is not
    // released twice.
    if (e->action >= kKarateCamResult && e->action <= kKarateCamChampionRise &&
        decision == kKarateDecideFadedOut) {
        KarateCameraRelease();
        e->action = kKarateCamStart;
    }
}
