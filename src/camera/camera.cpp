// The camera core: the task "cameraCons" that runs every camera's mode and
// adjust stacks once a frame on the players as the previous step left them,
// the stack operations, the working view and its conversion, field-of-view
// steps, shake, the player trail, and handing each view to the renderer.
#include "src/camera/camera_work.h"

#include "graphics/motion/qz_motion.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/viewport.h"
#include "src/player/player.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdlib>

// Each step loads one camera's stored view into the single shared CameraWorking, lets the mode on
// top of its stack and the adjust paired with that level rewrite it, then stores it back before
// the next camera begins. Modes may fill in just some of the view; CameraViewConvert derives the
// rest from the form they chose. Display calls later pick a camera through CameraViewIndex and
// pass its stored view, plus shake, to the renderer. CameraCreate has to run first, since it
// starts the task and gives each stack its base mode.
std::int32_t CameraFrozen;
std::int32_t CameraCollisionOff;
qzVector StageVector;

CameraWork CameraWorks[kCameraMax];
CameraWorkingView CameraWorking;
std::int32_t CameraFrameCount;
EntityData* CameraEntity;
std::uint8_t CameraMotionActive;
std::uint8_t CameraOrbitLock[kCameraMax];
std::uint8_t CameraOrbitOff[kCameraMax];
CameraWorkingView CameraEasySet[kCameraMax];
CameraTrailRing CameraTrails[kCameraMax];
CameraJitter CameraJitters[kCameraMax];
// One 16-entry ring per camera, indexed by the low four bits of CameraFrameCount, so it needs no
// index of its own.
std::uint8_t CameraActionHistory[kCameraMax][16];
CameraEditorRecord CameraEditor;

namespace {

constexpr std::int32_t kFovNormal = 12743;
constexpr std::int32_t kFovHalfScreen = 7024;
// Larger than the gap between the two field-of-view values (12743 - 7024 = 5719), so with this
// step CameraFovStep reaches either target in a single frame.
constexpr std::int32_t kFovStep = 0x4000;

Task* CameraTask;
void* CameraCollisionBuffer;
constexpr std::size_t kCameraCollisionBufferSize = 47616;
std::uint32_t CameraDisplayFrame = 0xFFFFFFFFu;
int CameraDisplayScreen;

// Players 1 and 2: a ring of 256 positions and rotations.
struct CameraPlayerRingRecord {
    qzVector position[256];
    qzAngle3 rotation[256];
    // A byte wraps from 255 to 0 exactly at the array length, so neither stepping it nor
    // subtracting from it and casting back can leave the arrays. Changing the length would break
    // that.
    std::uint8_t index;
};
CameraPlayerRingRecord CameraPlayerRing[2];

bool ValidCamera(int c) { return c >= 0 && c < kCameraMax; }
bool ValidLevel(int level) { return level >= 0 && level < kCameraLevels; }

// Puts a level in its just-started state. The counter of 0 is how a mode recognises its first
// call, and the zeroed work area keeps the previous mode's data from leaking into the new one. A
// null function is allowed: the level is then skipped when its turn comes.
void LevelSet(CameraLevel* level, int number, CameraFunc function) {
    level->mode = number;
    level->param = 0;
    level->counter = 0;
    level->function = function;
    level->region = nullptr;
    std::memset(level->work, 0, sizeof level->work);
}

bool StageWithoutPlayerCamera() { return StageNumber == 70 || StageNumber == 71; }

} // namespace

// --- Helpers shared by the camera files ---

float CamLength(qzVector a) { return std::sqrt(CamDot(a, a)); }

// A zero vector comes back unchanged instead of being divided by its length, so the result has
// length 1 only for nonzero input.
qzVector CamUnit(qzVector a) {
    const float l = CamLength(a);
    return l > 0.0f ? CamScale(a, 1.0f / l) : a;
}

// Pointer subtraction, so the argument must point into CameraWorks. A copy of a CameraWork would
// give a meaningless index.
int CameraIndexOf(const CameraWork* camera) { return static_cast<int>(camera - CameraWorks); }

EntityData* CameraPlayer(const CameraWork* camera) {
    const int c = CameraIndexOf(camera);
    return c >= 0 && c < 8 ? PlayerEntities[c] : nullptr;
}

PlayerWork* CameraPlayerWork(const CameraWork* camera) {
    const int c = CameraIndexOf(camera);
    return c >= 0 && c < 8 ? PlayerWorks[c] : nullptr;
}

float CameraHead(const CameraWork* camera) {
    const PlayerWork* work = CameraPlayerWork(camera);
    return work ? work->physics.headHeight : 0.0f;
}

qzVector CameraHeadPoint(const CameraWork* camera) {
    const EntityData* p = CameraPlayer(camera);
    if (!p) return {};
    return {p->pos.x, p->pos.y + CameraHead(camera), p->pos.z};
}

// Entry k = 0 is the newest and larger k goes further back. The byte cast wraps the ring: with the
// index at 2, k = 5 reads entry 253. Without a history array the present position stands in, which
// makes the player look motionless.
qzVector CameraPlayerHistory(int c, int k) {
    const EntityData* p = c >= 0 && c < 8 ? PlayerEntities[c] : nullptr;
    if (!p) return {};
    if (!PlayerPositionHistory) return p->pos;
    return PlayerPositionHistory[c][static_cast<std::uint8_t>(PlayerHistoryIndex[c] - k)];
}

