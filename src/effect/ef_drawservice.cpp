// Drawing services. The recolouring functions share one scratch chunk in the
// low arena (models point at it with 32-bit fields for one draw); every chunk
// is measured against it first, so a model with more vertices than it holds
// is drawn plainly instead of writing past its end.
#include "src/effect/ef_drawservice.h"
#include "src/effect/line3d.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "port/app_shell.h"
#include "src/effect/particlecore.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kPosColour = 0x23;
constexpr std::uint32_t kPosNormal = 0x29;
constexpr std::uint32_t kChunkEnd = 0xFF;
// Two header words, four words per vertex and the end marker: 2 + 8192 * 4 + 1 = 32771 words.
constexpr int kScratchWords = 2 + kRecolourVerticesMax * 4 + 1;

// The buffer is allocated at first use and then kept. A failed allocation leaves the pointer null,
// so the next call tries again and the callers must test the result.
std::uint32_t* Scratch() {
    static std::uint32_t* scratch = nullptr;
    if (!scratch) scratch = static_cast<std::uint32_t*>(platform::LowCalloc(kScratchWords, sizeof(std::uint32_t)));
    return scratch;
}

// The vertex count of a chunk whose records (`words` each) fill its size, or
// -1 when its header disagrees with itself or the scratch cannot take it.
int FittingCount(const std::uint32_t* chunk, int words) {
    const int size = static_cast<int>(chunk[0] >> 16);
    const int count = static_cast<int>(chunk[1] >> 16);
    // The size counts the words after the first header word, so 100 vertices of 4 words need at
    // least 401. A larger size passes, and so does a count of 0.
    if (count > kRecolourVerticesMax || size < count * words + 1) return -1;
    return count;
}

std::uint32_t TintChannel(std::uint32_t colour, std::uint32_t tint, int shift) {
    // Dividing by 256 keeps the product within its byte, but a tint of 0xFF still darkens a
    // little: 255 * 255 / 256 gives 254.
    return ((colour >> shift & 0xFF) * (tint >> shift & 0xFF) / 256) << shift;
}

// 10430.378 is 65536 / (2 * pi): a full turn is 65536 units.
float ToAngleUnits(float radians) { return radians * 10430.378f; }

// Centre of the bounding box of n points (stride in bytes) and the largest
// distance from it plus 0.5.
void Bounds(const unsigned char* first, int n, int stride, float centre[3], float* radius) {
    // With no points the zeros remain, giving a centre at the origin and a radius of 0.5.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        float p[3];
        std::memcpy(p, first + static_cast<std::size_t>(i) * stride, sizeof p);
        for (int c = 0; c < 3; ++c) {
            lo[c] = i == 0 ? p[c] : std::min(lo[c], p[c]);
            hi[c] = i == 0 ? p[c] : std::max(hi[c], p[c]);
        }
    }
    for (int c = 0; c < 3; ++c) centre[c] = (lo[c] + hi[c]) * 0.5f;
    float best = 0.0f;
    for (int i = 0; i < n; ++i) {
        float p[3];
        std::memcpy(p, first + static_cast<std::size_t>(i) * stride, sizeof p);
        const float dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
        const float sq = dx * dx + dy * dy + dz * dz;
        // Points closer than about 0.158 to the centre (the square root of 0.025) do not count, so
        // a tight cluster ends with the bare radius of 0.5.
        if (sq >= 0.025f) best = std::max(best, std::sqrt(sq));
    }
    *radius = best + 0.5f;
}

// Hands over the model of each entry that has the top flag bit and a model. The pointer is
// untyped, so the caller's function decides how it is read and must match the kind of model the
// table holds.
template <typename Fn> void EachFlaggedModel(const LandTable* table, Fn fn) {
    if (!table || !table->entries) return;
    const LandEntry* entries = table->entries.get();
    for (int i = 0; i < table->count; ++i) {
        if (!(entries[i].flags & 0x80000000u)) continue;
        const qzObject* object = entries[i].object.get();
        if (object && object->model) fn(object->model.get());
    }
}

} // namespace

