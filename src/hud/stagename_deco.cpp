// The title card's decorations, children of the card's task: the title strip
// (both modes), and in one-player play the mission strip, the tiled band, the
// sliding and the zooming emblem and the turning ring. Each runs its own
// timeline, draws nothing while another player's split view is drawn, and
// leaves by marking itself deleted.
#include "src/hud/stagename.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/hud/hud.h"

#include <cmath>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kDepth = 0.905f;

// Title strip.
constexpr float kStripOutLeft = -180.0f, kStripOutRight = 0.0f;
constexpr float kStripInLeft = 191.0f, kStripInRight = 371.0f;
constexpr float kStripInStep = 24.0f, kStripOutStep = 32.0f;
constexpr float kStripHeldPast = 349.0f;
constexpr int kStripHold = 113;
// Mission strip.
constexpr int kMissionWait = 8;
constexpr int kMissionLeaveAbove = 105;
// Band.
constexpr float kBandShare = 0.25f;
constexpr float kBandNear = 0.1f;
constexpr int kBandHold = 151;
constexpr int kBandTiles = 15;
// Emblems and ring.
constexpr int kSlideHold = 49;
constexpr int kZoomHold = 41;
constexpr std::int32_t kRingTurn = 384;

struct DecoWork {
    std::uint8_t state;
    std::int32_t frames;   // frames in the state
    std::int32_t counter;  // the mission strip's own counter
    float edge[2];         // left, right (the band: edge[0] is its left edge r)
    float x;
    float alpha;
    float scale;
    std::int32_t angle;
    TaskFunc display;      // installed by the first run of the exec
};

// A decoration draws nothing before its exec has run once: the first run
// installs its display.
DecoWork* Work(Task* task) {
    auto* w = static_cast<DecoWork*>(task->work2);
    if (!task->display) task->display = w->display;
    return w;
}
const DecoWork* Shown(Task* task) { return static_cast<const DecoWork*>(task->work2); }
const StageNameWork* Card(Task* task) {
    return task->parent ? static_cast<const StageNameWork*>(task->parent->work2) : nullptr;
}
qzTexList* TitleList(Task* task) {
    const StageNameWork* card = Card(task);
    return card ? card->title : nullptr;
}
bool OtherView() { return CameraViewIndex != 0; }

void Next(DecoWork* w, int state) {
    w->state = static_cast<std::uint8_t>(state);
    w->frames = -1; // raised to 0 at the end of this frame
}

float WindowWidthRatio() { return static_cast<float>(ScreenWidth) / 640.0f; }
float AspectAgainst43() {
    return ScreenHeight > 0 ? (static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight)) / (4.0f / 3.0f)
                            : 1.0f;
}

// --- Title strip ---

void TitleStripExec(Task* task) {
    DecoWork* w = Work(task);
    switch (w->state) {
    case 0:
        w->edge[0] = FloatApproach(w->edge[0], kStripInLeft, kStripInStep);
        w->edge[1] = FloatApproach(w->edge[1], kStripInRight, kStripInStep);
        if (w->edge[1] > kStripHeldPast) Next(w, 1);
        break;
    case 1:
        if (w->frames >= kStripHold) Next(w, 2);
        break;
    default:
        w->edge[0] = FloatApproach(w->edge[0], kStripOutLeft, kStripOutStep);
        w->edge[1] = FloatApproach(w->edge[1], kStripOutRight, kStripOutStep);
        if (w->edge[0] <= kStripOutLeft) {
            TaskSetDeleted(task);
            return;
        }
        break;
    }
    ++w->frames;
}

void TitleStripDisplay(Task* task) {
    const DecoWork* w = Shown(task);
    qzTexList* title = TitleList(task);
    if (!title || OtherView()) return;
    HudPictureDraw(title, 0, w->edge[0], 144.0f, w->edge[1] - w->edge[0], 32.0f, kDepth, kWhite);
}

// --- Mission strip ---

void MissionStripExec(Task* task) {
    DecoWork* w = Work(task);
    switch (w->state) {
    case 0:
        if (w->counter++ >= kMissionWait) Next(w, 1);
        break;
    case 1:
        w->edge[0] = FloatApproach(w->edge[0], 346.0f, 64.0f);
        w->edge[1] = FloatApproach(w->edge[1], 474.0f, 64.0f);
        if (w->edge[0] >= 346.0f) Next(w, 2);
        break;
    case 2:
        if (w->counter++ > kMissionLeaveAbove) Next(w, 3);
        break;
    default:
        w->edge[0] = FloatApproach(w->edge[0], 640.0f, 36.0f);
        w->edge[1] = FloatApproach(w->edge[1], 768.0f, 36.0f);
        if (w->edge[0] >= 640.0f) {
            TaskSetDeleted(task);
            return;
        }
        break;
    }
    ++w->frames;
}

void MissionStripDisplay(Task* task) {
    const DecoWork* w = Shown(task);
    qzTexList* list = MissionTexList();
    if (!list || OtherView() || w->state == 0) return;
    HudPictureDraw(list, 4, w->edge[0], 288.0f, w->edge[1] - w->edge[0], 32.0f, kDepth, kWhite);
}

// --- Band ---

float BandTarget() { return (129.0f - (AspectAgainst43() - 1.0f) * 191.0f) / WindowWidthRatio(); }
float BandOut() { return -(AspectAgainst43() - 1.0f) * 320.0f; }

