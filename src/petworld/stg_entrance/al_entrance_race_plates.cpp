// The race select page: a race plate a open category and the exit plate, each
// sliding in and springing into place, with a pointer that springs to the
// highlighted plate; the plate under the cursor gives the bar its message and
// writes its category when the manager goes forward.
#include "src/petworld/stg_entrance/al_entrance_plates.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_race/al_race.h"

#include <cstdlib>

namespace {

// Runs the race select's plates as child tasks of the menu manager. Page creation gives each plate
// a row index and a record; every frame the exec callback gathers the manager's state, cursor row,
// close request and confirm press, and hands them to the step function. The step changes only the
// record and answers with action bits, which the callback then applies to the message bar, the
// race category, the manager's busy flag and the task itself.
constexpr const char* kSource = "Vobi/stg_entrance/al_ent_race_plate";
constexpr std::uint32_t kConfirm = 0x4;

enum : std::uint8_t { kPlace, kWait, kSlideIn, kSpring, kArrived, kActive, kLeaveWait, kSlideOut, kGone };

// A 16-bit angle as a signed value, -32768 to 32767.
std::int32_t Signed16(std::int32_t a) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a & 0xFFFF));
}
// Unwinds by 2048 a frame without overshooting zero: 5000 goes to 2952, 904, then 0.
std::int32_t TowardZero(std::int32_t a) {
    const std::int32_t s = Signed16(a);
    if (std::abs(s) <= 2048) return 0;
    return s > 0 ? s - 2048 : s + 2048;
}

// The states share one frame counter, so each change must clear it or the next timed state would
// end early.
void Go(EntranceRacePlate& p, std::uint8_t state) {
    p.state = state;
    p.frames = 0;
}

float WindowAspect() {
    if (ScreenWidth <= 0.0f || ScreenHeight <= 0.0f) return 1.0f;
    return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
}

EntranceRacePlate* RecordOf(Task* task) {
    return task ? static_cast<EntranceRacePlate*>(task->work2) : nullptr;
}

void PlateExec(Task* task) {
    EntranceRacePlate* p = RecordOf(task);
    AL_EntranceMenuWork* w = AL_EntranceMenu;
    if (!p || !w || !w->manager || !w->manager->entity) return;
    const RacePlateSense s{w->manager->entity->action, w->row, w->closeRequest, PetEntry,
                           (GamePads[0].pressed & kConfirm) != 0};
    const RacePlateFrame f = AL_EntranceRacePlateStep(*p, s, AL_EntranceRacePlateStartX(WindowAspect()));
    if (f.act & kPlateChoose) AL_RaceWorkBlock().selection.category = static_cast<std::int8_t>(p->type);
    if (f.act & kPlateMessage) {
        AL_EntranceMsgBarSet(f.messages[0]);
        if (f.messages[1] >= 0) AL_EntranceMsgBarAppend(f.messages[1]);
    }
    if (f.act & kPlateMsgClear) AL_EntranceMsgBarSet(-1);
    if (f.act & kPlateBusy) w->busy = 1;
    // Deletion comes last because the destructor frees the record p points to.
    if (f.act & kPlateGone) TaskDelete(task);
}

void PlateDestructor(Task* task) {
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

} // namespace

float AL_EntranceRacePlateStartX(float aspect) {
    // Aspect 1 gives -10; a 16:9 window gives 4/3 and so -120, moving the start left with the
    // wider view's edge.
    return -10.0f - (aspect - 1.0f) * 330.0f;
}

EntranceRacePlate AL_EntranceRacePlateFresh(int type, int index, float aspect, int language) {
    EntranceRacePlate p{};
    p.type = type;
    p.index = index;
    // Each row starts 10 frames after the one above; index 6 gives 90, well within the byte.
    p.delay = static_cast<std::uint8_t>(30 + 10 * index);
    p.x = AL_EntranceRacePlateStartX(aspect);
    p.y = type == kRacePlateExit ? 390.0f : 120.0f + 40.0f * static_cast<float>(index);
    p.targetX = 376.0f + 16.0f * static_cast<float>(index);
    p.scale = 1.0f;
    // The exit needs its own entry: 4 + 7 would give 11, a Beginner group's label.
    p.label = AL_EntrancePlateLabel(language, type == kRacePlateExit ? 10 : 4 + type);
    return p;
}

// A damped spring: 0.37 of the remaining distance is added to the velocity, then 0.89 of that is
// kept, so the pointer overshoots before settling. From rest 10 pixels away it first moves 3.293.
// It runs for unlit plates too, which keeps the pointer beside a sliding plate.
void AL_EntranceRacePointerStep(EntranceRacePlate& p, bool highlighted) {
    EntranceRacePointer& q = p.pointer;
    float tx, ty;
    if (highlighted) {
        q.ax = Signed16(q.ax + 1024);
        q.ay = Signed16(q.ay + 1536);
        q.az = Signed16(q.az + 2048);
        tx = p.x - p.scale * 266.0f;
        ty = p.y - (2.0f - p.scale) * 9.0f;
    } else {
        q.ax = TowardZero(q.ax);
        q.ay = TowardZero(q.ay);
        q.az = TowardZero(q.az);
        tx = p.x - p.scale * 262.0f;
        ty = p.y - (2.0f - p.scale) * 7.0f;
    }
    q.vx += (tx - q.x) * 0.37f;
    q.vy += (ty - q.y) * 0.37f;
    q.vx *= 0.89f;
    q.vy *= 0.89f;
    q.x += q.vx;
    q.y += q.vy;
}

