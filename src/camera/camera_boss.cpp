// The two-player and boss cameras: both players framed side on (PSTONE) or
// around their midpoint (PSTONE2), a point between two points (SS), a boss's
// introduction swing (BOSSINIT) and player and boss framed together during a
// fight (BOSSPOINT), with the pushes that start them.
#include "src/camera/camera_work.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"

#include <cmath>

// Computes a camera's wanted position and target and leaves them in CameraWorking, where the
// level's adjust may still ease them. A push function puts a level on the stack, sets its adjust
// and fills the level's work area, which the mode function then reads and updates on each run, so
// state such as counters and blend weights lives with the level. This table holds, per camera, the
// work area of the last boss push. Through it CameraSetBossParams reaches a fight camera that is
// already running.
CameraBossLevel* CameraBossRecordTable[kCameraMax];

namespace {

struct PstoneWork {
    qzVector direction; // the current direction d
    qzVector reference; // r
    // Frames left at the slow easing factor after the view leaves the held direction.
    std::int32_t blendCounter;
    // Which case the previous run took: 1 when it held the stored direction, 0 when it followed
    // the players' line.
    std::int32_t side;
};

struct SsWork {
    // Pointers, not copies: the points may move while the level runs, and must stay valid as long
    // as it does.
    const qzVector* a;
    const qzVector* b;
    float t;
};

struct BossInitWork {
    CameraBossInitRecord record;
    float t;
    std::int32_t phase;
    std::int32_t camera;
};

float HeadOf(int n) { return n >= 0 && n < 8 && PlayerWorks[n] ? PlayerWorks[n]->physics.headHeight : 0.0f; }

// The angle between two vectors, in angle units.
float AngleBetween(const qzVector& a, const qzVector& b) {
    const float l = CamLength(a) * CamLength(b);
    if (l <= 0.0f) return 0.0f;
    float c = CamDot(a, b) / l;
    // Rounding can push the cosine slightly past 1, for which acos would return NaN.
    c = c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c;
    return std::acos(c) * kCameraAngPerRad;
}

float Horizontal(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Tests the room only after an INIT level on top has been released. Callers must check c first,
// since it indexes CameraWorks here. The release stands even if the push is then refused.
bool ReleaseInitTop(int c) {
    CameraWork& w = CameraWorks[c];
    if (w.levels[w.top].mode == kCamInit) CameraReleaseLevel(c, w.top);
    return w.top < 15;
}

} // namespace

void CameraModePstone(CameraWork* camera, CameraLevel* level) {
    PstoneWork* w = LevelWork<PstoneWork>(level);
    const CameraRegionRecord* r = level->region;
    if (level->counter == 0) {
        if (r) w->direction = CamUnit(CamSub(r->cameraPosition, r->point));
        w->reference = {w->direction.x, 0.0f, w->direction.z};
        w->blendCounter = 0;
    }
    const EntityData* e1 = PlayerEntities[0];
    const EntityData* e2 = PlayerEntities[1];
    if (!e1 || !e2) return;
    const qzVector p1 = e1->pos, p2 = e2->pos;
    CameraWorking.collision = 0;
    CameraWorking.autoFlag = 0;
    const qzVector t = CamScale(CamAdd(p1, p2), 0.5f);
    const qzVector up = {t.x, t.y + 10.0f, t.z};
    const qzVector a = CamSub(p2, p1), b = CamSub(up, p1);
    // The cross product of the players' line with a vector that differs from it only by a rise of
    // 10, so n is horizontal and at right angles to that line. Players spaced along x give n along
    // z.
    qzVector n = CamUnit({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
    float d = CamLength(CamSub(p1, p2));
    const float apart = d;
    if (d < 50.0f) d = 50.0f;
    qzVector x;
    if (AngleBetween(n, w->reference) > static_cast<float>(0x3FFF)) {
        n.x = -n.x, n.z = -n.z;
        x = {t.x - d * n.x, t.y, t.z - d * n.z};
    } else {
        x = {t.x + d * n.x, t.y, t.z + d * n.z};
    }
    int side = 0;
    const qzVector& dir = w->direction;
    // By now n lies within a quarter turn of the reference. Past 0x2AAA (60 degrees), or with the
    // players under 200 apart, their line is a poor guide, so the stored direction is held instead
    // of being replaced.
    if (AngleBetween(n, w->reference) > static_cast<float>(0x2AAA) || apart < 200.0f) {
        side = 1;
        qzVector toP1 = {p1.x - camera->view.position.x, 0.0f, p1.z - camera->view.position.z};
        toP1 = CamUnit(toP1);
        // 360 / 65536 turns angle units into degrees.
        const float deg = AngleBetween({-dir.x, 0.0f, -dir.z}, toP1) * 0.0054931640625f;
        // Scales the distance from 0.9 at 26 degrees or less up to 1.0 at 36 degrees or more.
        float s = (deg - 26.0f) * 0.01f + 0.9f;
        s = s < 0.9f ? 0.9f : s > 1.0f ? 1.0f : s;
        if (StageNumber == 53) {
            const float mean = (p1.y + p2.y) * 0.5f;
            x.x = t.x + 1.5f * s * d * dir.x;
            x.z = t.z + 1.5f * s * d * dir.z;
            x.y = mean + 1.5f * std::fabs(mean - p1.y) + 100.0f;
        } else {
            x.x = t.x + s * d * dir.x;
            x.z = t.z + s * d * dir.z;
            // The height factor is 0.3 at 26 degrees and 1.0 at 36; unlike s it is not clamped,
            // hence the minimum below of 40 above the player nearer to the camera.
            x.y = t.y + dir.y * d * ((deg - 26.0f) * 0.07f + 0.3f);
            const float nearer = Horizontal(p1, x) < Horizontal(p2, x) ? p1.y : p2.y;
            if (x.y < nearer + 40.0f) x.y = nearer + 40.0f;
        }
    } else {
        x.y = t.y + (StageNumber == 53 ? 0.8f : 0.65f) * d;
        // Stored only in this branch, so the held case continues from the last direction the
        // players' line gave.
        w->direction = CamUnit(CamSub(x, t));
    }
    float factor;
    // Leaving the held direction can move the wanted position a long way, so that frame and the 30
    // after it close only 5 percent of the gap each, then 20 percent again.
    if (w->blendCounter >= 1) {
        --w->blendCounter;
        factor = 0.05f;
    } else if (w->side && !side) {
        w->blendCounter = 30;
        factor = 0.05f;
    } else {
        factor = 0.2f;
    }
    // The first frames take the position directly, so that a new level doesn't drift in from an
    // unrelated view.
    CameraWorking.position = level->counter < 11 ? x : CamLerp(camera->view.position, x, factor);
    CameraWorking.target = {t.x, t.y + CameraHead(camera), t.z};
    CameraWorking.form = 0;
    w->side = side;
}

void CameraModePstone2(CameraWork* camera, CameraLevel*) {
    const EntityData* e1 = PlayerEntities[0];
    const EntityData* e2 = PlayerEntities[1];
    if (!e1 || !e2) return;
    const int c = CameraIndexOf(camera);
    const qzVector target = CamScale(CamAdd(e1->pos, e2->pos), 0.5f);
    // The camera keeps its offset from the target as the players move.
    const qzVector position = CamAdd(target, CamSub(camera->view.position, camera->view.target));
    CameraWorkingLook(position, target, 0, 0);
    if (CamLength(CamSub(position, target)) > 150.0f) {
        // top is read again after the release, so the adjust goes to the level that is on top
        // then, easing it in over RELATIVE1's 60 frames.
        CameraReleaseLevel(c, camera->top);
        CameraSetAdjust(c, camera->top, kAdjRelative1);
    }
}

void CameraModeSs(CameraWork* camera, CameraLevel* level) {
    const SsWork* w = LevelWork<SsWork>(level);
    if (!w->a || !w->b) return;
    const qzVector a = *w->a, b = *w->b;
    const qzVector target = CamLerp(a, b, w->t);
    qzVector u = CamUnit(CamSub(camera->view.position, camera->view.target));
    // Keeps the present bearing but forces a rise: a level view (1, 0, 0) becomes (1, 0.5, 0),
    // about 27 degrees up once normalised.
    u.y = 0.5f;
    u = CamUnit(u);
    const qzVector x = CamAdd(target, CamScale(u, CamLength(CamSub(a, b))));
    CameraWorkingLook(CamLerp(camera->view.position, x, 0.2f), target, 1, 0);
    CameraWorking.angles.z = 0;
}

void CameraModeBossInit(CameraWork*, CameraLevel* level) {
    BossInitWork* w = LevelWork<BossInitWork>(level);
    const CameraBossInitRecord& r = w->record;
    // t is a timeline advanced by the record's step: the distance closes up to 60, the turn runs
    // to 240, the view holds to 360, then the level releases itself. At t = 150 half of the turn
    // is done.
    w->t += r.step;
    CameraWorking.form = 0;
    CameraWorking.angles.z = 0;
    CameraWorking.collision = 0;
    CameraWorking.autoFlag = 0;
    if (w->t > 360.0f) {
        CameraReleaseTop(w->camera);
        return;
    }
    float distance = r.endDistance;
    std::int32_t angle = r.angleY;
    if (w->t <= 60.0f) {
        w->phase = 1;
        distance = r.endDistance + (1.0f - w->t / 60.0f) * (r.startDistance - r.endDistance);
    } else if (w->t <= 240.0f) {
        w->phase = 2;
        angle = r.angleY + static_cast<std::int32_t>(static_cast<float>(r.turn) * (w->t - 60.0f) / 180.0f);
    } else {
        w->phase = 3;
        angle = r.angleY + r.turn;
    }
    const qzVector point = r.point ? *r.point : qzVector{};
    // Angle 0 stands on the +x side of the point and a quarter turn on the -z side, level with the
    // point.
    CameraWorking.position = {point.x + distance * qzCosAng(angle), point.y, point.z - distance * qzSinAng(angle)};
    CameraWorking.target = point;
}

void CameraModeBossPoint(CameraWork* camera, CameraLevel* level) {
    CameraBossLevel* w = LevelWork<CameraBossLevel>(level);
    CameraBossRecord& r = w->record;
    const int n = w->player;
    const EntityData* followed = n >= 0 && n < 8 ? PlayerEntities[n] : nullptr;
    if (!followed || !r.boss) return;
    const qzVector q = followed->pos, boss = *r.boss;
    // Each value closes a tenth of its remaining gap per run: from 0 toward 100 it goes 10, 19,
    // 27.1. New goals therefore never make the view jump.
    r.height += (r.heightGoal - r.height) * 0.1f;
    r.distance += (r.distanceGoal - r.distance) * 0.1f;
    r.weight += (r.weightGoal - r.weight) * 0.1f;
    // On the line from the boss through the player, beyond the player, so that both are in front
    // of the camera.
    qzVector x = CamAdd(q, CamScale(CamUnit(CamSub(q, boss)), r.distance));
    if (!r.nearFlag) x.y += r.height;
    qzVector t;
    // This close, the direction to the boss swings wildly, so the last offset measured from
    // further away is used.
    if (CamLength(CamSub(boss, q)) < 10.0f) {
        t = CamAdd(q, w->offset);
    } else {
        const float k = static_cast<float>(r.nearCounter);
        // With nearCounter at 30 and weight 0.5 the target is midway between boss and player; at 0
        // it is the player, raised by the full lift. nearFlag moves the counter one step per run
        // between the two.
        t = CamAdd(boss, CamScale(CamSub(q, boss), 1.0f - k * r.weight / 30.0f));
        t.y += (1.0f - k / 30.0f) * r.lift;
        w->offset = CamSub(boss, q);
    }
    if (r.nearFlag) {
        if (r.nearCounter > 0) --r.nearCounter;
    } else if (r.nearCounter < 30) {
        ++r.nearCounter;
    }
    // Keep the camera above the ground just ahead of the player.
    const qzVector facing = CameraAnglesToVec(0, 0x4000 - followed->rot.y);
    CameraSweepQuery& s = camera->sweep;
    s.start = {q.x + facing.x, q.y + 10.0f, q.z + facing.z};
    s.end = {q.x + facing.x, q.y - 10.0f, q.z + facing.z};
    s.mask = 0x2002;
    s.radius = 0.0f;
    if (CameraLineSweep(&s)) {
        const float floor = s.resolved.y + HeadOf(n);
        if (x.y < floor) x.y = floor;
    }
    // Only the target is eased here; the position already moves smoothly through height and
    // distance.
    CameraWorking.target = level->counter <= 10 ? t : CamLerp(camera->view.target, t, 0.2f);
    CameraWorking.position = x;
    CameraWorking.form = 0;
    CameraWorking.angles.z = 0;
    CameraWorking.collision = r.collision;
    CameraWorking.autoFlag = r.autoFlag;
}

int CameraPushBossPoint(int c, const CameraBossRecord* record) {
    if (c < 0 || c >= kCameraMax || !record || !ReleaseInitTop(c)) return 0;
    CameraLevel* level = CameraPushMode(c, kCamBossPoint);
    if (!level) return 0;
    CameraSetAdjust(c, CameraWorks[c].top, record->adjust);
    CameraBossLevel* w = LevelWork<CameraBossLevel>(level);
    // The record is copied, but its boss pointer is still followed on each run, so that position
    // must outlive the level.
    w->record = *record;
    // Goals start equal to the current values, so nothing drifts until CameraSetBossParams sets
    // others.
    w->record.heightGoal = record->height;
    w->record.distanceGoal = record->distance;
    w->record.weightGoal = record->weight;
    w->record.nearCounter = 30;
    w->player = CameraViewIndex;
    w->offset = {};
    CameraBossRecordTable[c] = w;
    return 1;
}

void CameraSetBossParams(int c, float heightGoal, float distanceGoal, float weightGoal) {
    if (c < 0 || c >= kCameraMax || !CameraBossRecordTable[c]) return;
    CameraBossRecord& r = CameraBossRecordTable[c]->record;
    r.heightGoal = heightGoal;
    r.distanceGoal = distanceGoal;
    r.weightGoal = weightGoal;
}

int CameraPushBossInit(const CameraBossInitRecord* record, int c) {
    if (c < 0 || c >= kCameraMax || !record || !ReleaseInitTop(c)) return 0;
    CameraLevel* level = CameraPushMode(c, kCamBossInit);
    if (!level) return 0;
    // No adjust, because the swing does its own timing.
    CameraSetAdjust(c, CameraWorks[c].top, kAdjNone);
    BossInitWork* w = LevelWork<BossInitWork>(level);
    w->record = *record;
    w->t = 0.0f;
    w->camera = c;
    return 1;
}

// Works on camera 0 only, and unlike the boss pushes leaves an INIT level in place.
int CameraPushSS(const CameraSsRecord* record) {
    if (!record || CameraWorks[0].top >= 15) return 0;
    CameraLevel* level = CameraPushMode(0, kCamSs);
    if (!level) return 0;
    CameraSetAdjust(0, CameraWorks[0].top, record->adjust);
    SsWork* w = LevelWork<SsWork>(level);
    w->a = record->a;
    w->b = record->b;
    w->t = record->t;
    return 1;
}
