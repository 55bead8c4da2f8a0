// The event module "EVENT" and its task "eventExec": the hook's state machine
// over one list of events (load, caption, play, teardown, replay after a
// device warning, the closing wait), the event clock and the scene choice.
#include "src/event/event_module.h"

#include "engine/Base/Log.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "engine/Movie/MoviePlayer.h"
#include "port/app_shell.h"
#include "port/movie.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/adx_task.h"
#include "src/core/camera_view.h"
#include "src/core/common_hooks.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/core/texture.h"
#include "src/core/viewport.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_trail.h"
#include "src/effect/particlecore.h"
#include "src/event/event_draw.h"
#include "src/event/event_effects.h"
#include "src/event/event_movie.h"
#include "src/event/event_scene.h"
#include "src/event/event_timeline.h"
#include "src/event/loader.h"
#include "src/event/mini_event.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/dvdwarn.h"
#include "src/stage/story.h"
#include "src/text/ef_message.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Plays a list of up to four events as one module, with EventHook doing one state's work a call.
// The loader step in state 0 yields an event, state 1 sets it up, state 2 shows its caption if it
// has one, and state 3 runs the tasks and draws until state 4 tears it down. eventExec moves
// EventClock in those task runs, and the display passes and the timeline work from it. EndHandling
// then picks what follows: another load, the replay in state 5, the closing wait in state 7, or
// the module's end. EventLoad must run first, and EventFree puts back the HUD flags and shared
// pointers it took over.
ModuleDescriptor EventModuleDescriptor = {
    {'E', 'V', 'E', 'N', 'T', ' ', ' ', ' '}, kModuleKindEvent, EventLoad, EventFree, {EventHook}};

std::uint8_t EventDebugPlay;
std::int32_t EventHookState;
std::int32_t EventCurrent = -1;
std::int32_t EventListIndex;
std::int32_t EventAbort;
std::int32_t EventMovieRunning;
std::int32_t EventTeardownDone;
std::int32_t EventStepCount;
std::int32_t EventLoopFlag = 1;
double EventWaitStart;
std::int32_t EventCardRequested;
std::int32_t EventDeviceWarning;
EventClockState EventClock;
CameraView EventListener;
qzTexList EventMovieTexList;
int (*EventLoaderStep)() = EventFilesLoad;