RacePlateFrame AL_EntranceRacePlateStep(EntranceRacePlate& p, const RacePlateSense& s, float startX) {
    RacePlateFrame f{0, {-1, -1}};
    const bool onPlate = s.row == p.index;
    // Both requests make the plate leave, but only request 1 lets the plate under the cursor write
    // its category. Moving to kLeaveWait closes this test, so the choice is given once.
    if (p.state < kLeaveWait && (s.closeRequest == 1 || s.closeRequest == 2)) {
        if (s.closeRequest == 1 && onPlate) f.act |= kPlateChoose;
        Go(p, kLeaveWait);
    }
    // Tested after the close request, so a plate told to leave holds the manager from that same
    // frame.
    if (p.state < kArrived || p.state == kLeaveWait || p.state == kSlideOut) f.act |= kPlateBusy;
    switch (p.state) {
    case kPlace:
        // Starts the pointer beside the plate; from the record's zeros it would fly in from the
        // screen's corner.
        p.pointer.x = p.x - 266.0f;
        p.pointer.y = p.y - 8.0f;
        Go(p, kWait);
        break;
    case kWait:
        if (p.frames >= p.delay) Go(p, kSlideIn);
        else ++p.frames;
        break;
    case kSlideIn:
        p.x += 17.0f;
        // The last 17-pixel step may pass the target, so x is clamped: at aspect 1, index 0
        // reaches 381 and is set back to 376.
        if (p.x > p.targetX) {
            p.x = p.targetX;
            Go(p, kSpring);
            p.scaleSpeed = -0.15f;
        }
        break;
    case kSpring:
        p.scale += p.scaleSpeed;
        // The pull is toward a scale of 1, losing 14% of the speed a frame. The -0.15 kick first
        // gives scale 0.85, then speed -0.10965.
        p.scaleSpeed = (p.scaleSpeed - (p.scale - 1.0f) * 0.15f) * 0.86f;
        if (p.frames++ > 60) {
            Go(p, kArrived);
            // The spring is cut off after 62 frames, so any remaining wobble is removed here.
            p.scale = 1.0f;
        }
        break;
    case kArrived:
        if (s.managerState >= 3) Go(p, kActive);
        break;
    case kActive:
        if (!onPlate) {
            // Forgetting the message lets it show again when the cursor returns.
            p.flags &= static_cast<std::uint16_t>(~kRacePlateShown);
            break;
        }
        if (!(p.flags & kRacePlateShown)) {
            f.act |= kPlateMessage;
            // Type 2 sets message 22 and appends 19. An exit plate with a nonzero entry mode sets
            // 19 alone, leaving the second at -1.
            if (p.type != kRacePlateExit) f.messages[0] = 20 + p.type, f.messages[1] = 19;
            else if (s.entryMode == 0) f.messages[0] = 26, f.messages[1] = 19;
            else f.messages[0] = 19;
            p.flags |= kRacePlateShown;
        }
        if (s.confirm) f.act |= kPlateMsgClear;
        break;
    case kLeaveWait:
        // Signed arithmetic matters here: index 0 has a limit of 15 - 20 = -5 and goes at once,
        // while index 3 has 10 and waits 11 frames.
        if (p.frames > p.delay / 2 - 20) Go(p, kSlideOut);
        else ++p.frames;
        break;
    case kSlideOut:
        p.x -= 17.0f;
        if (p.x < startX) Go(p, kGone);
        break;
    default:
        f.act |= kPlateGone;
        break;
    }
    // Runs after the move, so the pointer aims at this frame's position and scale.
    AL_EntranceRacePointerStep(p, onPlate && p.state >= kActive);
    return f;
}

void AL_RacePlateCreate(Task* manager, int type, int index) {
    if (!manager) return;
    Task* task = TaskCreateChild(0, PlateExec, manager);
    if (!task) return;
    auto* p = static_cast<EntranceRacePlate*>(MemCallocTagged(1, sizeof(EntranceRacePlate), kSource, __LINE__));
    // Without a record the plate could neither step nor reach kGone, so its task is removed at
    // once.
    if (!p) {
        TaskDelete(task);
        return;
    }
    *p = AL_EntranceRacePlateFresh(type, index, WindowAspect(), TextLanguage);
    task->work2 = p;
    task->destructor = PlateDestructor;
    task->displayAfterSorted = AL_EntranceRacePlateDisp;
}

void AL_RaceSelectCreate(Task* manager) {
    if (!AL_EntranceMenu) return;
    const RaceSaveState& save = AL_RaceWorkBlock().save;
    int index = 0;
    if (PetEntry == 1) {
        AL_RacePlateCreate(manager, kRaceMulti, index++);
    } else {
        for (int c = 0; c < kRaceMulti; ++c) {
            const auto state = static_cast<std::int8_t>(save.entrance[c]);
            // The index advances only for plates requested, so the rows have no gaps and the exit
            // follows the last one.
            if (state >= 1 && state <= 3) AL_RacePlateCreate(manager, c, index++);
        }
    }
    AL_RacePlateCreate(manager, kRacePlateExit, index);
    AL_EntranceMsgBarSet(19);
    AL_EntranceMsgBarAppend(PetEntry == 1 ? 25 : 20);
    AL_EntranceMenu->row = 0;
}

void AL_EntranceRacePlatesCreate(Task* manager) {
    AL_RaceSelectCreate(manager);
}
