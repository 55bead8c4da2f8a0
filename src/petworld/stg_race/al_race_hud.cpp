// The running race's 2D displays: rank, stamina gauge with the entrant's
// name, the race clock with the course record, and the course map with a dot
// per entrant. Sprites are parts of "AL_RACE_ADV_TEX" (the part layout is
// ours: part n is the list's texture n modulo its size, a 32-pixel square).
#include "src/petworld/stg_race/al_race_hud.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/petworld/stg_race/race_standings.h"

#include <initializer_list>

// Draws the running race's displays, each from a task made by CreateManager that keeps its slot in
// the entity's index. The display functions read the standings, the race state and the work block
// afresh on each call and draw nothing in states where they do not belong. Sprites go through
// DrawPartFrom, the gauge's bars through AL_MenuDrawRect. The clock and map also keep globals that
// their destructors reset, so there can be one of each at a time. AL_RaceMapLoad has to come
// before AL_RaceCreateMap, which makes nothing without a list.
qzTexList* AL_RaceAdvTex;

namespace {

constexpr float kSlotX[kRaceSlots] = {40.0f, 40.0f, 40.0f, 40.0f, 435.0f, 435.0f, 435.0f, 435.0f};
constexpr float kSlotY[kRaceSlots] = {90.0f, 127.0f, 370.0f, 407.0f, 90.0f, 127.0f, 370.0f, 407.0f};
constexpr const char* kMapNames[kRaceCourseKinds] = {"map_swim_s", "map_fly_s", "map_run_s", "map_power_s",
                                                     "map_swim",   "map_fly",   "map_run",   "map_power",
                                                     "map_il",     "map_long"};

// The map's two lists (the course's map and "map_all"); null when absent.
qzTexList* g_map[2];

// The rectangles take their colour as alpha, blue, green, red.
constexpr std::uint32_t Rect(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // Red is the lowest byte here, unlike in Argb, so the two must not be swapped: orange (255,
    // 159, 0) becomes 0xFF009FFF.
    return 0xFF000000u | b << 16 | g << 8 | r;
}
constexpr std::uint32_t kOrange = Rect(255, 159, 0);
constexpr std::uint32_t kYellow = Rect(255, 255, 0);
constexpr std::uint32_t kGreen = Rect(0, 255, 0);
constexpr std::uint32_t kRed = Rect(255, 0, 0);

// Draws nothing without a list or for a negative part. Callers pass a place minus 1, so a place of
// 0 is simply not drawn.
void DrawPartFrom(qzTexList* list, int part, float x, float y, float depth, float sx, float sy, std::uint32_t argb) {
    if (!list || list->count == 0 || part < 0) return;
    const AL_MenuSprite s = {1, 32.0f, 32.0f, 0.0f, 0.0f, 1.0f, 1.0f, list, part % static_cast<int>(list->count)};
    const std::uint32_t saved = AL_MenuSpriteColour;
    // The sprite colour is a global shared with other menu drawing, so it is put back afterwards.
    AL_MenuSpriteColour = argb;
    AL_MenuDrawSprite(&s, x, y, depth, sx, sy, 0, 0);
    AL_MenuSpriteColour = saved;
}

// Clamps each part to 0..1 and drops the fraction, so 0.5 becomes 127.
std::uint32_t Argb(float r, float g, float b, float a = 1.0f) {
    auto c = [](float v) { return static_cast<std::uint32_t>((v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)) * 255.0f); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Falls back to slot 0 when the task has no entity.
int SlotOf(Task* task) {
    return task && task->entity ? task->entity->index : 0;
}

VobiWork* CreatureOf(int slot) {
    return slot >= 0 && slot < kRaceSlots ? AL_GetVobiWork(AL_Race.entry[slot].racer) : nullptr;
}

// --- Rank ---

void RankSingleDisp(Task* task) {
    // The single display is for the first camera view and the running race alone; the multi one
    // also shows in state 2.
    if (CameraViewIndex != 0 || AL_RaceGetState() != 3) return;
    const RaceStanding& f = AL_Race.entry[SlotOf(task)];
    AL_RaceDrawPart(f.shownPlace - 1, 270.0f, 60.0f, -0.1f, 1.0f, 1.0f, 0xFFFFFFFFu);
    const RaceSelection& s = AL_RaceWorkBlock().selection;
    if (AL_RaceRankShowsSuffix(s.category, s.course)) AL_RaceDrawPart(8, 294.0f, 67.0f, -0.1f, 1.0f, 1.0f, 0xFFFFFFFFu);
}

void RankMultiDisp(Task* task) {
    const int state = AL_RaceGetState();
    if (state != 2 && state != 3) return;
    const int slot = SlotOf(task);
    AL_RaceDrawPart(AL_Race.entry[slot].shownPlace - 1, kSlotX[slot], kSlotY[slot], -0.1f, 0.7f, 0.7f, 0xFFFFFFFFu);
}

// Returns null when no task could be made, so callers that add a destructor must check it first.
Task* CreateManager(TaskFunc exec, TaskFunc display, const char* name, int slot) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, name);
    if (!t) return nullptr;
    t->entity->index = static_cast<std::uint8_t>(slot);
    t->display = display;
    return t;
}

