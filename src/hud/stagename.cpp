// The stage title card: which stages show one, its picture and mission lists
// by stage and character, and the card's timeline of bands sliding in,
// holding (the mission message opens on the way) and sliding out.
#include "src/hud/stagename.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/loading_jobs.h"
#include "port/sound.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/hud/hud.h"
#include "src/hud/mission_message.h"

#include <cstdio>

namespace {

constexpr int kMissionFrame = 64;
constexpr int kStartFrame = 91;
constexpr int kHoldAfterStart = 61;
constexpr int kOutFrames = 6;
constexpr int kLastFrames = 68;

qzTexList* g_mission1;
qzTexList* g_mission2;

void ListRelease(qzTexList*& list) {
    if (list) TexlistRelease(list);
    list = nullptr;
}

void Approach(float* edges, float left, float right, float step) {
    edges[0] = FloatApproach(edges[0], left, step);
    edges[1] = FloatApproach(edges[1], right, step);
}

// The bands: A carries the top half of the title picture, B the bottom half.
constexpr float kBandTop = 176.0f;
constexpr float kBandHeight = 64.0f;
constexpr float kBandDepth = 0.9f;

void StageNameDestroy(Task* task) {
    auto* w = static_cast<StageNameWork*>(task->work2);
    ListRelease(g_mission2);
    MissionMessageFree();
    ListRelease(g_mission1);
    if (w) ListRelease(w->title);
    StageHold = 0;
    if (StageNumber == 90) LoadingMode = 1;
}

} // namespace

qzTexList* MissionTexList() { return g_mission1; }
qzTexList* MissionTexList2() { return g_mission2; }

int StageHasTitleCard(int s) {
    return (s >= 3 && s <= 14) || (s >= 16 && s <= 18) || (s >= 21 && s <= 28) || (s >= 30 && s <= 32) || s == 36 ||
           s == 40 || s == 43 || s == 44 || s == 47 || (s >= 49 && s <= 52) || s == 54 || s == 70 || s == 90;
}

void StageTitleListName(char* out, int size, int stage, int characterId) {
    const int number = stage == 70 && characterId == 5 ? 71 : stage;
    std::snprintf(out, static_cast<std::size_t>(size), "stg_title%02d", number);
}

const char* MissionTexCode(int twoPlayer, int id, int stage) {
    if (twoPlayer) {
        if (id == 0 || id == 1 || id > 7) return "VX";
        if (id == 4 || id == 5) return "BK";
        return "KT";
    }
    switch (id) {
    case 1: return "UB";
    case 2: case 6: return stage == 36 ? "VX" : "KT";
    case 3: case 7: return "GV";
    case 4: return "BK";
    case 5: return "SL";
    default: return "VX";
    }
}

// In the pet world the card has no extra overlay of its own: the garden draws
// nothing over the card on the hold's frame 64 in this program.
void StageNameDisplay(Task* task) {
    const auto* w = static_cast<const StageNameWork*>(task->work2);
    if (!w || !w->title) return;
    HudPicturePartDraw(w->title, 0, w->bandA[0], kBandTop, w->bandA[1] - w->bandA[0], kBandHeight, 0, 0, 255, 127,
                       kBandDepth, 0xFFFFFFFFu);
    HudPicturePartDraw(w->title, 0, w->bandB[0], kBandTop + kBandHeight, w->bandB[1] - w->bandB[0], kBandHeight, 0,
                       128, 255, 255, kBandDepth, 0xFFFFFFFFu);
}

void StageNameExec(Task* task) {
    auto* w = static_cast<StageNameWork*>(task->work2);
    StageHold = 1;
    const auto next = [&](int state) {
        w->state = static_cast<std::uint8_t>(state);
        w->frames = 0;
    };
    switch (w->state) {
    case 0:
        w->bandA[0] = 641, w->bandA[1] = 896;
        w->bandB[0] = 705, w->bandB[1] = 960;
        task->display = StageNameDisplay;
        next(1);
        return;
    case 1:
        Approach(w->bandA, 191, 447, 32);
        Approach(w->bandB, 191, 447, 32);
        if (w->bandB[0] <= 191) {
            next(2);
            return;
        }
        break;
    case 2:
        if (w->frames == kMissionFrame) MissionMessageDisplayerExecutor();
        if (w->frames == kStartFrame) {
            ListRelease(g_mission2);
            EndReason = kEndTitleCardDone;
            next(3);
            return;
        }
        break;
    case 3:
        if (w->frames == kHoldAfterStart) {
            next(4);
            return;
        }
        break;
    case 4:
        Approach(w->bandA, -256, 0, 32);
        if (w->frames == kOutFrames) {
            next(5);
            return;
        }
        break;
    case 5: {
        const float r = static_cast<float>(ScreenWidth) / 640.0f;
        Approach(w->bandA, -512, -256, 64);
        Approach(w->bandB, -r * 256, -r * 128, 32);
        if (w->bandB[0] <= -r * 256) {
            next(6);
            return;
        }
        break;
    }
    case 6:
        if (w->frames == kLastFrames) {
            TaskSetDeleted(task);
            return;
        }
        break;
    default:
        break;
    }
    ++w->frames;
}

Task* StageNameCardCreate(qzTexList* title) {
    Task* task = TaskCreate(0, StageNameExec, "StageNameDisplayExecutor");
    if (!task) return nullptr;
    auto* w = static_cast<StageNameWork*>(MemCallocTagged(1, sizeof(StageNameWork), "stagename", __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    w->title = title;
    task->work2 = w;
    task->destructor = StageNameDestroy;
    return task;
}

namespace {

// The card's lists load over the current frame without the loading icon;
// once they are in, the overlay those loads raised is closed, so that the
// card and the stage behind it are not drawn with the loading caption.
void CardLoadsBegin() {
    LoadingMode = 0;
    LoadingCaptureRequest = 1;
    LoadingIconVisible = 0;
}
void CardLoadsEnd() {
    LoadingOverlayActive = 0;
    LoadingPresentCount = 0;
    LoadingIconVisible = 1;
}
int CardNotStarted(int savedMode) {
    CardLoadsEnd();
    LoadingMode = savedMode;
    return 0;
}

} // namespace

int StageNameDisplayExecutor() {
    const int savedMode = LoadingMode;
    LoadingMode = 0;
    if (!StageHasTitleCard(StageNumber)) {
        LoadingMode = savedMode;
        return 0;
    }
    CardLoadsBegin();
    char name[32];
    StageTitleListName(name, sizeof name, StageNumber, Player1Character);
    qzTexList* title = TexlistCreate(name);
    if (!title) return CardNotStarted(savedMode);
    Task* card = StageNameCardCreate(title);
    if (!card) {
        TexlistRelease(title);
        return CardNotStarted(savedMode);
    }
    SePlay(0x8019);
    // The mission lists have no record of their own in this program (no
    // model names them), so each is made from its archive by name rather
    // than filled into a standing record; the destructor gives both back.
    char list[32];
    const char* code = MissionTexCode(TwoPlayerMode, Player1Character, StageNumber);
    std::snprintf(list, sizeof list, "MISSIONTEX_%s", code);
    g_mission1 = TexlistCreate(list);
    std::snprintf(list, sizeof list, "MISSIONTEX_%s2", code);
    g_mission2 = TexlistCreate(list);
    StageNameDecorationsCreate(card, !TwoPlayerMode);
    MissionTextLoad();
    CardLoadsEnd();
    return 1;
}
