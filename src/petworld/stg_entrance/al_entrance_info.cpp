// The course select's info windows: a column of small windows on the right
// (the chosen creature, the course record holder or the rival, the course
// map) inside one tall frame; each animates in and out and keeps the menu
// manager waiting while it moves. The race times they show.
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_entrance/al_entrance_plates.h"
#include "src/petworld/stg_entrance/al_race_rivals.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/menu/al_entrance_panel.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/text/pet_messages.h"
#include "src/text/ef_message.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr const char* kSource = "Vobi/stg_entrance/al_ent_info";
constexpr int kFrameDelay = 39;
constexpr int kFrameStep = 20;
constexpr int kFrameLeast = 16;
constexpr int kFrameCloseWait = 20;
constexpr int kWindowDelay = 50;
constexpr int kWindowCloseWait = 10;
constexpr float kWindowFade = 0.1f;

bool Closing(int request) {
    return request == 1 || request == 2;
}

// A child of the manager: the frame or one window, with its place.
struct InfoTask {
    EntranceInfoKind kind; // None: the frame
    float x, y;
    EntranceInfoFrame frame;
    EntranceInfoWindow window;
    Task* model; // the creature shown, null none
    std::uint8_t rebuild; // the rival window: build the course's rivals next frame
    // The time shown, as text and its panel (made again when it changes).
    char time[9];
    EfMsgText* timeText;
    std::uint16_t timeWidth, timeHeight;
};

InfoTask* InfoOf(Task* task) {
    return static_cast<InfoTask*>(task->work2);
}

// The chosen creature beside its name: placed through the menus' screen
// conversion, or straight in world units beside the rival.
Task* MakeChosenModel(const InfoTask& info) {
    VobiRecord* record = AL_RaceEntrants[0];
    if (!record) return nullptr;
    qzVector at{};
    if (info.kind == EntranceInfoKind::ChosenRival) {
        at = {(info.x - 320.0f + 75.0f) * 0.06f, 11.5f - (info.y - 222.0f) * 0.06f - 1.5f, -60.0f};
    } else {
        const qzVector screen = {info.x + 80.0f, info.y + 42.0f, -31.0f};
        AL_MenuScreenToView(&screen, &at);
    }
    Task* model = CreateVobi(record, 0, nullptr, &at, 0xE000);
    if (VobiWork* w = AL_GetVobiWork(model)) w->flags &= ~(0x2u | 0x8u | 0x10u | 0x20u | 0x80000u);
    return model;
}

void DeleteModel(InfoTask& info) {
    if (!info.model) return;
    if (AL_EntranceMenu && AL_EntranceMenu->chosenModel == info.model) AL_EntranceMenu->chosenModel = nullptr;
    if (AL_EntranceMenu && AL_EntranceMenu->secondModel == info.model) AL_EntranceMenu->secondModel = nullptr;
    TaskSetDeleted(info.model);
    info.model = nullptr;
}

Task* ShownModel(VobiRecord* record, const void* summary, const qzVector& at, int facing) {
    Task* model = CreateVobi(record, 0, summary, &at, facing);
    if (VobiWork* w = AL_GetVobiWork(model)) w->flags &= ~(0x2u | 0x8u | 0x10u | 0x20u);
    return model;
}

bool OnCourse();

// The record holder of the selected group (no record: no model).
void MakeHolderModel(InfoTask& info) {
    DeleteModel(info);
    const int group = AL_RaceWorkBlock().selection.group;
    if (!OnCourse() || group < 0 || group >= kRaceCourseRecords) return;
    const RaceCourseRecord& record = AL_RaceWorkBlock().save.records[group];
    if (record.valid != 1) return;
    const qzVector screen = {info.x - 80.0f, info.y + 42.0f, -31.0f};
    qzVector at{};
    AL_MenuScreenToView(&screen, &at);
    info.model = ShownModel(nullptr, record.holder, at, -2048);
    if (VobiWork* w = AL_GetVobiWork(info.model)) w->flags &= ~0x80000u;
    AL_EntranceMenu->secondModel = info.model;
}

