// The creature select's parameter window "AL_VobiParamWindowExecutor": the
// creature under the cursor as a model beside its form icons, name and five
// ability rows, opening and closing with the menu.
#include "src/petworld/stg_entrance/al_vobi_select.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/menu/al_menu_draw.h"

#include <algorithm>

namespace {

// Shows the creature under the menu's cursor in one animated window. Each frame ParamExec advances
// the motion through AL_VobiWindowStep, tells the menu while it is still animating, and lets
// Follow replace the model and the shown record once the cursor has moved. ParamDisp draws from
// that stored record, with the icon and row helpers turning its raw bytes into indexes and digits.
// The window depends on the menu's work, so its task deletes itself when that work is gone.
constexpr const char* kSource = "Vobi/stg_entrance/al_vobi_param";

struct ParamWindow {
    VobiWindowMotion motion;
    std::int32_t x, y;
    std::int32_t lastPage, lastColumn, lastRow;
    Task* model;
    VobiRecord* shown;
};
// Guards against a second window: set on creation and cleared by the destructor of the window it
// points to.
ParamWindow* g_window;

// Returns early until page, row or column differs from the last call, so the model is not rebuilt
// every frame. On a change the old model goes first; the button row or an empty slot then leaves
// the window without a record.
void Follow(ParamWindow& win, const VobiSelectMenuWork& menu) {
    if (menu.column == win.lastColumn && menu.row == win.lastRow && menu.leftPage == win.lastPage) return;
    win.lastColumn = menu.column;
    win.lastRow = menu.row;
    win.lastPage = menu.leftPage;
    AL_VobiSelectDropModel(win.model);
    win.shown = nullptr;
    if (menu.row != 0 && menu.row != 1) return;
    VobiRecord* r = AL_VobiSelectEntry(AL_GetGardenCopyIndex(), menu.leftPage, menu.row, menu.column);
    if (!r) return;
    win.shown = r;
    const float y = static_cast<float>(win.y) + (AL_VobiSelectInKarate() ? -20.0f : -56.0f);
    win.model = AL_VobiSelectMakeModel(r, static_cast<float>(win.x) + 76.0f, y, -33.0f, -1820);
}

void ParamExec(Task* task) {
    ParamWindow* win = static_cast<ParamWindow*>(task->work2);
    VobiSelectMenuWork* menu = VobiSelectMenu;
    if (!win || !menu) {
        TaskSetDeleted(task);
        return;
    }
    const unsigned act = AL_VobiWindowStep(win->motion, 9, 204.0f, menu->closing != 0);
    if (act & kVobiWinBusy) menu->busy = 1;
    if (act & kVobiWinDropModels) AL_VobiSelectDropModel(win->model);
    const int s = win->motion.state;
    // States 3 to 5 start with the fade-in. A close moves the state to 6 inside the step above, so
    // no new model is made once closing has begun.
    if (s >= 3 && s <= 5) Follow(*win, *menu);
    if (act & kVobiWinGone) TaskSetDeleted(task);
}

constexpr std::uint32_t kFormColour[3] = {0x4080FFu, 0xFF8040u, 0x40FF80u};

// A flat frame, the form icons as small marks, the name, and the five
// ability rows: level, value and gauge.
void ParamDisp(Task* task) {
    const ParamWindow* win = static_cast<ParamWindow*>(task->work2);
    if (!win) return;
    const float x = static_cast<float>(win->x), y = static_cast<float>(win->y);
    const float a = std::clamp(win->motion.alpha, 0.0f, 1.0f);
    const std::uint32_t alpha = static_cast<std::uint32_t>(a * 255.0f) << 24;
    // A motion row is 24 units high: 9 rows give a half height of 108.
    const float halfW = win->motion.width * 0.5f, halfH = win->motion.rows * 12.0f;
    AL_MenuDrawRect(0xCC000000u | 0x603010u, x - halfW, y - halfH, x + halfW, y + halfH, 0.2f);
    AL_MenuDrawTexlistPicture(AL_MenuTexlist.parameterPicture, x - halfW, y - halfH, x + halfW, y + halfH, a, 0.25f);
    // The frame has its own fixed alpha and grows first; the contents wait for the fade-in.
    if (a <= 0.0f) return;
    if (win->shown) {
        const VobiParamIcons icons = AL_VobiParamIconsOf(vobi::Get<std::uint8_t>(win->shown, vobi::kType));
        // A form of 0 to 2 stays inside the three entries of kFormColour.
        if (icons.form >= 0)
            AL_MenuDrawRect(alpha | kFormColour[icons.form], x - 104.0f, y - 97.0f, x - 88.0f, y - 81.0f, 0.3f);
        if (icons.second >= 0)
            AL_MenuDrawRect(alpha | 0x40FF40u, x - 104.0f, y - 80.0f, x - 88.0f, y - 64.0f, 0.3f);
        AL_MenuDrawName(win->shown->bytes + 18, x - 100.0f, y - 114.0f, 16.0f, 16.0f, -1, alpha | 0xFFFFFFu);
    }
    for (int i = 0; i < 5; ++i) {
        const float ry = y - 50.0f + 33.0f * static_cast<float>(i);
        // Without a shown record this is the zero row, so the five rows still draw, with empty
        // gauges.
        const VobiParamRow row = AL_VobiParamRowOf(win->shown, i);
        AL_MenuDrawNumber4(row.levelDigits[0] * 10 + row.levelDigits[1], x - 84.0f, ry, a);
        // Puts the value together again: colour 3 and fill 250 print 3250.
        AL_MenuDrawNumber4(row.gaugeColour * 1000 + row.gaugeFill, x + 50.0f, ry, a);
        AL_MenuDrawRect(alpha | 0x202020u, x - 46.0f, ry + 8.0f, x + 46.0f, ry + 14.0f, 0.3f);
        // The track is 92 units wide, so a fill of 250 covers 23 of them.
        const float fill = 92.0f * static_cast<float>(row.gaugeFill) / 1000.0f;
        AL_MenuDrawRect(alpha | (0x30A0F0u + 0x101010u * static_cast<std::uint32_t>(row.gaugeColour % 8)), x - 46.0f,
                        ry + 8.0f, x - 46.0f + fill, ry + 14.0f, 0.31f);
    }
}

// The task can end before the closing motion has dropped the model, so it is dropped here too; an
// already cleared slot is skipped.
void ParamDestructor(Task* task) {
    ParamWindow* win = static_cast<ParamWindow*>(task->work2);
    if (win) AL_VobiSelectDropModel(win->model);
    if (win == g_window) g_window = nullptr;
}

// The place is a power of ten: Digit(3250, 100) is 32 % 10, which is 2.
int Digit(int value, int place) {
    return value / place % 10;
}

} // namespace