void ScreenFillColour(std::uint32_t colour) {
    const std::uint32_t alpha = colour >> 24;
    if (alpha == 0) return;
    const float w = ScreenWidth / 640.0f, h = ScreenHeight / 480.0f;
    // A 1280 x 720 window gives w = 2 and h = 1.5, so left is about -106.7, right 1280 and bottom
    // 720.
    const float left = -(w / h - 1.0f) * 320.0f, right = w * 640.0f, bottom = h * 480.0f;
    const qzScreenVertex quad[4] = {
        {left, 0.0f, 1.0f, colour}, {right, 0.0f, 1.0f, colour}, {left, bottom, 1.0f, colour}, {right, bottom, 1.0f, colour}};
    // Fog is off only for this quad. It is switched on afterwards whatever its state was before,
    // and the material keeps the new blend bits.
    qzFogSwitch(0);
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0xFC000000u) | 0x94000000u;
    qzTexPolyListDrawEx(alpha != 255 ? 1 : 0, 4, quad);
    qzFogSwitch(1);
}

float ScreenRectFarDepth() {
    // The factor 0.99 keeps the rectangle just in front of the far plane: a far distance of 10000
    // gives 1 / 9900.
    const float far = qzProjection.far > 1.0f ? qzProjection.far : 100000.0f;
    return 1.0f / (far * 0.99f);
}

void ScreenRectDrawFar(std::uint32_t colour) {
    if ((colour >> 24) == 0) return;
    const float w = ScreenWidth / 640.0f, h = ScreenHeight / 480.0f;
    // The corners as the window's size gives them, never inside the 640 x 480
    // screen itself (a window smaller than it would leave a part uncovered).
    const float left = std::min(-(w / h - 1.0f) * 320.0f, 0.0f);
    // For a 320 x 240 window left is 0, right is raised from 320 to 640 and bottom from 240 to
    // 480.
    const float right = std::max(w * 640.0f, 640.0f - left), bottom = std::max(h * 480.0f, 480.0f);
    const float z = ScreenRectFarDepth();
    const qzScreenVertex quad[4] = {{left, 0.0f, z, colour}, {right, 0.0f, z, colour}, {left, bottom, z, colour},
                                    {right, bottom, z, colour}};
    const std::uint32_t saved = qzCurrentMaterial ? qzCurrentMaterial->attr : 0u;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (saved & ~kMaterialBlendMask) | 0x84000000u;
    qzTexPolyListDrawEx(1, 4, quad);
    if (qzCurrentMaterial) qzCurrentMaterial->attr = saved;
}

int ProjectToScreen(const qzVector* point, qzVector* out) {
    qzVector v;
    qzPointTransformTop(point, &v);
    // Points behind the camera or level with it leave here, before the division by depth; *out is
    // then not written.
    if (v.z >= 0.0f) return 0;
    const float w = 1.0f / -v.z;
    // The projected size shrinks with depth: a view point (1, 2, -4) has w = 0.25, so x becomes
    // 0.25 * sx + cx.
    out->x = v.x * w * qzCurrentScreen.sx + qzCurrentScreen.cx;
    out->y = v.y * w * qzCurrentScreen.sy + qzCurrentScreen.cy;
    out->z = w;
    return 1;
}

void ScreenRectFrameDraw(float x, float y, float w, float h, float z, std::uint32_t colour) {
    constexpr float kLine = 1.0f;
    const float ox0 = x - w * 0.5f, ox1 = x + w * 0.5f, oy0 = y - h * 0.5f, oy1 = y + h * 0.5f;
    // A width of 10 around x = 100 has its outer edges at 95 and 105 and its inner ones at 96 and
    // 104.
    const float ix0 = ox0 + kLine, ix1 = ox1 - kLine, iy0 = oy0 + kLine, iy1 = oy1 - kLine;
    // One strip round the ring, outer and inner corner in turn, closed on
    // the corner it started from.
    const qzScreenVertex ring[10] = {{ox0, oy0, z, colour}, {ix0, iy0, z, colour}, {ox1, oy0, z, colour},
                                     {ix1, iy0, z, colour}, {ox1, oy1, z, colour}, {ix1, iy1, z, colour},
                                     {ox0, oy1, z, colour}, {ix0, iy1, z, colour}, {ox0, oy0, z, colour},
                                     {ix0, iy0, z, colour}};
    // Ten strip vertices make eight triangles, two for each side of the frame.
    qzTexPolyListDrawEx(0, 10, ring);
}

// The view looks along -z (the look-at's z axis points from the target back
// to the eye), so a point's depth ahead of the camera is -z in view space:
// positive in front, negative behind. Both tests and the depth they hand out
// count that way, as their callers' ranges (far limits, "more than r behind")
// read them.
int ViewPointInFront(const qzVector* point, float radius, float* depth) {
    qzVector v;
    qzPointTransformTop(point, &v);
    *depth = -v.z;
    // With a radius of 5, a point 3 behind the camera has depth -3 and still passes; one 6 behind
    // does not.
    return *depth >= -radius ? 1 : 0;
}