// The rivals of the selected course, and its featured rival beside them.
void MakeRivalModel(InfoTask& info) {
    DeleteModel(info);
    const RaceSelection& sel = AL_RaceWorkBlock().selection;
    const RivalEntrantSet* set = AL_RaceRivalSetOf(sel.category, sel.group, sel.course);
    if (!set) return;
    AL_RaceBuildRivalSet(*set);
    if (!OnCourse()) return;
    AL_RaceBuildRivalPreview(*set);
    const qzVector at = {(info.x - 320.0f - 75.0f) * 0.06f, 11.5f - (info.y - 222.0f) * 0.06f - 1.5f, -60.0f};
    info.model = ShownModel(AL_RaceRivalPreviewRecord(), nullptr, at, 2048);
    AL_EntranceMenu->secondModel = info.model;
}

// The record holder's and the rival's windows while open: the model follows
// the cursor (the rival's a frame later).
void FollowCursor(InfoTask& info, bool opened) {
    const AL_EntranceMenuWork& w = *AL_EntranceMenu;
    const bool moved = w.column != w.prevColumn || w.row != w.prevRow;
    if (info.kind == EntranceInfoKind::Holder) {
        if (opened || moved) MakeHolderModel(info);
        return;
    }
    if (opened) info.rebuild = 1;
    if (info.rebuild) {
        info.rebuild = 0;
        MakeRivalModel(info);
    }
    if (moved) {
        DeleteModel(info);
        info.rebuild = 1;
    }
}

void InfoExec(Task* task) {
    InfoTask* info = InfoOf(task);
    if (!info || !AL_EntranceMenu) return;
    const int request = AL_EntranceMenu->closeRequest;
    const unsigned act = info->kind == EntranceInfoKind::None ? AL_EntranceInfoFrameStep(info->frame, request)
                                                              : AL_EntranceInfoWindowStep(info->window, request);
    if (act & kInfoBusy) AL_EntranceMenu->busy = 1;
    const bool chosen = info->kind == EntranceInfoKind::Chosen || info->kind == EntranceInfoKind::ChosenRival;
    if ((act & kInfoMakeModel) && chosen && !info->model) {
        info->model = MakeChosenModel(*info);
        AL_EntranceMenu->chosenModel = info->model;
    }
    const bool second = info->kind == EntranceInfoKind::Holder || info->kind == EntranceInfoKind::Rival;
    if (second && info->window.state == 2) FollowCursor(*info, (act & kInfoMakeModel) != 0);
    if (act & kInfoDeleteModel) DeleteModel(*info);
    if (act & kInfoGone) TaskSetDeleted(task);
}

// Sprite `row` of the entrance panel table at a place, tinted; rows outside
// the table are not drawn.
void DrawPart(int row, float x, float y, float scaleY, const float argb[4]) {
    AL_EntranceDrawSprite({0, row, x, y, 1.0f, scaleY, 0, argb, kEntranceWindowDepth});
}

// The row of the last row value (the course list's way out) shows no course.
bool OnCourse() {
    return AL_EntranceMenu && AL_EntranceMenu->row != AL_EntranceMenu->lastRow;
}

// A race time at (x, y), its left edge there or (right) its right edge.
void DrawTime(InfoTask& info, const RaceTime& t, float x, float y, bool right, float alpha) {
    char text[9];
    AL_EntranceTimeText(t, text);
    if (!info.timeText || std::strcmp(text, info.time) != 0) {
        if (info.timeText) EfMsgPanelFree(info.timeText);
        info.timeText = AL_CreateTextPanel(text, &info.timeWidth, &info.timeHeight);
        std::memcpy(info.time, text, sizeof text);
    }
    if (!info.timeText) return;
    const std::uint32_t colour = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24 | 0xFFFFFFu;
    EfMsgTextDrawAt(info.timeText, &colour, right ? x - info.timeWidth : x, y, 1.0f, 1.0f);
}

// A creature's name from its 8 name bytes (record + 18, or the course
// record's summary + 28); an empty name draws blanks, that is nothing.
void DrawName(const std::uint8_t* name, float x, float y, int anchor, float alpha) {
    std::uint8_t shown[9] = {};
    std::memcpy(shown, name, 8);
    const std::uint32_t colour = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24 | 0xFFFFFFu;
    AL_MenuDrawName(shown, x, y, 16.0f, 16.0f, anchor, colour);
}