std::uint32_t CameraPadHeld(int c) { return c >= 0 && c < kGamePadCount ? GamePads[c].held : 0; }

// Tells whether both triggers are at 30 or below; one pressed further is enough for 0. A pad
// outside the table counts as quiet.
int CameraPadAnalogsQuiet(int c) {
    if (c < 0 || c >= kGamePadCount) return 1;
    return GamePads[c].triggerR <= 30 && GamePads[c].triggerL <= 30;
}

void CameraPadAxes(int pad, int* axis1, int* axis2) {
    *axis1 = *axis2 = 0;
    if (pad < 0 || pad >= kGamePadCount) return;
    // The dead zone is tested after scaling by 256, per axis: a stick value of 19 gives 4864 and
    // becomes 0, while 20 gives 5120 and passes whole, so the output jumps at the edge instead of
    // rising from 0.
    const int a = GamePads[pad].stickX * 256, b = GamePads[pad].stickY * 256;
    *axis1 = a > -5000 && a < 5000 ? 0 : a;
    *axis2 = b > -5000 && b < 5000 ? 0 : b;
}

// Inverse of CameraAnglesToVec, apart from length: yaw 0 looks along -Z and a positive quarter
// turn along -X, which is why x and z are negated. Pitch is measured against the horizontal
// length, so it is positive for an upward vector.
void CameraVecToAngles(const qzVector* v, std::int32_t* angleX, std::int32_t* angleY) {
    const float h2 = v->x * v->x + v->z * v->z;
    const float h = h2 > 0.0f ? std::sqrt(h2) : 0.0f;
    *angleY = static_cast<std::int32_t>(std::atan2(-v->x, -v->z) * kCameraAngPerRad);
    *angleX = static_cast<std::int32_t>(std::atan2(v->y, h) * kCameraAngPerRad);
}

qzVector CameraAnglesToVec(std::int32_t angleX, std::int32_t angleY) {
    // (0, 0, -1) about X, then about Y.
    const float sx = qzSinAng(angleX), cx = qzCosAng(angleX);
    const float sy = qzSinAng(angleY), cy = qzCosAng(angleY);
    return {-cx * sy, sx, -cx * cy};
}

// Here the angles are measured from the Y axis: a vector along +Y gives 0 for both, the first
// grows as it leans towards +Z and the second is its turn within the XY plane.
void CameraVecToAnglesZ(const qzVector* v, std::int32_t* first, std::int32_t* second) {
    const float h = std::sqrt(v->x * v->x + v->y * v->y);
    *first = static_cast<std::int32_t>(std::atan2(v->z, h) * kCameraAngPerRad);
    *second = static_cast<std::int32_t>(std::atan2(v->x, v->y) * -kCameraAngPerRad);
}

void StageVectorSet(float x, float y, float z) { StageVector = {x, y, z}; }

// The form names the fields to trust, and the others are recomputed: 0 position and target, 1
// position with angles and distance, 2 position and direction, 3 target with angles and distance,
// 4 target and direction. With form 3, target at the origin, zero angles and distance 10,
// direction becomes (0, 0, -10) and position (0, 0, 10). Roll in angles.z is left alone. Whoever
// edits a view must leave the form matching the fields it wrote, or the edit is overwritten.
void CameraViewConvert(CameraWorkingView* v) {
    switch (v->form) {
    case 0:
        v->direction = CamSub(v->target, v->position);
        v->distance = CamLength(v->direction);
        CameraVecToAngles(&v->direction, &v->angles.x, &v->angles.y);
        break;
    case 1:
        v->direction = CamScale(CameraAnglesToVec(v->angles.x, v->angles.y), v->distance);
        v->target = CamAdd(v->position, v->direction);
        break;
    case 2:
        CameraVecToAngles(&v->direction, &v->angles.x, &v->angles.y);
        v->distance = CamLength(v->direction);
        v->target = CamAdd(v->position, v->direction);
        break;
    case 3:
        v->direction = CamScale(CameraAnglesToVec(v->angles.x, v->angles.y), v->distance);
        v->position = CamSub(v->target, v->direction);
        break;
    case 4:
        CameraVecToAngles(&v->direction, &v->angles.x, &v->angles.y);
        v->distance = CamLength(v->direction);
        v->position = CamSub(v->target, v->direction);
        break;
    default:
        break;
    }
}

// --- Trail, rings and action history ---

qzVector CameraTrailGet(int c, int k) {
    const CameraTrailRing& t = CameraTrails[c];
    // The index is the slot to be written next, so k = 1 is the newest entry. C++ remainders keep
    // the sign of the dividend, so a negative result is lifted back into range on the next line.
    int i = (t.index - k) % kCameraTrailLength;
    if (i < 0) i += kCameraTrailLength;
    return t.entries[i];
}

// Puts the player's position in all entries, so code that follows the trail finds no stale path
// from before.
void CameraTrailFill(int c) {
    if (!ValidCamera(c) || !PlayerEntities[c]) return;
    for (qzVector& e : CameraTrails[c].entries) e = PlayerEntities[c]->pos;
    CameraTrails[c].index = 0;
}

// The present frame's slot is written at the end of the camera's run, by CameraTrailUpdate. A mode
// asking for 0 frames ago therefore still reads the action from 16 frames back; useful values are
// 1 to 15.
std::uint8_t CameraActionAgo(int c, int frames) {
    return CameraActionHistory[c][static_cast<unsigned>(CameraFrameCount - frames) & 15u];
}

