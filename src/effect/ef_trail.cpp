// Ribbon trails. The ribbon is built into one fixed vertex buffer (no
// allocation per frame); a trail longer than the buffer draws its newest
// segments only.
#include "src/effect/ef_trail.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/effect/particlecore.h"

#include <cmath>
#include <cstdlib>

namespace {

// Builds a ribbon from a trail's ring of recorded points, draws it, and then records the present
// position. TrailUpdate picks the plain or the textured drawer; both transform the position by the
// current matrix, let BuildPairs turn segments into vertex pairs, and end in Record. The points
// are therefore kept already transformed, and the drawers set an identity matrix so that they are
// not transformed twice.
constexpr const char* kSource = "OBJECT/ef_trail";

qzScreenVertex g_plain[kTrailVerticesMax];
qzScreenVertexTex g_textured[kTrailVerticesMax];

// At t = 0.5 the square gives 0.25, the quarter sine about 0.707 and the rest 0.5.
float Falloff(std::uint32_t flags, float t) {
    switch (flags & kTrailFalloffMask) {
    case 2: return t * t;
    case 4: return std::sin(t * 1.5707964f);
    default: return t;
    }
}

// One pair of the ribbon: the centre, its half-width side and colour, and g.
struct Pair {
    qzVector centre, side;
    std::uint32_t colour;
    float g;
};

// Walks the segments newest first, giving the head pair and then one pair a
// segment; at most kTrailVerticesMax / 2 pairs.
template <typename Emit> int BuildPairs(const qzVector& head, const TrailDesc* desc, const Trail* trail, Emit emit) {
    // With fewer than two points the loop is not entered, so there is no division by an n of 0.
    // With n = 4, t runs 1, 0.75, 0.5, 0.25: the tail's width and colour are approached, not
    // reached.
    const int n = trail->count - 1;
    int pairs = 0;
    for (int i = n; i >= 1 && pairs < kTrailVerticesMax / 2; --i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float g = Falloff(desc->flags, t);
        const std::uint32_t colour = ColorLerp(desc->headColour, desc->tailColour, 1.0f - g);
        const qzVector& a = trail->points[(trail->start + i - 1) % trail->capacity];
        const qzVector& b = trail->points[(trail->start + i) % trail->capacity];
        qzVector side = {a.y - b.y, b.x - a.x, 0.0f};
        const float length = std::sqrt(side.x * side.x + side.y * side.y);
        // Record can store the same place several times; such short segments have no usable
        // direction, and dividing by their length could divide by 0. They still count in t.
        if (length <= 1.0f) continue;
        // The widths are measured from the centre line: a headWidth of 3 makes the ribbon 6 wide
        // there.
        const float half = desc->tailWidth + (desc->headWidth - desc->tailWidth) * g;
        side = {side.x / length * half, side.y / length * half, 0.0f};
        if (pairs == 0) {
            emit(Pair{head, side, desc->headColour, 1.0f});
            ++pairs;
        }
        if (pairs >= kTrailVerticesMax / 2) break;
        emit(Pair{{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f}, side, colour, g});
        ++pairs;
    }
    return pairs * 2;
}

void Record(const TrailDesc* desc, Trail* trail, const qzVector& head) {
    if (StageState == kStagePause) return;
    const std::int32_t now = static_cast<std::int32_t>(StageFrameCounter);
    // Frames missed since the last record are filled with copies of the head, at most 4: from 100
    // to 103 gives three, or two (101 and 103) with kTrailOddFrames. The absolute value keeps
    // recording going when the counter has been set back.
    int k = std::abs(now - trail->lastFrame);
    if (k > 4) k = 4;
    if (k == 0) {
        if (TimeStopMask) {
            trail->count = 0;
            trail->start = 0;
        }
        trail->lastFrame = now;
        return;
    }
    for (int j = 1; j <= k; ++j) {
        const std::int32_t frame = trail->lastFrame + j;
        if ((desc->flags & kTrailOddFrames) && frame % 2 == 0) continue;
        // In a full ring this index is the oldest point: with capacity 4 and start 1, slot 1 is
        // overwritten and start moves to 2.
        trail->points[(trail->start + trail->count) % trail->capacity] = head;
        if (trail->count < trail->capacity) ++trail->count;
        else trail->start = (trail->start + 1) % trail->capacity;
    }
    trail->lastFrame = now;
}

qzVector Head(const qzVector* position) {
    qzVector h;
    qzPointTransformTop(position, &h);
    return h;
}

} // namespace

