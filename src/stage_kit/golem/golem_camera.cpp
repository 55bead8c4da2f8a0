// The golem fight's camera states (GolemCameraEnterTable, GolemCameraRunTable).
#include "src/stage_kit/golem/golem_camera.h"

#include "src/BossCommon/boss.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/player_control.h"

#include <algorithm>
#include <cmath>

namespace {

// Needs a live golem; GolemExecFrame checks for one before it runs the camera.
GolemWork& W() { return *CurrentGolemWork; }

// The action of player 1 that hangs from a reel lift down in the pit.
constexpr int kReelAction = 51;

const EntityData* P() { return PlayerEntities[0]; }
qzVector PlayerPos() { return P() ? P()->pos : qzVector{0.0f, 200.0f, 210.0f}; }
bool InReelAction() { return P() && P()->action == kReelAction; }

int Atan2Ang(float z, float x) { return static_cast<int>(std::atan2(z, x) * kQzAngPerRad); }
// The player direction a: 0x4000 - atan2(z, x) of player 1.
int PlayerDirection() {
    const qzVector p = PlayerPos();
    // The result is 0 for a player on the +z side and 0x4000, a quarter turn, on the +x side. The
    // sine of this angle therefore gives x and the cosine z, as PitRun uses them.
    return 0x4000 - Atan2Ang(p.z, p.x);
}
float AxisDistance() {
    const qzVector p = PlayerPos();
    return std::sqrt(p.x * p.x + p.z * p.z);
}

qzVector GolemPos(Task* golem) { return golem && golem->entity ? golem->entity->pos : qzVector{}; }

// The mode is set first and the top level asked for afterwards, so the adjust goes to the level
// that is on top after the change.
void SetEasySet(int adjust) {
    CameraSetMode(0, 2, kCamEasySet);
    CameraSetAdjust(0, CameraGetTopLevel(0), adjust);
}

void EasySetRecord(int pitch, int yaw, const qzVector& at, float distance) {
    CameraWorkingView& r = CameraEasySet[0];
    r.form = 3;
    r.collision = 0;
    r.autoFlag = 0;
    r.angles = {pitch, yaw, 0};
    r.target = at;
    r.distance = distance;
}

void HeightSmoothing() {
    GolemWork& w = W();
    const PlayerWork* pw = PlayerWorks[0];
    // A floor at 100 or lower is ignored, so the camera keeps its last platform height while the
    // player is down in the pit.
    if (pw && pw->footProbe.floorHeight > 100.0f) w.camHeightTarget = pw->footProbe.floorHeight;
    // Moves one ninth of the way to the target each frame: from 200 with the target at 185 the
    // next height is 198.33.
    w.camHeight = (w.camHeight * 8.0f + w.camHeightTarget) / 9.0f;
}

// The boss-point record of states 3 and 5 (its target is the golem work's point).
void BossPointPush(float distance, int adjust) {
    CameraBossRecord r{};
    // The record carries the address of camPoint. The run functions move that point through
    // BossPointAim each frame and do not push again.
    r.boss = &W().camPoint;
    r.distance = distance;
    r.height = 0.0f;
    r.adjust = adjust;
    r.weight = 1.0f;
    r.lift = 0.0f;
    CameraPushBossPoint(0, &r);
}

void BossPointAim(float y) {
    GolemWork& w = W();
    // The point lies 100 from the arena's axis on the side away from camAngle. With the player on
    // +z the angle is 0 and the point is (0, y, -100).
    w.camPoint = {-100.0f * qzSinAng(w.camAngle), y, -100.0f * qzCosAng(w.camAngle)};
}

// 26624 is 146.25 degrees. LowRun goes back only below 24576, which is 135 degrees, so the view
// does not flicker between states 1 and 4 at the border.
bool WideFromBelow() { return W().variant == 0 && std::abs(GolemAngleToPlayer()) > 26624; }

// --- The states ---

void IntroEnter(Task* golem) {
    // The intro has no run function and never leaves by itself; camNextState must be set from
    // outside. Control taken from the player here comes back in the enter function of state 1, 3,
    // 5 or 7.
    BossWork* boss = golem ? static_cast<BossWork*>(golem->work4) : nullptr;
    const qzVector at = GolemPos(golem);
    if (boss) {
        const qzVector offset = {0.0f, 280.0f, 0.0f};
        BossWorkSetPoint(&offset, &at, boss);
        const CameraBossInitRecord r = {0.8f, W().yaw + 0x5800, &boss->point, 375.0f, 300.0f, 0x6800};
        CameraPushBossInit(&r, 0);
    }
    PlayerControlDisable(0);
}

void WideEnter(Task*) {
    GolemWork& w = W();
    PlayerControlEnable(0);
    CameraSetMode(0, 2, kCamEasySet);
    // The first entry switches without this adjust; camFirst is then 1, and later entries use it.
    if (w.camFirst == 1) CameraSetAdjust(0, CameraGetTopLevel(0), 10);
    w.camFirst = 1;
}
void WideRun(Task* golem) {
    GolemWork& w = W();
    HeightSmoothing();
    qzVector at = GolemPos(golem);
    at.y = w.camHeight + 40.0f;
    EasySetRecord(0xFF00, PlayerDirection(), at, 330.0f);
    // The order gives the priority: the pit first, then a near player, then the view from below.
    // Hanging from a reel blocks only the change to the pit.
    if (!InReelAction() && GolemPlayerLow()) w.camNextState = 7;
    else if (GolemPlayerNear()) w.camNextState = 3;
    else if (WideFromBelow()) w.camNextState = 4;
}

void CloseEnter(Task*) { SetEasySet(12); }
void CloseRun(Task*) {
    GolemWork& w = W();
    const qzVector p = PlayerPos();
    const float t = qzVecDistance(&p, &w.headTop);
    // The target is two thirds player and one third head: heights 200 and 260 give (200 + 130) /
    // 1.5 = 220.
    const qzVector at = {(p.x + 0.5f * w.headTop.x) / 1.5f, (p.y + 0.5f * w.headTop.y) / 1.5f,
                         (p.z + 0.5f * w.headTop.z) / 1.5f};
    CameraWorkingView& r = CameraEasySet[0];
    // The angles stay as they were when the player is within 35 of the head, since a direction
    // between two almost equal points would swing wildly.
    if (t > 35.0f) {
        r.angles.x = 0xEC00;
        r.angles.y = 0x4000 - Atan2Ang(p.z - at.z, p.x - at.x);
    }
    r.form = 3;
    r.collision = 0;
    r.autoFlag = 0;
    r.target = at;
    // The distance grows with the gap but is at least 75: a gap of 10 gives 75 and a gap of 100
    // gives 150.
    r.distance = std::max(t + 50.0f, 75.0f);
    if (w.launching) w.camNextState = 5;
    else if (GolemPlayerLow()) w.camNextState = 7;
    else if (!GolemPlayerVeryNear()) w.camNextState = 3;
}

void AcrossEnter(Task*) {
    GolemWork& w = W();
    // The angle is set before BossPointAim reads it, and the point is placed before the record is
    // pushed, so the view starts on a valid target.
    w.camAngle = PlayerDirection();
    BossPointAim(PlayerPos().y * 0.5f);
    BossPointPush(120.0f, 12);
    PlayerControlEnable(0);
}
// After the boss-point views: where the camera goes once the player is away.
void AwayFromNear() {
    GolemWork& w = W();
    // During a launch no state is chosen, so the present view stays.
    if (!w.launching) w.camNextState = WideFromBelow() ? 4 : 1;
}
void AcrossRun(Task*) {
    GolemWork& w = W();
    // Close to the axis the direction is unstable, so the last angle is kept there.
    if (AxisDistance() > 35.0f) w.camAngle = PlayerDirection();
    BossPointAim(PlayerPos().y * 0.5f);
    if (GolemPlayerLow()) w.camNextState = 7;
    else if (GolemPlayerNear()) {
        if (w.variant == 0 && GolemPlayerVeryNear()) w.camNextState = 2;
    } else {
        AwayFromNear();
    }
}

void LowEnter(Task*) { SetEasySet(10); }
void LowRun(Task* golem) {
    GolemWork& w = W();
    HeightSmoothing();
    qzVector at = GolemPos(golem);
    at.y = w.camHeight - 70.0f;
    EasySetRecord(0xEC00, PlayerDirection(), at, 350.0f);
    if (GolemPlayerLow()) w.camNextState = 7;
    else if (GolemPlayerNear()) w.camNextState = 3;
    else if (std::abs(GolemAngleToPlayer()) < 24576) w.camNextState = 1;
}

void ThrowEnter(Task*) {
    GolemWork& w = W();
    w.camAngle = PlayerDirection();
    BossPointAim(PlayerPos().y);
    BossPointPush(50.0f, 11);
    PlayerControlEnable(0);
}
void ThrowRun(Task*) {
    GolemWork& w = W();
    if (AxisDistance() > 35.0f) w.camAngle = PlayerDirection();
    BossPointAim(PlayerPos().y);
    if (GolemPlayerLow()) w.camNextState = 7;
    else if (!GolemPlayerNear()) AwayFromNear();
}

void HeadEnter(Task*) { SetEasySet(0); }
// Chooses no next state, so this view lasts until other code sets camNextState.
void HeadRun(Task*) {
    const qzVector& h = W().headTop;
    EasySetRecord(0xFE00, 0xFC00, {h.x, h.y - 25.0f, h.z}, 100.0f);
}

void PitEnter(Task*) {
    PlayerControlEnable(0);
    SetEasySet(10);
}
void PitRun(Task*) {
    GolemWork& w = W();
    const int a = PlayerDirection();
    // The target's radius goes from 125 with the player at distance 50 to 155 at 300, so it moves
    // outwards far less than the player does.
    const float r = ((AxisDistance() - 50.0f) / 250.0f) * 30.0f + 125.0f;
    EasySetRecord(0xF000, a, {r * qzSinAng(a), PlayerPos().y - 30.0f, r * qzCosAng(a)}, 225.0f);
    if (InReelAction()) w.camNextState = 8;
    else if (!GolemPlayerLow()) w.camNextState = 1;
}

void ReelRun(Task* golem) {
    GolemWork& w = W();
    qzVector at = GolemPos(golem);
    at.y = PlayerPos().y;
    EasySetRecord(0xFF00, PlayerDirection(), at, 310.0f);
    // Losing either condition leads to state 1. If the player is still low, WideRun then sends the
    // camera on to the pit view.
    if (!(InReelAction() && GolemPlayerLow())) w.camNextState = 1;
}

} // namespace

