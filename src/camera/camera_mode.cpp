// Camera modes: the mode table and the functions that a camera's top level
// calls once per frame to write the working view: the tracking cameras
// (BRAWLKN, its wide twin and CORMORANT's recovery around it), the pad-steered
// debug cameras, the region cameras (KESTREL, POINT, ALBATROSS, FIX), the
// start swing, presets, the jitter calm-down and camera motions.
#include "src/camera/camera_work.h"

#include "graphics/motion/qz_motion.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/player.h"

#include <cmath>
#include <cstdlib>

// Each mode function gets a camera and one of its levels, reads the player and the stored view in
// camera->view, and writes CameraWorking. The view is given either as position and target (form 0)
// or as target, angles and distance (form 3). What a mode remembers between frames lies in the
// level's work area, read through LevelWork as that mode's own struct and mostly set up while
// level->counter is 0. Modes may also replace or release their own level, so work that is still
// needed is copied out first. CameraModeTable at the end ties the mode names to the functions.
void CameraModeSpace(CameraWork* camera, CameraLevel* level);
void CameraModePstone(CameraWork* camera, CameraLevel* level);
void CameraModePstone2(CameraWork* camera, CameraLevel* level);
void CameraModeSs(CameraWork* camera, CameraLevel* level);
void CameraModeBossInit(CameraWork* camera, CameraLevel* level);
void CameraModeBossPoint(CameraWork* camera, CameraLevel* level);