qzVector CameraPlayerRingPos(int c, int k) {
    // Only the first two players have a ring. For other cameras the present position is returned
    // whatever k is.
    if (c < 0 || c > 1) return PlayerEntities[c] ? PlayerEntities[c]->pos : qzVector{};
    const CameraPlayerRingRecord& r = CameraPlayerRing[c];
    return r.position[static_cast<std::uint8_t>(r.index - k)];
}

qzVector CameraPlayerPrevPos(int c) {
    const EntityData* p = ValidCamera(c) ? PlayerEntities[c] : nullptr;
    if (!p) return {};
    // If the action was 40 three frames ago, the present position is returned, so the caller sees
    // no movement for that frame.
    if (CameraActionAgo(c, 3) == 40 || c > 1) return p->pos;
    return CameraPlayerRingPos(c, 1);
}

namespace {

void CameraPlayerRingsUpdate() {
    for (int n = 0; n < 2; ++n) {
        CameraPlayerRingRecord& r = CameraPlayerRing[n];
        // Steps even when a player is absent, so both rings stay in time with the frames; the
        // absent player's slot keeps its old contents. This runs before the cameras, so during
        // their run k = 0 is the present position and k = 1 the one before.
        ++r.index;
        if (const EntityData* p = PlayerEntities[n]) {
            r.position[r.index] = p->pos;
            r.rotation[r.index] = p->rot;
        }
    }
}

void CameraTrailUpdate(int c) {
    const EntityData* p = PlayerEntities[c];
    if (!p || StageWithoutPlayerCamera()) return;
    CameraTrailRing& t = CameraTrails[c];
    const qzVector head = CameraHeadPoint(&CameraWorks[c]);
    const qzVector newest = CameraTrailGet(c, 1);
    // The trail is spaced by distance, not time: a new point is added only once the head is more
    // than 1 unit from the newest one. A standing player therefore does not push the walked path
    // out of the ring.
    if (CamLength(CamSub(head, newest)) > 1.0f) {
        t.entries[t.index] = head;
        t.index = (t.index + 1) % kCameraTrailLength;
        ++t.appended;
    }
    // Recorded once per run, outside the distance test, because this ring is read by frame number.
    CameraActionHistory[c][static_cast<unsigned>(CameraFrameCount) & 15u] = p->action;
}

void CameraStillUpdate(int c) {
    CameraWork& w = CameraWorks[c];
    const EntityData* p = PlayerEntities[c];
    if (!p || StageWithoutPlayerCamera()) return;
    // The camera runs before the characters in each step, and every character
    // records its position as it ends its step: the newest entry is where the
    // player stands now, so the step it made is measured from the entry before.
    const qzVector last = CameraPlayerHistory(c, 1);
    w.still = (p->flags & kEntityOnGround) && CamLength(CamSub(last, p->pos)) < 0.1f ? 1 : 0;
}

// form, collision and autoFlag are not part of the stored view. They stay as last set in the
// shared working view, possibly by another camera's mode, so a mode that depends on them has to
// set them itself.
void CameraViewLoad(const CameraWork& w) {
    CameraWorking.position = w.view.position;
    CameraWorking.angles = w.view.angles;
    CameraWorking.direction = w.view.direction;
    CameraWorking.target = w.view.target;
    CameraWorking.distance = w.view.distance;
}

void CameraViewStore(CameraWork& w) {
    // Has to come before the overwrite: velocity is the difference between the two positions, so
    // it is the movement since the last store, in units per store and not per second.
    w.prevView = w.view;
    w.view.position = CameraWorking.position;
    w.view.angles = CameraWorking.angles;
    w.view.direction = CameraWorking.direction;
    w.view.target = CameraWorking.target;
    w.view.distance = CameraWorking.distance;
    w.view.velocity = CamSub(w.view.position, w.prevView.position);
}

// Keeps the view as mode and adjust wanted it. The caller takes this copy before collision moves
// the camera, so the wish and the result remain separately readable.
void CameraModeViewStore(CameraWork& w) {
    w.modeView.position = CameraWorking.position;
    w.modeView.angles = CameraWorking.angles;
    w.modeView.direction = CameraWorking.direction;
    w.modeView.target = CameraWorking.target;
    w.modeView.distance = CameraWorking.distance;
}

} // namespace

void CameraFovStep(CameraWork& w) {
    // The 16-bit difference takes the shorter way round the wrap: from 65000 to 100 it is +636,
    // not -64900. Landing on the target when it is within one step prevents swinging back and
    // forth across it.
    const std::int16_t d = static_cast<std::int16_t>(w.fovTarget - w.fov);
    if (std::abs(static_cast<int>(d)) <= w.fovStep) {
        w.fov = w.fovTarget;
    } else {
        w.fov = static_cast<std::uint16_t>(w.fov + (d > 0 ? w.fovStep : -w.fovStep));
    }
}

namespace {

void ShakeOffsets(CameraWork& w, float amplitude) {
    float* axes[3] = {&w.shakeOffset.x, &w.shakeOffset.y, &w.shakeOffset.z};
    // Centres the random value on zero, so amplitude is the full width of the shake: with random
    // numbers from 0 to 32767, an amplitude of 2 gives offsets from -1 to just under 1 on each
    // axis.
    for (float* a : axes) *a = (static_cast<float>(platform::crt::Rand()) / 32768.0f - 0.5f) * amplitude;
}

} // namespace

