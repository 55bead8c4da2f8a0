// Mission messages: the mission file's name and row, the text with the stage's
// time limit put in by hand (the format comes from data; the limits by stage
// are kept here), the window that opens from a small square, and the
// displayer's timing.
#include "src/hud/mission_message.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/core/file_ctl.h"
#include "src/core/format_text.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/hud/score_window.h"
#include "src/hud/stagename.h"
#include "src/player/player.h"
#include "src/text/Text.h"
#include "src/text/ef_message.h"

#include <cstdio>
#include <cstring>

EfMsgText* MissionMessageText;
std::uint16_t MissionTextWidth = 16;
std::uint16_t MissionTextHeight = 16;
char MissionTextBuffer[512];

namespace {

constexpr const char* kTag = "mission";
constexpr std::size_t kMissionFileMax = 65536;
constexpr int kMissions = 5;
constexpr int kShowFrame = 21;
constexpr int kHideFrame = 136;
// The first of the window's three frame pictures in the first mission list.
constexpr int kMissionFramePicture = 8;

bool IsExStage(int stage) {
    return stage == 47 || stage == 49 || stage == 50 || stage == 51 || stage == 52 || stage == 54;
}

struct TimeLimitRow {
    std::int16_t stage;
    std::int8_t minutes, seconds;
};
// The time-limit mission's limit by stage, ended by stage 91.
constexpr int kTimeLimitsEnd = 91;
constexpr TimeLimitRow kTimeLimits[] = {
    {13, 3, 0},
    {16, 2, 0},
    {9, 3, 0},
    {10, 2, 0},
    {3, 4, 0},
    {5, 3, 0},
    {17, 3, 30},
    {7, 3, 30},
    {23, 3, 30},
    {28, 4, 0},
    {25, 5, 0},
    {24, 5, 0},
    {32, 4, 30},
    {22, 5, 0},
    {30, 5, 0},
    {11, 4, 0},
    {18, 3, 30},
    {21, 4, 0},
    {14, 3, 0},
    {26, 3, 0},
    {27, 3, 30},
    {12, 2, 45},
    {8, 3, 30},
    {4, 3, 0},
    {6, 2, 0},
    {44, 4, 30},
    {43, 8, 0},
    {40, 5, 30},
    {36, 7, 0},
    {31, 5, 0},
    {91, 0, 0},
};

struct DisplayerWork {
    std::uint8_t state;
    std::uint16_t frames;
    float width, height;
    Task* window;
};

// The mission's icon and the two caption pieces after it, above the text:
// the first mission list's picture of the mission, then pictures 5 and 6.
constexpr float kIconWidth = 48.0f;
constexpr int kCaptionPictures = 5;

void MissionIconDraw(float x) {
    qzTexList* list = MissionTexList();
    if (!list) return;
    const int mission = MissionNumber < kMissions ? MissionNumber : 0;
    HudPictureDraw(list, mission, x, 318.0f, kIconWidth, 14.0f, 0.9992f, 0xFFFFFFFFu);
    HudPictureDraw(list, kCaptionPictures, x + kIconWidth, 318.0f, 63.0f, 14.0f, 0.9992f, 0xFFFFFFFFu);
    HudPictureDraw(list, kCaptionPictures + 1, x + kIconWidth + 63.0f, 318.0f, 29.0f, 14.0f, 0.9992f, 0xFFFFFFFFu);
}

void DisplayerDisplay(Task* task) {
    const auto* d = static_cast<const DisplayerWork*>(task->work2);
    if (d->state < 2 || !MissionMessageText) return;
    const float x = 320.0f - d->width / 2;
    if (!TwoPlayerMode) MissionIconDraw(x);
    EfMsgTextQuadDraw(MissionMessageText, x + 2, 340.0f, d->width, d->height, 0.9992f, 0xFF000000u);
    EfMsgTextQuadDraw(MissionMessageText, x, 338.0f, d->width, d->height, 0.9991f, 0xFFFFFFFFu);
}

void DisplayerDestroy(Task*) { MissionMessageFree(); }

// The laid-out size of the message's panel.
void MissionTextSizeTake() {
    if (!MissionMessageText) return;
    MissionTextWidth = MissionMessageText->width;
    MissionTextHeight = MissionMessageText->height;
}

} // namespace

int TimeLimitLookup(int stage, int* minutes, int* seconds) {
    for (const TimeLimitRow* row = kTimeLimits; row->stage != kTimeLimitsEnd; ++row) {
        if (row->stage != stage) continue;
        *minutes = row->minutes;
        *seconds = row->seconds;
        return 1;
    }
    return 0;
}