namespace {

// Shared by BRAWLKN, BRAWLKIN_L and CORMORANT (which runs BRAWLKN on its level).
struct TrackWork {
    std::int32_t started;
    // Where the player was last seen moving; distance from here decides between still and moving.
    qzVector anchor;
    std::int32_t anchored;
    std::int32_t stillFrames;
    std::int32_t rotating;
    // Orbit angle carried from frame to frame while a button is held, so that the easing of the
    // position does not feed back into it.
    std::int32_t heldAngle;
    std::int32_t noClamp;
    // Above zero, the hard near and far limits of the tracking distance are lifted and only the
    // gradual correction remains.
    std::int32_t freeDistance;
    // Set once the pitch has come within range; it ends the faster pitch correction that IsWalker
    // characters start with.
    std::int32_t pitchSettled;
    // CORMORANT
    std::int32_t state;
    std::int32_t stateFrames;
    // Value of the trail's append counter when the last walk along the trail began.
    std::int32_t trailMark;
    std::int32_t candidate;
    // Direction from the head to the camera when the search began; each candidate is an offset
    // from it.
    std::int32_t recordedX, recordedY;
    qzVector candidatePoint;
    // The player's action on the previous tracking frame, kept so that the frame right after
    // action 69 does not start a recovery.
    std::uint8_t lastAction;
    // the ledge level
    std::int32_t savedMode;
    qzVector ledgeTarget;
};

// The struct is laid over the level's work storage, so a larger one would write past its end.
static_assert(sizeof(TrackWork) <= kTrackWorkSize);

bool IsTreasureHunter(const PlayerWork* w) { return w && (w->characterId == 4 || w->characterId == 5); }
bool IsWalker(const PlayerWork* w) { return w && (w->characterId == 6 || w->characterId == 7); }

// The cast wraps the difference to the shorter way round a 65536-unit turn: to 100 from 65500 is
// -65400, which becomes 136.
std::int16_t AngleDiff(std::int32_t to, std::int32_t from) { return static_cast<std::int16_t>(to - from); }

// Pushes the position out horizontally from p to at least `floor`.
void HorizontalFloor(qzVector* position, const qzVector& p, float floor) {
    float dx = position->x - p.x, dz = position->z - p.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    if (h >= floor) return;
    // Exactly on the vertical axis there is no direction to push along, so +x is chosen; this also
    // keeps l from being zero.
    if (dx == 0.0f && dz == 0.0f) dx = 0.01f;
    const float l = std::sqrt(dx * dx + dz * dz);
    // Height stays as it was and the horizontal direction is kept: an offset of (3, 4) with a
    // floor of 30 becomes (18, 24).
    position->x = p.x + dx / l * floor;
    position->z = p.z + dz / l * floor;
}

void LedgeFunction(CameraWork* camera, CameraLevel* level);

// Works out the next tracking view from the stored one, in numbered steps that build on each
// other: the position is placed or kept, corrected in height, turned by the pad, then limited in
// distance. `wide` selects the larger distances and slower corrections.
void Track(CameraWork* camera, CameraLevel* level, bool wide) {
    const int c = CameraIndexOf(camera);
    const EntityData* player = CameraPlayer(camera);
    if (!player) return;
    const PlayerWork* pw = CameraPlayerWork(camera);
    TrackWork* w = LevelWork<TrackWork>(level);
    const qzVector p = player->pos;
    const float head = CameraHead(camera);
    if (!w->started) {
        w->started = 1;
        // An anchor far outside normal positions makes the first distance test fail, so the
        // player's real position is taken as the anchor at once.
        w->anchor = {100000.0f, 100000.0f, 100000.0f};
    }
    if (w->freeDistance < 0) w->freeDistance = 0;

    // 1. Anchor while the player stands still.
    const float d = CamLength(CamSub(p, w->anchor));
    if (w->anchored) {
        if (d > 2.0f) {
            w->anchor = p;
            w->stillFrames = 0;
            w->anchored = 0;
        }
    } else if (d < 2.0f) {
        // The anchor stays put while the player is within 2 units, so slow creeping still adds up
        // and is noticed. Anchoring happens when the count reaches 61.
        if (++w->stillFrames > 60) w->anchored = 1;
    } else {
        w->anchor = p;
    }

    // 2. Aim point, leading a moving player.
    qzVector aim;
    if (w->anchored) {
        // Aiming at the view's own target makes the easing below a no-op, so the target stands
        // still with the player.
        aim = camera->view.target;
    } else {
        aim = {p.x, p.y + head, p.z};
        // If the player was in action 40, the ledge hang, five frames ago, the jump in position on
        // leaving it would read as speed, so no lead is added.
        if (CameraActionAgo(c, 5) != 40) {
            qzVector back = CameraPlayerRingPos(c, 5);
            back.y += head;
            qzVector v = CamScale(CamSub(aim, back), 1.0f / 5.0f);
            const float lv = CamLength(v);
            // The lead fades in between 0.5 and 1 unit per frame to avoid a sudden jump of the
            // aim. At 0.75 the velocity is halved to 0.375, which puts the aim 4.5 units ahead; at
            // 1.0 it is 12 units.
            if (lv < 0.5f) v = {};
            else if (lv < 1.0f) v = CamScale(v, (lv - 0.5f) * 2.0f);
            aim = CamAdd(aim, CamScale(v, 12.0f));
        }
    }

    // 3, 4. Target and position.
    const bool early = CameraFrameCount < 4;
    // The target closes a tenth of the gap each frame; in the first frames it snaps, because there
    // is no useful earlier view to ease from.
    CameraWorking.target = early ? aim : CamLerp(camera->view.target, aim, 0.1f);
    qzVector position = camera->view.position;
    if (early) {
        const float back = wide ? -85.0f : -42.5f;
        // -3640 is -20 degrees at 65536 units a turn. With back at -42.5 the camera lands about
        // 14.5 units above the player and 39.9 away horizontally; wide doubles both.
        const std::int32_t ax = -3640, ay = -player->rot.y;
        // (0, 0, back) about X, then about Y.
        const float ry = -back * qzSinAng(ax), rz = back * qzCosAng(ax);
        const float rx = rz * qzSinAng(ay), rzz = rz * qzCosAng(ay);
        position = {p.x + rx, p.y - ry, p.z + rzz};
    }

    // 5. Pull the pitch toward -3640.
    if (!w->noClamp) {
        const std::int32_t x = camera->view.angles.x;
        const int off = AngleDiff(x, -3640);
        // Within 1820 units, or 10 degrees, of the wanted pitch the height is left alone.
        if (std::abs(off) > 1820) {
            const int stepMax = wide ? 36 : 182;
            const int step = std::abs(off) < stepMax ? std::abs(off) : stepMax;
            const std::int32_t nx = x + (off > 0 ? -step : step);
            float k = wide ? 0.5f : 1.0f;
            if (IsWalker(pw) && !w->pitchSettled) k = wide ? 2.5f : 5.0f;
            // The pitch is corrected through the height, by the sine of the offset left after one
            // step. From pitch 0 the step gives -182, the sine of 3458 is about 0.33, and the
            // narrow camera rises by 0.33 units this frame. The correction therefore weakens as
            // the pitch gets closer.
            position.y += qzSinAng(nx + 3640) * k;
        } else {
            w->pitchSettled = 1;
        }
    }

    // 6. Orbit by the pad.
    if (!CameraOrbitLock[c] && !CameraOrbitOff[c]) {
        const float dist = CamLength(CamSub(position, p));
        // The angle runs from +x toward +z, matching the cosine for x and sine for z below. It is
        // measured afresh only when no rotation is going on.
        std::int32_t angle = w->rotating
                                 ? w->heldAngle
                                 : static_cast<std::int32_t>(std::atan2(position.z - p.z, position.x - p.x) *
                                                             kCameraAngPerRad);
        const std::uint32_t held = CameraPadHeld(c);
        // Rotating lasts while an orbit button is held: a flag that stayed
        // set would pin the camera to the held angle for good.
        w->rotating = 0;
        // 546 units is about 3 degrees per frame; with both buttons held the two turns cancel, but
        // the camera still counts as rotating.
        if (held & 0x20000u) angle += 546;
        if (held & 0x10000u) angle -= 546;
        if (held & 0x30000u) {
            w->heldAngle = angle;
            w->rotating = 1;
            CameraSetAdjust(c, camera->top, kAdjNone);
            // While orbiting, the target height follows the real head height, replacing the
            // anchored or leading aim for y.
            CameraWorking.target.y =
                camera->view.target.y + (p.y + head - camera->view.target.y) * 0.1f;
            position.x = p.x + qzCosAng(angle) * dist;
            position.z = p.z + qzSinAng(angle) * dist;
        }
    }

    // 7. Distance.
    qzVector toPlayer = CamSub(p, position);
    // With the camera exactly on the player, CamUnit would get a zero vector; the nudge gives it a
    // direction. The length below is still taken from the true offset, so it stays zero.
    if (toPlayer.x == 0.0f && toPlayer.y == 0.0f && toPlayer.z == 0.0f) toPlayer.x += 0.01f;
    float dist = CamLength(CamSub(p, position));
    const qzVector u = CamUnit(toPlayer);
    const bool free = w->freeDistance > 0;
    if (!wide) {
        if (dist > 50.0f) {
            // Only the excess over 50 shrinks, by a tenth a frame: 60 becomes 59. The cap then
            // applies, so 90 goes to 86 and straight on to 70. Between 35 and 50 the distance is
            // left as it is, which lets the player move a little without the camera following.
            dist = (dist - 50.0f) * 0.9f + 50.0f;
            if (!free && dist > 70.0f) dist = 70.0f;
        } else if (dist < 35.0f) {
            dist *= 1.06f;
            // The near limit is skipped while rotating, so an orbit close to the player grows
            // gradually instead of jumping out.
            if (!w->rotating && !free && dist < 20.0f) dist = 20.0f;
        }
    } else {
        if (dist > 100.0f) {
            dist = (dist - 100.0f) * 0.9f + 100.0f;
            if (!free && dist > 1500.0f) dist = 1500.0f;
        } else if (dist < 70.0f) {
            if (w->rotating) {
                dist *= 1.06f;
            } else {
                dist *= 1.02f;
                if (!free && dist < 40.0f) dist = 40.0f;
            }
        }
    }
    position = CamSub(p, CamScale(u, dist));

    // 8, 9.
    HorizontalFloor(&position, p, wide ? 40.0f : 30.0f);
    CameraWorking.position = position;
    CameraWorking.form = 0;
    CameraWorking.angles.z = 0;
    CameraWorking.autoFlag = 0;
    CameraWorking.collision = early ? 0 : 1;

    // 10. Hanging from a ledge: a fixed look from above until the player lets go.
    if (!wide && player->action == 40) {
        // The level's own mode is saved rather than BRAWLKN: CORMORANT runs this tracker on its
        // level and must get CORMORANT back.
        const std::int32_t saved = level->mode;
        // The index comes from pointer arithmetic, so `level` has to be an element of
        // camera->levels.
        const int levelIndex = static_cast<int>(level - camera->levels);
        CameraLevel* ledge = CameraSetUserFunc(c, levelIndex, LedgeFunction);
        if (ledge) {
            LevelWork<TrackWork>(ledge)->savedMode = saved;
            CameraSetAdjust(c, levelIndex, kAdjRelative1);
        }
        CameraJitters[c].cooldown = 180;
        CameraJitters[c].counter = -1;
    }
}

void LedgeFunction(CameraWork* camera, CameraLevel* level) {
    const EntityData* player = CameraPlayer(camera);
    if (!player) return;
    TrackWork* w = LevelWork<TrackWork>(level);
    const int c = CameraIndexOf(camera);
    // The target is taken once, 10 units above the head, and then held, so movement during the
    // hang does not shake the view.
    if (level->counter == 0) {
        w->ledgeTarget = player->pos;
        w->ledgeTarget.y += CameraHead(camera) + 10.0f;
    }
    CameraWorking.target = w->ledgeTarget;
    // About 35 degrees of downward pitch; the yaw below is a quarter turn from the player's
    // negated heading.
    CameraWorking.angles.x = -6371;
    CameraWorking.angles.y = -player->rot.y - 0x4000;
    CameraWorking.distance = 35.0f;
    CameraWorking.form = 3;
    CameraWorking.collision = 1;
    CameraWorking.autoFlag = 0;
    if (player->action != 40) {
        const int levelIndex = static_cast<int>(level - camera->levels);
        // Read before the switch, since the work area belongs to the level whose mode is about to
        // change.
        const std::int32_t saved = w->savedMode;
        CameraSetMode(c, levelIndex, saved);
        CameraSetAdjust(c, levelIndex, kAdjRelative3);
        CameraJitters[c].cooldown = 180;
    }
}

void ModeBrawlkinL(CameraWork* camera, CameraLevel* level) { Track(camera, level, true); }

// --- CORMORANT ---

constexpr std::int8_t kCandidates[60][2] = {
    {0, -3}, {0, 3},   {-1, -2}, {1, -2}, {-1, 2},  {1, 2},   {-2, -1}, {2, -1}, {-2, 1},  {2, 1},
    {-3, 0}, {3, 0},   {0, -2},  {0, 2},  {-1, -1}, {-1, 1},  {1, -1},  {1, 1},  {-2, 0},  {2, 0},
    {0, -4}, {0, 4},   {-1, -3}, {1, -3}, {-1, 3},  {1, 3},   {-2, -2}, {2, -2}, {-2, 2},  {2, 2},
    {-3, -1}, {3, -1}, {-3, 1},  {3, 1},  {-4, 0},  {4, 0},   {0, -1},  {0, 1},  {-1, 0},  {1, 0},
    {0, -5}, {0, 5},   {-1, -4}, {1, -4}, {-1, 4},  {1, 4},   {-2, -3}, {2, -3}, {-2, 3},  {2, 3},
    {-3, -2}, {3, -2}, {-3, 2},  {3, 2},  {-4, -1}, {4, -1},  {-4, 1},  {4, 1},  {-5, 0},  {5, 0},
};
constexpr std::int32_t kTwelfths[6] = {0, 5461, 10922, 16384, 21845, 27306};

// n must lie between -5 and 5, as the table has six entries; -2 gives -10922, or -60 degrees.
std::int32_t Twelfths(int n) { return n < 0 ? -kTwelfths[-n] : kTwelfths[n]; }

void AimAtHead(CameraWork* camera) { CameraWorkingLook(camera->view.position, CameraHeadPoint(camera), 0, 0); }

// A small state machine around the tracker: 2 tracks, 0 picks a way to recover, 1 walks along the
// recorded trail, 3 records the current direction, 4 tests candidates and 5 moves to the one
// found. Recovery starts from tracking and ends there. On stages 70 and 71 it writes nothing, so
// the loaded view stands.
void ModeCormorant(CameraWork* camera, CameraLevel* level) {
    const EntityData* player = CameraPlayer(camera);
    if (!player || StageNumber == 70 || StageNumber == 71) return;
    const int c = CameraIndexOf(camera);
    const PlayerWork* pw = CameraPlayerWork(camera);
    TrackWork* w = LevelWork<TrackWork>(level);
    if (level->counter == 0) w->state = 2;
    const qzVector head = CameraHeadPoint(camera);
    switch (w->state) {
    case 2:
        CameraModeBrawlkn(camera, level);
        // Recovery starts only for IsTreasureHunter characters, when the view is blocked, the pad
        // is not turning the camera and the player is not in actions 65 to 69.
        if (IsTreasureHunter(pw) && !w->rotating && w->lastAction != 69 && !(player->action >= 65 && player->action <= 69) &&
            CameraLineBlocked(&CameraWorking.position, c)) {
            w->state = 0;
            CameraSetAdjust(c, camera->top, kAdjNone);
        }
        w->lastAction = player->action;
        break;
    case 0:
        // The walk needs more than 50 new trail entries since the last one, well above the deepest
        // entry it reads, 34. With fewer, the candidate search is used instead.
        if (CameraTrails[c].appended - w->trailMark <= 50) {
            w->state = 3;
        } else {
            w->state = 1;
            w->stateFrames = 0;
            w->trailMark = CameraTrails[c].appended;
            w->freeDistance = 120;
        }
        // This frame holds the view as it was loaded.
        break;
    case 1: {
        const float t = static_cast<float>(w->stateFrames) / 90.0f;
        // h runs from 32 down toward 0 over 90 frames. At frame 30, t is 1/3, h is 21.33 and m is
        // 22; the factor h - m is -0.67, so the point lies beyond entry 22 on the side away from
        // entry 23.
        const float h = 32.0f - 32.0f * t;
        const int m = static_cast<int>(std::floor(h)) + 1;
        const qzVector a = CameraTrailGet(c, m), b = CameraTrailGet(c, m + 1);
        const qzVector point = CamAdd(a, CamScale(CamSub(b, a), h - static_cast<float>(m)));
        // The weight t also grows from zero, so the camera leaves its old position gently and is
        // close to the trail point by the end.
        qzVector position = CamLerp(camera->view.position, point, t);
        HorizontalFloor(&position, player->pos, 1.0f);
        CameraWorkingLook(position, head, 0, 0);
        // The walk ends early once the camera is within 35 units of the head. If the view is still
        // blocked there, the candidate search takes over.
        if (CamLength(CamSub(position, head)) < 35.0f || ++w->stateFrames >= 90) {
            w->state = 2;
            if (CameraLineBlocked(&position, c)) w->state = 3;
        }
        break;
    }
    case 3: {
        // The working position is still the loaded view's.
        const qzVector d = CamSub(CameraWorking.position, head);
        CameraVecToAngles(&d, &w->recordedX, &w->recordedY);
        // The sign is flipped so that the angle fits CameraAnglesToVec, which state 4 feeds it to.
        w->recordedX = -w->recordedX;
        w->candidate = 0;
        w->state = 4;
        // This frame holds the view as it was loaded.
        break;
    }
    case 4: {
        const std::int8_t* o = kCandidates[w->candidate];
        const qzVector v = CameraAnglesToVec(w->recordedX + Twelfths(o[0]), w->recordedY + Twelfths(o[1]));
        const qzVector candidate = CamAdd(player->pos, CamScale(v, 35.0f));
        // One candidate is tested per frame. Until one is clear the camera keeps its place and
        // only turns to the head; after the sixtieth the search starts over.
        AimAtHead(camera);
        if (!CameraLineBlocked(&candidate, c)) {
            w->candidatePoint = candidate;
            w->state = 5;
            w->stateFrames = 0;
        } else {
            w->candidate = (w->candidate + 1) % 60;
        }
        break;
    }
    case 5:
        AimAtHead(camera);
        // Written after AimAtHead, which puts the stored position into the working view. The
        // weight rises from 0 to 29/60 over 30 frames and is applied to the already moved position
        // each time, so the steps compound.
        CameraWorking.position = CamLerp(camera->view.position, w->candidatePoint,
                                         static_cast<float>(w->stateFrames) / 60.0f);
        if (++w->stateFrames >= 30) w->state = 2;
        break;
    default:
        w->state = 2;
        break;
    }
}

// --- Pad-steered cameras ---

// Angles and distance of a form-3 view from a pad record.
void PadOrbit(int pad, bool fineOnly) {
    if (pad < 0 || pad >= 2) return;
    int axis1 = 0, axis2 = 0;
    CameraPadAxes(pad, &axis1, &axis2);
    const std::uint32_t held = CameraPadHeld(pad);
    // Changes are added to the loaded working view, so it must hold last frame's angles and
    // distance. The integer division drops axis values below 64 in size, which acts as a dead
    // zone.
    CameraWorking.angles.y += axis1 / 64;
    CameraWorking.angles.x += axis2 / 64;
    const float step = !fineOnly && (held & 0x400u) ? 10.0f : 2.0f;
    if (held & 0x20000u) CameraWorking.distance += step;
    if (held & 0x10000u) CameraWorking.distance -= step;
    if (CameraWorking.distance < 5.0f) CameraWorking.distance = 5.0f;
}

// Looks at the first player and takes its steering from pad 1, whichever camera runs it. Without
// bit 0x8 held, the loaded angles and distance carry over.
void ModeFollow(CameraWork*, CameraLevel*) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return;
    const float head = PlayerWorks[0] ? PlayerWorks[0]->physics.headHeight : 0.0f;
    CameraWorking.target = {p1->pos.x, p1->pos.y + head, p1->pos.z};
    CameraWorking.angles.z = 0;
    CameraWorking.collision = 0;
    CameraWorking.autoFlag = 0;
    CameraWorking.form = 3;
    if (CameraPadHeld(1) & 0x8u) PadOrbit(1, false);
    if (CameraWorking.distance < 5.0f) CameraWorking.distance = 5.0f;
}

