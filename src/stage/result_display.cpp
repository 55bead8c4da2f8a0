// What the result screens draw, in the order they appear: the mission's
// captions, the labels, the score, clock and rings counting in, the perfect
// mark, the bonus, the total and the rank letter shrinking into place; and the
// total-rings panel sliding in. The pictures are the "RESULT" list's.
#include "src/stage/results.h"

#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/save/save_record.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// In front of the score windows (0.9998; a larger depth is nearer).
constexpr float kDepth = 0.9999f;
constexpr float kNumberScale = 0.725f;
constexpr int kNumberStateFrames = 20;
constexpr float kRankShrinkFrom = 3.0f;
constexpr float kRankShrinkStep = 0.1f;

// The "RESULT" list: the window's corner, edge and fill, then three captions
// for each mission and stage 31's own, the labels, the perfect mark and the
// rank letters E to A.
constexpr int kCaptionFirst = 3;
constexpr int kStage31Captions = kCaptionFirst + 5 * 3;
constexpr int kLabelScore = kStage31Captions + 3;
constexpr int kLabelTime = kLabelScore + 1;
constexpr int kLabelRings = kLabelScore + 2;
constexpr int kLabelBonus = kLabelScore + 3;
constexpr int kLabelTotal = kLabelScore + 4;
constexpr int kPerfectMark = kLabelScore + 5;
constexpr int kRankFirst = kPerfectMark + 1;

// A number in its own state grows from large and gold to its place in white.
// `flags` are added to the clamp to the limit and the scale.
void CountingNumber(std::uint32_t value, std::uint32_t limit, float x, float y, bool counting, int frames,
                    std::uint8_t flags = 0) {
    float scale = kNumberScale;
    std::uint32_t colour = kWhite;
    if (counting && frames >= 0 && frames < kNumberStateFrames) {
        const float left = 1.0f - static_cast<float>(frames) / kNumberStateFrames;
        scale = kNumberScale + 0.5f * left;
        colour = left > 0.5f ? 0xFFFFD040u : kWhite;
    }
    // Depth 1: in front of the windows too.
    const NumberSprite n = {static_cast<std::uint8_t>(0x89 | flags), 0x80, limit, value, x, y, scale, colour};
    DrawNumberSprite(&n);
}

// The clock as minutes, the separator and two-digit seconds, one cell apart
// at rest.
void Clock(float x, float y, bool counting, int frames) {
    constexpr float kCell = 32.0f * kNumberScale;
    CountingNumber(StageTime.minutes, 99, x, y, counting, frames);
    CountingNumber(0, 0, x + 2 * kCell, y, counting, frames, 0x20);
    CountingNumber(StageTime.seconds, 59, x + 3 * kCell, y, counting, frames, 0x40);
}

void Picture(const ResultWork* w, int picture, float x, float y, float width, float height) {
    if (w->pictures) HudPictureDraw(w->pictures, picture, x, y, width, height, kDepth, kWhite);
}

void Captions(const ResultWork* w) {
    const int first = StageNumber == 31 ? kStage31Captions : kCaptionFirst + 3 * (MissionNumber % 5);
    for (int i = 0; i < 3; ++i) Picture(w, first + i, 112.0f + 128.0f * static_cast<float>(i), 40.0f, 128.0f, 32.0f);
}

void RankLetter(const ResultWork* w, bool shrinking) {
    const float scale = shrinking ? kRankShrinkFrom - kRankShrinkStep * static_cast<float>(w->frames) : 1.0f;
    const float size = 64.0f * (scale > 1.0f ? scale : 1.0f);
    Picture(w, kRankFirst + (w->rank < 5 ? w->rank : 0), 560.0f - size / 2, 200.0f - size / 2, size, size);
}

class HudOriginForResults {
  public:
    HudOriginForResults() : x_(HudOriginX), y_(HudOriginY) { HudOriginX = HudOriginY = 0.0f; }
    ~HudOriginForResults() { HudOriginX = x_, HudOriginY = y_; }

  private:
    float x_, y_;
};

} // namespace