// For tasks that only draw.
void NoExec(Task*) {}

// --- Stamina gauge ---

void DrawName(const VobiWork* w, float x, float y) {
    // Used as it stands when the record is missing or its first name byte is 0. Otherwise seven
    // bytes are copied over it, and the eighth stays 0 to end the name.
    std::uint8_t name[8] = {31, 31, 31, 31, 0, 0, 0, 0};
    if (w->record && w->record->bytes[18] != 0)
        for (int i = 0; i < 7; ++i)
            name[i] = w->record->bytes[18 + i];
    AL_MenuDrawName(name, x, y, 18.0f, 18.0f, -1, 0xFF00FFFFu);
}

// Stamina above one bar is shown in layers: the level picks the colour, and the full bar of the
// level below lies behind it. Stamina 30000 is level 1 with fill 80, a full orange bar with yellow
// over its first half. From level 3 up no layer is drawn.
void DrawBars(const VobiWork* w, float x0, float y0, float y1) {
    const RaceGauge g = AL_RaceGaugeOf(w->race.stamina, w->race.staminaFloor);
    const float full = x0 + 160.0f, fill = x0 + static_cast<float>(g.fill);
    switch (g.level) {
    case 0:
        AL_MenuDrawRect(kOrange, x0, y0, fill, y1, 0.858f);
        break;
    case 1:
        AL_MenuDrawRect(kOrange, x0, y0, full, y1, 0.858f);
        AL_MenuDrawRect(kYellow, x0, y0, fill, y1, 0.859f);
        break;
    case 2:
        AL_MenuDrawRect(kYellow, x0, y0, full, y1, 0.858f);
        AL_MenuDrawRect(kGreen, x0, y0, fill, y1, 0.859f);
        break;
    default:
        break;
    }
    if (g.width > 0) {
        // Red covers the part from the floor up to the fill. Stamina 30000 with floor 5000 gives
        // 40 to 80. At stamina 21000 the fill is 8, below the floor's 40 because it has gone on to
        // the next layer, so red starts at 0.
        const int from = g.floorFill > g.fill ? 0 : g.floorFill;
        AL_MenuDrawRect(kRed, x0 + static_cast<float>(from), y0, fill, y1, 0.86f);
    }
}

void DrawIcon(const VobiWork* w, float x, float y) {
    // Yellow while the boost flag is set, light blue otherwise.
    const std::uint32_t tint = (w->flags & kRaceFlagBoost) ? Argb(1.0f, 1.0f, 0.0f) : Argb(0.2f, 0.6f, 1.0f);
    for (int part = 42; part <= 44; ++part)
        AL_RaceDrawPart(part, x, y, -0.1f, 1.0f, 1.0f, tint);
    // The same parts again in black, one pixel right and down.
    for (int part = 42; part <= 44; ++part)
        AL_RaceDrawPart(part, x + 1.0f, y + 1.0f, -0.1f, 1.0f, 1.0f, 0xFF000000u);
}

void StaminaSingleDisp(Task* task) {
    const VobiWork* w = CreatureOf(SlotOf(task));
    if (!w || AL_RaceGetState() != 3) return;
    DrawName(w, 405.0f, 87.0f);
    AL_RaceDrawPart(17, 396.0f, 110.0f, -0.1f, 1.5f, 1.5f, 0xFFFFFFFFu);
    DrawBars(w, 397.0f, 118.0f, 129.0f);
    DrawIcon(w, 396.0f, 123.0f);
}

void StaminaMultiDisp(Task* task) {
    const int slot = SlotOf(task);
    const VobiWork* w = CreatureOf(slot);
    const int state = AL_RaceGetState();
    if (!w || (state != 2 && state != 3)) return;
    const float x = kSlotX[slot], y = kSlotY[slot];
    DrawName(w, x + 33.0f, y - 14.0f);
    DrawBars(w, x + 25.0f, y + 3.0f, y + 14.0f);
    DrawIcon(w, x + 24.0f, y + 8.0f);
}

// A slot out of range or without a creature gets no gauge.
void CreateStamina(int slot, TaskFunc display) {
    if (!CreatureOf(slot)) return;
    CreateManager(AL_RaceStaminaExec, display, "ALR_ADV_StaminaManagerExecutor", slot);
}