void ModeEditor(CameraWork* camera, CameraLevel*) {
    const int c = CameraIndexOf(camera);
    CameraWorking.target = CameraEditor.target;
    CameraWorking.angles.z = 0;
    CameraWorking.collision = 0;
    CameraWorking.autoFlag = 0;
    CameraWorking.form = 3;
    if (CameraPadHeld(c) & 0x8u) PadOrbit(c, false);
    if (CameraWorking.distance < 5.0f) CameraWorking.distance = 5.0f;
}

void ModeEditor2(CameraWork*, CameraLevel*) {
    CameraWorkingLook(CameraEditor.position, CameraEditor.target, 0, 0);
    CameraWorking.angles.z = CameraEditor.roll;
}

void ModeSnapshot(CameraWork* camera, CameraLevel* level) {
    const int c = CameraIndexOf(camera);
    auto* point = LevelWork<qzVector>(level);
    const EntityData* player = CameraPlayer(camera);
    if (level->counter == 0 && player) *point = player->pos;
    const std::uint32_t held = CameraPadHeld(c);
    // Bit 0x8 switches the same buttons between moving the point and orbiting around it.
    if (!(held & 0x8u)) {
        constexpr std::uint32_t kBits[4] = {0x10u, 0x20u, 0x40u, 0x80u};
        constexpr std::int32_t kTurns[4] = {0x4000, 0xC000, 0x2000, 0xE000};
        for (int i = 0; i < 4; ++i) {
            if (!(held & kBits[i])) continue;
            const qzVector f = CameraAnglesToVec(0, camera->view.angles.y + kTurns[i]);
            *point = CamAdd(*point, f);
            // The first held bit in table order wins, so only one sideways move is made per frame.
            break;
        }
        if (held & 0x20000u) point->y += 1.0f;
        if (held & 0x10000u) point->y -= 1.0f;
    } else {
        PadOrbit(c, true);
    }
    CameraWorking.target = *point;
    if (CameraWorking.distance < 5.0f) CameraWorking.distance = 5.0f;
    CameraWorking.form = 3;
}

