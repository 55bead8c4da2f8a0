// The race camera manager and its drivers. The slots' heads are camera
// working views: the user function hands the shown slot's head to the
// camera as it stands.
#include "src/petworld/stg_race/alr_camera.h"

#include "platform/crt/crt_rand.h"
#include "src/camera/camera.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/al_race_flow.h"
#include "src/petworld/stg_race/alr_camera_data.h"
#include "src/petworld/stg_race/alr_camera_edit.h"
#include "src/petworld/stg_race/race_course_common.h"

// One manager task runs the driver of each slot every frame, and a driver writes an eye and a
// look-at into its slot's head. The camera callback then copies the head of the slot its camera
// shows, so drivers never deal with cameras and a cut is just a change of the shows table. Slot 0
// begins with the intro, which starts the race and then turns every slot to the follow driver; the
// podium driver later replaces it on slot 0. Creation must come first, since it numbers the slots
// and loads the camera cells that the follow reads.
RaceCamManager AL_RaceCam;

namespace {

qzVector Lerp(const qzVector& a, const qzVector& b, float t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// p turned by the course yaw about Y and moved to the course origin.
qzVector OnCourse(const qzVector& p) {
    qzVector origin{};
    int yaw = 0;
    AL_RaceCourseOrigin(&origin, &yaw);
    const float c = qzCosAng(yaw), s = qzSinAng(yaw);
    // At yaw 0 this only adds the origin. At a quarter turn the cosine is 0 and the sine 1, so the
    // point (0, 0, 60) lands 60 along X from the origin.
    return {origin.x + p.x * c + p.z * s, origin.y + p.y, origin.z + p.z * c - p.x * s};
}

void UserFunc(CameraWork* camera, CameraLevel*) {
    const int c = CameraIndexOf(camera);
    if (c < 0 || c >= kCameraMax) return;
    const int shown = AL_RaceCam.shows[c];
    // An index outside the slots leaves the working view as it was.
    if (shown < 0 || shown >= kRaceCamSlots) return;
    CameraWorking = AL_RaceCam.slot[shown].head;
}

// The slot of a random player's entrant (multiplayer race).
int RandomPlayerSlot() {
    const int players = AL_RacePlayerCount();
    if (players <= 0) return 0;
    // The small subtraction keeps the index below the player count even for a draw of 1.0: with 4
    // players, 3.9999 truncates to 3.
    const int n = static_cast<int>(platform::crt::Rand01() * (static_cast<float>(players) - 0.0001f));
    return AL_RacePlayerSlot(n);
}

bool Multiplayer() { return AL_RaceCategory() == 5; }

// The head and the cell are left alone: the picture holds until the new driver writes a view, and
// a follow resumes after the last cell taken.
void Restart(RaceCamSlot& s, RaceCamDriver driver) {
    s.driver = driver;
    s.progress = 0.0f;
    s.phase = 0;
    s.phase2 = 0;
}

void Follow(int slot, bool full) {
    RaceCamSlot& s = AL_RaceCam.slot[slot];
    Task* creature = AL_RaceEntrant(slot);
    VobiWork* w = AL_GetVobiWork(creature);
    // Without a creature's work the slot keeps its last view.
    if (!w) return;
    const qzVector at = {w->head.pos.x, w->head.pos.y, w->head.pos.z};
    AL_RaceCamFollowStep(s, w->course.progress, at, full);
}

} // namespace

CameraWorkingView AL_RaceCameraDefaultHead(int slot) {
    CameraWorkingView head{};
    head.position = {10.0f * static_cast<float>(slot), 7.5f, 21.0f};
    head.target = slot == 2 ? qzVector{0.0f, 0.0f, 50.0f} : qzVector{0.0f, 20.0f, 0.0f};
    head.distance = 5.0f;
    return head;
}

int AL_RaceCamBeat(int category) { return AL_RaceMusicOf(category >= 0 && category < kRaceCategories ? category : 0).beat; }

void AL_RaceCreateCameraManager(int set) {
    if (AL_RaceCam.task) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_RaceCameraExec, "ALR_CameraManager");
    if (!task) return;
    task->display = NullTaskFunc;
    task->destructor = AL_RaceCameraRelease;
    AL_RaceCam = {};
    AL_RaceCam.task = task;
    CameraCount = 1;
    AL_RaceCam.cameraCount = 1;
    for (int c = 0; c < kCameraMax; ++c) {
        const int level = CameraGetTopLevel(c) + 1;
        // One level above the camera's current top, so the callback is stacked over what was
        // there; -1 records that the camera gave no level.
        AL_RaceCam.level[c] = CameraSetUserFunc(c, level, UserFunc) ? level : -1;
        AL_RaceCam.shows[c] = 2 * c;
    }
    for (int n = 0; n < kRaceCamSlots; ++n) {
        RaceCamSlot& s = AL_RaceCam.slot[n];
        Restart(s, n == 0 ? AL_RaceCamIntro : nullptr);
        s.head = AL_RaceCameraDefaultHead(n);
        // AL_RaceCameraExec passes this number to the driver, which uses it to find its slot and
        // its entrant.
        s.number = n;
        s.cell = -1;
    }
    // A debug start: the replay follow from the first frame.
    if (GamePads[0].pressed & 0x200u) AL_RaceCam.slot[0].driver = AL_RaceCamFollowReplay;
    AL_RaceCameraLoad(set);
}