// --- Time ---

RaceTime g_recordTime;
// True only when g_recordTime holds a real time; TimeDisp then draws the second row.
bool g_recordShown;

// `base` is the part of digit 0, so with base 19 a 7 is part 26. The gaps in kX after each pair
// leave room for the separators that TimeDisp draws at 89 and 126.
void DrawDigits(const RaceTime& t, float x, float y, int base, std::uint32_t colour) {
    int d[6];
    AL_RaceClockDigits(t.minutes, t.seconds, t.frames, d);
    constexpr float kX[6] = {66.0f, 79.0f, 102.0f, 115.0f, 137.0f, 150.0f};
    for (int i = 0; i < 6; ++i)
        AL_RaceDrawPart(base + d[i], x + kX[i], y, -1.15f, 1.0f, 1.0f, colour);
}

// The clock stays up through the results and goes when the race leaves in state 12.
void TimeExec(Task* task) {
    if (AL_RaceGetState() == 12) TaskSetDeleted(task);
}

void TimeDisp(Task*) {
    // From state 7 on, the clock and the record row sit 26 lower.
    const float lower = AL_RaceGetState() > 6 ? 26.0f : 0.0f;
    const float x = 396.0f, y = 48.0f + lower;
    const std::uint32_t yellow = Argb(1.0f, 1.0f, 0.0f);
    AL_RaceDrawPart(18, x, y, -1.15f, 1.0f, 1.0f, yellow);
    AL_RaceDrawPart(29, x + 89.0f, y, -1.15f, 1.0f, 1.0f, yellow);
    AL_RaceDrawPart(29, x + 126.0f, y, -1.15f, 1.0f, 1.0f, yellow);
    DrawDigits(AL_RaceWorkBlock().clock, x, y, 19, 0xFFFFFFFFu);
    if (!g_recordShown) return;
    const float ry = 66.0f + lower;
    const std::uint32_t grey = Argb(0.6f, 0.6f, 0.6f);
    AL_RaceDrawPart(30, x, ry, -1.15f, 1.0f, 1.0f, Argb(0.4f, 0.4f, 1.0f));
    AL_RaceDrawPart(41, x + 89.0f, ry, -1.15f, 1.0f, 1.0f, grey);
    AL_RaceDrawPart(41, x + 126.0f, ry, -1.15f, 1.0f, 1.0f, grey);
    DrawDigits(g_recordTime, x, ry, 19, grey);
}

// Keeps this race's record from showing in the next one.
void TimeRelease(Task*) {
    g_recordTime = {0, 0, 0};
    g_recordShown = false;
}

// --- Map ---

struct MapWork {
    RaceMapDot dots[kRaceSlots];
    std::int32_t spin;
};
// Written by MapExec on the parent task and read by MapDisp on its child.
MapWork g_mapWork;
Task* g_mapChild;

void MapExec(Task*) {
    g_mapWork.spin += 2048;
    // An empty slot keeps its old dot, which MapDisp skips by the same test.
    for (int i = 0; i < kRaceSlots; ++i)
        if (Task* t = AL_Race.entry[i].racer) g_mapWork.dots[i] = AL_RaceMapDotOf(t->entity->pos.x, t->entity->pos.z);
}

void MapDisp(Task*) {
    const int state = AL_RaceGetState();
    if (state != 2 && state != 3) return;
    const bool multi = AL_RaceWorkBlock().selection.category == kRaceMulti;
    const float ox = multi ? 240.0f : 20.0f, oy = 30.0f;
    // The map of everything lies half transparent behind the course's own map.
    DrawPartFrom(g_map[1], 0, ox, oy, -1.5f, 1.0f, 1.0f, Argb(0.5f, 0.5f, 0.5f, 0.5f));
    DrawPartFrom(g_map[0], 0, ox, oy, -1.4f, 1.0f, 1.0f, 0xFFFFFFFFu);
    for (int i = 0; i < kRaceSlots; ++i) {
        if (!AL_Race.entry[i].racer) continue;
        const float x = ox + g_mapWork.dots[i].x, y = oy + g_mapWork.dots[i].y;
        // Slot 0 has its own part, 53, at depth -1.1; the others use parts 62 to 68 at depths from
        // -1.31 to -1.37, a different one each so that overlapping dots do not share a depth.
        if (i == 0)
            AL_RaceDrawPart(53 + i, x, y, -1.1f, 1.0f, 1.0f, 0xFFFFFFFFu);
        else
            AL_RaceDrawPart(61 + i, x, y, -1.3f - 0.01f * static_cast<float>(i), 1.0f, 1.0f, 0xFFFFFFFFu);
    }
}