// --- Region cameras ---

struct KestrelWork {
    float height;
    // Lowers the camera by nine tenths of its value.
    float bounce;
    qzVector direction; // the last usable horizontal direction away from the point
    std::int32_t haveDirection;
};

// Behind the player, away from `point` (x and z), at `distance` and `height`.
void KestrelAround(CameraWork* camera, CameraLevel* level, const qzVector& point, float distance, float height) {
    const EntityData* player = CameraPlayer(camera);
    if (!player) return;
    KestrelWork* w = LevelWork<KestrelWork>(level);
    if (level->counter == 0) {
        // Chosen once, on the level's first frame; a height of zero means half the distance. Later
        // changes to the passed height have no effect.
        w->height = height != 0.0f ? height : distance * 0.5f;
        w->bounce = 0.0f;
    }
    const qzVector p = player->pos;
    // A player straight above or below the point has no direction away from
    // it: the camera keeps the one it had.
    const float dx = p.x - point.x, dz = p.z - point.z;
    const float hl = std::sqrt(dx * dx + dz * dz);
    if (hl > 0.0f) {
        w->direction = {dx / hl, 0.0f, dz / hl};
        w->haveDirection = 1;
    } else if (!w->haveDirection) {
        const float vx = p.x - camera->view.position.x, vz = p.z - camera->view.position.z;
        const float vl = std::sqrt(vx * vx + vz * vz);
        // Used when the player starts right above or below the point; +z covers a camera on that
        // same vertical line, where dividing by vl would fail.
        w->direction = vl > 0.0f ? qzVector{vx / vl, 0.0f, vz / vl} : qzVector{0.0f, 0.0f, 1.0f};
        w->haveDirection = 1;
    }
    qzVector position = {p.x + distance * w->direction.x, p.y + w->height, p.z + distance * w->direction.z};
    position.y -= w->bounce * 0.9f;
    qzVector target = p;
    const float lx = position.x - point.x, lz = position.z - point.z;
    const float l = std::sqrt(lx * lx + lz * lz);
    // By similar triangles the view line then runs over the player to the point at the player's
    // height. With the player 100 from the point, distance 50 and height 25, l is 150 and the
    // target rises 100 * 25 / 150, or 16.7 units.
    if (l > 0.0f) target.y += (l - distance) * w->height / l;
    CameraWorking.position = position;
    CameraWorking.target = target;
    CameraWorking.form = 0;
    CameraWorking.angles.z = 0;
}

