// The health room's task: the set-up, the doctor's menu and its answers, the
// examination, the look at a held object, and the pure rules the chart reads
// a record by.
#include "src/petworld/stg_kinder/health_room.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/item_panel.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_props.h"
#include "src/petworld/stg_kinder/kinder_record.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

namespace {

// Runs the health room as a numbered state machine: greeting, the doctor's menu, the examination
// or the chart, and the way out. AL_HealthExec steps it once a frame, then handles the chart's
// input, the message window, the menu and the bouncing object. The states queue messages, and
// several wait for the queue to empty before they go on, which keeps text and action in order.
// AL_HealthWork holds the state, the copies and the window until AL_HealthRelease gives them back.
// The small lookups in between turn record values into message entries for the chart.
constexpr std::uint32_t kCancel = 0x402;

// Entries of the room's message file. The six openings fill 114 to 119, and the complaints follow
// in pairs from 120, with room for six before 132.
enum {
    kMsgExamine = 1,
    kMsgChart = 0,
    kMsgLeave = 2,
    kMsgGreeting = 107,
    kMsgGreetingMore = 108,
    kMsgBringOne = 109,
    kMsgEgg = 110,
    kMsgObject = 111,
    kMsgFarewell = 112,
    kMsgOpening = 114,
    kMsgComplaint = 120,
    kMsgBeforeChart = 132,
    kMsgHealthy = 134
};

const KinderMenuLayout kDoctorMenu = {{400.0f, 112.0f, -20.0f, 0xFF14BADEu, 208.0f, 150.0f},
                                      0xFF3252C4u,
                                      416.0f,
                                      128.0f,
                                      176.0f,
                                      32.0f,
                                      -4.8f,
                                      42.0f,
                                      0xFF1599B3u,
                                      0xFF3252C4u,
                                      504.0f,
                                      144.0f,
                                      -4.7f,
                                      160.0f};

const LightSlot kLight10 = {{0.1f, -0.7f, -0.7f}, 1.0f, 0.6f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLight11 = {{0.1f, -0.7f, -0.7f}, 1.0f, 0.75f, {1.0f, 1.0f, 1.0f}};

// True once the queued messages are used up; the states use it to hold back their next step.
bool Idle(const AL_MsgWin& win) {
    return win.queuedCount == 0;
}
void Say(AL_HealthWork* w, int n) {
    AL_KinderWinPut(&w->win, &w->file, n);
}

// Offers the three choices. Their order here must match the cases in Answer: 0 examine, 1 chart,
// then leave.
void MenuOpen(AL_HealthWork* w) {
    w->answered = false;
    w->cursor = -1;
    const char* texts[3] = {AL_MsgFileText(&w->file, kMsgExamine), AL_MsgFileText(&w->file, kMsgChart),
                            AL_MsgFileText(&w->file, kMsgLeave)};
    AL_KinderMenuCreate(w->task, kDoctorMenu, texts, 3, &w->cursor, 0, &w->menu);
}

void MenuInput(AL_HealthWork* w) {
    // An answered menu is already gone, so there is nothing to read until MenuOpen clears the
    // flag.
    if (w->answered) return;
    if (AL_KinderMenuInput(&w->cursor, 3, kCancel) != kKinderMenuAnswered) return;
    w->answered = true;
    AL_KinderMenuDelete(&w->menu);
}

void ExamCopy(AL_HealthWork* w) {
    // The copy on the table is made once and kept until the room is released; later examinations
    // use it again.
    if (w->examCopy || !w->creature) return;
    const qzVector at = {kExamTableX, kExamTableY, kExamTableZ};
    w->examCopy = AL_HealthCopyCreature(w->creature, &at, 0xEE39);
}

void Examine(AL_HealthWork* w) {
    ExamCopy(w);
    // Picks one of six openings: a random 0.5 gives 3, so entry 117.
    Say(w, kMsgOpening + static_cast<int>(platform::crt::Rand01() * 6.0f));
    AL_MsgWinWaitNext(&w->win);
    // The real pick, made once per examination and kept in complaint, since the popup in state 6
    // needs the same one.
    w->complaint = AL_KinderPickComplaintOf(AL_HealthRecordOf(w->creature));
    if (w->complaint < 0) {
        Say(w, kMsgHealthy);
        w->state = 1;
        return;
    }
    // Each complaint has two lines: complaint 2 says 124 and then 125.
    Say(w, kMsgComplaint + 2 * w->complaint);
    AL_MsgWinWaitNext(&w->win);
    Say(w, kMsgComplaint + 2 * w->complaint + 1);
    AL_MsgWinWaitNext(&w->win);
    w->state = 6;
}

void Answer(AL_HealthWork* w) {
    const bool creature = w->creature != nullptr;
    // A creature task with body class 0 is an egg; it gets its own answer and has no chart.
    const bool egg = creature && AL_HealthBodyClass(w->creature) == 0;
    switch (w->cursor) {
    case 0:
        if (creature) {
            w->state = egg ? 8 : 5;
        } else if (AL_Carried.objectKind >= 0) {
            w->state = 9;
        } else {
            Say(w, kMsgBringOne);
            w->state = 1;
        }
        break;
    case 1:
        if (creature && !egg) {
            Say(w, kMsgBeforeChart);
            AL_MsgWinWaitNext(&w->win);
            w->state = 3;
        } else {
            Say(w, kMsgBringOne);
            w->state = 1;
        }
        break;
    // Leaving also covers every cursor value other than 0 and 1.
    default:
        Say(w, kMsgFarewell);
        AL_MsgWinWaitEnd(&w->win);
        // Queued behind the farewell, so the window hides after the text; state 10 then waits for
        // both before asking for the next room.
        AL_MsgWinQueue(&w->win, AL_MsgWinItem{kMsgWinHideItem, 0, 0, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0});
        w->state = 10;
        break;
    }
}

void SetUp(Task* task, AL_HealthWork* w) {
    AL_ItemIconRowShown = 0;
    AL_KinderRoomStage("objLandTableKinderHe", 0.0f, 6.0f, 16.0f);
    LightSlotSet(10, &kLight10);
    LightSlotSet(11, &kLight11);
    w->file = AL_MsgFileLoad("MsgAlKinderHe", TextLanguage);
    w->creature = AL_Kinder.vobi;
    // Picked once here and kept, so the chart's advice does not change while the player is in the
    // room.
    w->advice = w->creature ? AL_KinderPickAdviceOf(AL_HealthRecordOf(w->creature)) : -1;
    w->complaint = -1;
    w->chartShown = false;
    AL_KinderWinOpen(&w->win, 64.0f, 373.0f, 512.0f, 52.0f, -5.8f);
    // No menu exists yet. Marking it answered keeps MenuInput quiet during the greeting.
    w->answered = true;
    AL_KinderBannerIndex = 1;
    AL_KinderBannerColour = 0x3252C4FFu;
    if (Task* prop = TaskCreateChild(kTaskEntity, AL_KinderProp3Exec, task); prop && prop->entity) {
        prop->entity->pos.x = -5.75f;
        prop->entity->pos.z = -2.5f;
        prop->entity->rot.y = 0x11C7;
    }
    w->winActive = true;
    Say(w, kMsgGreeting);
    AL_MsgWinWaitNext(&w->win);
    Say(w, kMsgGreetingMore);
    w->state = 1;
}

// Does one state per call, so a new state takes effect on the next frame. 1 and 2 are the menu, 3
// and 4 the chart, 5 to 7 the examination, 8 the egg, 9 the object and 10 the way out; 11 does
// nothing more.
void StateStep(AL_HealthWork* w) {
    switch (w->state) {
    case 0:
        SetUp(w->task, w);
        break;
    case 1:
        if (!Idle(w->win)) break;
        MenuOpen(w);
        w->state = 2;
        break;
    case 2:
        if (w->answered) Answer(w);
        break;
    case 3:
        if (!Idle(w->win)) break;
        // The chart counts as shown even if no copy could be made; its pages are then drawn
        // without the figure.
        w->chartShown = true;
        w->page = 0;
        AL_HealthChartOpen(w);
        w->state = 4;
        break;
    case 4:
        if (!w->chartShown) w->state = 1;
        break;
    case 5:
        Examine(w);
        break;
    case 6:
        if (!Idle(w->win)) break;
        w->popup = AL_DiagnosisPopup(w->task, w->complaint, &w->file);
        w->state = 7;
        break;
    case 7: {
        const AL_DiagnosisPopupWork* p = AL_DiagnosisPopupOf(w->popup);
        // Waits while the popup is in another state than 4. A popup without its work counts as
        // finished, so the room cannot hang here.
        if (p && p->state != 4) break;
        if (w->popup) w->popup->exec = TaskSetDeleted;
        w->popup = nullptr;
        w->state = 1;
        break;
    }
    case 8:
        ExamCopy(w);
        Say(w, kMsgEgg);
        AL_MsgWinWaitNext(&w->win);
        w->state = 1;
        break;
    case 9:
        // The object is dropped from height 1 the first time. The flag stays set, so asking again
        // repeats the words and not the fall.
        if (!w->bounce) {
            w->bounce = true;
            w->height = 1.0f;
            w->speed = 0.0f;
            w->motionFrame = 0.0f;
        }
        Say(w, kMsgObject);
        AL_MsgWinWaitNext(&w->win);
        w->state = 1;
        break;
    case 10:
        if (!Idle(w->win)) break;
        AL_KinderRequestRoom(1, 5);
        // Moves on at once, so the room is requested a single time.
        w->state = 11;
        break;
    default:
        break;
    }
}

} // namespace

int AL_HealthComplaintEntry(const VobiRecord* record) {
    const int c = AL_KinderPeekComplaint(record);
    // Gives the first line of the complaint's pair: complaint 2 is entry 124. The peek leaves the
    // complaint for the examination to pick.
    return c < 0 ? kMsgHealthy : kMsgComplaint + 2 * c;
}

int AL_HealthAdviceEntry(int advice) {
    // Advice 0 to 13 lies in order from 26 to 39; the last three, 14 to 16, are stored in another
    // order and are listed one by one.
    if (advice >= 0 && advice <= 13) return 26 + advice;
    switch (advice) {
    case 14:
        return 41;
    case 15:
        return 42;
    case 16:
        return 40;
    default:
        return -1;
    }
}

int AL_HealthAgeEntry(int ageClass) {
    // Classes 0, 1 and 2 give 43, 45 and 47; other values give -1, which Entry skips.
    return ageClass >= 0 && ageClass <= 2 ? 43 + 2 * ageClass : -1;
}

// Splits one byte into a line and a number. 20 is entry 71 without a number, 14 is entry 69 with
// 4, and 3 is entry 68 with 8, as the lower range counts backwards. 0 and values above 20 give -1.
int AL_HealthRecordEntry(int value, int* number) {
    *number = 0;
    if (value == 20) return 71;
    if (value >= 11 && value <= 19) {
        *number = value - 10;
        return 69;
    }
    if (value >= 1 && value <= 10) {
        *number = 11 - value;
        return 68;
    }
    return -1;
}

int AL_HealthAbilityScale(int stageKind) {
    return stageKind == 6 || stageKind == 10 || stageKind == 11 ? 1 : 3;
}

int AL_HealthPageTurn(int page, int direction) {
    // The remainder of a negative number is negative in C++, so the page count is added and the
    // remainder taken again. With three pages, going back from 0 gives -1, then 2.
    return ((page + direction) % kChartPages + kChartPages) % kChartPages;
}

// One frame of the fall: the speed drops by 0.01 first and then moves the height. From height 1 at
// rest the object lands on the 14th step.
void AL_HealthBounceStep(float* height, float* speed) {
    *speed -= 0.01f;
    *height += *speed;
    if (*height < 0.0f) {
        *height = 0.0f;
        // Sends the object up again at half the speed of the landing: -0.14 becomes 0.07, so each
        // bounce is lower.
        if (*speed < 0.0f) *speed = -*speed * 0.5f;
    }
}

// The order decides what is seen when. The chart takes input in the frame it opens, while a menu
// answer, read after the state step, is acted on in the next frame.
void AL_HealthExec(AL_HealthWork* w) {
    StateStep(w);
    AL_HealthChartInput(w);
    if (w->winActive) AL_MsgWinExec(&w->win);
    MenuInput(w);
    if (w->bounce) AL_HealthBounceStep(&w->height, &w->speed);
}

void AL_HealthDisp(Task* task) {
    const auto* w = static_cast<const AL_HealthWork*>(task->work4);
    if (!w) return;
    AL_KinderBannerDisp();
    if (w->winActive) {
        AL_KinderWinBand();
        AL_MsgWinDisp(&w->win);
    }
    // Drawn last, so the chart comes after the banner and the message window.
    AL_HealthChartDisp(w);
}

void AL_HealthHeldDisp(Task* task) {
    const auto* w = static_cast<const AL_HealthWork*>(task->work4);
    // The push is tested last, so an early return for another reason leaves no matrix behind on
    // the stack.
    if (!w || !w->bounce || AL_Carried.objectKind < 0 || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, kExamTableX, kExamTableY + w->height, kExamTableZ);
    const auto* entry = static_cast<const ItemSaveEntry*>(AL_Carried.entry);
    // A carried object without a save entry is drawn with kind -1.
    AL_ItemModelDraw({static_cast<std::int8_t>(AL_Carried.objectKind),
                      static_cast<std::int8_t>(entry ? entry->kind : -1)});
    qzMtxPop();
}

// Gives back what the room holds before its work is freed. A chart copy already closed is null by
// then and is passed over.
void AL_HealthRelease(Task* task) {
    auto* w = static_cast<AL_HealthWork*>(task->work4);
    if (w) {
        AL_HealthDeleteCopy(w->examCopy);
        AL_HealthDeleteCopy(w->chartCopy);
        AL_MsgWinRelease(&w->win);
        AL_MsgFileFree(&w->file);
        AL_KinderRoomStageEnd();
    }
    KinderDelete(w);
    // The display functions check work4, so they draw nothing once it is cleared.
    task->work4 = nullptr;
}

void AL_KinderHealthRoom(Task* task) {
    if (auto* w = AL_KinderRoomWork<AL_HealthWork>(task, AL_HealthRelease, AL_HealthHeldDisp, AL_HealthDisp))
        AL_HealthExec(w);
}
