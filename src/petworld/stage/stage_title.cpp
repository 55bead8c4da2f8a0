// The pet stage title task: a pre-delay, a fade in by 4 a frame, the hold
// and a fade out by 4, drawing one picture low on the screen.
#include "src/petworld/stage/stage_title.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/core/texture.h"

#include <cstdio>

// Runs the on-screen stage title as a task with a single shared record, AL_StageTitle.
// AL_ShowStageTitle fills the record when no title is running. The exec then steps it through
// loading, pre-delay, fade in, hold and fade out, while the display callback reads the same record
// to draw. The destructor releases the texture list and clears the task pointer, which lets the
// next title start.
PetStageTitle AL_StageTitle;

namespace {

constexpr const char* kNames[6] = {"lobby", "gneut", "ghero", "gdark", "race", "kinder"};

void TitleDisplay(Task*) {
    // Also covers a title whose list could not be named or loaded: its task still runs through its
    // states but draws nothing.
    if (AL_StageTitle.alpha <= 0 || !AL_StageTitle.texList) return;
    qzTexListSetCurrent(AL_StageTitle.texList);
    qzScreenMatrixSet(1);
    qzTextureSetCurrent(0);
    const std::uint32_t colour = static_cast<std::uint32_t>(AL_StageTitle.alpha) << 24 | 0x00FFFFFFu;
    constexpr float kDepth = 0.990099f;
    const qzScreenVertexTex v[4] = {{128.0f, 352.0f, kDepth, 0.0f, 0.0f, colour},
                                    {512.0f, 352.0f, kDepth, 1.0f, 0.0f, colour},
                                    {128.0f, 448.0f, kDepth, 0.0f, 1.0f, colour},
                                    {512.0f, 448.0f, kDepth, 1.0f, 1.0f, colour}};
    qzSpriteDrawRot(v, 1);
}

void TitleDestructor(Task* task) {
    if (AL_StageTitle.texList) TexlistRelease(AL_StageTitle.texList);
    AL_StageTitle.texList = nullptr;
    // Clears the pointer only if it still names this task; while it is set, AL_ShowStageTitle
    // ignores new requests.
    if (AL_StageTitle.task == task) AL_StageTitle.task = nullptr;
}

} // namespace

bool AL_StageTitleListName(int index, int language, char* out, int size) {
    if (index < 0 || index >= 6 || !out || size <= 0) return false;
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "al_stagetitle_%s_%c_tex", kNames[index],
                                language == 0 ? 'j' : 'e');
    // snprintf returns the length it needed, so n >= size means the name was cut short and is
    // refused.
    return n > 0 && n < size;
}

void AL_ShowStageTitle(int index, int frames) {
    if (AL_StageTitle.task) return;
    Task* task = TaskCreate(4, ALO_StageTitleExec, "ALO_StageTitleExec");
    if (!task) return;
    AL_StageTitle = {task, 0, 0, index, 0, frames, nullptr};
}

void ALO_StageTitleExec(Task* task) {
    PetStageTitle& t = AL_StageTitle;
    switch (t.state) {
    case 0: {
        task->destructor = TitleDestructor;
        task->displayAfterSorted = TitleDisplay;
        char name[64];
        if (AL_StageTitleListName(t.index, TextLanguage, name, sizeof name)) t.texList = TexlistCreate(name);
        t.state = 1;
        break;
    }
    case 1:
        // The pre-delay starts at 0, so the first pass makes it -1 and moves on at once. The hold
        // below counts the same way and lasts frames + 1 passes.
        if (--t.preDelay < 0) t.state = 2;
        break;
    case 2:
        // 63 steps give 252 and the 64th gives 256, which is clamped so the value still fits the
        // colour's top byte.
        t.alpha += 4;
        if (t.alpha >= 255) {
            t.alpha = 255;
            t.state = 3;
        }
        break;
    case 3:
        if (--t.hold < 0) t.state = 4;
        break;
    case 4:
        t.alpha -= 4;
        if (t.alpha <= 0) {
            t.alpha = 0;
            t.state = 5;
            TaskSetDeleted(task);
        }
        break;
    default:
        break;
    }
}