// The chosen creature's name and, beside a course, its best time on the group.
void ChosenText(InfoTask& info, bool withTime) {
    const VobiRecord* r = AL_RaceEntrants[0];
    if (!r) return;
    const float a = info.window.alpha;
    DrawName(r->bytes + 18, info.x - 90.0f, info.y - 9.0f, -1, a);
    const int group = AL_RaceWorkBlock().selection.group;
    if (!withTime || !OnCourse() || group < 0 || group >= kRaceCourseRecords) return;
    RaceTime t{};
    std::memcpy(&t, r->bytes + kVobiRaceBestTimes + 3 * group, sizeof t);
    DrawTime(info, t, info.x - 90.0f, info.y + 13.0f, false, a);
}

// The group's course record: its holder's name and time, once the windows
// rest and the cursor is on a course.
void HolderText(InfoTask& info) {
    const int group = AL_RaceWorkBlock().selection.group;
    if (!AL_EntranceMenu || AL_EntranceMenu->busy || !OnCourse() || group < 0 || group >= kRaceCourseRecords) return;
    const RaceCourseRecord& record = AL_RaceWorkBlock().save.records[group];
    if (record.valid != 1) return;
    DrawName(record.holder + 28, info.x + 90.0f, info.y - 33.0f, 1, info.window.alpha);
    DrawTime(info, record.time, info.x + 90.0f, info.y - 11.0f, true, info.window.alpha);
}

void InfoDisp(Task* task) {
    InfoTask* info = InfoOf(task);
    if (!info) return;
    if (info->kind == EntranceInfoKind::None) {
        // Nine pieces: the top row, the middle stretched to the height, the bottom row.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float half = info->frame.height * 0.5f;
        for (int i = 0; i < 3; ++i) {
            DrawPart(116 + i, info->x, info->y - half, 1.0f, white);
            DrawPart(119 + i, info->x, info->y, std::max(info->frame.height - 32.0f, 0.0f) / 16.0f, white);
            DrawPart(122 + i, info->x, info->y + half, 1.0f, white);
        }
        return;
    }
    const float a = info->window.alpha;
    const float plain[4] = {a, 1.0f, 1.0f, 1.0f};
    switch (info->kind) {
    case EntranceInfoKind::Chosen:
        for (int row : {113, 114, 115, 104}) DrawPart(row, info->x, info->y, 1.0f, plain);
        ChosenText(*info, true);
        break;
    case EntranceInfoKind::ChosenRival:
        for (int row : {106, 113, 114, 115}) DrawPart(row, info->x, info->y, 1.0f, plain);
        ChosenText(*info, false);
        break;
    case EntranceInfoKind::Holder:
        for (int row : {113, 114, 115, 105}) DrawPart(row, info->x, info->y, 1.0f, plain);
        HolderText(*info);
        break;
    case EntranceInfoKind::Rival:
        for (int row : {107, 113, 114, 115}) DrawPart(row, info->x, info->y, 1.0f, plain);
        break;
    case EntranceInfoKind::Map: {
        const int c = std::clamp(static_cast<int>(AL_RaceWorkBlock().selection.category), 0, kRaceCategories - 1);
        const float tint[4] = {a, kEntranceCategoryTint[c][0], kEntranceCategoryTint[c][1], kEntranceCategoryTint[c][2]};
        for (int row : {96, 100, 101}) DrawPart(row, info->x, info->y, 1.0f, tint);
        DrawPart(99, info->x, info->y, 1.0f, plain);
        if (OnCourse()) {
            AL_EntranceDrawSprite({kEntranceMapTable, 10, info->x, info->y + 0.8f, 0.9f, 0.9f, 0x4000, plain, kEntranceWindowDepth});
            if (const RaceCourse* course = AL_GetRaceCourse())
                AL_EntranceDrawSprite({kEntranceMapTable, course->kind, info->x, info->y, 1.0f, 1.0f, 0, plain, kEntranceWindowDepth});
        }
        break;
    }
    default:
        break;
    }
}

void InfoDestructor(Task* task) {
    InfoTask* info = InfoOf(task);
    if (!info) return;
    DeleteModel(*info);
    if (info->timeText) EfMsgPanelFree(info->timeText);
    info->timeText = nullptr;
}