namespace {

constexpr int kTaskCount = 16;
Task* g_tasks[kTaskCount];
int g_taskCount;
std::uint8_t g_savedHud[2];
// Counts logic steps in timing mode 2, where each fifth step brings an extra one. It is not reset
// between events.
std::uint8_t g_sixInFive;

constexpr double kClosingWaitMs = 1000.0;
// The light-enable bits of the base light and the four extra lights.
constexpr std::uint32_t kEventLoadLightsOff = 0x1F;

// While the module is loaded, the stream error warning tells it through this
// set that a warning interrupted the event.
EventMovieCallbackSet g_warningCalls = {nullptr, nullptr, nullptr, &EventDeviceWarning};

// Drops a null task, and one that comes when the table is full; such a task still exists but is
// not listed here.
void Register(Task* task) {
    if (task && g_taskCount < kTaskCount) g_tasks[g_taskCount++] = task;
}

// Returns null when the task cannot be created, so a caller that sets display functions must test
// the result first.
Task* CreateEventTask(TaskFunc exec, const char* name) {
    Task* task = TaskCreate(1, exec, name);
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    Register(task);
    return task;
}

// Counts hook calls, not logic steps. The first counter stops once the emblem count reaches
// kEmblemsAll, the total goes on, and both stay at kSaveRecordPlayTimeMax once there.
void PlayTimeCount() {
    auto count = [](std::size_t offset) {
        const std::uint32_t v = LoadU32(SaveRecordData + offset);
        if (v < kSaveRecordPlayTimeMax) StoreU32(SaveRecordData + offset, v + 1);
    };
    if (SaveRecordData[kSaveRecordEmblemCount] < kEmblemsAll) count(kSaveRecordPlayTime);
    count(kSaveRecordPlayTimeTotal);
}

void StoryAdvanceStep() {
    ++StoryStep;
    StoryAdvance = 1;
}

// The file holds sceneCount + 1 records, so n equal to sceneCount is valid: with a count of 3,
// records 0 to 3 exist. Record 0 spans the whole event and the scenes start at 1.
const EventScene* Scene(int n) {
    if (!EventSceneFile || n < 0 || n > EventSceneFile->sceneCount) return nullptr;
    return &EventSceneFile->scenes.get()[n];
}

// Frames of scene record 0: the whole event.
float EventLength() {
    const EventScene* s = Scene(0);
    return s ? static_cast<float>(s->length) : 0.0f;
}

// In the caption (2) and the closing wait (7) tasks may still be displayed, so the scene and
// overlay passes ask here before they draw.
bool Paused() { return DisplayPause != 0 || EventHookState == 2 || EventHookState == 7; }

// The end handling after a load that played a movie or failed, and after a
// teardown.
int EndHandling() {
    // Tested before the abort, so a warning leads to the replay in state 5 and leaves EventAbort
    // as it is.
    if (EventDeviceWarning) {
        EventHookState = 5;
        return 0;
    }
    if (EventAbort) {
        EventAbort = 0;
        return -2;
    }
    if (!EventStoryPlay()) {
        EventHookState = 0;
        return 0;
    }
    // The index is tested before the list is read, and a negative entry ends a list shorter than
    // four. With {28, -1, ...} and index 1, control falls through to the endings below.
    if (EventListIndex < 4 && EventPlayList[EventListIndex] >= 0) {
        EventHookState = 0;
        return 0;
    }
    // The list's first entry decides the ending, not the event played last.
    const int first = EventPlayList[0];
    if (first == 350 || first == 360 || first == 361 || first == 401) {
        StoryAdvanceStep();
        return 1;
    }
    if (first == 28 || first == 131) {
        // A story's closing event: its unlocks (the boss attack course) are
        // written with the story's progress now. The ending that follows
        // leads to the title, and the file loaded there would not have them.
        SaveRecordUpdate();
        StoryAdvanceStep();
        return 1;
    }
    // Other lists end through the wait in state 7. Its start time and the cleared request flag are
    // set here, because state 7 only reads the time and asks the card once.
    EventHookState = 7;
    EventWaitStart = QXVTimer_GetInstance()->currentMs;
    EventCardRequested = 0;
    return 0;
}

// The loader counts an event seen as it starts it: the counter holds this
// showing too, so an event seen before reads 2 or more.
bool Skippable(int event) {
    if (EventSeenCount(event) < 2) return false;
    return EventSkipAll || (event != 28 && event != 208 && event != 210 && event != 211);
}

// The common table's empty slot (the movie slots are the movie tasks' hooks).
void EmptyHook() {}

// Fills the table with the functions an event offers through the common hooks; EventFree clears it
// again.
void CommonHooksFill() {
    CommonHookTable.messageOpen = EfMsgWndOpenSimple;
    CommonHookTable.trailCreate = TrailCreate;
    CommonHookTable.trailUpdate = TrailUpdate;
    CommonHookTable.trailFree = TrailFree;
    for (auto& slot : CommonHookTable.stageHooks) slot = nullptr;
    CommonHookTable.moviePause = MovieHookPause;
    CommonHookTable.movieStatus = MovieHookStatus;
    CommonHookTable.movieStop = MovieHookStop;
    CommonHookTable.empty = EmptyHook;
}

// The tasks run first, so eventExec has moved the clock before the timeline and the deformers take
// their step.
void LogicStep() {
    for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
    EventTimelineTick();
    EventDeformerStep();
    ++EventStepCount;
}

} // namespace

std::uint8_t EventSkipAll;

bool EventStoryPlay() { return EventDebugPlay == 0; }

void EventPrologue() { ModuleDescriptorSet(&EventModuleDescriptor); }

int EventHasSideBars(int event) {
    static const short kEvents[] = {21, 24, 25, 100, 101, 126, 128, 129, 203, 205, 206, 360, 361, 409};
    for (short e : kEvents)
        if (e == event) return 1;
    return 0;
}

// The result is in units of a 640-wide screen, not window pixels. For 1280 x 720 the aspect is 2 /
// 1.5 = 1.333, which gives bars of 640 x 0.333 x 0.5, about 107. A size of 0 or less returns 0
// before it could divide by zero.
float EventSideBarWidth(float width, float height) {
    if (width <= 0 || height <= 0) return 0.0f;
    const float aspect = (width / 640.0f) / (height / 480.0f);
    return aspect > 1.0f ? 640.0f * (aspect - 1.0f) * 0.5f : 0.0f;
}

void EventClockReset() {
    EventClock = {};
    // Half a frame lets EventSceneSelect take its normal path, which needs a frame above 0. The
    // frame then goes back to 0, which the display passes read as nothing to draw yet.
    EventClock.frame = 0.5f;
    EventClock.speed = 0.5f;
    EventClock.scene = 1;
    EventSceneSelect();
    EventClock.frame = 0.0f;
}