void AL_RaceCameraExec(Task*) {
    // A driver may replace the others during this loop: when the intro ends in slot 0, the later
    // slots already run the follow in the same frame.
    for (RaceCamSlot& s : AL_RaceCam.slot)
        if (s.driver) s.driver(s.number);
    if (!Multiplayer() || AL_RaceCam.slot[0].driver == AL_RaceCamIntro) return;
    if (AL_RaceGetState() >= 6) {
        // Slot 0 is the one AL_RaceSetResultCamera turns to the podium, so the cuts between
        // players stop here.
        AL_RaceCam.shows[0] = 0;
        return;
    }
    // The test reads the timer before the increment, so from 0 it passes on the 182nd frame. The
    // timer restarts whether or not there was a cheer.
    if (AL_RaceCam.cheerTimer++ > 180) {
        const int cheered = AL_RaceTakeCheer();
        if (cheered >= 0) {
            AL_RaceCam.shows[0] = cheered;
            // A cut to a cheered entrant also restarts the random wait, so a random cut cannot
            // replace it in the same frame.
            AL_RaceCam.randomTimer = 0;
        }
        AL_RaceCam.cheerTimer = 0;
    }
    if (AL_RaceCam.randomTimer++ > 480) {
        AL_RaceCam.randomTimer = 0;
        AL_RaceCam.shows[0] = RandomPlayerSlot();
    }
}

void AL_RaceCameraRelease(Task* task) {
    if (AL_RaceCam.task == task) AL_RaceCam.task = nullptr;
    AL_RaceCameraClear();
    for (int c = 0; c < kCameraMax; ++c) {
        const int top = CameraGetTopLevel(c);
        if (top > 0) CameraReleaseLevel(c, top);
    }
}

void AL_RaceSetResultCamera() { Restart(AL_RaceCam.slot[0], AL_RaceCamResults); }

void AL_RaceCameraFollowAll() {
    CameraCount = AL_RaceCam.cameraCount;
    // This replaces the driver that is calling when the intro ends, so the intro is not run again.
    for (RaceCamSlot& s : AL_RaceCam.slot) Restart(s, AL_RaceCamFollow);
    if (Multiplayer()) AL_RaceCam.shows[0] = RandomPlayerSlot();
}

void AL_RaceCamIntro(int slot) {
    RaceCamSlot& s = AL_RaceCam.slot[slot];
    const float b = static_cast<float>(AL_RaceCamBeat(AL_RaceCategory()));
    const bool narrow = AL_RaceNarrowStart();
    switch (s.phase) {
    case 0:
        s.phase = 1;
        s.progress = 0.0f;
        break;
    case 1:
        // The zoom lasts about 5.5 beats, since the beat is a length in frames: a beat of 40 takes
        // about 220 frames. The beat is a divisor here and in the pan, so it must not be 0.
        s.progress += 1.0f / (5.5f * b);
        if (s.progress <= 1.0f) {
            s.head.position = OnCourse(Lerp({0.0f, 7.5f, 21.0f}, {0.0f, 4.5f, 60.0f}, s.progress));
            s.head.target = OnCourse({0.0f, 20.0f, 0.0f});
        } else {
            const float x = narrow ? -12.85f : -25.7f;
            // The hold counts on from 1, so its test for more than b passes after exactly b
            // frames.
            s.progress = 1.0f;
            s.head.position = OnCourse({x, 3.5f, 15.0f});
            s.head.target = OnCourse({x, 3.5f, 0.0f});
            s.phase = 2;
        }
        break;
    case 2:
        s.progress += 1.0f;
        if (s.progress > b) {
            s.phase = 3;
            s.progress = 0.0f;
        }
        break;
    case 3: {
        qzVector origin{};
        int yaw = 0;
        AL_RaceCourseOrigin(&origin, &yaw);
        const float step = (narrow ? 3.7f : 7.4f) / b;
        // Adding a quarter turn to the yaw gives the course's own X axis, the same direction
        // OnCourse gives a positive x. Eye and look-at move by the same step, so the view slides
        // without turning.
        const float dx = qzSinAng(yaw + 0x4000) * step, dz = qzCosAng(yaw + 0x4000) * step;
        s.head.position.x += dx;
        s.head.position.z += dz;
        s.head.target.x += dx;
        s.head.target.z += dz;
        s.progress += 1.0f;
        // About 7.03 beats at 7.4 a beat cover 52 units, from -25.7 to about 26.3; a narrow start
        // covers half of that.
        if (s.progress > 7.027027f * b) {
            s.phase = 4;
            s.progress = 0.0f;
        }
        break;
    }
    case 4:
        s.progress += 1.0f;
        if (s.progress > 25.0f) {
            s.phase = 5;
            // Runs once, on the 26th frame of this phase; the follow takes over on the next frame
            // through the default case.
            AL_RaceStartRunning();
        }
        break;
    default:
        AL_RaceCameraFollowAll();
        break;
    }
    s.head.form = 0;
}