// Mode 1 shakes at full strength while the count runs down, then hands over to mode 2, which fades
// over 60 calls. A count of 3 gives four full calls, as the call that finds 0 still shakes before
// switching. In the fade the factor falls from 60/60, and the 60th call clears the offset so that
// none is left behind.
void CameraShakeUpdate(CameraWork& w) {
    switch (w.shakeMode) {
    case 1:
        ShakeOffsets(w, w.shakeAmplitude);
        if (w.shakeCount > 0) {
            --w.shakeCount;
        } else if (w.shakeCount == 0) {
            w.shakeMode = 2;
            w.shakeCount = 60;
        } else {
            // A negative count never reaches 0, so the shake goes on until other code changes the
            // mode or the count.
            w.shakeCount = -1;
        }
        break;
    case 2:
        ShakeOffsets(w, w.shakeAmplitude * static_cast<float>(w.shakeCount) / 60.0f);
        if (--w.shakeCount <= 0) {
            w.shakeMode = 0;
            w.shakeOffset = {};
        }
        break;
    default:
        break;
    }
}

namespace {

// Pushes a tracking level when a trigger is pressed while the player stands still, and drops it
// once the player moves. The autoHunter flag remembers that the push came from here. The release
// takes whatever level is on top, so it relies on the pushed level still being there.
void CameraAutoHunterCheck(int c) {
    CameraWork& w = CameraWorks[c];
    if (w.autoHunter && !w.still) {
        CameraReleaseTop(c);
        CameraSetAdjust(c, w.top, kAdjRelative1);
        w.autoHunter = 0;
        return;
    }
    // Only the first two cameras have a control flag to consult; the others count as under
    // control.
    const bool control = c < 2 ? PlayerControlEnabled[c] != 0 : true;
    if (CameraWorking.autoFlag && control && CameraFrameCount > 300 && w.still == 1 && !CameraPadAnalogsQuiet(c)) {
        if (CameraPushMode(c, kCamBrawlkn)) {
            CameraSetAdjust(c, w.top, kAdjRelative1);
            w.autoHunter = 1;
        }
    }
}

void CameraModeEvaluate(int c) {
    CameraWork& w = CameraWorks[c];
    const int topMode = w.levels[w.top].mode;
    // CameraGakugakuCheck must stay last in this condition. It counts down a cooldown and records
    // samples, and the short circuit makes that happen only while one of these modes is on top and
    // the triggers are quiet.
    if (StageNumber < 60 &&
        (topMode == kCamBrawlkn || topMode == kCamKestrel || topMode == kCamPoint || topMode == kCamCormorant) &&
        CameraPadAnalogsQuiet(c) && CameraGakugakuCheck(c)) {
        if (CameraPushMode(c, kCamGakugaku)) CameraSetAdjust(c, w.top, kAdjNone);
    }
    // Taken after the possible push above, so a mode pushed there already runs in this frame.
    CameraLevel& top = w.levels[w.top];
    if (top.function) {
        const std::int32_t mode = top.mode;
        const CameraFunc function = top.function;
        top.function(&w, &top);
        // A function that set another mode on its own level (the tracking
        // camera handing over to its ledge look and the ledge look handing
        // back) leaves that mode's first call to come, which must see the
        // counter at 0: it is counted only while the level keeps its mode.
        if (top.mode == mode && top.function == function) ++top.counter;
    }
    // The targets are set afresh each frame, and the top level is looked up again because the mode
    // function may have changed it. With two stacked screens the narrower value applies to all
    // modes; otherwise kCamAlbatross keeps the field of view it chose.
    if (!PoseOneView && CameraCount == 2 && CameraLayout2 == 0) {
        w.fovTarget = kFovHalfScreen;
        w.fovStep = kFovStep;
    } else if (w.levels[w.top].mode != kCamAlbatross) {
        w.fovTarget = kFovNormal;
        w.fovStep = kFovStep;
    }
    // Comes after the mode function, so an autoFlag the mode set in this frame is the one tested.
    CameraAutoHunterCheck(c);
}

// --- Viewports and the renderer ---

constexpr ViewportRect kHalfScreens[4] = {
    {0.0f, 0.0f, 640.0f, 240.0f, 320.0f, 120.0f, 320.0f, 360.0f},
    {0.0f, 240.0f, 640.0f, 480.0f, 320.0f, 360.0f, 320.0f, 120.0f},
    {0.0f, 0.0f, 320.0f, 480.0f, 160.0f, 240.0f, 480.0f, 240.0f},
    {320.0f, 0.0f, 640.0f, 480.0f, 480.0f, 240.0f, 160.0f, 240.0f},
};
// Each row holds the corners, then the centre of that quarter, then the centre of the quarter
// beside it: the first has its own at (160, 120) and its neighbour's at (480, 120). Rows run left
// to right, then top to bottom.
constexpr ViewportRect kQuarterScreens[4] = {
    {0.0f, 0.0f, 320.0f, 240.0f, 160.0f, 120.0f, 480.0f, 120.0f},
    {320.0f, 0.0f, 640.0f, 240.0f, 480.0f, 120.0f, 160.0f, 120.0f},
    {0.0f, 240.0f, 320.0f, 480.0f, 160.0f, 360.0f, 480.0f, 360.0f},
    {320.0f, 240.0f, 640.0f, 480.0f, 480.0f, 360.0f, 160.0f, 360.0f},
};

void CameraScreenSetup(const ViewportRect* rect, std::int32_t fov) {
    ViewportSet(rect);
    // Compares addresses, not contents: a copy of ViewportDefault would be treated as a split
    // screen.
    ViewportApply(rect == &ViewportDefault ? 0 : 1);
    // The aspect ratio comes from the rectangle itself: 640 by 240 gives about 2.67, a 320 by 240
    // quarter 1.33.
    const float w = rect->x1 - rect->x0, h = rect->y1 - rect->y0;
    qzProjectionSetFov(fov, w / h, 1.0f, 100000.0f);
}

void CameraViewportSelect(int c) {
    const std::int32_t fov = CameraWorks[c].fov;
    if (PoseOneView || CameraCount == 1) {
        CameraScreenSetup(&ViewportDefault, fov);
    } else if (CameraCount == 4) {
        CameraScreenSetup(&kQuarterScreens[c & 3], fov);
    } else {
        // Layout 0 selects the top and bottom rows, layout 1 the left and right ones: camera 1
        // with layout 1 gives 1 + 2 = 3, the right half. The mask keeps the index inside the
        // table.
        CameraScreenSetup(&kHalfScreens[(c + 2 * CameraLayout2) & 3], fov);
    }
}

} // namespace

