// The entrance menus' shade: a black veil over the hall behind the menu pages
// that fades in when the manager starts and out when the race is chosen; the
// lower half lies on the floor, nearer toward the bottom of the screen.
#include "src/petworld/stg_entrance/al_entrance_menu.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "src/core/task.h"

namespace {

// The shade's record is its task's entity data: the state in `action`, the
// alpha byte in `command`.
EntityData* ShadeOf(Task* task) {
    return task ? task->entity : nullptr;
}

void ShadeExec(Task* task) {
    EntityData* e = ShadeOf(task);
    if (!e) return;
    const unsigned act = AL_EntranceShadeStep(e->action, e->command, AL_EntranceMenu ? AL_EntranceMenu->closeRequest : 0);
    if ((act & kShadeBusy) && AL_EntranceMenu) AL_EntranceMenu->busy = 1;
    if (act & kShadeGone) TaskSetDeleted(task);
}

void ShadeDisp(Task* task) {
    const EntityData* e = ShadeOf(task);
    if (!e || e->command == 0) return;
    const float aspect = ScreenHeight > 0.0f ? (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f) : 1.0f;
    const float x0 = -320.0f * (aspect - 1.0f), x1 = ScreenWidth;
    const std::uint32_t black = static_cast<std::uint32_t>(e->command) << 24;
    constexpr float kFar = 0.0165289f, kNear = 0.1f;
    const qzScreenVertex upper[4] = {
        {x0, 0.0f, kFar, black}, {x1, 0.0f, kFar, black}, {x0, 317.0f, kFar, black}, {x1, 317.0f, kFar, black}};
    const qzScreenVertex lower[4] = {
        {x0, 317.0f, kFar, black}, {x1, 317.0f, kFar, black}, {x0, 700.0f, kNear, black}, {x1, 700.0f, kNear, black}};
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexPolyListDrawEx(1, 4, upper);
    qzTexPolyListDrawEx(1, 4, lower);
}

void ShadeDestroy(Task* task) {
    if (AL_EntranceMenu && AL_EntranceMenu->backdrop == task) AL_EntranceMenu->backdrop = nullptr;
}

} // namespace

unsigned AL_EntranceShadeStep(std::uint8_t& state, std::uint8_t& alpha, int closeRequest) {
    if (closeRequest == 4) state = 2;
    switch (state) {
    case 0:
        if (alpha < 104) {
            alpha = static_cast<std::uint8_t>(alpha + 7);
            return kShadeBusy;
        }
        alpha = 104;
        state = 1;
        return 0;
    case 2:
        if (alpha > 7) {
            alpha = static_cast<std::uint8_t>(alpha - 8);
            return kShadeBusy;
        }
        return kShadeGone;
    default:
        return 0;
    }
}

void AL_EntranceShadeCreate(Task* manager) {
    if (!AL_EntranceMenu || AL_EntranceMenu->backdrop || !manager) return;
    Task* task = TaskCreateChild(kTaskEntity, ShadeExec, manager);
    if (!task) return;
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = ShadeDisp;
    task->destructor = ShadeDestroy;
    AL_EntranceMenu->backdrop = task;
}