int ViewDepthInRange(const qzVector* point, float a, float b) {
    qzVector v;
    qzPointTransformTop(point, &v);
    const float depth = -v.z;
    return -a <= depth && depth <= b ? 1 : 0;
}

// Recovers the angles of a RotZ . RotX . RotY product. The y turn leaves the up axis alone, so z
// and x can be read from where that axis lands; y follows once both are taken out. The current
// matrix must hold a rotation without scale, since the x angle relies on unit length.
void MatrixGetAngles(qzAngle3* out) {
    qzMatrix m;
    qzMtxGet(&m);
    const qzVector up = {0.0f, 1.0f, 0.0f};
    qzVector u;
    qzVecTransform(&m, &up, &u);
    out->z = static_cast<std::int32_t>(ToAngleUnits(std::atan2(-u.x, u.y)));
    // Rounding can push u.z slightly past 1; the clamp keeps the square root from getting a
    // negative number.
    out->x = static_cast<std::int32_t>(ToAngleUnits(std::atan2(u.z, std::sqrt(std::max(0.0f, 1.0f - u.z * u.z)))));
    qzMatrix inverse;
    qzMtxInvert(&inverse, &m);
    // Multiplying the inverse by the z and x turns cancels them and leaves only the reversed y
    // turn, hence the minus sign when y is read.
    qzMtxRotZ(&inverse, out->z);
    qzMtxRotX(&inverse, out->x);
    const qzVector forward = {0.0f, 0.0f, 1.0f};
    qzVector w;
    qzVecTransform(&inverse, &forward, &w);
    out->y = static_cast<std::int32_t>(ToAngleUnits(-std::atan2(w.x, w.z)));
}

// The result lives in the shared scratch buffer and is overwritten by the next recolouring,
// whether by this function or by ChunkModelSetVertexColour, so it has to be used before then.
std::uint32_t* VertexChunkTint(std::uint32_t tint, const std::uint32_t* chunk) {
    if (!chunk || (chunk[0] & 0xFF) != kPosColour) return nullptr;
    const int count = FittingCount(chunk, 4);
    std::uint32_t* out = count < 0 ? nullptr : Scratch();
    if (!out) return nullptr;
    out[0] = chunk[0];
    out[1] = chunk[1];
    for (int i = 0; i < count; ++i) {
        const std::uint32_t* src = chunk + 2 + i * 4;
        std::uint32_t* dst = out + 2 + i * 4;
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
        dst[3] = TintChannel(src[3], tint, 24) | TintChannel(src[3], tint, 16) | TintChannel(src[3], tint, 8) |
                 TintChannel(src[3], tint, 0);
    }
    out[2 + count * 4] = kChunkEnd;
    return out;
}

void DrawModelTinted(std::uint32_t tint, qzChunkModel* model) {
    std::uint32_t* chunk = model->vlist.get();
    // White skips the recolouring, which would otherwise darken each channel slightly through the
    // division by 256. A refused chunk takes the same plain path.
    std::uint32_t* tinted = tint == 0xFFFFFFFFu ? nullptr : VertexChunkTint(tint, chunk);
    if (!tinted) {
        qzChunkModelDrawCached(model);
        return;
    }
    // The model points at the scratch only for this draw; left there, it would show whatever chunk
    // is recoloured next.
    model->vlist = tinted;
    qzChunkModelDrawClipped(model);
    model->vlist = chunk;
}

std::uint32_t* ChunkModelSetVertexColour(const std::uint32_t* chunk, std::uint32_t colour) {
    if (!chunk || (chunk[0] & 0xFF) != kPosNormal) return nullptr;
    const int count = FittingCount(chunk, 6);
    std::uint32_t* out = count < 0 ? nullptr : Scratch();
    if (!out) return nullptr;
    // The size is rebuilt because records shrink from six words to four: ten vertices go from 61
    // to 41. The second header word, with the count, stays valid.
    out[0] = kPosColour | static_cast<std::uint32_t>(count * 4 + 1) << 16;
    out[1] = chunk[1];
    for (int i = 0; i < count; ++i) {
        // Only the three position words are taken; the normal is dropped and the colour fills the
        // fourth word.
        std::memcpy(out + 2 + i * 4, chunk + 2 + i * 6, 3 * sizeof(std::uint32_t));
        out[2 + i * 4 + 3] = colour;
    }
    out[2 + count * 4] = kChunkEnd;
    return out;
}