// Acts on the camera named by CameraViewIndex, which the caller must set beforehand; an index out
// of range leaves the renderer as it was.
void CameraApplyView() {
    const int c = CameraViewIndex;
    if (!ValidCamera(c)) return;
    CameraWork& w = CameraWorks[c];
    CameraViewportSelect(c);
    // Shake is added only to the renderer's copy. The stored view stays steady, so the next
    // frame's mode does not build on a shaken position.
    w.renderer.position = CamAdd(w.view.position, w.shakeOffset);
    w.renderer.direction = w.view.direction;
    // Position and target can coincide, which leaves no direction to look in. A short vector along
    // X stands in so the renderer gets a usable one.
    if (w.renderer.direction.x == 0.0f && w.renderer.direction.y == 0.0f && w.renderer.direction.z == 0.0f)
        w.renderer.direction = {0.01f, 0.0f, 0.0f};
    w.renderer.roll = w.view.angles.z;
    w.renderer.fov = w.fov;
    qzCamera camera;
    qzCameraInit(&camera);
    camera.position = w.renderer.position;
    camera.direction = w.renderer.direction;
    camera.roll = w.renderer.roll;
    camera.fov = w.renderer.fov;
    qzCameraSet(&camera);
    ApplyLight(CurrentLightSlot);
}

namespace {

// Runs one camera from load to store. The order matters: stillness is measured before the mode
// reads it, region handling comes before the mode so a mode change made there counts in this
// frame, and the trail is extended last, so modes see it as it stood at the end of the previous
// frame.
void CameraRunOne(int c) {
    CameraWork& w = CameraWorks[c];
    CameraViewIndex = c;
    CameraStillUpdate(c);
    CameraViewLoad(w);
    if (c < 2) {
        CameraRegionExit(c);
        CameraRegionEnter(0, c);
        CameraRegionEnter(c + 1, c);
    }
    CameraModeEvaluate(c);
    // Fills in the whole view, whichever form the mode used, so the adjust can read any field. The
    // conversion is repeated after the adjust and after collision because each may move the camera
    // again.
    CameraViewConvert(&CameraWorking);
    // The very first frame takes the mode's view as it is, with no adjust or collision.
    if (CameraFrameCount > 0) {
        // Uses the top as it stands after the mode ran, since a push or release there also changes
        // which adjust applies.
        CameraLevel& adjust = w.adjusts[w.top];
        if (adjust.function) {
            adjust.function(&w, &adjust);
            ++adjust.counter;
        }
        CameraViewConvert(&CameraWorking);
        CameraModeViewStore(w);
        if (!CameraCollisionOff && CameraWorking.collision) {
            CameraCollisionStep(c);
            CameraViewConvert(&CameraWorking);
        }
    }
    CameraViewStore(w);
    CameraTrailUpdate(c);
    CameraFovStep(w);
    CameraShakeUpdate(w);
}

void CameraExec(Task*) {
    // From the cameras' first frame on, the players' sticks steer relative to
    // them: the stick angle is a world yaw turned by the player's camera, so
    // up runs away from the camera and right to its right. The creation
    // clears the word (a created camera has no view to turn by yet); nothing
    // else raises it, and the characters take the stick angle as already
    // relative to their camera, so the running cameras do.
    CameraInputRelative = 1;
    // While frozen, views, rings and the frame count all stand still. Display is a separate
    // callback and goes on drawing the last stored views.
    if (CameraFrozen) return;
    CameraPlayerRingsUpdate();
    for (int c = 0; c < CameraCount && c < kCameraMax; ++c) CameraRunOne(c);
    ++CameraFrameCount;
    if (CameraEntity) {
        CameraEntity->pos = CameraWorks[0].view.position;
        CameraEntity->rot = CameraWorks[0].view.angles;
        CameraEntity->scale = {1.0f, 1.0f, 1.0f};
    }
    // The loop leaves the index at the last camera run; resetting it means code between this step
    // and the display sees camera 0's view applied.
    CameraViewIndex = 0;
    CameraApplyView();
}

// Called once for each screen drawn. The first call in a new frame selects camera 0 and further
// calls with the same FrameCounter select 1, 2 and so on, held at the last camera if there are
// more calls than cameras.
void CameraDisplay(Task*) {
    if (CameraDisplayFrame != FrameCounter) {
        CameraDisplayFrame = FrameCounter;
        CameraDisplayScreen = 0;
    } else {
        ++CameraDisplayScreen;
    }
    CameraViewIndex = CameraDisplayScreen < kCameraMax ? CameraDisplayScreen : kCameraMax - 1;
    CameraApplyView();
}

void CameraDisplayNothing(Task*) {}

void CameraTaskDestructor(Task*) {
    CameraTask = nullptr;
    CameraEntity = nullptr;
}

// Runs once: it replaces itself as the task's step, then calls the real step so that no frame
// passes without a view. Setting level 0 does not lower the top, so a start mode waiting on level
// 14 still runs first.
void CameraFirstExec(Task* task) {
    task->exec = CameraExec;
    task->display = CameraDisplay;
    task->displaySorted = CameraDisplayNothing;
    task->destructor = CameraTaskDestructor;
    for (int c = 0; c < 2; ++c) {
        CameraSetMode(c, 0, kCamCormorant);
        CameraSetAdjust(c, 0, kAdjNone);
    }
    CameraExec(task);
}

void CameraLevelsReset(int c, bool withInit) {
    CameraSetMode(c, 0, kCamCormorant);
    // Level 14 becomes the top and covers the base mode. When it is released, the search downwards
    // finds nothing between and ends at level 0.
    if (withInit) CameraSetMode(c, 14, kCamInit);
}

} // namespace