void MissionFileName(char* out, int size, int stage, int language) {
    static const char kLetters[] = "JEFSGI";
    const char letter = language >= 0 && language < 6 ? kLetters[language] : 'E';
    std::snprintf(out, static_cast<std::size_t>(size), "%s%s%c.PRS", InputWay[0] ? "Message/" : "MessageK/",
                  IsExStage(stage) ? "EX_MISSION" : "MISSION", letter);
}

int MissionRow(int stage, int characterId) {
    switch (stage) {
    case 47: return 5;
    case 49: return 2;
    case 50: return 3;
    case 51: return 4;
    case 52: return 0;
    case 54: return 1;
    case 70:
        if (characterId == 2 || characterId == 6) return 19;
        if (characterId == 5) return 20;
        return -1;
    default:
        return stage >= 0 ? stage : -1;
    }
}

void MissionTextLoad() {
    MissionTextBuffer[0] = '\0';
    if (StageNumber > 60 && StageNumber != 70) return;
    if (TwoPlayerMode && TwoPlayerKind != 1) return;
    const int row = MissionRow(StageNumber, Player1Character);
    if (row < 0) return;
    auto* file = static_cast<char*>(MemCallocTagged(1, kMissionFileMax + 4, kTag, __LINE__));
    if (!file) return;
    char name[64];
    MissionFileName(name, sizeof name, StageNumber, TextLanguage);
    std::size_t fileSize = 0;
    if (FileLoadPrsInto(name, file, kMissionFileMax, &fileSize) == 0) {
        const int mission = MissionNumber < kMissions ? MissionNumber : 0;
        // Offsets past the file's end are refused, not read from the zeroed buffer.
        const char* text = TextFileString(file, fileSize, row * kMissions + mission);
        if (text) {
            if (!TwoPlayerMode && mission == 3) {
                // The time-limit mission's text takes the limit: minutes, then seconds.
                // It is printed into the standing text buffer (bounded) rather
                // than a block allocated and freed for each load.
                int limit[2] = {1, 0};
                if (StageNumber == 70) {
                    limit[0] = 5;
                } else if (!TimeLimitLookup(row, &limit[0], &limit[1])) {
                    limit[0] = 1, limit[1] = 0;
                }
                TextFormatNumbers(MissionTextBuffer, sizeof MissionTextBuffer, text, limit, 2);
            } else {
                std::strncpy(MissionTextBuffer, text, sizeof MissionTextBuffer - 1);
                MissionTextBuffer[sizeof MissionTextBuffer - 1] = '\0';
            }
            if (!MissionMessageText) MissionMessageText = EfMsgPanelCreate(MissionTextBuffer, TextLanguage, -1, -1);
            MissionTextSizeTake();
        }
    }
    MemFreeTagged(file, kTag, __LINE__);
}

void MissionMessageFree() {
    EfMsgPanelFree(MissionMessageText);
    MissionMessageText = nullptr;
    MissionTextWidth = MissionTextHeight = 16;
}

// The window is a score window; its work record carries the score window's
// allocator name, which only labels the allocation.
Task* MissionWindow(float right, float left, float bottom, float top) {
    return ScoreWindowCreate(0, "MissionWindow", right, left, bottom, top, MissionTexList(), kMissionFramePicture,
                             0.9993f);
}

void MissionMessageDisplayerExec(Task* task) {
    auto* d = static_cast<DisplayerWork*>(task->work2);
    if (d->state == 4) {
        if (d->window) TaskSetDeleted(d->window);
        d->window = nullptr;
        TaskSetDeleted(task);
        return;
    }
    if (d->frames == kShowFrame) d->state = 2;
    if (d->frames == kHideFrame) d->state = 4;
    ++d->frames;
}

void MissionMessageDisplayerExecutor() {
    if (!MissionMessageText) return;
    const float w = MissionTextWidth, h = MissionTextHeight;
    Task* window = MissionWindow(320 + w / 2 + 16, 320 - w / 2 - 16, 308 + h + 40, 308);
    Task* task = TaskCreate(0, MissionMessageDisplayerExec, "MissionMessageDisplayerExecutor");
    auto* d = task ? static_cast<DisplayerWork*>(MemCallocTagged(1, sizeof(DisplayerWork), kTag, __LINE__)) : nullptr;
    if (!d) {
        if (task) TaskDelete(task);
        if (window) TaskSetDeleted(window);
        return;
    }
    task->work2 = d;
    task->display = DisplayerDisplay;
    task->destructor = DisplayerDestroy;
    MissionTextSizeTake();
    d->width = MissionTextWidth;
    d->height = MissionTextHeight;
    d->window = window;
}