void BandExec(Task* task) {
    DecoWork* w = Work(task);
    switch (w->state) {
    case 0: {
        const float target = BandTarget();
        w->edge[0] += (target - w->edge[0]) * kBandShare;
        if (std::fabs(target - w->edge[0]) < kBandNear) Next(w, 1);
        break;
    }
    case 1:
        if (w->frames >= kBandHold) Next(w, 2);
        break;
    default: {
        const float target = BandOut();
        w->edge[0] += (target - w->edge[0]) * kBandShare;
        if (std::fabs(target - w->edge[0]) < kBandNear) {
            TaskSetDeleted(task);
            return;
        }
        break;
    }
    }
    ++w->frames;
}

void BandDisplay(Task* task) {
    const DecoWork* w = Shown(task);
    qzTexList* title = TitleList(task);
    if (!title || OtherView()) return;
    for (int i = 0; i < kBandTiles; ++i)
        HudPicturePartDraw(title, 0, w->edge[0] + 32.0f * static_cast<float>(i), 112.0f, 32.0f, 16.0f, 0, 0, 127, 31,
                           kDepth, kWhite);
    HudPicturePartDraw(title, 0, w->edge[0] + 32.0f * kBandTiles, 112.0f, 32.0f, 16.0f, 128, 0, 255, 31, kDepth,
                       kWhite);
}

// --- Emblems and ring (the second mission list) ---

// The band here is a row of flat tiles drawn in screen units, not an object
// placed through the matrix stack, so it has no position to carry the
// emblems: both take the card's centre (x from 320, y 240) as their origin,
// the sliding one moving left from it, the zooming one staying on it.

void SlidingEmblemExec(Task* task) {
    DecoWork* w = Work(task);
    w->x = FloatApproach(w->x, -512.0f, 8.0f);
    switch (w->state) {
    case 0:
        w->alpha = 1.0f;
        if (w->frames >= kSlideHold) Next(w, 1);
        break;
    default:
        w->alpha -= 0.05f;
        if (w->alpha <= 0.0f) {
            w->alpha = 0.0f;
            TaskSetDeleted(task);
            return;
        }
        break;
    }
    ++w->frames;
}

void ZoomingEmblemExec(Task* task) {
    DecoWork* w = Work(task);
    switch (w->state) {
    case 0:
        w->scale = FloatApproach(w->scale, 1.0f, 0.04f);
        if (w->scale <= 1.0f) Next(w, 1);
        break;
    case 1:
        if (w->frames >= kZoomHold) Next(w, 2);
        break;
    default:
        w->scale = FloatApproach(w->scale, 20.0f, 0.025f);
        if (w->scale > 2.0f) {
            TaskSetDeleted(task);
            return;
        }
        break;
    }
    w->alpha = w->scale > 1.0f ? 1.0f / w->scale : 1.0f;
    ++w->frames;
}

void EmblemDisplay(Task* task) {
    const DecoWork* w = Shown(task);
    qzTexList* list = MissionTexList2();
    if (!list || OtherView() || w->alpha <= 0.0f) return;
    const float size = 128.0f * w->scale;
    const auto a = static_cast<std::uint32_t>(w->alpha * 255.0f);
    HudPictureDraw(list, 0, w->x - size / 2, 240.0f - size / 2, size, size, kDepth, (a << 24) | 0xFFFFFFu);
}

void RingExec(Task* task) {
    DecoWork* w = Work(task);
    switch (w->state) {
    case 0:
        w->angle = AngleApproach(0, kRingTurn, w->angle);
        w->alpha = FloatApproach(w->alpha, 1.0f, 1.0f / 43.0f);
        w->scale = FloatApproach(w->scale, 1.0f, 1.0f / 43.0f);
        if (w->angle == 0 && w->alpha >= 1.0f && w->scale >= 1.0f) Next(w, 1);
        break;
    default:
        w->scale = FloatApproach(w->scale, 0.0f, 0.05f);
        if (w->scale <= 0.0f) {
            TaskSetDeleted(task);
            return;
        }
        break;
    }
    ++w->frames;
}

void RingDisplay(Task* task) {
    const DecoWork* w = Shown(task);
    qzTexList* list = MissionTexList2();
    if (!list || OtherView() || w->scale <= 0.0f) return;
    const float size = 128.0f * w->scale;
    const auto a = static_cast<std::uint32_t>(w->alpha * 255.0f);
    HudPictureTurnedDraw(list, 1, 394.0f, 256.0f, size, size, w->angle, kDepth, (a << 24) | 0xFFFFFFu);
}

Task* Decoration(Task* card, TaskFunc exec, TaskFunc display, const DecoWork& start) {
    Task* task = TaskCreateChild(0, exec, card);
    if (!task) return nullptr;
    auto* w = static_cast<DecoWork*>(MemCallocTagged(1, sizeof(DecoWork), "stagename", __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    *w = start;
    w->display = display;
    task->work2 = w;
    return task;
}

} // namespace

void StageNameDecorationsCreate(Task* card, int onePlayer) {
    if (!card) return;
    if (onePlayer) {
        Decoration(card, RingExec, RingDisplay, {0, 0, 0, {0, 0}, 0, 0, 0, -0x4000, nullptr});
        Decoration(card, MissionStripExec, MissionStripDisplay, {0, 0, 0, {-128, 0}, 0, 0, 1, 0, nullptr});
        Decoration(card, BandExec, BandDisplay, {0, 0, 0, {0, 0}, 0, 1, 1, 0, nullptr});
        Decoration(card, ZoomingEmblemExec, EmblemDisplay, {0, 0, 0, {0, 0}, 320, 0.5f, 2, 0, nullptr});
        Decoration(card, SlidingEmblemExec, EmblemDisplay, {0, 0, 0, {0, 0}, 320, 0, 0.52f, 0, nullptr});
    }
    Decoration(card, TitleStripExec, TitleStripDisplay, {0, 0, 0, {kStripOutLeft, kStripOutRight}, 0, 1, 1, 0, nullptr});
}