// --- Life ---

void CameraCreate(int count) {
    // A task that is already running is kept, so calling this again only resets the camera state
    // below.
    if (!CameraTask) {
        if (Task* task = TaskCreate(0, CameraFirstExec, "cameraCons")) {
            task->entity = TaskAllocEntityData();
            if (!task->entity) {
                TaskDelete(task);
            } else {
                CameraTask = task;
                // CameraFirstExec sets this too, but only on its first run. A task deleted before
                // then must also clear the pointers to it.
                task->destructor = CameraTaskDestructor;
                if (!CameraCollisionBuffer) CameraCollisionBuffer = std::calloc(1, kCameraCollisionBufferSize);
            }
        }
    }
    // Must come before the CameraSetMode calls, which read the top level to decide whether to
    // raise it.
    std::memset(static_cast<void*>(CameraWorks), 0, sizeof CameraWorks);
    std::memset(CameraTrails, 0, sizeof CameraTrails);
    for (CameraJitter& j : CameraJitters) j = {};
    for (CameraJitter& j : CameraJitters) j.cooldown = 180;
    CameraCount = count;
    CameraViewIndex = 0;
    CameraFrameCount = 0;
    for (int c = 0; c < kCameraMax; ++c) {
        CameraWork& w = CameraWorks[c];
        if (c < count) {
            w.shakeOffset = {};
            w.shakeMode = 0;
            // Other code reads the live view through this pointer, so it follows each store
            // without copying; cameras beyond the count are published as null.
            CameraViews[c] = &w.view;
            w.fov = w.fovTarget = kFovNormal;
            w.fovStep = kFovStep;
            CameraSetMode(c, 0, kCamCormorant);
        } else {
            CameraViews[c] = nullptr;
        }
    }
    if (!CameraSkipInitOnce && StageNumber < 60)
        for (int c = 0; c < kCameraMax; ++c) CameraSetMode(c, 14, kCamInit);
    // The skip request serves a single creation or reset and is used up here, whether or not it
    // changed anything.
    CameraSkipInitOnce = 0;
    // No camera entity: the distance clipping of placed objects and the path
    // ribbons read camera 0's view themselves, so none is needed for them.
    CameraEntity = nullptr;
    CameraMotionActive = 0;
    std::memset(CameraOrbitLock, 0, sizeof CameraOrbitLock);
    std::memset(CameraOrbitOff, 0, sizeof CameraOrbitOff);
    std::memset(CameraEasySet, 0, sizeof CameraEasySet);
    std::memset(CameraActionHistory, 0, sizeof CameraActionHistory);
    std::memset(CameraBossRecordTable, 0, sizeof CameraBossRecordTable);
    std::memset(static_cast<void*>(CameraPlayerRing), 0, sizeof CameraPlayerRing);
    CameraEditor = {};
    CameraInputRelative = 0;
    CameraLayout2 = 0;
    CameraFrozen = 0;
    // A value the frame counter is not expected to hold, so the next display call begins at screen
    // 0.
    CameraDisplayFrame = 0xFFFFFFFFu;
    if (TwoPlayerMode) RendererTwoPlayer = 1;
}

void CameraReset(int c) {
    if (!ValidCamera(c)) return;
    CameraWork& w = CameraWorks[c];
    w.shakeOffset = {};
    w.shakeMode = 0;
    // Level 0 is left to CameraLevelsReset, which gives it a new mode. The top has to return to 0
    // first, because CameraSetMode only ever raises it.
    for (int level = kCameraLevels - 1; level >= 1; --level) {
        LevelSet(&w.levels[level], kCamNone, nullptr);
        LevelSet(&w.adjusts[level], kAdjNone, nullptr);
    }
    w.top = 0;
    if (CameraBossRecordTable[c]) CameraBossRecordTable[c] = nullptr;
    CameraLevelsReset(c, !CameraSkipInitOnce && StageNumber < 60);
    CameraSkipInitOnce = 0;
}