void ModeKestrel(CameraWork* camera, CameraLevel* level) {
    const CameraRegionRecord* r = level->region;
    if (!r) return;
    KestrelAround(camera, level, r->point, r->distance, r->height);
    CameraWorking.collision = 1;
    CameraWorking.autoFlag = 1;
}

struct BossKestrelLevel {
    // Must stay the first member: KestrelAround reads the same work area as a bare KestrelWork.
    KestrelWork kestrel;
    CameraBossKestrelRecord record;
};

void ModeBossKestrel(CameraWork* camera, CameraLevel* level) {
    BossKestrelLevel* w = LevelWork<BossKestrelLevel>(level);
    const CameraBossKestrelRecord& r = w->record;
    if (!r.a || !r.b) return;
    // t weights a against b: t 0.25 with x at 40 and 80 gives 70. Both are read through their
    // pointers every frame, so the point follows them and they must outlive the level. The y of 0
    // is not used by KestrelAround.
    const qzVector point = {r.t * r.a->x + (1.0f - r.t) * r.b->x, 0.0f, r.t * r.a->z + (1.0f - r.t) * r.b->z};
    KestrelAround(camera, level, point, r.distance, r.height);
    CameraWorking.collision = r.collision;
    CameraWorking.autoFlag = r.autoFlag;
}