void DrawChunkModelVertexColour(std::uint32_t colour, qzChunkModel* model) {
    std::uint32_t* chunk = model->vlist.get();
    std::uint32_t* coloured = ChunkModelSetVertexColour(chunk, colour);
    // Unlike DrawModelTinted there is no plain fallback: a chunk of another type or one too large
    // is not drawn at all.
    if (!coloured) return;
    model->vlist = coloured;
    // The clip test is consulted only with sphere clipping on and a positive radius; a nonzero
    // result skips the draw. Either way the vertex list is put back below.
    if (!((qzControlFlags & kQzFlagSphereClip) && model->radius > 0.0f && qzModelClipTest(model))) {
        qzModelDrawSetup();
        qzChunkModelDraw(model);
    }
    model->vlist = chunk;
}

void ModelDrawSortedTinted(std::uint32_t tint, const qzModel* model) {
    bool colours = false;
    // The attribute array has no count and ends at kind 255; a null model gives a null start and
    // so draws nothing.
    for (const qzVertexAttr* a = model ? model->vertexAttrs.get() : nullptr; a && a->kind != 255; ++a)
        colours = colours || a->kind == 3;
    // The sorted queue's colour patch is bounded by its own work ring.
    if (colours) ModelDrawSortedFlag(model, tint);
}

qzScreenVertex SharedColourQuad[4];

void QuadSetVertexColour(std::uint32_t colour) {
    for (qzScreenVertex& v : SharedColourQuad) v.colour = colour;
}

void ChunkModelCalcBounds(qzChunkModel* model) {
    const std::uint32_t* chunk = model ? model->vlist.get() : nullptr;
    if (!chunk || (chunk[0] & 0xFF) == kChunkEnd) return;
    const std::uint32_t type = chunk[0] & 0xFF;
    // Record sizes in bytes: four, seven or six words. Whatever the type, only the leading three
    // floats, the position, are read.
    const int stride = type == 0x23 ? 16 : (type == 0x2A ? 28 : 24);
    const int size = static_cast<int>(chunk[0] >> 16);
    // The count is limited to the records the size has room for: size 41 with a stride of 16
    // allows ten, even if the header claims more.
    const int count = std::min(static_cast<int>(chunk[1] >> 16), (size - 1) * 4 / stride);
    if (count <= 0) return;
    Bounds(reinterpret_cast<const unsigned char*>(chunk + 2), count, stride, model->center, &model->radius);
}

void ModelCalcBounds(qzModel* model) {
    const qzVertexAttr* a = model ? model->vertexAttrs.get() : nullptr;
    // Only the first attribute is examined. It must be the position array, read as packed float
    // triples of 12 bytes; otherwise the stored bounds stay as they were.
    if (!a || a->kind != 1 || a->format != 65 || !a->data) return;
    Bounds(static_cast<const unsigned char*>(a->data.get()), a->size, 12, model->center, &model->radius);
    Magic::Base::Log(Magic::Base::kLogTrace, "ef_drawservice", "center %f %f %f r %f", model->center[0],
                     model->center[1], model->center[2], model->radius);
}

void LandTableCalcBoundsChunk(const LandTable* table) {
    EachFlaggedModel(table, [](void* m) { ChunkModelCalcBounds(static_cast<qzChunkModel*>(m)); });
}

void LandTableCalcBounds(const LandTable* table) {
    EachFlaggedModel(table, [](void* m) { ModelCalcBounds(static_cast<qzModel*>(m)); });
}

// --- The colour offset ---

namespace {
// There is one save slot, so Begin and End pairs must not nest: a second Begin would overwrite the
// state the first one saved.
float g_savedColour[4];
std::uint32_t g_savedFlags;
constexpr std::uint32_t kColourAdds = 0x20;
} // namespace

void EffectColourOffsetBegin(float a, float r, float g, float b) {
    for (int i = 0; i < 4; ++i) g_savedColour[i] = ConstantColor[i];
    g_savedFlags = qzControlFlags;
    ConstantColorSet(a, r, g, b);
    qzControlFlags |= kColourAdds;
}

void EffectColourOffsetEnd() {
    ConstantColorSet(g_savedColour[0], g_savedColour[1], g_savedColour[2], g_savedColour[3]);
    // The whole flag word is restored, so a change made to any control flag between Begin and End
    // is lost.
    qzControlFlags = g_savedFlags;
}