void CameraDestroy() {
    if (CameraTask) TaskDelete(CameraTask);
    CameraTask = nullptr;
    CameraEntity = nullptr;
    std::free(CameraCollisionBuffer);
    // Cleared so that the next CameraCreate allocates a new buffer.
    CameraCollisionBuffer = nullptr;
    for (CameraView*& v : CameraViews) v = nullptr;
    std::memset(CameraBossRecordTable, 0, sizeof CameraBossRecordTable);
    CameraCount = 1;
    // A start pose cut short by leaving the stage leaves its request to skip
    // the start swing: it belongs to this stage's cameras, not the next's.
    CameraSkipInitOnce = 0;
}

// --- Stack operations ---

CameraLevel* CameraSetMode(int c, int level, int mode) {
    // Restarts the level even when it already has this mode. A level below the top can be changed
    // without being seen until it is uncovered; one above becomes the top, and unused levels
    // between are simply skipped on release. The returned pointer lets the caller fill in the
    // level before its first run, and is null if an argument is out of range.
    if (!ValidCamera(c) || !ValidLevel(level) || mode < 0 || mode >= kCameraModeCount) return nullptr;
    CameraWork& w = CameraWorks[c];
    CameraLevel* l = &w.levels[level];
    // A level taken over from a boss fight no longer belongs to the boss's code.
    if (CameraBossRecordTable[c] && reinterpret_cast<unsigned char*>(CameraBossRecordTable[c]) == l->work)
        CameraBossRecordTable[c] = nullptr;
    LevelSet(l, mode, CameraModeTable[mode].function);
    if (level > w.top) {
        // The top never goes below the base level; the clamp tells the
        // optimizer so, which otherwise sees a copy from adjusts[-1].
        w.adjusts[level] = w.adjusts[w.top < 0 ? 0 : w.top];
        w.top = level;
    }
    return l;
}

CameraLevel* CameraPushMode(int c, int mode) {
    // A full stack gives null and changes nothing, so callers test the result before setting an
    // adjust for the new level.
    if (!ValidCamera(c) || CameraWorks[c].top + 1 >= kCameraLevels) return nullptr;
    return CameraSetMode(c, CameraWorks[c].top + 1, mode);
}

CameraLevel* CameraSetModeParam(int c, int level, int mode, std::int32_t word) {
    CameraLevel* l = CameraSetMode(c, level, mode);
    // Written afterwards because CameraSetMode clears it.
    if (l) l->param = word;
    return l;
}

CameraLevel* CameraSetUserFunc(int c, int level, CameraFunc function) {
    if (!ValidCamera(c) || !ValidLevel(level)) return nullptr;
    CameraWork& w = CameraWorks[c];
    CameraLevel* l = &w.levels[level];
    LevelSet(l, kCamUser, function);
    if (w.top < level) w.top = level;
    return l;
}

CameraLevel* CameraPushUserFunc(int c, CameraFunc function) {
    if (!ValidCamera(c)) return nullptr;
    return CameraSetUserFunc(c, CameraWorks[c].top + 1, function);
}

int CameraSetAdjust(int c, int level, int adjust) {
    if (!ValidCamera(c) || !ValidLevel(level) || adjust < 0 || adjust >= kCameraAdjustCount) return 0;
    CameraWork& w = CameraWorks[c];
    // An adjust cannot be set above the top, so the mode must be set first and its adjust second.
    if (level > w.top) return 0;
    LevelSet(&w.adjusts[level], adjust, CameraAdjustTable[adjust].function);
    return 1;
}

// Returns the nearest level in use below the top, or 0 for the base whatever its mode. -1 means
// there is nothing below: the top is already the base, or the camera is invalid.
int CameraFindLowerLevel(int c) {
    if (!ValidCamera(c)) return -1;
    const CameraWork& w = CameraWorks[c];
    if (w.top == 0) return -1;
    for (int level = w.top - 1; level >= 1; --level)
        if (w.levels[level].mode != kCamNone) return level;
    return 0;
}

void CameraReleaseLevel(int c, int level) {
    // The base level cannot be released, so there is always a level to fall back on.
    if (!ValidCamera(c) || level <= 0 || level >= kCameraLevels) return;
    CameraWork& w = CameraWorks[c];
    w.levels[level].mode = kCamNone;
    // The boss's code writes through the table only while its level lives.
    if (CameraBossRecordTable[c] && reinterpret_cast<unsigned char*>(CameraBossRecordTable[c]) == w.levels[level].work)
        CameraBossRecordTable[c] = nullptr;
    // Releasing a covered level only marks it empty. Releasing the top uncovers the next level in
    // use, whose counters restart at 0: its mode sees a first call again, but with its param and
    // work data kept.
    if (level == w.top) {
        const int lower = CameraFindLowerLevel(c);
        w.top = lower < 0 ? 0 : lower;
        w.levels[w.top].counter = 0;
        w.adjusts[w.top].counter = 0;
    }
}

// With only the base left nothing is released, but its adjust is still set to none.
void CameraReleaseTop(int c) {
    if (!ValidCamera(c)) return;
    CameraReleaseLevel(c, CameraWorks[c].top);
    CameraSetAdjust(c, CameraWorks[c].top, kAdjNone);
}

int CameraGetTopLevel(int c) { return ValidCamera(c) ? CameraWorks[c].top : 0; }

