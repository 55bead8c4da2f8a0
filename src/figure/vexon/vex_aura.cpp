// The spin aura of an upgraded spin attack: a glowing band kept with the
// program, stood on the character and turned with it, whose picture scrolls
// up the band with the stage's play frames.
#include "src/figure/vexon/vex_eff.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/figure/vexon/vexon.h"
#include "src/hud/score.h"
#include "src/player/player.h"

#include <cstring>

namespace {

// A band of kAuraSegments quads round the character's feet to above its head,
// one strip, the seam's column doubled so the picture wraps once.
constexpr int kAuraColumns = kAuraSegments + 1;
// Two vertices a column, even indices at the feet and odd ones at the top, so 13 columns make 26.
constexpr int kAuraVertices = 2 * kAuraColumns;
constexpr float kAuraRadius = 5.0f;
constexpr float kAuraHeight = 10.0f;
constexpr int kAuraPicture = 26;
constexpr int kVertexWords = 6; // position and normal

// The count, the length and 26 corners of three words fill 80 words. The 81st, g_polygons[84], is
// never written and stays zero, and the end marker follows it at 85, so this size and
// kPolygonWords must change together.
constexpr int kStripWords = 3 + 3 * kAuraVertices; // count, length, then index, u, v
constexpr int kPolygonWords = 2 + 2 + kStripWords + 1;
// Where the strip's first texture coordinate sits, less two (the keys' rule).
constexpr int kFirstUVWord = 5;

std::uint32_t g_vertices[2 + kVertexWords * kAuraVertices + 1];
std::uint16_t g_polygons[kPolygonWords];
std::int16_t g_keys[2 + 2 + 2 * kAuraVertices];
qzChunkModel g_model;
qzObject g_node;
MeshFrameAnim g_scroll;

std::uint32_t Word(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

void Build() {
    g_vertices[0] = static_cast<std::uint32_t>(kQzVertexPosNormal) | (1u + kVertexWords * kAuraVertices) << 16;
    g_vertices[1] = static_cast<std::uint32_t>(kAuraVertices) << 16;
    g_polygons[0] = kQzPolyTinyFirst;
    g_polygons[1] = kAuraPicture;
    g_polygons[2] = kQzPolyStripUV | 0x01 << 8; // unlit
    g_polygons[3] = kStripWords;
    g_polygons[4] = 1;
    g_polygons[5] = kAuraVertices;
    g_keys[0] = 1;
    g_keys[1] = 1;
    // 5 plus 2 is 7, the word of g_polygons that takes the first u below; a change to the words
    // before it has to change kFirstUVWord too.
    g_keys[2] = kFirstUVWord;
    g_keys[3] = kAuraVertices;
    for (int i = 0; i < kAuraVertices; ++i) {
        const int column = i / 2;
        const bool top = (i & 1) != 0;
        // 0x10000 is a full turn: column 3 gives 0x4000 and stands at +x, while column 12 lands on
        // column 0 again but with u 255 instead of 0.
        const std::int32_t turn = column * 0x10000 / kAuraSegments;
        const float nx = qzSinAng(turn), nz = qzCosAng(turn);
        const float v[kVertexWords] = {kAuraRadius * nx, top ? kAuraHeight : 0.0f, kAuraRadius * nz, nx, 0.0f, nz};
        for (int k = 0; k < kVertexWords; ++k) g_vertices[2 + i * kVertexWords + k] = Word(v[k]);
        const auto u = static_cast<std::int16_t>(column * 255 / kAuraSegments);
        const std::int16_t t = top ? 0 : 255;
        g_polygons[6 + 3 * i] = static_cast<std::uint16_t>(i);
        g_polygons[7 + 3 * i] = static_cast<std::uint16_t>(u);
        g_polygons[8 + 3 * i] = static_cast<std::uint16_t>(t);
        // The keys repeat the strip's own u and v in the same vertex order, so the scroll starts
        // from the picture as built.
        g_keys[4 + 2 * i] = u;
        g_keys[5 + 2 * i] = t;
    }
    g_vertices[2 + kVertexWords * kAuraVertices] = kQzVertexChunkEnd;
    g_polygons[kPolygonWords - 1] = kQzPolyChunkEnd;
    g_model.vlist = g_vertices;
    g_model.plist = g_polygons;
    g_model.center[1] = kAuraHeight * 0.5f;
    // A generous bound of 10: the farthest corner is about 7.1 from the centre at half height.
    g_model.radius = kAuraRadius + kAuraHeight * 0.5f;
    g_node = {0, &g_model, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};
    g_scroll.flags = kMeshFrameScroll;
    g_scroll.period = kAuraScrollStep;
    g_scroll.divisor = 1;
    g_scroll.keys = g_keys;
}

} // namespace

qzChunkModel* SpinAuraModel() {
    // Build sets vlist, so a null one means the arrays are still empty; later calls share the one
    // model.
    if (!g_model.vlist) Build();
    return &g_model;
}

void SpinAuraDisplay(int player) {
    const EntityData* e = player >= 0 && player < 8 ? PlayerEntities[player] : nullptr;
    const PlayerWork* w = e ? PlayerWorks[player] : nullptr;
    if (!w) return;
    qzTexList* list = SpeedEffectTexLists[w->characterId == 0 ? kSpeedListLead : kSpeedListRival];
    // Each early return comes before the fog is turned off and leaves nothing on the matrix stack,
    // so the pop and the fog restore below stay paired.
    if (!list || !qzMtxPush()) return;
    qzChunkModel* model = SpinAuraModel();
    EffectFogOff();
    qzTexListSetCurrent(list);
    qzMtxTranslateTopV(&e->pos);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    // Half a turn less the character's yaw: a yaw of 0x4000 gives 0x4000, a yaw of 0 gives 0x8000.
    qzMtxRotYOrTop(nullptr, 0x8000 - e->rot.y);
    // Must come before the draw, since g_node points at this same model. At 8 units a frame the
    // 255-unit picture takes about 32 frames to pass.
    MeshFrameAnimApply(model, static_cast<int>(StageFrameCounter), &g_scroll);
    qzObjectDraw(&g_node);
    qzMtxPop();
    // Only the blend bits are replaced, so later draws start from alpha blending with the other
    // attributes kept.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    EffectFogRestore();
}

void VexonIronAuraDraw(void* work) {
    if (work) SpinAuraDisplay(static_cast<const VexonWork*>(work)->head.playerIndex);
}