// Type 13 gives form 8 % 3 = 2 and second icon 8 / 3 = 2. Types 20 to 22 also get a form of 0 to
// 2, next to kVobiIconSpecial. A type outside the tested ranges keeps -1 in both.
VobiParamIcons AL_VobiParamIconsOf(int type) {
    VobiParamIcons icons{-1, -1};
    // Adult forms from 5: three forms to a family; the last family and the
    // child have no form icon.
    if (type >= 5 && type <= 22) icons.form = (type - 5) % 3;
    if (type == 2) icons.second = kVobiIconChild;
    else if (type >= 20 && type <= 22) icons.second = kVobiIconSpecial;
    else if (type >= 5 && type <= 19) icons.second = (type - 5) / 3;
    return icons;
}

// Levels take one byte per ability and points two, hence the doubled offset. A value of 3250 gives
// the digits 3, 2, 5, 0, gauge colour 3 and fill 250.
VobiParamRow AL_VobiParamRowOf(const VobiRecord* record, int ability) {
    VobiParamRow row{};
    if (!record || ability < 0 || ability > 4) return row;
    const int level = vobi::Get<std::uint8_t>(record, vobi::kLevels + ability);
    const int value = vobi::Get<std::uint16_t>(record, vobi::kPoints + 2 * ability);
    row.levelDigits[0] = static_cast<std::uint8_t>(Digit(level, 10));
    row.levelDigits[1] = static_cast<std::uint8_t>(Digit(level, 1));
    for (int i = 0, place = 1000; i < 4; ++i, place /= 10) row.valueDigits[i] = static_cast<std::uint8_t>(Digit(value, place));
    row.gaugeColour = value / 1000;
    row.gaugeFill = value % 1000;
    return row;
}

// Returns null when a window already exists or an allocation fails; if the work cannot be
// allocated, the task made just before is deleted again.
Task* AL_VobiParamWindowCreate(int x, int y) {
    if (g_window) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, ParamExec, "AL_VobiParamWindowExecutor");
    if (!task) return nullptr;
    auto* win = static_cast<ParamWindow*>(MemCallocTagged(1, sizeof(ParamWindow), kSource, __LINE__));
    if (!win) {
        TaskDelete(task);
        return nullptr;
    }
    win->motion.delay = 10;
    win->x = x;
    win->y = y;
    // The cursor and page do not take the value -1, so the first Follow counts as a change and
    // fills the window.
    win->lastPage = win->lastColumn = win->lastRow = -1;
    task->work2 = win;
    task->destructor = ParamDestructor;
    task->displayAfterSorted = ParamDisp;
    g_window = win;
    return task;
}