namespace {
// Ends a shake at once: no offset, shake mode 0 (the victory pose's camera
// starts from a still view).
void CameraShakeStop(int c) {
    if (!ValidCamera(c)) return;
    CameraWorks[c].shakeOffset = {0.0f, 0.0f, 0.0f};
    CameraWorks[c].shakeMode = 0;
}

// The player layer resets, creates and stacks the cameras through these; it
// may not include this layer.
const bool g_playerCameraCallsSet = [] {
    // Runs during static initialisation, without being called; the constant exists only to carry
    // this function.
    CameraCreateHook = CameraCreate;
    CameraResetHook = CameraReset;
    CameraSetModeHook = CameraSetMode;
    CameraSetAdjustHook = CameraSetAdjust;
    CameraReleaseLevelHook = CameraReleaseLevel;
    CameraGetTopLevelHook = CameraGetTopLevel;
    CameraShakeStopHook = CameraShakeStop;
    return true;
}();
} // namespace

int CameraGetLevelMode(int c, int level) {
    return ValidCamera(c) && ValidLevel(level) ? CameraWorks[c].levels[level].mode : kCamNone;
}

void CameraViewLookAt(int c, const qzVector* position, const qzVector* target) {
    if (!ValidCamera(c) || !position || !target) return;
    CameraWork& w = CameraWorks[c];
    // Overwrites the shared working view and stores it at once, so the camera's next run starts
    // from this view and its velocity measures the jump.
    CameraWorking.form = 0;
    CameraWorking.position = *position;
    CameraWorking.target = *target;
    CameraViewConvert(&CameraWorking);
    CameraViewStore(w);
}

void CameraSnapToPoint(int c, const qzVector* point) {
    if (!ValidCamera(c) || !point) return;
    CameraWork& w = CameraWorks[c];
    CameraWorking.form = 0;
    CameraWorking.collision = 0;
    CameraWorking.autoFlag = 0;
    CameraWorking.position = *point;
    CameraWorking.target = CameraHeadPoint(&w);
    CameraWorking.angles.z = 0;
    CameraViewConvert(&CameraWorking);
    CameraViewStore(w);
    // Overwrites the newest eight history entries with the look target, so code looking back up to
    // seven entries finds one point instead of the old path. With the index at 3 these are entries
    // 3 to 0, then 255 to 252.
    if (PlayerPositionHistory && c < 8 && PlayerEntities[c])
        for (int k = 0; k < 8; ++k)
            PlayerPositionHistory[c][static_cast<std::uint8_t>(PlayerHistoryIndex[c] - k)] = CameraWorking.target;
    if (w.top < kCameraLevels) {
        CameraLevel& top = w.levels[w.top];
        // Replaces the mode on the current top instead of pushing one, so the stack depth is
        // unchanged.
        LevelSet(&top, kCamBrawlkn, CameraModeTable[kCamBrawlkn].function);
    }
    LevelSet(&w.adjusts[w.top], kAdjNone, nullptr);
}

// For mode 1 a negative count shakes without end. Mode 2 started directly scales by count / 60, so
// a count of 120 begins at twice the given amplitude.
void CameraShakeStart(int c, int mode, int count, float amplitude) {
    if (!ValidCamera(c)) return;
    CameraWorks[c].shakeMode = mode;
    CameraWorks[c].shakeCount = count;
    CameraWorks[c].shakeAmplitude = amplitude;
}

// An offset set while the shake mode is 0 stays until changed; during a shake the next update
// replaces it. Null clears it.
void CameraShakeOffsetSet(int c, const qzVector* offset) {
    if (!ValidCamera(c)) return;
    CameraWorks[c].shakeOffset = offset ? *offset : qzVector{0.0f, 0.0f, 0.0f};
}

qzVector CameraShakeOffsetGet(int c) {
    return ValidCamera(c) ? CameraWorks[c].shakeOffset : qzVector{0.0f, 0.0f, 0.0f};
}


// Detects a camera that hovers while the player stands still: the newest position must lie inside
// the box around the other nine samples. A camera moving steadily, say x from 1 to 10, puts its
// newest sample outside and gives 0; one swinging between 4 and 6 gives 1. The bounds are
// inclusive, so a camera at rest also gives 1.
int CameraGakugakuCheck(int c) {
    CameraJitter& j = CameraJitters[c];
    if (CameraMotionActive || GravityDirection.y > -0.999f) return 0;
    // Counted in calls that get this far, not in frames: the wait stands still while the caller's
    // other conditions fail or the test above returns.
    if (j.cooldown > 0) {
        --j.cooldown;
        return 0;
    }
    const EntityData* p = PlayerEntities[c];
    if (p && p->action == 69) {
        j.cooldown = 180;
        return 0;
    }
    // Hanging from a ledge restarts the ring by setting the counter to -1:
    // the slot is the counter's remainder taken into 0..9, so that start
    // writes slot 9 and never before the ring.
    const int slot = ((j.counter % 10) + 10) % 10;
    j.samples[slot] = CameraWorks[c].view.position;
    ++j.counter;
    // Tested after the sample is stored, so the ring keeps filling while the player moves and is
    // current when they stop.
    if (!CameraWorks[c].still) return 0;
    qzVector lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 10; ++i) {
        // The newest sample is left out of the box; included, it would always lie inside.
        if (i == slot) continue;
        const qzVector& s = j.samples[i];
        lo = {std::fmin(lo.x, s.x), std::fmin(lo.y, s.y), std::fmin(lo.z, s.z)};
        hi = {std::fmax(hi.x, s.x), std::fmax(hi.y, s.y), std::fmax(hi.z, s.z)};
    }
    const qzVector& s = j.samples[slot];
    return s.x >= lo.x && s.x <= hi.x && s.y >= lo.y && s.y <= hi.y && s.z >= lo.z && s.z <= hi.z ? 1 : 0;
}
