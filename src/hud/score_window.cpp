// The animated nine-part window: the opening from a small square, the move
// to new corners, and the frame drawn from three pictures (a corner, an edge
// and the fill) with corners of 8 units.
#include "src/hud/score_window.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/hud/hud.h"

#include <cmath>

namespace {

// Runs a framed window as a task: ScoreWindowCreate fills the work record, ScoreWindowExec moves
// the current corners towards the target ones, and ScoreWindowDisplay draws whatever the current
// corners are. Opening ends in the open state, where nothing moves until ScoreWindowMove sets new
// targets; a move passes through one closing frame and is open again. The corner arrays share one
// order, right, left, bottom, top, which the code indexes by number.
constexpr int kOpenFrames = 10;
constexpr float kMoveStep = 10.0f;
// The share of the rest each frame closes once the move is done.
constexpr float kCloseShare = 0.5f;
constexpr float kCorner = 8.0f;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Looked up at each draw by windows created without a list of their own, so replacing it affects
// those already open.
qzTexList* g_resultPictures;

// Returns the target itself once within a step, so the exact comparison in the moving state can
// succeed. 25 units take steps of 10, 10 and 5.
float Toward(float value, float target, float step) {
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

} // namespace

void ScoreWindowPictures(qzTexList* list) { g_resultPictures = list; }

void ScoreWindowExec(Task* task) {
    auto* w = static_cast<ScoreWindowWork*>(task->work2);
    switch (w->state) {
    case kScoreWindowOpening: {
        // Leaving here at frame 10 also keeps the share below from dividing by zero.
        if (w->frames >= kOpenFrames) {
            w->state = kScoreWindowOpen;
            w->frames = 0;
            return;
        }
        // Dividing the rest by the frames left gives even steps: of 100 units, a tenth of 100 is
        // 10, then a ninth of 90 is 10 again, and the last frame takes the whole rest.
        const float share = 1.0f / static_cast<float>(kOpenFrames - w->frames);
        for (int i = 0; i < 4; ++i) w->current[i] += (w->target[i] - w->current[i]) * share;
        break;
    }
    case kScoreWindowMoving: {
        // Each side moves on its own; the state changes only when all four have arrived.
        bool arrived = true;
        for (int i = 0; i < 4; ++i) {
            w->current[i] = Toward(w->current[i], w->target[i], kMoveStep);
            if (w->current[i] != w->target[i]) arrived = false;
        }
        if (arrived) {
            w->state = kScoreWindowClosing;
            w->frames = 0;
            return;
        }
        break;
    }
    case kScoreWindowClosing:
        for (int i = 0; i < 4; ++i) w->current[i] += (w->target[i] - w->current[i]) * kCloseShare;
        w->state = kScoreWindowOpen;
        w->frames = 0;
        return;
    default:
        return;
    }
    ++w->frames;
}

void ScoreWindowDisplay(Task* task) {
    const auto* w = static_cast<const ScoreWindowWork*>(task->work2);
    qzTexList* list = w->list ? w->list : g_resultPictures;
    if (!list) return;
    const float right = w->current[0], left = w->current[1], bottom = w->current[2], top = w->current[3];
    // The opening 16-unit square leaves an inner size of 0, so only the four corners are drawn
    // until the window grows.
    const float innerW = right - left - 2 * kCorner, innerH = bottom - top - 2 * kCorner;
    const int corner = w->firstPicture, edge = w->firstPicture + 1, fill = w->firstPicture + 2;
    const float d = w->depth;
    HudPictureDraw(list, corner, left, top, kCorner, kCorner, d, kWhite);
    HudPictureDraw(list, corner, right - kCorner, top, kCorner, kCorner, d, kWhite);
    HudPictureDraw(list, corner, left, bottom - kCorner, kCorner, kCorner, d, kWhite);
    HudPictureDraw(list, corner, right - kCorner, bottom - kCorner, kCorner, kCorner, d, kWhite);
    if (innerW > 0) {
        HudPictureDraw(list, edge, left + kCorner, top, innerW, kCorner, d, kWhite);
        HudPictureDraw(list, edge, left + kCorner, bottom - kCorner, innerW, kCorner, d, kWhite);
    }
    if (innerH > 0) {
        HudPictureDraw(list, edge, left, top + kCorner, kCorner, innerH, d, kWhite);
        HudPictureDraw(list, edge, right - kCorner, top + kCorner, kCorner, innerH, d, kWhite);
    }
    if (innerW > 0 && innerH > 0) HudPictureDraw(list, fill, left + kCorner, top + kCorner, innerW, innerH, d, kWhite);
}

Task* ScoreWindowCreate(int level, const char* name, float right, float left, float bottom, float top,
                        qzTexList* list, int firstPicture, float depth) {
    Task* task = TaskCreate(level, ScoreWindowExec, name);
    if (!task) return nullptr;
    auto* w = static_cast<ScoreWindowWork*>(MemCallocTagged(1, sizeof(ScoreWindowWork), "score", __LINE__));
    // The task already exists here, so it must be deleted before giving up.
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    // The start is 8 units each way from the centre: right 400 and left 240 give 320, so the sides
    // open from 328 and 312.
    const float cx = (right + left) / 2, cy = (bottom + top) / 2;
    *w = {kScoreWindowOpening, 0, {cx + 8, cx - 8, cy + 8, cy - 8}, {right, left, bottom, top},
          {right, left, bottom, top}, list, firstPicture, depth};
    task->work2 = w;
    task->display = ScoreWindowDisplay;
    return task;
}

Task* ScoreWindow(float right, float left, float bottom, float top, bool bossTotal) {
    return ScoreWindowCreate(2, "ScoreWindow", right, left, bottom, top, nullptr, 0, bossTotal ? 0.9f : 0.9998f);
}

void ScoreWindowMove(Task* window, float right, float left, float bottom, float top) {
    if (!window || !window->work2) return;
    auto* w = static_cast<ScoreWindowWork*>(window->work2);
    // Keeps the old goal, not the present position. The current corners are left alone, so a move
    // given during the opening continues from where the window stands.
    for (int i = 0; i < 4; ++i) w->previous[i] = w->target[i];
    w->target[0] = right, w->target[1] = left, w->target[2] = bottom, w->target[3] = top;
    w->state = kScoreWindowMoving;
    w->frames = 0;
}
