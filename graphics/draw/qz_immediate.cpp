// Immediate drawers: vertex lists, strips, lines, points and billboards
// written into the immediate vertex stream in the current declaration's order.
#include "graphics/draw/qz_immediate.h"

#include <cmath>
#include <cstring>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"

namespace {
// Writes the caller's vertices into the immediate stream and draws each batch at once.
// QXVPrimBegin or QXVStripJoin opens the primitive, PutVertex appends packed vertices, and
// QXVPrimEnd draws and closes it. The depth-divided drawers set up their own state, while the
// plain strip, line, point and billboard drawers rely on the declaration, matrix and blending set
// beforehand. That declaration must be position, colour and, optionally, two float texture
// coordinates.
constexpr int kPositionColourStride = 16;

std::uint32_t RotR8(std::uint32_t v) { return v >> 8 | v << 24; }

void Put(const void* data, int bytes) {
    QXVImmStreamRecord& s = QXVImmStream;
    // Room is normally made when the primitive is opened; if the bytes still do not fit, they are
    // dropped and the offset stays.
    if (!s.buffer || s.write + bytes > kQXVImmStreamBytes) return;
    std::memcpy(s.buffer + s.write, data, static_cast<std::size_t>(bytes));
    s.write += bytes;
}

// One vertex in the current declaration: the texture coordinate goes out only
// when the declaration has one (the untextured fallback of the textured states).
void PutVertex(float x, float y, float z, std::uint32_t colour, float u, float v) {
    const float p[3] = {x, y, z};
    Put(p, sizeof p);
    Put(&colour, sizeof colour);
    // Declaration 3 is 12 + 4 = 16 bytes and ends with the colour; declaration 5 is 24 and takes
    // the coordinates.
    if (QXVDeclStride() > kPositionColourStride) {
        const float t[2] = {u, v};
        Put(t, sizeof t);
    }
}

// Steps 2 to 7 of the depth-divided textured list, once the texture is chosen.
void DividedStripDraw(int count, const qzScreenVertexTex* vertices, int flag) {
    qzScreenSpaceMatrixSet();
    // The override is in force only while the state calls below bind the texture; the mask is
    // cleared afterwards so that later binds are unaffected.
    QXVTexBindOverrideMask = 3;
    for (std::int32_t& value : QXVTexBindOverride) value = 0;
    if (flag != 0) {
        qzMaterialApply();
        qzPolyStateTextured();
    } else {
        qzPolyStateMaterial();
    }
    QXVTexBindOverrideMask = 0;
    // Needs the declaration chosen above, because room is made in its stride.
    QXVPrimBegin(kPrimTriangleStrip, count);
    for (int i = 0; i < count; ++i) {
        const qzScreenVertexTex& r = vertices[i];
        // For z = -4, g is 0.25 and x = 100 is written as 25; the screen matrix scales its offsets
        // by the same 0.25, so the division by depth gives the pixel back. z must not be 0.
        const float g = -1.0f / r.z;
        PutVertex(r.x * g, r.y * g, g, r.colour, r.u, r.v);
    }
    QXVPrimEnd();
}
} // namespace

void qzTexPolyListDraw(int count, int textureId, const qzScreenVertexTex* vertices, int flag) {
    // The new texture stays in the material after the draw. Without a material the strip is drawn
    // in its vertex colours alone.
    if (qzCurrentMaterial) qzCurrentMaterial->texDesc = qzTextureDescGet(textureId);
    DividedStripDraw(count, vertices, flag);
}

void qzSpriteDrawRot(const qzScreenVertexTex* vertices, int flag) {
    const int saved = QXVCombineModeGet();
    QXVSetCombineMode(0);
    DividedStripDraw(4, vertices, flag);
    QXVSetCombineMode(saved);
}

