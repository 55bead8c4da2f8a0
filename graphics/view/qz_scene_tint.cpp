// The per-frame scene colour factor: tables of frame ranges, keyed by event,
// event routine, three keys or mini-event, whose colour fades in and out over
// 30 frames around each range. Every built-in factor is 1.0 in this build, so
// the tables keep the shape while the picture stays untinted.
#include "graphics/view/qz_view.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kTintRegister = 70;
constexpr float kFade = 30.0f;  // frames of a fade to or from a range
constexpr float kJoin = 60.0f;  // ranges closer than this are not faded between

struct TintRow {
    int key;
    int count;
    const qzTintRange* ranges;
};

struct TintRow3 {
    int key1, key2, key3;
    int count;
    const qzTintRange* ranges;
};

constexpr qzTintRange kAlways178[] = {{178, 600000, 1, 1, 1}};
constexpr qzTintRange kEvent100[] = {{25, 385, 1, 1, 1}};
constexpr qzTintRange kEvent101[] = {{3100, 600000, 1, 1, 1}};
constexpr qzTintRange kEvent3[] = {{1770, 1840, 1, 1, 1}};
constexpr qzTintRange kAlways1[] = {{1, 600000, 1, 1, 1}};
constexpr qzTintRange kEvent208[] = {{270, 960, 1, 1, 1}};
constexpr qzTintRange kCaller401[] = {{180, 240, 1, 1, 1}};

constexpr TintRow kEventRows[] = {
    {360, 1, kAlways178}, {361, 1, kAlways178}, {100, 1, kEvent100}, {101, 1, kEvent101},
    {3, 1, kEvent3},      {206, 1, kAlways1},   {207, 1, kAlways1},  {208, 1, kEvent208},
};
constexpr TintRow kCallerRows[] = {{420, 1, kAlways1}, {401, 1, kCaller401}};

void TintSend(const float rgb[3]) {
    const float v[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    QXVPixelVectorSet(kTintRegister, v);
}

void TintNeutral() {
    const float one[3] = {1.0f, 1.0f, 1.0f};
    TintSend(one);
}

// Fades from a range's colour (t = 0) to white (t = 1).
void Fade(const qzTintRange& r, float t, float rgb[3]) {
    t = std::min(1.0f, t);
    rgb[0] = r.r * (1.0f - t) + t;
    rgb[1] = r.g * (1.0f - t) + t;
    rgb[2] = r.b * (1.0f - t) + t;
}

template <typename Row, typename Match> void TintLookup(const Row* rows, int count, float frame, Match match) {
    for (int i = 0; i < count; ++i) {
        if (match(rows[i])) {
            qzSceneTintRanges(rows[i].ranges, rows[i].count, frame);
            return;
        }
    }
    TintNeutral();
}

} // namespace

void qzSceneTintFactor(const qzTintRange* ranges, int count, float frame, float rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 1.0f;
    int n = 0;
    while (n < count && frame > ranges[n].end) ++n;
    const qzTintRange* next = n < count ? &ranges[n] : nullptr;
    const qzTintRange* prev = n > 0 ? &ranges[n - 1] : nullptr;
    if (next && frame >= next->start) {  // inside
        rgb[0] = next->r;
        rgb[1] = next->g;
        rgb[2] = next->b;
    } else if (!next) {  // after the last range
        if (prev) Fade(*prev, (frame - prev->end) / kFade, rgb);
    } else if (prev && next->start - prev->end < kJoin) {
        // a short gap between two ranges stays white
    } else if (prev && frame - prev->end < kFade) {
        Fade(*prev, (frame - prev->end) / kFade, rgb);
    } else if (next->start - frame < kFade) {
        Fade(*next, (next->start - frame) / kFade, rgb);
    }
}

void qzSceneTintRanges(const qzTintRange* ranges, int count, float frame) {
    float rgb[3];
    qzSceneTintFactor(ranges, count, frame, rgb);
    TintSend(rgb);
}

void qzSceneTintEvent(int event, float frame) {
    TintLookup(kEventRows, static_cast<int>(std::size(kEventRows)), frame,
               [&](const TintRow& row) { return row.key == event; });
}

void qzSceneTintCaller(int key, float frame) {
    TintLookup(kCallerRows, static_cast<int>(std::size(kCallerRows)), frame,
               [&](const TintRow& row) { return row.key == key; });
}

// The three-key and mini-event tables hold no rows in this build.
void qzSceneTintKeys(int key1, int key2, int key3, float frame) {
    TintLookup(static_cast<const TintRow3*>(nullptr), 0, frame, [&](const TintRow3& row) {
        return row.key1 == key1 && row.key2 == key2 && row.key3 == key3;
    });
}

void qzSceneTintMiniEvent(int miniEvent, float frame) {
    TintLookup(static_cast<const TintRow*>(nullptr), 0, frame,
               [&](const TintRow& row) { return row.key == miniEvent; });
}