void ModePoint(CameraWork* camera, CameraLevel* level) {
    const CameraRegionRecord* r = level->region;
    const EntityData* player = CameraPlayer(camera);
    if (!r || !player) return;
    const qzVector p = player->pos;
    CameraWorking.target = {p.x, p.y + CameraHead(camera) + r->height, p.z};
    // The direction away from the region's point includes height, so a player above the point
    // raises the camera too.
    CameraWorking.position = CamAdd(CameraWorking.target, CamScale(CamUnit(CamSub(p, r->point)), r->distance));
    CameraWorking.form = 0;
    CameraWorking.angles.z = 0;
    CameraWorking.collision = 1;
    CameraWorking.autoFlag = 1;
}

void ModeAlbatross(CameraWork* camera, CameraLevel* level) {
    const CameraRegionRecord* r = level->region;
    if (!r) return;
    CameraWorkingLook(r->cameraPosition, CameraHeadPoint(camera), 0, 0);
    CameraWorking.angles.z = r->roll;
    // Values under 10 degrees count as unset and give 70, which is 12743 in angle units. A missing
    // step becomes 0x4000, a quarter turn.
    const std::int32_t degrees = r->word88 < 10 ? 70 : r->word88;
    camera->fovTarget = static_cast<std::int32_t>(static_cast<float>(degrees) * 182.04445f);
    camera->fovStep = r->word92 > 0 ? static_cast<std::int32_t>(static_cast<float>(r->word92) * 182.04445f) : 0x4000;
}

// Freezes the position and roll the view had when the level began and only keeps turning toward
// the head.
void ModeLeave(CameraWork* camera, CameraLevel* level) {
    struct LeaveWork {
        qzVector position;
        std::int32_t roll;
    };
    LeaveWork* w = LevelWork<LeaveWork>(level);
    if (level->counter == 0) {
        w->position = camera->view.position;
        w->roll = camera->view.angles.z;
    }
    CameraWorkingLook(w->position, CameraHeadPoint(camera), 0, 0);
    CameraWorking.angles.z = w->roll;
}

