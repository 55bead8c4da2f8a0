// The two-player race's position bar: how far each player has come from the
// start toward the stage's goal, as two character icons on a track across the
// bottom of the screen.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/viewport.h"
#include "src/figure/lives_icon.h"
#include "src/hud/score.h"
#include "src/player/stage_hooks.h"
#include "src/world/race_goal.h"

#include <algorithm>
#include <cmath>

Task* PosBar2PTask = nullptr;

namespace {

float Distance(const qzVector& a, const qzVector& b) {
    const qzVector d = {a.x - b.x, a.y - b.y, a.z - b.z};
    return qzVecLength(&d);
}

PosBar2PWork* BarOf(Task* task) { return static_cast<PosBar2PWork*>(task->work4); }

void Quad(float x0, float y0, float x1, float y1, float depth, std::uint32_t colour) {
    const qzScreenVertex v[4] = {
        {x0, y0, depth, colour}, {x1, y0, depth, colour}, {x0, y1, depth, colour}, {x1, y1, depth, colour}};
    qzTexPolyListDrawEx(0, 4, v);
}

// The icon of the characters that have one on the bar.
qzTexList* IconOf(int player) {
    const PlayerWork* w = PlayerWorks[player];
    if (!w) return nullptr;
    switch (w->physicsKind) {
    case 0: case 1: case 8: case 12: return LivesIconTexList(w->physicsKind);
    default: return nullptr;
    }
}

void Icon(int player, float progress) {
    qzTexList* list = IconOf(player);
    if (!list) return;
    qzTexListSetCurrent(list);
    qzTextureSetCurrent(0);
    const float x0 = 144.0f + 320.0f * progress;
    const float x1 = 176.0f + 320.0f * progress;
    // Drawn mirrored: the icons face the way the bar runs.
    const qzScreenVertexTex v[4] = {{x0, 404.0f, 0.999f, 1.0f, 0.0f, 0xFFFFFFFFu},
                                    {x1, 404.0f, 0.999f, 0.0f, 0.0f, 0xFFFFFFFFu},
                                    {x0, 436.0f, 0.999f, 1.0f, 1.0f, 0xFFFFFFFFu},
                                    {x1, 436.0f, 0.999f, 0.0f, 1.0f, 0xFFFFFFFFu}};
    qzSpriteDrawRot(v, 1);
}

} // namespace

void PosBar2PGoalPoint(qzVector* out) {
    if (out) RaceGoalPointGet(0, out);
}

void PosBar2PCreate(int) {
    if (PosBar2PTask) return;
    Task* task = TaskCreate(0, PosBar2PMan, "PosBar2PMan");
    if (!task) return;
    auto* bar = static_cast<PosBar2PWork*>(TaskAllocWork4());
    if (!bar) {
        TaskDelete(task);
        return;
    }
    static_assert(sizeof(PosBar2PWork) <= sizeof(TaskWork4));
    task->work4 = bar;
    task->displayOverFade = PosBar2PDisplay;
    task->destructor = PosBar2PEnd;
    PosBar2PTask = task;
    qzVector start = {0.0f, 0.0f, 0.0f};
    qzAngle3 rotation{};
    if (PlayerStartPositionGetHook) PlayerStartPositionGetHook(0, &start, &rotation);
    qzVector goal;
    PosBar2PGoalPoint(&goal);
    bar->length = Distance(start, goal);
    // A start on the goal has no course to measure: every progress stays 0.
    bar->inverse = bar->length > 0.0f ? 1.0f / bar->length : 0.0f;
}

void PosBar2PMan(Task* task) {
    PosBar2PWork* bar = BarOf(task);
    qzVector goal;
    PosBar2PGoalPoint(&goal);
    for (int n = 0; n < 2; ++n) {
        if (!PlayerEntities[n]) continue;
        bar->progress[n] = std::max(0.0f, bar->length - Distance(goal, PlayerEntities[n]->pos)) * bar->inverse;
    }
}

void PosBar2PDisplay(Task* task) {
    if (EventHoldMask != 0 || StageOver || !HudVisible) return;
    if (StageState != kStagePlay && StageState != kStagePause) return;
    const PosBar2PWork* bar = BarOf(task);
    const bool split = SplitScreen != 0;
    if (split) {
        ViewportSave();
        ViewportReset();
    }
    Quad(159.0f, 415.0f, 481.0f, 425.0f, 0.9987f, 0xFFC0C0C0u);
    Quad(160.0f, 416.0f, 480.0f, 424.0f, 0.9988f, 0xFFC0C040u);
    // The leader is drawn last, on top; on a tie player 1 is.
    const int first = bar->progress[0] > bar->progress[1] ? 1 : bar->progress[0] < bar->progress[1] ? 0 : 1;
    Icon(first, bar->progress[first]);
    Icon(1 - first, bar->progress[1 - first]);
    if (split) ViewportRestore();
}

void PosBar2PEnd(Task* task) {
    if (PosBar2PTask == task) PosBar2PTask = nullptr;
}