// Turns the event frame into a scene and a frame within it by adding up scene lengths, then
// advances a requested step motion. At frame 0 or below, or without a file, it gives scene 1 at
// local frame 0.
void EventSceneSelect() {
    const float f = EventClock.frame;
    const int n = EventSceneFile ? EventSceneFile->sceneCount : 1;
    int scene = 1;
    float local = 0.0f;
    if (f > 0.0f && EventSceneFile) {
        float sum = 0.0f;
        scene = n;
        for (int s = 1; s < n; ++s) {
            const float len = static_cast<float>(Scene(s)->length);
            // A scene's last whole frame is its length less 1. With a first scene of 100 frames,
            // frame 99 is still scene 1, while 99.5 fails here, passes the next test (100 >= 99.5)
            // and belongs to scene 2.
            if (sum + len - 1.0f >= f) {
                scene = s;
                break;
            }
            sum += len;
            if (sum >= f) {
                scene = s + 1;
                break;
            }
        }
        if (scene == n) {
            sum = 0.0f;
            for (int s = 1; s < n; ++s) sum += static_cast<float>(Scene(s)->length);
        } else {
            sum = 0.0f;
            for (int s = 1; s < scene; ++s) sum += static_cast<float>(Scene(s)->length);
        }
        local = f - sum;
        // Between two scenes the difference is negative: frame 99.5 less 100 is -0.5, held at 0 so
        // that the new scene starts at its beginning.
        if (local < 0.0f) local = 0.0f;
    }
    EventClock.scene = scene;
    EventClock.localFrame = local;
    // A scene change drops a step in progress and its request, so each scene's step list starts
    // from entry 0.
    if (scene != EventClock.lastScene) {
        EventClock.stepTime = 0.0f;
        EventClock.stepRequest = 0;
        EventClock.stepIndex = 0;
        EventClock.lastScene = scene;
    }
    if (!EventClock.stepRequest) return;
    const EventScene* sc = Scene(scene);
    const EventStepList* list = sc ? sc->steps.get() : nullptr;
    // An index of -1 marks a list that ended without looping; further requests then do nothing
    // until the scene changes.
    if (!list || EventClock.stepIndex < 0 || EventClock.stepIndex >= list->count) return;
    EventClock.stepTime += EventClock.speed;
    const qzMotion* motion = list->steps.get()[EventClock.stepIndex].motion;
    const float frames = motion ? static_cast<float>(static_cast<std::uint32_t>(motion->frameCount)) : 0.0f;
    // One request plays one step. At speed 0.5 a motion of 60 frames ends on the 120th call, and
    // an entry without a motion counts as 0 frames.
    if (EventClock.stepTime >= frames) {
        ++EventClock.stepIndex;
        EventClock.stepTime = 0.0f;
        EventClock.stepRequest = 0;
        if (EventClock.stepIndex >= list->count) EventClock.stepIndex = list->loop ? 0 : -1;
    }
}

// Moves the clock one step and keeps it between frame 1 and the event's length less 1. It stands
// still during a movie, a pause, the caption and the closing wait.
void eventExec(Task*) {
    if (EventMovieRunning || DisplayPause || EventHookState == 2 || EventHookState == 7) return;
    EventClock.previous = EventClock.frame;
    EventClock.frame += EventClock.speed;
    const float length = EventLength();
    if (EventLoopFlag) {
        if (EventClock.frame >= length - 1.0f) {
            EventClock.frame = 1.0f;
        } else if (EventClock.frame < 1.0f) {
            // Reached when debug play runs backwards past the start. previous is set above frame,
            // as after any backward step.
            EventClock.frame = length - 1.0f;
            EventClock.previous = length;
        }
    } else {
        if (EventClock.frame >= length - 1.0f) {
            // The hook acts on state 4 at its next call, so this step still finishes and the last
            // frame is drawn. An event of length 300 stops at 299.
            EventHookState = 4;
            EventClock.frame = length - 1.0f;
        } else if (EventClock.frame < 1.0f) {
            // The first step after a reset takes the clock from 0 to 0.5, which is raised here, so
            // play starts at frame 1.
            EventClock.frame = 1.0f;
        }
    }
    EventSceneSelect();
    EventSceneFrame = EventClock.localFrame;
    EventBlareSpawn(0);
    // A file with a scene count of 0 selects scene 0, whose record the call above has already
    // handled.
    if (EventClock.scene != 0) EventBlareSpawn(EventClock.scene);
    EventTexAnimStep();
}