void ModeInit(CameraWork* camera, CameraLevel* level) {
    const EntityData* player = CameraPlayer(camera);
    if (!player) return;
    const int c = CameraIndexOf(camera);
    qzVector facing = {1.0f, 0.0f, 0.0f};
    PlayerVecToWorld(&facing, player);
    // The player's local +x is forward, so this is 60 units behind, and the next line lifts it by
    // 30.
    qzVector position = CamSub(player->pos, CamScale(facing, 60.0f));
    position.y += 30.0f;
    CameraWorkingLook(position, CameraHeadPoint(camera), 0, 0);
    CameraWorking.angles.z = 0;
    if (level->counter > 5) {
        // Runs from counter 6 on. It releases level 14 by number, so the mode is expected to sit
        // there; camera->top is read after the release and names the level that takes over.
        CameraTrailFill(c);
        CameraReleaseLevel(c, 14);
        CameraSetAdjust(c, camera->top, kAdjNone);
    }
}

// The whole working view is replaced every frame, so the preset has to fill in every field.
void ModeEasySet(CameraWork* camera, CameraLevel*) { CameraWorking = CameraEasySet[CameraIndexOf(camera)]; }

void ModeGakugaku(CameraWork* camera, CameraLevel* level) {
    const int c = CameraIndexOf(camera);
    const EntityData* player = CameraPlayer(camera);
    if (level->counter == 0 && player) {
        CameraSweepQuery& q = camera->sweep;
        q.start = {player->pos.x, player->pos.y + 10.0f, player->pos.z};
        q.end = camera->view.position;
        q.radius = 1.0f;
        q.mask = 0x802002;
        // The working view was loaded before the mode ran and is what the
        // camera stores: it moves with the view, or the move would be lost.
        if (CameraSphereSweep(&q, 1) &&
            CamDot(CamSub(q.resolved, q.start), CamSub(q.end, q.start)) >= 0.0f) {
            camera->view.position = q.resolved;
            CameraWorking.position = q.resolved;
        }
    }
    // The three reasons to leave are tried in this order and the level is
    // left once: a second release would take away the level below it.
    if (!CameraGakugakuCheck(c)) CameraReleaseTop(c);
    else if (CameraPadAnalogsQuiet(c)) CameraReleaseTop(c);
    else if (CameraMotionActive) CameraReleaseTop(c);
}

// Leaves the working view exactly as it was loaded.
void ModeFix2(CameraWork*, CameraLevel*) {}

// --- Camera motions ---

struct MotionWork {
    float frame;
    qzVector offset;
    CameraMotionRecord record;
    // The view from before the motion, put back by CameraMotionEnd unless flag 8 asks for a blend.
    CameraView saved;
};

void ModeMotion(CameraWork* camera, CameraLevel* level) {
    MotionWork* w = LevelWork<MotionWork>(level);
    const CameraMotionRecord& r = w->record;
    if (!r.motion) return;
    // With flag 0x10 the motion follows a moving origin; without it the origin copied at the start
    // is kept.
    if ((r.flags & 0x10u) && r.offset) w->offset = *r.offset;
    w->frame += r.step;
    bool ending = false;
    const float last = static_cast<float>(r.motion->frameCount - 1);
    // Looks one step ahead: 30 frames at step 1 gives a last of 29, and frame 29 is the first to
    // pass the test. Flag 1 then holds the last frame, flag 2 goes back to 0, and otherwise the
    // motion ends after this frame.
    if (last < w->frame + r.step) {
        if (r.flags & 1u) w->frame = last;
        else if (r.flags & 2u) w->frame = 0.0f;
        else ending = true;
    }
    qzCamera defaults;
    qzCameraInit(&defaults);
    defaults.fov = 0x2AAA;
    qzVector position = defaults.position, direction = defaults.direction;
    std::int32_t roll = 0, fov = 0x2AAA;
    const qzCameraMotionOut out = {&position, &direction, &roll, &fov};
    qzCameraMotionEval(&out, &defaults, r.motion, w->frame);
    qzVector target = CamAdd(position, direction);
    if (r.offset) {
        const float s = qzSinAng(r.angleY), co = qzCosAng(r.angleY);
        // Turns about the vertical axis: at 0x4000, (0, 0, 10) becomes (10, 0, 0). The target is
        // turned as a point, like the position, so the look direction turns with it.
        const auto turn = [&](qzVector v) { return qzVector{v.x * co + v.z * s, v.y, -v.x * s + v.z * co}; };
        position = CamAdd(w->offset, turn(position));
        target = (r.flags & 0x40u) ? w->offset : CamAdd(w->offset, turn(target));
    }
    CameraWorkingLook(position, target, 0, 0);
    CameraWorking.angles.z = roll;
    // Has to be the last step: it releases this level, which r and w point into, and may overwrite
    // the view just written.
    if (ending) CameraMotionEnd(CameraIndexOf(camera));
}

} // namespace