void AL_RaceCamFollowStep(RaceCamSlot& s, float progress, const qzVector& creature, bool full) {
    // At most one cell is taken a frame, and the index never goes back. A creature at progress 2.5
    // with cells at 0, 1 and 2 needs three frames to reach the third.
    const int next = s.cell + 1;
    if (const RaceCamPathCell* c = AL_RaceCamPathCellAt(next); c && progress >= c->progress) {
        s.cell = next;
        s.targetMode = c->targetMode;
        s.target = c->target;
        s.eyeMode = c->eyeMode;
        s.eye = c->eye;
        if (full && c->eyeMode == kRaceCamMoving) {
            s.eyeVelocity = c->eyeMove;
            // Only the low 16 bits count, read as signed: 60 moves the eye for 60 frames, while
            // 0x8000 turns negative and leaves it still.
            s.eyeFrames = static_cast<std::int16_t>(c->moveFrames & 0xFFFF);
        } else if (full && c->eyeMode == kRaceCamParallel) {
            s.eyeOffset = c->eyeMove;
        }
    }
    // The look-at is settled before the eye, because a parallel eye is placed relative to this
    // frame's look-at.
    if (s.targetMode == kRaceCamMoving) {
        if (s.targetFrames > 0) {
            --s.targetFrames;
            s.target = {s.target.x + s.targetVelocity.x, s.target.y + s.targetVelocity.y,
                        s.target.z + s.targetVelocity.z};
        }
    } else if (s.targetMode == kRaceCamChase) {
        s.target = {creature.x, creature.y + 3.0f, creature.z};
    }
    if (s.eyeMode == kRaceCamMoving) {
        if (s.eyeFrames > 0) {
            --s.eyeFrames;
            s.eye = {s.eye.x + s.eyeVelocity.x, s.eye.y + s.eyeVelocity.y, s.eye.z + s.eyeVelocity.z};
        }
    } else if (s.eyeMode == kRaceCamParallel) {
        s.eye = {s.target.x + s.eyeOffset.x, s.target.y + s.eyeOffset.y, s.target.z + s.eyeOffset.z};
    }
    // Before the first cell the slot keeps its default view.
    if (s.cell >= 0) {
        s.head.target = s.target;
        s.head.position = s.eye;
    }
    s.head.form = 0;
}

void AL_RaceCamFollow(int slot) { Follow(slot, true); }

void AL_RaceCamFollowReplay(int slot) { Follow(slot, false); }

void AL_RaceCamResults(int slot) {
    RaceCamSlot& s = AL_RaceCam.slot[slot];
    if (s.phase == 0) {
        s.progress = 0.0f;
        s.phase = 1;
    } else if (s.phase == 1) {
        // Reaches 1 after about 500 frames; phase 2 then holds the end view. The points are used
        // as they stand, without OnCourse.
        s.progress += 0.002f;
        if (s.progress >= 1.0f) {
            s.progress = 1.0f;
            s.phase = 2;
        }
    }
    s.head.position = Lerp({-170.0f, -12.5f, -570.0f}, {-103.0f, -19.5f, -550.0f}, s.progress);
    s.head.target = {-175.0f, -12.5f, -570.0f};
    s.head.form = 0;
}