void debugExec(Task*) {
    const GamePad& p1 = GamePads[0];
    const GamePad& p2 = GamePads[1];
    if (p1.held & 0x10000) EventClock.speed += 0.01f;
    if (p1.held & 0x20000) EventClock.speed -= 0.01f;
    if (p1.held & 0x02) {
        // Each call zeroes the speed while 0x02 is held, so a press below moves the clock by 1 or
        // 10 frames rather than setting a lasting speed. Releasing it does not bring back the
        // earlier speed; EventClockReset sets 0.5.
        EventClock.speed = 0.0f;
        if (p1.pressed & 0x10) EventClock.speed = 1.0f;
        if (p1.pressed & 0x20) EventClock.speed = -1.0f;
        if (p1.pressed & 0x80) EventClock.speed = 10.0f;
        if (p1.pressed & 0x40) EventClock.speed = -10.0f;
    }
    if ((p1.held & 0x400) && (p1.pressed & 0x200)) EventClockReset();
    if (p2.pressed & 0x200) ++EventClock.camera;
}

void EventDisplayFirst(Task*) {
    if (!EventSceneFile) return;
    if (EventSceneFile->texList) qzTexListSetCurrent(EventSceneFile->texList);
    EventCameraUpdate();
    EventShadowPass();
    // Puts the default viewport back after the shadow pass, for the passes that follow.
    ViewportSet(&ViewportDefault);
    ViewportApply(0);
}

void EventDisplay(Task*) {
    // The clock is exactly 0 only between EventClockReset and the first eventExec step, when no
    // scene frame has been chosen for drawing.
    if (Paused() || EventClock.frame == 0.0f || !EventSceneFile) return;
    qzFogColorAverage(0, 0, 0);
    EventCameraUpdate();
    EventSceneDraw();
    if (EventTimeline.flareOn) LensFlareDraw(&EventFlarePoint);
    EventGlowsDraw();
}

void EventDisplayOverlay(Task*) {
    if (Paused() || EventClock.frame == 0.0f) return;
    EventOverlayDraw();
}

void EventLoad() {
    LogicStepsThisFrame = 1;
    LogicStepsDone = 0;
    TaskListsReset();
    EventDeviceWarning = 0;
    EventMovieCallbacks = &g_warningCalls;
    g_taskCount = 0;
    std::memset(g_tasks, 0, sizeof g_tasks);
    AdxTaskCreate();
    // The stage's extra lights and the base light go out with the stage: an
    // event lights its scene with its own two.
    qzLightEnableBits &= ~kEventLoadLightsOff;
    TexlistLoad("forMovie", &EventMovieTexList);
    if (Task* task = CreateEventTask(eventExec, "eventExec")) {
        task->display = EventDisplay;
        task->destructor = NullTaskFunc;
        task->displayLast = EventDisplayOverlay;
        task->displayShadow = EventDisplayFirst;
    }
    if (!EventStoryPlay()) CreateEventTask(debugExec, "debugExec");
    CommonHooksFill();
    EventHookState = 0;
    EventCurrent = -1;
    EventLoaderState = 0;
    // Saved before they are cleared, since EventFree restores the HUD from these two values.
    g_savedHud[0] = HudVisible;
    g_savedHud[1] = HudRingsVisible;
    HudVisible = 0;
    HudRingsVisible = 0;
    EventListener = {};
    CameraViews[0] = &EventListener;
    EventListIndex = 0;
    EventAbort = 0;
    EventCardRequested = 0;
    // Story play must reach state 4 at the last frame, which eventExec only sets with the loop
    // off. Debug play keeps the flag's present value.
    if (EventStoryPlay()) EventLoopFlag = 0;
    // The "Saving..." indicator, as every module that saves has it: known to
    // the card (so that a save shows it) and freeing its texts when the
    // module's tasks go.
    if (!CardIndicatorTask) {
        CardIndicatorTask = TaskCreate(0, CardIndicatorExec, "CardIndicatorExec");
        if (CardIndicatorTask) CardIndicatorTask->destructor = CardIndicatorDestroy;
    }
    EventPlayingFlag = 0;
}

