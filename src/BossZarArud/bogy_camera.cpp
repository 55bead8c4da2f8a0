// The ghost boss's camera tasks: intro, two-point glide and the user view of
// the sandglass, all on camera 0.
#include "src/BossZarArud/bogy_camera.h"

#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/task.h"

namespace {

// The views here all work on camera 0 as a stack of levels: a creator or setter fills in the view
// and pushes a level, and a destructor or release pops it. The glide and the intro keep their
// progress in the entity's action and counter and their data in work4. Both write the one record
// CameraEasySet[0], so a glide running beside the intro would replace the scout view.
// BogyCameraMove only arms a glide; BogyCameraEasySetExec then carries it out run by run.
constexpr const char* kSource = "bogy_camera";

void EasySetWrite(const qzVector& position, const qzVector& look) {
    CameraWorkingView& r = CameraEasySet[0];
    r = {};
    r.form = 0;
    r.position = position;
    r.target = look;
}

void EasySetDestruct(Task* task) {
    const int top = CameraGetTopLevel(0);
    CameraSetAdjust(0, top, kAdjNone);
    CameraSetAdjust(0, top, kAdjNone);
    CameraReleaseTop(0);
    if (task->work4) GAME_FREE(task->work4, kSource);
    task->work4 = nullptr;
}

struct IntroWork {
    BogyIntroDesc desc;
};

void IntroDestruct(Task* task) {
    if (CameraGetLevelMode(0, CameraGetTopLevel(0)) == kCamBossInit) CameraReleaseTop(0);
    if (task->work4) GAME_FREE(task->work4, kSource);
    task->work4 = nullptr;
}

struct UserRecord {
    qzVector position;
    const qzVector* look;
};

// The look-at point is read through its pointer at each call, so the view follows a target that
// moves, aiming 5 above it. Without a target the camera is given its own position to look at.
void UserFunc(CameraWork*, CameraLevel* level) {
    const UserRecord* r = LevelWork<UserRecord>(level);
    const qzVector look = r->look ? qzVector{r->look->x, r->look->y + 5.0f, r->look->z} : r->position;
    CameraWorkingLook(r->position, look, 0, 0);
}

} // namespace

BogyCameraMoveWork* BogyCameraMoveWorkOf(Task* task) { return task ? static_cast<BogyCameraMoveWork*>(task->work4) : nullptr; }