Trail* TrailCreate(int capacity) {
    if (capacity <= 0) return nullptr;
    auto* trail = static_cast<Trail*>(MemCallocTagged(1, sizeof(Trail), kSource, __LINE__));
    if (!trail) return nullptr;
    trail->points = static_cast<qzVector*>(
        MemCallocTagged(static_cast<std::size_t>(capacity), sizeof(qzVector), kSource, __LINE__));
    if (!trail->points) {
        MemFreeTagged(trail, kSource, __LINE__);
        return nullptr;
    }
    trail->capacity = capacity;
    // Left at 0, this could make the first record look many frames late and store extra copies.
    trail->lastFrame = static_cast<std::int32_t>(StageFrameCounter);
    return trail;
}

void TrailFree(Trail* trail) {
    if (!trail) return;
    if (trail->points) MemFreeTagged(trail->points, kSource, __LINE__);
    MemFreeTagged(trail, kSource, __LINE__);
}

void TrailUpdate(const TrailDesc* desc, Trail* trail, const qzVector* position) {
    if (!trail) return;
    if (!desc) {
        // start may stay where it is, since an empty ring can begin at any slot.
        trail->count = 0;
        return;
    }
    if (desc->flags & kTrailTextured) TrailDrawRibbonB(position, desc, trail);
    else TrailDrawRibbon(position, desc, trail);
}

int TrailDrawRibbon(const qzVector* position, const TrailDesc* desc, Trail* trail) {
    const qzVector h = Head(position);
    int v = 0;
    BuildPairs(h, desc, trail, [&v](const Pair& p) {
        g_plain[v++] = {p.centre.x - p.side.x, p.centre.y - p.side.y, p.centre.z, p.colour};
        g_plain[v++] = {p.centre.x + p.side.x, p.centre.y + p.side.y, p.centre.z, p.colour};
    });
    if (v > 2 && qzMtxPush()) {
        qzMtxIdentityTop();
        qzPolyStateUnlit(0);
        qzPointListDraw(g_plain, v);
        qzMtxPop();
    }
    Record(desc, trail, h);
    return v > 2 ? v : 0;
}

int TrailDrawRibbonB(const qzVector* position, const TrailDesc* desc, Trail* trail) {
    const qzVector h = Head(position);
    int v = 0;
    BuildPairs(h, desc, trail, [&v](const Pair& p) {
        // g falls from 1 at the head, so u runs from 0.5 towards 1: the ribbon takes the texture's
        // second half.
        const float u = 0.5f * (1.0f - p.g) + 0.5f;
        g_textured[v++] = {p.centre.x - p.side.x, p.centre.y - p.side.y, p.centre.z, u, 0.0f, p.colour};
        g_textured[v++] = {p.centre.x + p.side.x, p.centre.y + p.side.y, p.centre.z, u, 1.0f, p.colour};
    });
    if (v > 2) {
        qzTextureSetCurrent(desc->texture);
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        QXVShaderSetWorld(kIdentity);
        QXVSetCombineMode(1);
        qzPolyStateTextured();
        qzMaterialApply();
        qzPolyStripDraw(g_textured, v);
    }
    Record(desc, trail, h);
    return v > 2 ? v : 0;
}

// Shortens a trail without drawing it: the point stays in memory, but its slot is free for a later
// record.
int TrailDropOldest(Trail* trail) {
    if (!trail || trail->count <= 0) return 0;
    trail->start = (trail->start + 1) % trail->capacity;
    --trail->count;
    return 1;
}