// Returns 0 while the module goes on, 1 once the story step has been advanced, and -2 after an
// abort.
int EventHook() {
    PlayTimeCount();
    PadsUpdate();
    switch (EventHookState) {
    case 0: {
        const int event = EventLoaderStep ? EventLoaderStep() : -2;
        // The loader is still busy and is called again on the next hook call.
        if (event == -1) return 0;
        if (event == -2 || event >= 400) return EndHandling();
        EventCurrent = event;
        std::fprintf(stderr, "event: %d (frame %u)%s\n", event, FrameCounter, EventStoryPlay() ? "" : " debug");
        EventCaptionFind();
        EventDeformerCreate();
        EventHookState = 1;
        return 0;
    }
    case 1:
        EventTeardownDone = 0;
        ParticleCoreTask();
        EventClockReset();
        EventAttachmentsHide();
        EventShadowTexturesCreate();
        EventTimelineReset();
        VoiceStopAll();
        EventStepCount = 0;
        EventPlayingFlag = 1;
        EventHookState = EventCaptionStart() ? 2 : 3;
        return 0;
    case 2:
        if (EventCaptionStep()) {
            LogicStepsThisFrame = 1;
            EventHookState = 3;
        } else {
            // The tasks run during the caption, but eventExec returns at once in state 2, so the
            // clock waits at 0.
            TaskRunAll();
            FrameDisplay();
        }
        if (SoftResetCheck()) {
            EventHookState = 4;
            EventAbort = 1;
        }
        return 0;
    case 3: {
        const int steps = LogicStepsThisFrame > 0 ? LogicStepsThisFrame : 1;
        for (int i = 0; i < steps; ++i) {
            LogicStep();
            // Five steps become six. At two steps a call, the count reaches 5 on the first step of
            // the third call and the extra step follows there; the extra one is not counted.
            if (TimingMode == 2 && ++g_sixInFive >= 5) {
                g_sixInFive = 0;
                LogicStep();
            }
        }
        FrameDisplay();
        // A warning comes before a skip. The sound is only paused here, and state 5 resumes it.
        if (EventDeviceWarning) {
            EventHookState = 4;
            SoundPauseAll();
        } else if (Skippable(EventCurrent) && (GamePads[0].pressed & 0x08)) {
            EventHookState = 4;
        }
        if (SoftResetCheck()) {
            EventHookState = 4;
            EventAbort = 1;
        }
        return 0;
    }
    case 4:
        // After a warning the teardown is left to state 5, which finds EventTeardownDone still 0
        // and does it there.
        if (!EventDeviceWarning) EventTeardown();
        VoiceStopAll();
        EventPlayingFlag = 0;
        if (!EventAbort && !EventDeviceWarning) {
            EventAfterMovie(EventCurrent);
            // A warning during the closing movie also leads to state 5; this flag keeps it from
            // tearing the event down a second time.
            EventTeardownDone = 1;
        }
        return EndHandling();
    case 5:
        // Steps back one entry so that the interrupted event is loaded again.
        --EventListIndex;
        EventDeviceWarning = 0;
        EventHookState = 0;
        if (EventCurrent < 400 && !EventTeardownDone) EventTeardown();
        SoundResumeAll();
        BgmStop();
        return 0;
    case 7:
        // The card is asked once for its operation, not every frame.
        if (SaveSlot >= 0 && !EventCardRequested) {
            CardRequest(1);
            EventCardRequested = 1;
        }
        // The wait runs its full time even when SaveSlot is negative and no card request is made.
        if (QXVTimer_GetInstance()->currentMs - EventWaitStart > kClosingWaitMs) {
            DisplayPause = 0;
            SaveRecordUpdate();
            StoryAdvanceStep();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void EventFree() {
    // Cleared only while it still points at this module's set, so that one installed by other code
    // stays.
    if (EventMovieCallbacks == &g_warningCalls) EventMovieCallbacks = nullptr;
    // Only forgets the pointers; the tasks themselves go with TaskDeleteAll below.
    for (int i = 0; i < g_taskCount; ++i) g_tasks[i] = nullptr;
    g_taskCount = 0;
    HudVisible = g_savedHud[0];
    HudRingsVisible = g_savedHud[1];
    StageDisplayReady = 1;
    if (CameraViews[0] == &EventListener) CameraViews[0] = nullptr;
    if (AdxWork) MusicStop(0);
    SeStopAll();
    VoiceStopAll();
    qzTexListRelease(&EventMovieTexList);
    MovieTasksStop();
    TaskDeleteAll();
    CommonHookTableClear();
    EventPlayingFlag = 0;
    if (EventCurrent == 350 || EventCurrent == 360 || EventCurrent == 361) {
        // The closing colour of the attract event carries into the next fade.
    }
}