Task* BogyCameraEasySetCreate(Task* parent, const BogyTwoPoint* record) {
    Task* t = TaskCreateChild(kTaskEntity, BogyCameraEasySetExec, parent);
    if (!t) return nullptr;
    auto* w = static_cast<BogyCameraMoveWork*>(MemCallocTagged(1, sizeof(BogyCameraMoveWork), kSource, __LINE__));
    if (!w) {
        // The destructor is not installed yet, so this delete does not pop a camera level that was
        // never pushed.
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = w;
    w->record = *record;
    w->look = record->look0;
    t->entity->pos = record->pos0;
    // Written before the mode is pushed, so the new level finds the first point and not an older
    // view.
    EasySetWrite(record->pos0, record->look0);
    CameraSetAdjust(0, CameraGetTopLevel(0), kAdjNone);
    CameraPushMode(0, kCamEasySet);
    t->destructor = EasySetDestruct;
    return t;
}

// Splits the way between the two recorded points into n equal steps. The steps are measured from
// the first point, not from the current position, so the view should still stand there. n has to
// fit the 16-bit counter; zero or less changes nothing.
void BogyCameraMove(Task* task, int n) {
    BogyCameraMoveWork* w = BogyCameraMoveWorkOf(task);
    if (!w || n <= 0) return;
    const float f = 1.0f / static_cast<float>(n);
    const BogyTwoPoint& r = w->record;
    w->posStep = {(r.pos1.x - r.pos0.x) * f, (r.pos1.y - r.pos0.y) * f, (r.pos1.z - r.pos0.z) * f};
    w->lookStep = {(r.look1.x - r.look0.x) * f, (r.look1.y - r.look0.y) * f, (r.look1.z - r.look0.z) * f};
    task->entity->counter = static_cast<std::uint16_t>(n);
    task->entity->action = kCamMoveGliding;
}

void BogyCameraEasySetExec(Task* task) {
    BogyCameraMoveWork* w = BogyCameraMoveWorkOf(task);
    EntityData* e = task->entity;
    if (!w) return;
    if (e->action == kCamMoveStart) {
        e->action = kCamMoveHoldFirst;
    } else if (e->action == kCamMoveGliding) {
        // With n = 4 the counter reads 4, 3, 2 and 1 while a step is added each time. The fifth
        // run reads 0 and sets the exact end point, which drops the rounding error of the steps.
        if (e->counter-- == 0) {
            e->pos = w->record.pos1;
            w->look = w->record.look1;
            e->action = kCamMoveHoldSecond;
        } else {
            e->pos = {e->pos.x + w->posStep.x, e->pos.y + w->posStep.y, e->pos.z + w->posStep.z};
            w->look = {w->look.x + w->lookStep.x, w->look.y + w->lookStep.y, w->look.z + w->lookStep.z};
        }
        EasySetWrite(e->pos, w->look);
    }
}

Task* BogyCameraIntroCreate(Task* boss, const BogyIntroDesc* desc) {
    Task* t = TaskCreateChild(kTaskEntity, BogyCameraIntroExec, boss);
    if (!t) return nullptr;
    auto* w = static_cast<IntroWork*>(MemCallocTagged(1, sizeof(IntroWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = w;
    w->desc = *desc;
    t->destructor = IntroDestruct;
    const CameraBossInitRecord r = {desc->step, desc->angle, desc->point, desc->startDistance, desc->endDistance, desc->turn};
    CameraPushBossInit(&r, 0);
    // The scout's position is read only here, so the view does not follow it later. At scoutAngle
    // 0 the camera stands 150 beyond the scout along z.
    if (desc->scout) {
        const qzVector& s = *desc->scout;
        EasySetWrite({s.x + 150.0f * qzSinAng(desc->scoutAngle), -10.0f, s.z + 150.0f * qzCosAng(desc->scoutAngle)}, s);
    }
    return t;
}

void BogyCameraIntroExec(Task* task) {
    auto* w = static_cast<IntroWork*>(task->work4);
    EntityData* e = task->entity;
    if (!w) return;
    if (e->action == 0) {
        e->counter = 240;
        e->action = 2;
    }
    // Action 2 shows the boss and action 3 the scout. With count 1 the boss is shown for 241 runs,
    // the scout for scoutTime + 1, the boss again for firstHold + 1, and then action 4 matches no
    // branch and the view stays.
    if (e->action == 2) {
        if (e->counter-- == 0) {
            if (w->desc.count == 0) {
                e->action = 4;
            } else {
                e->action = 3;
                e->counter = w->desc.scoutTime;
                CameraSetAdjust(0, CameraGetTopLevel(0), kAdjNone);
                CameraPushMode(0, kCamEasySet);
                --w->desc.count;
            }
        }
    } else if (e->action == 3) {
        if (e->counter-- == 0) {
            CameraSetAdjust(0, CameraGetTopLevel(0), kAdjNone);
            CameraReleaseTop(0);
            e->counter = w->desc.firstHold;
            e->action = 2;
        }
    }
}

void BogyCameraUserSet(const qzVector* lookAt, const qzVector* position, int adjust) {
    const int top = CameraGetTopLevel(0);
    CameraSetAdjust(0, top, adjust);
    if (top + 1 >= kCameraLevels) return;
    if (CameraLevel* level = CameraSetUserFunc(0, top + 1, UserFunc)) {
        UserRecord* r = LevelWork<UserRecord>(level);
        // The position is copied, but only the pointer to the look-at point is kept, so that point
        // must stay valid until the level is released.
        r->position = *position;
        r->look = lookAt;
    }
}

// Pops whichever level is on top, so anything pushed over the user view must be gone before this
// call.
void BogyCameraUserRelease(int adjust) {
    CameraSetAdjust(0, CameraGetTopLevel(0), adjust);
    CameraReleaseTop(0);
}