void MapRelease(Task*) {
    // The drawing child goes with its parent.
    g_mapChild = nullptr;
    AL_RaceMapRelease();
}

} // namespace

void AL_RaceDrawPart(int part, float x, float y, float depth, float sx, float sy, std::uint32_t argb) {
    DrawPartFrom(AL_RaceAdvTex, part, x, y, depth, sx, sy, argb);
}

// A bar is 160 wide and stands for 20000 stamina, so one unit is 125. Stamina 30000 gives width
// 240, level 1 and fill 80. The arithmetic is unsigned, so neither value may be negative.
RaceGauge AL_RaceGaugeOf(std::int32_t stamina, std::int32_t floor) {
    const std::uint32_t w = static_cast<std::uint32_t>(stamina) * 160u / 20000u;
    const std::uint32_t f = static_cast<std::uint32_t>(floor) * 160u / 20000u % 160u;
    return {static_cast<int>(w), static_cast<int>(w / 160u), static_cast<int>(w % 160u), static_cast<int>(f)};
}

// Frames become hundredths, rounded down: 30 gives 50 and 59 gives 98. Only the last two digits of
// the minutes are kept.
void AL_RaceClockDigits(std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames, int digits[6]) {
    const int hundredths = frames * 100 / 60;
    const int values[3] = {minutes, seconds, hundredths};
    for (int i = 0; i < 3; ++i) {
        digits[2 * i] = values[i] / 10 % 10;
        digits[2 * i + 1] = values[i] % 10;
    }
}

// Decides by course, not by place: Challenge courses 10 and 11 and the last Dark and Hero courses
// show the bare number.
bool AL_RaceRankShowsSuffix(int category, int course) {
    if (category == kRaceChallenge) return course != 10 && course != 11;
    if (category == kRaceDark || category == kRaceHero) return course != 3;
    return true;
}

RaceMapDot AL_RaceMapDotOf(float x, float z) {
    return {(x + 260.0f) * 0.112f + 5.0f, (z + 660.0f) * 0.112f + 8.0f};
}

const char* AL_RaceMapName(int kind) {
    return kind >= 0 && kind < kRaceCourseKinds ? kMapNames[kind] : "";
}

void AL_RaceCreateRankDisplay() {
    CreateManager(NoExec, RankSingleDisp, "ALR_ADV_RankManagerExecutor", 0);
}
void AL_RaceCreateRankDisplayFor(int slot) {
    if (slot >= 0 && slot < kRaceSlots) CreateManager(NoExec, RankMultiDisp, "ALR_ADV_RankManagerExecutor", slot);
}
void AL_RaceCreateStamina() {
    CreateStamina(0, StaminaSingleDisp);
}
void AL_RaceCreateStaminaFor(int slot) {
    CreateStamina(slot, StaminaMultiDisp);
}

void AL_RaceCreateTimeDisplay() {
    Task* t = CreateManager(TimeExec, TimeDisp, "ALR_ADV_TimeManagerExecutor", 0);
    if (!t) return;
    t->destructor = TimeRelease;
    const RaceSelection& s = AL_RaceWorkBlock().selection;
    // Cleared first, since only a Beginner or Jewel race with a stored time turns it on again.
    g_recordShown = false;
    if ((s.category == kRaceBeginner || s.category == kRaceJewel) && s.group >= 0 && s.group < kRaceCourseRecords) {
        g_recordTime = AL_RaceWorkBlock().save.records[s.group].time;
        g_recordShown = !AL_RaceTimeZero(g_recordTime);
    }
}

void AL_RaceMapLoad() {
    // Keeps lists that are already loaded, so AL_RaceMapRelease must come before another course's
    // map can be read. The course kind has to be set by then.
    if (g_map[0] || g_map[1]) return;
    g_map[0] = AL_LoadTexList(1, AL_RaceMapName(AL_RaceGlobals.courseKind));
    g_map[1] = AL_LoadTexList(1, "map_all");
}

void AL_RaceMapRelease() {
    // The lists belong to the pet texture slot 1, released with the stage.
    g_map[0] = g_map[1] = nullptr;
}

void AL_RaceCreateMap() {
    if (!g_map[0] && !g_map[1]) return;
    g_mapWork = {};
    Task* t = CreateManager(MapExec, nullptr, "ALR_ADV_MapManagerExecutor", 0);
    if (!t) return;
    t->destructor = MapRelease;
    // The parent moves the dots and the child draws them; if the child cannot be made, the map is
    // not shown.
    g_mapChild = TaskCreateChild(0, NoExec, t);
    if (g_mapChild) g_mapChild->display = MapDisp;
}