void CameraModeBrawlkn(CameraWork* camera, CameraLevel* level) {
    const EntityData* player = CameraPlayer(camera);
    const PlayerWork* pw = CameraPlayerWork(camera);
    // The wide form is chosen anew each frame: for IsTreasureHunter characters in actions 65 to
    // 69, or whenever there is a second player.
    const bool wide = (IsTreasureHunter(pw) && player && player->action >= 65 && player->action <= 69) || PlayerEntities[1];
    Track(camera, level, wide);
}

void CameraModeFix(CameraWork*, CameraLevel* level) {
    const CameraRegionRecord* r = level->region;
    if (!r) return;
    CameraWorkingLook(r->cameraPosition, r->point, 0, 0);
    CameraWorking.angles.z = r->roll;
}

// Starts a motion on level 13. The record is copied, but its motion and offset pointers are still
// followed during playback and must stay valid. The frame is not set here, so it must come as zero
// from CameraSetMode for playback to start at the beginning.
void CameraSetMotion(int c, const CameraMotionRecord* record) {
    if (!record) return;
    CameraLevel* level = CameraSetMode(c, 13, kCamMotion);
    if (!level) return;
    CameraSetAdjust(c, 13, (record->flags & 4u) ? kAdjRelative1 : kAdjNone);
    MotionWork* w = LevelWork<MotionWork>(level);
    w->record = *record;
    if (record->offset) w->offset = *record->offset;
    w->saved = CameraWorks[c].view;
    CameraMotionActive = 1;
}

namespace {
// The player layer starts the poses' camera motions through this; it may not
// include this layer.
const bool g_playerCameraMotionSet = [] {
    CameraSetMotionHook = CameraSetMotion;
    return true;
}();
} // namespace

void CameraMotionEnd(int c) {
    if (c < 0 || c >= kCameraMax) return;
    CameraWork& camera = CameraWorks[c];
    if (camera.top == 13 && camera.levels[13].mode == kCamMotion) {
        MotionWork* w = LevelWork<MotionWork>(&camera.levels[13]);
        // Copied out because the release below gives up the level they are stored in.
        const CameraMotionRecord record = w->record;
        const CameraView saved = w->saved;
        // The callback runs while the motion's level is still on top and CameraMotionActive is
        // still set.
        if ((record.flags & 0x20u) && record.endCallback) record.endCallback(c);
        CameraReleaseLevel(c, 13);
        if (record.flags & 8u) {
            CameraSetAdjust(c, camera.top, kAdjRelative1);
        } else {
            CameraSetAdjust(c, camera.top, kAdjNone);
            // Without flag 8 the view cuts straight back to the saved one, so the level below
            // starts from there and not from the motion's last frame.
            CameraWorking.position = saved.position;
            CameraWorking.target = saved.target;
            CameraWorking.form = 0;
        }
    }
    // Cleared even when no motion level was on top. The cooldown goes to the camera in
    // CameraViewIndex, or to camera 0 if that is out of range, and not necessarily to c.
    CameraMotionActive = 0;
    CameraJitters[CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0].cooldown = 60;
}

int CameraPushBossKestrel(int c, const CameraBossKestrelRecord* record) {
    if (c < 0 || c >= kCameraMax || !record) return 0;
    CameraWork& camera = CameraWorks[c];
    // An INIT level on top is removed first, so it is not left underneath to come back later.
    if (camera.levels[camera.top].mode == kCamInit) CameraReleaseLevel(c, camera.top);
    CameraLevel* level = CameraPushMode(c, kCamBossKestrel);
    if (!level) return 0;
    CameraSetAdjust(c, camera.top, record->adjust);
    // The record may be a local of the caller, as it is copied, but the points a and b it refers
    // to must stay alive. Returns 1 when the level was pushed and 0 otherwise.
    LevelWork<BossKestrelLevel>(level)->record = *record;
    return 1;
}

// A row with a null function has nothing to run, so callers must test for it before calling.
const CameraModeRow CameraModeTable[kCameraModeCount] = {
    {"NONE", nullptr},
    {"USER", nullptr},
    {"FOLLOW", ModeFollow},
    {"BRAWLKN", CameraModeBrawlkn},
    {"EDITOR", ModeEditor},
    {"EDITOR2", ModeEditor2},
    {"SNAPSHOT", ModeSnapshot},
    {"KESTREL", ModeKestrel},
    {"POINT", ModePoint},
    {"ALBATROSS", ModeAlbatross},
    {"FIX", CameraModeFix},
    {"LEAVE", ModeLeave},
    {"SPACE", CameraModeSpace},
    {"CORMORANT", ModeCormorant},
    {"MOTION", ModeMotion},
    {"BOSSINIT", CameraModeBossInit},
    {"BOSSPOINT", CameraModeBossPoint},
    {"COLLISION", nullptr},
    {"PSTONE", CameraModePstone},
    {"INIT", ModeInit},
    {"EASYSET", ModeEasySet},
    {"BOSSKESTREL", ModeBossKestrel},
    {"GAKUGAKU", ModeGakugaku},
    {"BRAWLKIN_L", ModeBrawlkinL},
    {"FIX2", ModeFix2},
    {"PSTONE2", CameraModePstone2},
    {"SS", CameraModeSs},
    {"COLLI_LR", nullptr},
};