void ScoreResultDisplay(Task* task) {
    const auto* w = static_cast<const ResultWork*>(task->work2);
    if (!w || w->state < 3) return;
    const HudOriginForResults origin;
    const int s = w->state;
    Captions(w);
    if (s >= 4) {
        Picture(w, kLabelScore, 120.0f, 104.0f, 128.0f, 32.0f);
        Picture(w, kLabelTime, 120.0f, 136.0f, 128.0f, 32.0f);
        Picture(w, kLabelRings, 120.0f, 168.0f, 128.0f, 32.0f);
    }
    if (s >= 5) CountingNumber(Score, 99999999, 300.0f, 120.0f, s == 5, w->frames);
    if (s >= 6) Clock(300.0f, 152.0f, s == 6, w->frames);
    if (s >= 7) {
        CountingNumber(static_cast<std::uint32_t>(PlayerRings[0]), 999, 300.0f, 184.0f, s == 7, w->frames);
        CountingNumber(static_cast<std::uint32_t>(StageRingTotal), 999, 380.0f, 184.0f, false, 0);
    }
    if (s >= 8 && w->perfect) Picture(w, kPerfectMark, 440.0f, 168.0f, 64.0f, 32.0f);
    if (s >= 9) {
        Picture(w, kLabelBonus, 120.0f, 256.0f, 128.0f, 32.0f);
        Picture(w, kLabelTotal, 120.0f, 296.0f, 128.0f, 32.0f);
    }
    if (s >= 10) CountingNumber(static_cast<std::uint32_t>(w->timeBonus), 99999, 300.0f, 272.0f, s == 10, w->frames);
    if (s >= 11) CountingNumber(static_cast<std::uint32_t>(w->total), 99999999, 300.0f, 312.0f, s == 11, w->frames);
    if (s >= 14) RankLetter(w, s == 14);
}

void TimeResultDisplay(Task* task) {
    const auto* w = static_cast<const ResultWork*>(task->work2);
    if (!w || w->state < 3) return;
    const HudOriginForResults origin;
    Captions(w);
    if (w->state >= 5) {
        Picture(w, kLabelTime, 120.0f, 144.0f, 128.0f, 32.0f);
        Clock(300.0f, 160.0f, w->state == 5, w->frames);
    }
    if (w->state >= 6) RankLetter(w, w->state == 6);
}

// --- The total-rings panel ---

namespace {

constexpr float kPanelSlideFrom = 420.0f;
constexpr float kPanelSlideStep = 20.0f;

struct TotalRingsWork {
    std::uint32_t from, to;
    float offset; // units still to slide in
};

void TotalRingsExec(Task* task) {
    auto* w = static_cast<TotalRingsWork*>(task->work2);
    w->offset = w->offset > kPanelSlideStep ? w->offset - kPanelSlideStep : 0.0f;
}

constexpr float kPanelScale = 0.6f;
constexpr float kPanelIconGap = 4.0f;

// The count right-aligned, led by the HUD's ring so that it reads as rings.
void TotalRingsDisplay(Task* task) {
    const auto* w = static_cast<const TotalRingsWork*>(task->work2);
    const float y = (MissionNumber == 1 || MissionNumber == 2) ? 384.0f : 400.0f;
    const NumberSprite n = {0x09, 0x80, 9999999, w->offset > 0.0f ? w->from : w->to, 420.0f + w->offset, y,
                            kPanelScale, kWhite};
    NumberCell cells[kNumberCellsMax];
    const int count = NumberSpriteLayout(&n, cells);
    if (count > 0) {
        const NumberCell& first = cells[count - 1];
        HudPictureDraw(HudTexList, kConsoleRing, first.x - first.size - kPanelIconGap, first.y, first.size,
                       first.size, first.depth, kWhite);
    }
    DrawNumberSprite(&n);
}

} // namespace

Task* DisplayTotalRings(std::uint32_t from, std::uint32_t to) {
    Task* task = TaskCreate(2, TotalRingsExec, "DisplayTotalRings");
    if (!task) return nullptr;
    auto* w = static_cast<TotalRingsWork*>(MemCallocTagged(1, sizeof(TotalRingsWork), "score", __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    *w = {from, to, kPanelSlideFrom};
    task->work2 = w;
    task->display = TotalRingsDisplay;
    return task;
}

float TotalRingsOffset(const Task* panel) {
    return panel && panel->work2 ? static_cast<const TotalRingsWork*>(panel->work2)->offset : -1.0f;
}