void CreateInfo(Task* manager, EntranceInfoKind kind, float y, int frameHeight) {
    Task* task = TaskCreateChild(0, InfoExec, manager);
    if (!task) return;
    auto* info = static_cast<InfoTask*>(MemCallocTagged(1, sizeof(InfoTask), kSource, __LINE__));
    if (!info) {
        TaskDelete(task);
        return;
    }
    info->kind = kind;
    info->x = kInfoX;
    info->y = y;
    info->frame = AL_EntranceInfoFrameFresh(frameHeight);
    info->window = AL_EntranceInfoWindowFresh();
    task->work2 = info;
    task->displayAfterSorted = InfoDisp;
    task->destructor = InfoDestructor;
}

} // namespace

EntranceInfoLayout AL_EntranceInfoLayoutOf(int category) {
    using K = EntranceInfoKind;
    switch (category) {
    case kRaceChallenge:
    case kRaceDark:
    case kRaceHero:
        return {280.0f, {K::ChosenRival, K::Rival, K::Map}, {138.0f, 215.0f, 313.0f}};
    case kRaceMulti:
        return {208.0f, {K::None, K::Holder, K::Map}, {0.0f, 176.0f, 276.0f}};
    default:
        return {280.0f, {K::Chosen, K::Holder, K::Map}, {138.0f, 215.0f, 313.0f}};
    }
}

void AL_EntranceTimeText(const RaceTime& t, char out[9]) {
    if (AL_RaceTimeZero(t)) {
        std::snprintf(out, 9, "--:--:--");
        return;
    }
    std::snprintf(out, 9, "%02u:%02u:%02u", t.minutes % 100u, t.seconds % 100u, (t.frames * 100u / 60u) % 100u);
}

EntranceInfoFrame AL_EntranceInfoFrameFresh(int target) {
    EntranceInfoFrame f{};
    f.delay = kFrameDelay;
    f.height = kFrameLeast;
    f.target = static_cast<std::int16_t>(target);
    return f;
}

EntranceInfoWindow AL_EntranceInfoWindowFresh() {
    EntranceInfoWindow w{};
    w.delay = kWindowDelay;
    return w;
}

unsigned AL_EntranceInfoFrameStep(EntranceInfoFrame& f, int closeRequest) {
    switch (f.state) {
    case 0:
        if (--f.delay <= 0) f.state = 1;
        break;
    case 1:
        f.height = static_cast<std::int16_t>(f.height + kFrameStep);
        if (f.height > f.target) {
            f.height = f.target;
            f.state = 2;
        }
        break;
    case 2:
        if (!Closing(closeRequest)) return 0;
        f.delay = kFrameCloseWait;
        f.state = 3;
        break;
    case 3:
        if (--f.delay <= 0) f.state = 4;
        break;
    case 4:
        f.height = static_cast<std::int16_t>(f.height - kFrameStep);
        if (f.height < kFrameLeast) return kInfoBusy | kInfoGone;
        break;
    default:
        return 0;
    }
    return f.state == 2 ? 0u : kInfoBusy;
}

unsigned AL_EntranceInfoWindowStep(EntranceInfoWindow& w, int closeRequest) {
    unsigned act = 0;
    if (w.state <= 2 && Closing(closeRequest)) {
        w.delay = kWindowCloseWait;
        w.state = 3;
        return kInfoBusy | kInfoDeleteModel;
    }
    switch (w.state) {
    case 0:
        if (--w.delay <= 0) w.state = 1;
        break;
    case 1:
        w.alpha += kWindowFade;
        if (w.alpha > 1.0f) {
            w.alpha = 1.0f;
            w.state = 2;
            act |= kInfoMakeModel;
        }
        break;
    case 2:
        return 0;
    case 3:
        if (--w.delay <= 0) w.state = 4;
        break;
    case 4:
        w.alpha -= kWindowFade;
        if (w.alpha < 0.0f) return kInfoBusy | kInfoGone;
        break;
    default:
        return 0;
    }
    return act | (w.state == 2 ? 0u : kInfoBusy);
}

void AL_EntranceInfoWindowsCreate(Task* manager) {
    if (!manager || !AL_EntranceMenu) return;
    const EntranceInfoLayout layout = AL_EntranceInfoLayoutOf(AL_RaceWorkBlock().selection.category);
    CreateInfo(manager, EntranceInfoKind::None, kInfoFrameY, static_cast<int>(layout.frameHeight));
    for (int i = 0; i < 3; ++i)
        if (layout.kind[i] != EntranceInfoKind::None) CreateInfo(manager, layout.kind[i], layout.y[i], 0);
}