void qzTexPolyListDrawEx(int flag, int n, const qzScreenVertex* vertices) {
    const int saved = QXVCombineModeGet();
    qzScreenSpaceMatrixSet();
    qzLightsNeutral();
    QXVVtxConstSet(155, 0.0f);
    QXVPixelConstSet(0, 5);
    qzMaterialBlendApply(flag);
    if (flag != 0) {
        qzDepthStateTranslucent();
    } else {
        qzDepthStateOpaque();
    }
    QXVDeclSelect(3);
    QXVStripJoin(n);
    for (int i = 0; i < n; ++i) {
        const float g = -1.0f / vertices[i].z;
        PutVertex(vertices[i].x * g, vertices[i].y * g, g, vertices[i].colour, 0.0f, 0.0f);
    }
    QXVImmStreamRecord& s = QXVImmStream;
    const int stride = QXVDeclStride();
    // The strip's first vertex follows the join slot and exists only once the loop has written it;
    // copying it back gives the degenerate triangles their repeated corner. With stride 16 and a
    // slot at 64, bytes 80 to 95 go to 64 to 79.
    if (s.count > 2 && s.joinSlot != 0 && s.buffer && s.joinSlot + 2 * stride <= kQXVImmStreamBytes)
        std::memcpy(s.buffer + s.joinSlot, s.buffer + s.joinSlot + stride, static_cast<std::size_t>(stride));
    QXVPrimEnd();
    QXVSetCombineMode(saved);
}

void qzPolyStripDraw(const qzScreenVertexTex* vertices, int n) {
    QXVPrimBegin(kPrimTriangleStrip, n);
    for (int i = 0; i < n; ++i)
        PutVertex(vertices[i].x, vertices[i].y, vertices[i].z, vertices[i].colour, vertices[i].u, vertices[i].v);
    QXVPrimEnd();
}

void qzColorStripDraw(const qzScreenVertex* vertices, int n) {
    QXVPrimBegin(kPrimTriangleStrip, n);
    for (int i = 0; i < n; ++i) PutVertex(vertices[i].x, vertices[i].y, vertices[i].z, vertices[i].colour, 0, 0);
    QXVPrimEnd();
}

void qzLineListDraw(int n, const qzVector* points) {
    const std::uint32_t colour = RotR8(qzLineColor);
    QXVPrimBegin(kPrimLines, n);
    for (int i = 0; i < n; ++i) PutVertex(points[i].x, points[i].y, points[i].z, colour, 0, 0);
    QXVPrimEnd();
}

void qzPointsDraw(int n, const qzVector* points, float size) {
    // Only the low 8 bits are kept: size 1.5 gives 18, but 22 gives 264, which wraps to 8.
    QXVPointSizeSet(static_cast<int>(static_cast<std::int32_t>(size * 12.0f) & 0xFF));
    const std::uint32_t colour = RotR8(qzPointColor);
    QXVPrimBegin(kPrimPoints, n);
    for (int i = 0; i < n; ++i) PutVertex(points[i].x, points[i].y, points[i].z, colour, 0, 0);
    QXVPrimEnd();
}

void qzBillboardDraw(const qzBillboardRect* rect, float z) {
    const float a = -1.0f / z;
    float viewport[6];
    QXVViewportGet(viewport);
    const float h = viewport[3];
    const float x0 = rect->x0 * a, x1 = rect->x1 * a;
    // Flipping y here cancels the flipped screen matrix: with both heights 480, y = 100 becomes
    // 380, which is 140 past the middle, and the negated row makes that -140, the same as 100 -
    // 240.
    const float y0 = (h - rect->y0) * a, y1 = (h - rect->y1) * a;
    const std::uint32_t colour = RotR8(qzBillboardColor);
    QXVPrimBegin(kPrimQuads, 4);
    PutVertex(x0, y0, a, colour, rect->tu0, rect->tv1);
    PutVertex(x0, y1, a, colour, rect->tu0, rect->tv0);
    PutVertex(x1, y0, a, colour, rect->tu1, rect->tv1);
    PutVertex(x1, y1, a, colour, rect->tu1, rect->tv0);
    QXVPrimEnd();
}