// Both tables are indexed by camState, so their order must agree with the state numbers set above.
// State 8 shares its enter function with state 4.
const GolemCameraFunc GolemCameraEnterTable[kGolemCameraStates] = {
    IntroEnter, WideEnter, CloseEnter, AcrossEnter, LowEnter, ThrowEnter, HeadEnter, PitEnter, LowEnter,
};
const GolemCameraFunc GolemCameraRunTable[kGolemCameraStates] = {
    nullptr, WideRun, CloseRun, AcrossRun, LowRun, ThrowRun, HeadRun, PitRun, ReelRun,
};

void GolemCameraInit(Task* golem) {
    GolemWork& w = W();
    w.camState = 0;
    w.camPrevState = 0;
    w.camNextState = -1;
    w.camFrames = 0;
    // Called directly, not through camNextState, so the intro view is set up at once and not at
    // the next update.
    GolemCameraEnterTable[0](golem);
}

void GolemCameraUpdate(Task* golem) {
    GolemWork& w = W();
    // A state chosen by a run function is entered at the next update, where its own run function
    // follows in the same call.
    if (w.camNextState != -1) {
        w.camPrevState = w.camState;
        w.camState = w.camNextState;
        w.camNextState = -1;
        w.camFrames = 0;
        const int top = CameraGetTopLevel(0);
        // States 3 and 5 push a boss-point level. It is released before the new state sets its
        // mode, and the top level is asked for again because the release has changed it.
        if (CameraGetLevelMode(0, top) == kCamBossPoint) {
            CameraReleaseLevel(0, top);
            CameraSetAdjust(0, CameraGetTopLevel(0), 10);
        }
        if (w.camState >= 0 && w.camState < kGolemCameraStates) GolemCameraEnterTable[w.camState](golem);
    }
    if (w.camState >= 0 && w.camState < kGolemCameraStates && GolemCameraRunTable[w.camState])
        GolemCameraRunTable[w.camState](golem);
    ++w.camFrames;
}
