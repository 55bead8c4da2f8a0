// The common objects' models that the program carries itself: boxes, square
// rings, slabs and the water's ripple and column in the objects' colours,
// unlit and untextured but for the water's ripple and column (which show a
// picture of the current texture list; the column with its tree and its
// eleven-frame motion) and the round and ring shade discs (the shade
// picture, blended over the ground), written as chunk models (and, where an object
// draws a display-list model, as one of those) into game-allocator blocks, so
// their 32-bit pointer fields hold low-arena addresses. Every strip goes in
// with both windings: the shapes show from any side whatever the cull mode.
#include "src/object/object_models.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/ef_water.h"
#include "src/object/murakdrive.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bubble.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_emerald.h"
#include "src/object/o_goalring.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_itembox.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_ring.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_vobikey.h"
#include "src/object/placeholder_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kSource = "object_models";

// Every block the models live in, freed together at the release.
constexpr int kMaxBlocks = 512;
void* g_blocks[kMaxBlocks];
int g_blockCount;
bool g_loaded;
bool g_outOfMemory;

void* Block(std::size_t size) {
    if (g_blockCount == kMaxBlocks) {
        g_outOfMemory = true;
        return nullptr;
    }
    void* p = MemCallocTagged(1, size, kSource, __LINE__);
    if (!p) {
        g_outOfMemory = true;
        return nullptr;
    }
    g_blocks[g_blockCount++] = p;
    return p;
}

template <typename T> T* CopyToBlock(const std::vector<T>& words) {
    auto* p = static_cast<T*>(Block(words.size() * sizeof(T)));
    if (p) std::memcpy(p, words.data(), words.size() * sizeof(T));
    return p;
}

using placeholder::AddBox;
using placeholder::Shape;
using placeholder::Vec;

// A ring of square section about the z axis (standing in the x-y plane),
// centred on `at`: outer and inner radius, half its depth, `segments` steps.
void AddRing(Shape& s, Vec at, float outer, float inner, float halfDepth, int segments, std::uint32_t argb) {
    // Each band: the radius and depth of its two edges and its normal's kind.
    struct Band {
        float r0, z0, r1, z1;
        int normal; // 0 front, 1 back, 2 outward, 3 inward
    };
    const Band bands[4] = {{outer, halfDepth, inner, halfDepth, 0},
                           {inner, -halfDepth, outer, -halfDepth, 1},
                           {outer, -halfDepth, outer, halfDepth, 2},
                           {inner, halfDepth, inner, -halfDepth, 3}};
    constexpr float kTurn = 6.28318530718f;
    for (const Band& b : bands) {
        std::vector<std::uint16_t> strip;
        for (int i = 0; i <= segments; ++i) {
            const float a = kTurn * static_cast<float>(i % segments) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const Vec n = b.normal == 0   ? Vec{0, 0, 1}
                          : b.normal == 1 ? Vec{0, 0, -1}
                          : b.normal == 2 ? Vec{c, sn, 0}
                                          : Vec{-c, -sn, 0};
            strip.push_back(s.Vertex({at.x + b.r0 * c, at.y + b.r0 * sn, at.z + b.z0}, n));
            strip.push_back(s.Vertex({at.x + b.r1 * c, at.y + b.r1 * sn, at.z + b.z1}, n));
        }
        s.Strip(argb, strip);
    }
}

// The shape as a chunk model in the game allocator's blocks.
void* ChunkModel(const Shape& s) {
    const std::vector<std::uint32_t> v = placeholder::ChunkVertexWords(s);
    const std::vector<std::uint16_t> poly = placeholder::ChunkPolygonWords(s);
    auto* model = static_cast<qzChunkModel*>(Block(sizeof(qzChunkModel)));
    std::uint32_t* vlist = CopyToBlock(v);
    std::uint16_t* plist = CopyToBlock(poly);
    if (!model || !vlist || !plist) return nullptr;
    model->vlist = vlist;
    model->plist = plist;
    model->radius = s.Radius();
    return model;
}

// The shape as a display-list model: positions from 8-bit indices, one opaque
// mesh per colour with lighting off and the colour as its material colour.
const qzModel* DisplayListModel(const Shape& s) {
    std::vector<float> positions;
    for (const Vec& p : s.positions) positions.insert(positions.end(), {p.x, p.y, p.z});
    if (s.positions.size() > 256) return nullptr;
    float* data = CopyToBlock(positions);
    auto* attrs = static_cast<qzVertexAttr*>(Block(2 * sizeof(qzVertexAttr)));
    auto* meshes = static_cast<qzMesh*>(Block(s.parts.size() * sizeof(qzMesh)));
    auto* model = static_cast<qzModel*>(Block(sizeof(qzModel)));
    if (!data || !attrs || !meshes || !model) return nullptr;
    attrs[0] = {1, 12, static_cast<std::uint16_t>(positions.size() * sizeof(float)), 0, data, 0};
    attrs[1].kind = kQzVertexAttrEnd;
    for (std::size_t m = 0; m < s.parts.size(); ++m) {
        const Shape::Part& part = s.parts[m];
        std::vector<std::uint8_t> list;
        for (const auto& strip : part.strips) {
            list.push_back(0x98); // triangle strip
            list.push_back(static_cast<std::uint8_t>(strip.size() >> 8));
            list.push_back(static_cast<std::uint8_t>(strip.size()));
            for (std::uint16_t i : strip) list.push_back(static_cast<std::uint8_t>(i));
        }
        const std::vector<qzMeshParam> params = {
            {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, // positions: three floats
            {1, {0, 0, 0}, 2u << 2},                        // from 8-bit indices
            {2, {0, 0, 0}, 0},                              // lighting off
            {5, {0, 0, 0}, part.argb},
        };
        qzMeshParam* p = CopyToBlock(params);
        std::uint8_t* dl = CopyToBlock(list);
        if (!p || !dl) return nullptr;
        meshes[m].params = p;
        meshes[m].paramCount = static_cast<std::uint32_t>(params.size());
        meshes[m].displayList = dl;
        meshes[m].displayListSize = static_cast<std::uint32_t>(list.size());
    }
    model->vertexAttrs = attrs;
    model->opaqueMeshes = meshes;
    model->opaqueCount = static_cast<std::uint16_t>(s.parts.size());
    model->radius = s.Radius();
    return model;
}

// --- The objects' shapes ---

constexpr std::uint32_t kGold = 0xFFFFC81Eu;
constexpr std::uint32_t kGoldDark = 0xFFD89A10u;
constexpr std::uint32_t kSilver = 0xFFC8C8D2u;
constexpr std::uint32_t kGrey = 0xFF70707Au;
constexpr std::uint32_t kDarkGrey = 0xFF3C3C44u;
constexpr std::uint32_t kRed = 0xFFD02828u;
constexpr std::uint32_t kBlue = 0xFF2858D0u;
constexpr std::uint32_t kWhite = 0xFFF0F0F0u;
constexpr std::uint32_t kWood = 0xFF9A6430u;
constexpr std::uint32_t kWoodLight = 0xFFC08A50u;
constexpr std::uint32_t kIron = 0xFF808890u;
constexpr std::uint32_t kIronLight = 0xFFA8B0B8u;
constexpr std::uint32_t kCage = 0xFF50A050u;
constexpr std::uint32_t kYellow = 0xFFF0E020u;
constexpr std::uint32_t kFoam = 0xFFD0E4F4u;
constexpr std::uint32_t kPet = 0xFFE060B0u;
constexpr std::uint32_t kPetLight = 0xFFF8A8D8u;

// The ring the player collects: 4.5 across its outside, 3.2 inside, standing.
Shape Ring(int segments) {
    Shape s;
    AddRing(s, {0, 0, 0}, 4.5f, 3.2f, 0.6f, segments, kGold);
    return s;
}

// An item box of 10 a side standing on its origin: base and lid, and the four
// corner posts between them (the content's icon shows through the middle).
Shape ItemBoxFrame(std::uint32_t sides) {
    Shape s;
    AddBox(s, {-5, 0, -5}, {5, 1.5f, 5}, sides, kWhite);
    AddBox(s, {-5, 8.5f, -5}, {5, 10, 5}, sides, kWhite);
    return s;
}
Shape ItemBoxPosts(std::uint32_t colour) {
    Shape s;
    for (float x : {-5.0f, 4.0f})
        for (float z : {-5.0f, 4.0f}) AddBox(s, {x, 1.5f, z}, {x + 1, 8.5f, z + 1}, colour, colour);
    return s;
}
Shape Slab(float halfX, float y0, float y1, float halfZ, std::uint32_t sides, std::uint32_t caps) {
    Shape s;
    AddBox(s, {-halfX, y0, -halfZ}, {halfX, y1, halfZ}, sides, caps);
    return s;
}

// A balloon of about 6 across about its origin, in three crossed boxes, with
// a knot below.
Shape Balloon() {
    Shape s;
    AddBox(s, {-3, -4, -2}, {3, 4, 2}, kRed, kRed);
    AddBox(s, {-2, -4, -3}, {2, 4, 3}, kRed, kRed);
    AddBox(s, {-2.5f, -5, -2.5f}, {2.5f, 5, 2.5f}, kRed, kRed);
    AddBox(s, {-0.5f, -6, -0.5f}, {0.5f, -5, 0.5f}, kWhite, kWhite);
    return s;
}

// The dash panel: a dark plate 20 long (x) and 10 wide, and its arrows.
Shape PanelArrows() {
    Shape s;
    for (float x : {-6.0f, 0.0f, 6.0f}) AddBox(s, {x - 1.5f, 0.5f, -3}, {x + 1.5f, 0.7f, 3}, kYellow, kYellow);
    return s;
}

// A container of 20 a side standing on its origin; the cage is bars and slabs.
Shape Crate(std::uint32_t sides, std::uint32_t caps) {
    Shape s;
    AddBox(s, {-10, 0, -10}, {10, 20, 10}, sides, caps);
    return s;
}
Shape Cage() {
    Shape s;
    AddBox(s, {-10, 0, -10}, {10, 2, 10}, kGrey, kGrey);
    AddBox(s, {-10, 18, -10}, {10, 20, 10}, kGrey, kGrey);
    for (float x : {-10.0f, -3.75f, 2.5f, 8.75f})
        for (float z : {-10.0f, 8.75f}) AddBox(s, {x, 2, z}, {x + 1.25f, 18, z + 1.25f}, kCage, kCage);
    return s;
}
// The skull: a bone-white head about 4 across standing on its origin (its
// sphere's centre 2 up), a narrower jaw under it and two dark eyes at the
// front (+z).
Shape Skull() {
    constexpr std::uint32_t kBone = 0xFFE6E0D2u, kBoneShade = 0xFFC8C0AEu;
    Shape s;
    AddBox(s, {-2, 1.2f, -2}, {2, 4, 2}, kBoneShade, kBone);
    AddBox(s, {-1.4f, 0, -1.2f}, {1.4f, 1.2f, 1.8f}, kBoneShade, kBone);
    for (float x : {-1.4f, 0.4f}) AddBox(s, {x, 2.0f, 2}, {x + 1.0f, 3.0f, 2.2f}, kDarkGrey, kDarkGrey);
    return s;
}
Shape Piece(float half, std::uint32_t sides, std::uint32_t caps) {
    Shape s;
    AddBox(s, {-half, -half * 0.4f, -half}, {half, half * 0.4f, half}, sides, caps);
    return s;
}

// The pet key: a gold bow over a shaft with one bit, about 8 tall, standing on
// its origin.
Shape PetKey() {
    Shape s;
    AddRing(s, {0, 6, 0}, 2.5f, 1.2f, 0.5f, 12, kGold);
    AddBox(s, {-0.6f, 0, -0.5f}, {0.6f, 3.6f, 0.5f}, kGold, kGoldDark);
    AddBox(s, {0.6f, 0.3f, -0.5f}, {2.0f, 1.3f, 0.5f}, kGold, kGoldDark);
    return s;
}

// The hunt's piece: a green crystal about 5 tall standing on its origin, a
// wide band between two narrower ones; its three shine layers are thin white
// slabs just outside its faces, one a side and one in front, which the
// piece's drawing picks by the view direction.
constexpr std::uint32_t kPieceGreen = 0xFF30D060u;
constexpr std::uint32_t kPieceLight = 0xFF90F0B0u;
constexpr std::uint32_t kShine = 0xFFFFFFFFu;
Shape HuntPiece() {
    Shape s;
    AddBox(s, {-1.2f, 0.0f, -1.2f}, {1.2f, 1.2f, 1.2f}, kPieceGreen, kPieceLight);
    AddBox(s, {-2.0f, 1.2f, -2.0f}, {2.0f, 3.8f, 2.0f}, kPieceGreen, kPieceLight);
    AddBox(s, {-1.2f, 3.8f, -1.2f}, {1.2f, 5.0f, 1.2f}, kPieceGreen, kPieceLight);
    return s;
}
Shape HuntPieceShine(int index) {
    Shape s;
    const float x = static_cast<float>(index - 1) * 2.05f;
    if (index == 1) AddBox(s, {-1.6f, 1.5f, 2.05f}, {1.6f, 3.5f, 2.15f}, kShine, kShine);
    else AddBox(s, {x - 0.05f, 1.5f, -1.6f}, {x + 0.05f, 3.5f, 1.6f}, kShine, kShine);
    return s;
}

// The hunt door's panel: 59 wide, 65 tall from 5 below its origin, 10 deep,
// the size of the panel's collision box; the door moves and turns it.
constexpr std::uint32_t kStone = 0xFF8A7A62u;
constexpr std::uint32_t kStoneLight = 0xFFB0A080u;
Shape HuntDoor() {
    Shape s;
    AddBox(s, {-29.5f, -5.0f, -5.0f}, {29.5f, 60.0f, 5.0f}, kStone, kStoneLight);
    return s;
}

// The drive's crystal: a tall box of about 2 across and 4 tall about its
// origin, in the drive's colour (yellow, green, red, purple).
Shape DriveCrystal(std::uint32_t colour) {
    Shape s;
    AddBox(s, {-0.7f, -2.0f, -0.7f}, {0.7f, 2.0f, 0.7f}, colour, colour);
    AddBox(s, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, colour, kWhite);
    return s;
}

// The goal ring: 12 across about its origin, its sign a disc in its middle.
Shape GoalRing() {
    Shape s;
    AddRing(s, {0, 0, 0}, 12.0f, 10.0f, 1.0f, 24, kGold);
    return s;
}
Shape GoalSign(std::uint32_t colour) {
    Shape s;
    AddBox(s, {-6, -6, -0.3f}, {6, 6, 0.3f}, colour, colour);
    return s;
}

// A band about the y axis from radius r0 at height y0 to r1 at y1 (a flat
// ring when the heights are equal), `segments` steps; the picture goes once
// round it (u) and from its top (v 0) down to its bottom (v 255).
void AddBand(Shape& s, float r0, float y0, float r1, float y1, int segments, std::uint32_t argb) {
    constexpr float kTurn = 6.28318530718f;
    std::vector<std::uint16_t> strip;
    for (int i = 0; i <= segments; ++i) {
        const float a = kTurn * static_cast<float>(i % segments) / static_cast<float>(segments);
        const float c = std::cos(a), sn = std::sin(a);
        const Vec n = y0 == y1 ? Vec{0, 1, 0} : Vec{c, 0, sn};
        const auto u = static_cast<std::int16_t>(i * 255 / segments);
        strip.push_back(s.Vertex({r0 * c, y0, r0 * sn}, n, {u, 255}));
        strip.push_back(s.Vertex({r1 * c, y1, r1 * sn}, n, {u, 0}));
    }
    s.Strip(argb, strip);
}

// The water's ripple: a flat ring of radius 1 on the surface; its column: a
// crown 1 high narrowing from radius 1 to 0.6 (both scaled as they are drawn),
// showing the picture its display picks (its texture chunk leads the list).
Shape Ripple() {
    Shape s;
    s.textured = true;
    AddBand(s, 1.0f, 0.0f, 0.85f, 0.0f, 24, kFoam);
    return s;
}
// The air bubbles' sphere (32 across its middle: the bubbles scale it by
// size / 32) and the flat ring their ripples spread as.
Shape BubbleSphere() {
    Shape s;
    AddBox(s, {-16, -11, -11}, {16, 11, 11}, kWhite, kWhite);
    AddBox(s, {-11, -16, -11}, {11, 16, 11}, kWhite, kWhite);
    AddBox(s, {-11, -11, -16}, {11, 11, 16}, kWhite, kWhite);
    return s;
}
Shape BubbleRing() {
    Shape s;
    AddBand(s, 1.0f, 0.0f, 0.8f, 0.0f, 24, kWhite);
    return s;
}
Shape WaterColumn() {
    Shape s;
    s.textured = true;
    AddBand(s, 1.0f, 0.0f, 0.6f, 1.0f, 16, kFoam);
    return s;
}

// The column's one-node tree and its motion: one scale channel, linear, keyed
// at frames 0, 4 and 10 of its 11. The crown shoots up narrow, stands at its
// full height at frame 4, then spreads and sinks back as it fades.
constexpr qzMotionKeyVec kColumnScaleKeys[3] = {
    {0, {0.6f, 0.3f, 0.6f}}, {4, {1.0f, 1.0f, 1.0f}}, {10, {1.3f, 0.5f, 1.3f}}};

void ColumnPosed(void* model) {
    auto* tree = static_cast<qzObject*>(Block(sizeof(qzObject)));
    auto* keys = static_cast<qzMotionKeyVec*>(Block(sizeof kColumnScaleKeys));
    auto* table = static_cast<std::uint32_t*>(Block(2 * sizeof(std::uint32_t)));
    auto* motion = static_cast<qzMotion*>(Block(sizeof(qzMotion)));
    if (!model || !tree || !keys || !table || !motion) return;
    tree->model = model;
    for (float& v : tree->scl) v = 1.0f;
    std::memcpy(keys, kColumnScaleKeys, sizeof kColumnScaleKeys);
    table[0] = platform::ToPtr32(keys);
    table[1] = 3;
    motion->keyData = table;
    motion->frameCount = kWaterColumnFrames;
    motion->channelFlags = kQzMotionScl;
    motion->elementInfo = 1; // one channel, linear
    WaterModels.columnTree = tree;
    WaterModels.columnMotion = motion;
}

// A flat shade disc of `radius` about the y axis at y 0, seen from above and
// below (a triangle list of each winding), showing picture 0 of the current
// list stretched over it: texture coordinates run 0 to 1 across the disc, so
// the round picture's soft edge lies on the rim. One translucent mesh, unlit,
// in white so the picture gives the shade its darkness, blended by the
// picture's alpha (source alpha, inverse source alpha) over what lies below.
// Each vertex names a position, the one up normal and a texture coordinate
// (16-bit, 255 = 1), as the display lists' replay takes them.
const qzModel* ShadeDisc(float radius) {
    constexpr int kRim = 16;
    constexpr float kTurn = 6.28318530718f;
    std::vector<float> positions = {0.0f, 0.0f, 0.0f};
    std::vector<std::int16_t> uvs = {128, 128};
    for (int i = 0; i < kRim; ++i) {
        const float a = kTurn * static_cast<float>(i) / static_cast<float>(kRim);
        const float c = std::cos(a), sn = std::sin(a);
        positions.insert(positions.end(), {radius * c, 0.0f, radius * sn});
        uvs.push_back(static_cast<std::int16_t>(std::lround(127.5f + 127.5f * c)));
        uvs.push_back(static_cast<std::int16_t>(std::lround(127.5f + 127.5f * sn)));
    }
    const std::vector<float> normal = {0.0f, 1.0f, 0.0f};
    std::vector<std::uint8_t> list;
    for (int winding = 0; winding < 2; ++winding) {
        list.push_back(0x90); // triangles
        list.push_back(0);
        list.push_back(3 * kRim);
        for (int i = 0; i < kRim; ++i) {
            const int a = i + 1, b = (i + 1) % kRim + 1;
            const int corners[3] = {0, winding == 0 ? b : a, winding == 0 ? a : b};
            for (int v : corners) list.insert(list.end(), {static_cast<std::uint8_t>(v), 0, static_cast<std::uint8_t>(v)});
        }
    }
    float* posData = CopyToBlock(positions);
    float* normalData = CopyToBlock(normal);
    std::int16_t* uvData = CopyToBlock(uvs);
    auto* attrs = static_cast<qzVertexAttr*>(Block(4 * sizeof(qzVertexAttr)));
    auto* mesh = static_cast<qzMesh*>(Block(sizeof(qzMesh)));
    auto* model = static_cast<qzModel*>(Block(sizeof(qzModel)));
    if (!posData || !normalData || !uvData || !attrs || !mesh || !model) return nullptr;
    attrs[0] = {1, 12, static_cast<std::uint16_t>(positions.size() * sizeof(float)), 0, posData, 0};
    attrs[1] = {2, 12, static_cast<std::uint16_t>(normal.size() * sizeof(float)), 0, normalData, 0};
    attrs[2] = {5, 4, static_cast<std::uint16_t>(uvs.size() * sizeof(std::int16_t)), 0, uvData, 0};
    attrs[3].kind = kQzVertexAttrEnd;
    const std::vector<qzMeshParam> params = {
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8},  // positions: three floats
        {0, {0, 0, 0}, 10u << 16 | 0u << 12 | 4u << 8}, // normals: three floats
        {0, {0, 0, 0}, 13u << 16 | 1u << 12 | 3u << 8}, // texture coordinates: two 16-bit words
        {1, {0, 0, 0}, 2u << 2 | 2u << 4 | 2u << 10},   // all from 8-bit indices
        {2, {0, 0, 0}, 0},                              // lighting off
        {4, {0, 0, 0}, 1u << 14 | 4u << 11 | 5u << 8},  // blend: source alpha, inverse source alpha
        {5, {0, 0, 0}, 0xFFFFFFFFu},
        {8, {0, 0, 0}, 0}, // picture 0, clamped
    };
    qzMeshParam* p = CopyToBlock(params);
    std::uint8_t* dl = CopyToBlock(list);
    if (!p || !dl) return nullptr;
    mesh->params = p;
    mesh->paramCount = static_cast<std::uint32_t>(params.size());
    mesh->displayList = dl;
    mesh->displayListSize = static_cast<std::uint32_t>(list.size());
    model->vertexAttrs = attrs;
    model->translucentMeshes = mesh;
    model->translucentCount = 1;
    model->radius = radius;
    return model;
}

// The explosion sphere: a ball of the radius the explosion draw scales from,
// as one translucent display-list mesh whose vertices carry a colour array
// (white), so that the draw's tint (opaque white when new, a faint yellow at
// the end) colours it through the array; unlit, blended by the tint's alpha.
// No data set holds the textured sphere, so it shows in its tint alone.
// Each vertex names a position and a colour, both by 8-bit index.
qzModel* ExplosionSphere(float radius) {
    constexpr int kRings = 8, kSegments = 12;
    constexpr float kHalfTurn = 3.14159265359f;
    std::vector<float> positions;
    for (int ring = 0; ring <= kRings; ++ring) {
        const float up = kHalfTurn * static_cast<float>(ring) / kRings;
        const float y = radius * std::cos(up), r = radius * std::sin(up);
        for (int i = 0; i < kSegments; ++i) {
            const float a = 2.0f * kHalfTurn * static_cast<float>(i) / kSegments;
            positions.insert(positions.end(), {r * std::cos(a), y, r * std::sin(a)});
        }
    }
    const int count = static_cast<int>(positions.size() / 3);
    const std::vector<std::uint32_t> colours(static_cast<std::size_t>(count), 0xFFFFFFFFu);
    std::vector<std::uint8_t> list;
    for (int winding = 0; winding < 2; ++winding) {
        for (int ring = 0; ring < kRings; ++ring) {
            const int n = 2 * (kSegments + 1);
            list.insert(list.end(), {0x98, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
            for (int i = 0; i <= kSegments; ++i) {
                const int top = ring * kSegments + i % kSegments, bottom = top + kSegments;
                const int first = winding == 0 ? top : bottom, second = winding == 0 ? bottom : top;
                for (int v : {first, second})
                    list.insert(list.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)});
            }
        }
    }
    float* posData = CopyToBlock(positions);
    std::uint32_t* colourData = CopyToBlock(colours);
    auto* attrs = static_cast<qzVertexAttr*>(Block(3 * sizeof(qzVertexAttr)));
    auto* mesh = static_cast<qzMesh*>(Block(sizeof(qzMesh)));
    auto* model = static_cast<qzModel*>(Block(sizeof(qzModel)));
    if (!posData || !colourData || !attrs || !mesh || !model) return nullptr;
    attrs[0] = {1, 12, static_cast<std::uint16_t>(positions.size() * sizeof(float)), 0, posData, 0};
    // The colour array: one RGBA word a vertex, room for as many in the tint.
    attrs[1] = {kQzVertexAttrColours, 4, static_cast<std::uint16_t>(count), 0xA6, colourData,
                static_cast<std::uint32_t>(count) * 4u};
    attrs[2].kind = kQzVertexAttrEnd;
    const std::vector<qzMeshParam> params = {
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8},  // positions: three floats
        {0, {0, 0, 0}, 11u << 16 | 1u << 12 | 5u << 8}, // colours: RGBA bytes
        {1, {0, 0, 0}, 2u << 2 | 2u << 6},              // both from 8-bit indices
        {2, {0, 0, 0}, 4u << 8 | 1u << 2 | 1u << 1},    // colour and alpha from the vertex, unlit
        {4, {0, 0, 0}, 1u << 14 | 4u << 11 | 5u << 8},  // blend: source alpha, inverse source alpha
    };
    qzMeshParam* p = CopyToBlock(params);
    std::uint8_t* dl = CopyToBlock(list);
    if (!p || !dl) return nullptr;
    mesh->params = p;
    mesh->paramCount = static_cast<std::uint32_t>(params.size());
    mesh->displayList = dl;
    mesh->displayListSize = static_cast<std::uint32_t>(list.size());
    model->vertexAttrs = attrs;
    model->translucentMeshes = mesh;
    model->translucentCount = 1;
    model->radius = radius;
    return model;
}

// The round ground shade is a disc of radius 1: its callers scale it to the
// shade's radius (5 under an iron ball's pivot, 10 under its balls, 3.6 under
// a reel). The rings' shade is drawn scaled by (0.8, 1, 0.4) with no size of
// its own, so its disc is about the ring's: radius 5 against the ring's outer
// 4.5 makes an ellipse 8 across the ring's face and 4 deep.
constexpr float kRoundShadeRadius = 1.0f;
constexpr float kRingShadeRadius = 5.0f;

void FillSets() {
    // Rings: a finer ring near, coarser farther.
    const int ringSteps[3] = {16, 12, 8};
    for (int i = 0; i < 3; ++i) RingModels.detail[i] = DisplayListModel(Ring(ringSteps[i]));
    RingModels.chunk = ChunkModel(Ring(16));
    RingModels.shade = ShadeDisc(kRingShadeRadius);
    RingModels.shadeTexList = &CommonShadeTexList;
    RoundShadeModel = ShadeDisc(kRoundShadeRadius);
    RoundShadeTexList = &CommonShadeTexList;

    const std::uint32_t boxColour[2] = {kBlue, kRed}, postColour[2] = {kSilver, kGold};
    for (int look = 0; look < 2; ++look) {
        ItemBoxModels.box[look][0] = ChunkModel(ItemBoxFrame(boxColour[look]));
        ItemBoxModels.box[look][1] = ChunkModel(ItemBoxPosts(postColour[look]));
    }
    ItemBoxModels.broken = ChunkModel(Slab(5, 0, 1.5f, 5, kGrey, kDarkGrey));

    BalloonModels.model = ChunkModel(Balloon());

    LauncherModels.panel[0] = ChunkModel(Slab(10, 0, 0.5f, 5, kDarkGrey, kGrey));
    LauncherModels.panel[1] = ChunkModel(PanelArrows());
    LauncherModels.launcher = ChunkModel(Slab(10, 0, 4, 10, kRed, kYellow));

    ContainerModels.box[0] = DisplayListModel(Crate(kWood, kWoodLight));
    ContainerModels.box[1] = DisplayListModel(Crate(kIron, kIronLight));
    ContainerModels.box[2] = DisplayListModel(Cage());
    ContainerModels.seeThrough = ChunkModel(Crate(kWood, kWoodLight));
    const std::uint32_t pieceSides[3] = {kWood, kIron, kCage}, pieceCaps[3] = {kWoodLight, kIronLight, kGrey};
    const float pieceHalf[3] = {4.0f, 2.5f, 1.5f};
    for (int look = 0; look < 3; ++look)
        for (int kind = 0; kind < 3; ++kind)
            ContainerModels.pieces[look][kind] = ChunkModel(Piece(pieceHalf[kind], pieceSides[look], pieceCaps[look]));

    // The pet container is a crate in the pet world's pink with its nine
    // pieces; the key is gold; the pet pipe a grey column.
    VobiModels.container = ChunkModel(Crate(kPet, kPetLight));
    for (void*& piece : VobiModels.pieces) piece = ChunkModel(Piece(3.0f, kPet, kPetLight));
    VobiModels.key = ChunkModel(PetKey());
    VobiModels.pipe = ChunkModel(Slab(5, 0, 20, 5, kGrey, kDarkGrey));

    SpringModels.base = ChunkModel(Slab(4, 0, 3, 4, kDarkGrey, kGrey));
    SpringModels.coil = ChunkModel(Slab(2.5f, -0.5f, 0.9f, 2.5f, kSilver, kSilver));
    SpringModels.plate = ChunkModel(Slab(4, 0, 1, 4, kRed, kYellow));
    SpringModels.wideBase = ChunkModel(Slab(10, 0, 3, 4, kDarkGrey, kGrey));
    SpringModels.widePlate = ChunkModel(Slab(10, 3, 4, 4, kRed, kYellow));

    EmeraldBuiltInModel = ChunkModel(HuntPiece());
    for (int i = 0; i < 3; ++i) EmeraldShineModels[i] = ChunkModel(HuntPieceShine(i));

    KdDoorModels.door = ChunkModel(HuntDoor());
    const std::uint32_t driveColours[4] = {0xFFFFFF00u, 0xFF00FF00u, 0xFFFF0000u, 0xFFCC00FFu};
    for (int c = 0; c < 4; ++c) MurakDriveCrystals[c] = ChunkModel(DriveCrystal(driveColours[c]));

    GoalRingModels.ring = ChunkModel(GoalRing());
    GoalRingModels.sign[0] = ChunkModel(GoalSign(kBlue));
    GoalRingModels.sign[1] = ChunkModel(GoalSign(kGoldDark));
    GoalRingModels.target = ChunkModel(Slab(5, 0, 10, 5, kBlue, kWhite));

    // The hint box: a post with a panel on its face that lights up; the
    // search box: a crate with a lamp band and an ornament turning on top.
    HintBoxModels.box = ChunkModel(Slab(4, 0, 12, 1.5f, kBlue, kSilver));
    HintBoxModels.panel = ChunkModel(Slab(3, 5, 11, 1.7f, kWhite, kWhite));
    SearchBoxModels.box = ChunkModel(Slab(5, 0, 8, 5, kWood, kWoodLight));
    SearchBoxModels.lamp = ChunkModel(Slab(5.2f, 8, 10, 5.2f, kWhite, kWhite));
    SearchBoxModels.ornament = ChunkModel(Piece(1.5f, kGold, kGoldDark));
    // The air bubbles: a pale blue, half see-through.
    BubbleModels.sphere = ChunkModel(BubbleSphere());
    BubbleModels.ring = ChunkModel(BubbleRing());
    BubbleModels.colour = 0x80C8E8FFu;
    // The level-up stand: a pedestal and the crystal on it.
    LevUpModels.pedestal = ChunkModel(Slab(8, 0, 4, 8, kGrey, kSilver));
    LevUpModels.crystal = ChunkModel(Slab(3, 4, 6, 3, kBlue, kWhite));
    // The checkpoint: two grey posts under the lamp heads at x = +-15 (the
    // heads stand 9.5 up), joined by a low sill; each head a small column
    // that stands upright at tilt 0, blue unlit and yellow lit.
    Shape gate;
    AddBox(gate, {-16, 0, -1}, {-14, 9, 1}, kGrey, kDarkGrey);
    AddBox(gate, {14, 0, -1}, {16, 9, 1}, kGrey, kDarkGrey);
    AddBox(gate, {-14, 0, -0.5f}, {14, 0.5f, 0.5f}, kDarkGrey, kGrey);
    SavepointModels.base = ChunkModel(gate);
    SavepointModels.head = ChunkModel(Slab(1.5f, 0, 4, 1.5f, kBlue, kWhite));
    SavepointModels.headLit = ChunkModel(Slab(1.5f, 0, 4, 1.5f, kYellow, kWhite));

    // The switch: a grey base, a flat lamp on it and the tip above; the lamp
    // and the tip take their glow colours as material colours.
    SwitchModels.base = static_cast<qzChunkModel*>(ChunkModel(Slab(6, 0, 1.5f, 6, kDarkGrey, kGrey)));
    SwitchModels.lamp = static_cast<qzChunkModel*>(ChunkModel(Slab(4.5f, 1.5f, 2, 4.5f, kWhite, kWhite)));
    SwitchModels.tip = static_cast<qzChunkModel*>(ChunkModel(Slab(3, 2, 6, 3, kWhite, kWhite)));

    // The skull the static, loose and dormant skulls draw, and the stages'
    // plain skull ornaments with them; untextured like the other models here,
    // so it needs no texture list.
    SkullModel = DisplayListModel(Skull());

    // The solid box: a 20-unit crate resting on its base.
    Shape solid;
    AddBox(solid, {-10, 0, -10}, {10, 20, 10}, kIron, kIronLight);
    SolidBoxModel = ChunkModel(solid);

    // The ride-on rocket: a low launcher, and a body standing along its
    // frame's y (the nozzle at y 0, the nose up at 12). Drawn unposed: no
    // motion of the hatch or the rise goes with them, and no launcher land.
    RocketModels.launcher = static_cast<qzChunkModel*>(ChunkModel(Slab(8, 0, 3, 8, kDarkGrey, kGrey)));
    Shape rocket;
    AddBox(rocket, {-1.5f, 0, -1.5f}, {1.5f, 10, 1.5f}, kWhite, kRed);
    AddBox(rocket, {-1, 10, -1}, {1, 12, 1}, kRed, kRed);
    RocketModels.body = static_cast<qzChunkModel*>(ChunkModel(rocket));

    // The rocket missile: a pod, its launch pad's button, the missile along
    // its frame's x (the nozzle at x 0) and the flame behind it.
    MissileModels.pod = static_cast<qzChunkModel*>(ChunkModel(Slab(6, 0, 4, 6, kDarkGrey, kGrey)));
    MissileModels.button = static_cast<qzChunkModel*>(ChunkModel(Slab(2.5f, -1, 0, 2.5f, kRed, kYellow)));
    Shape missile;
    AddBox(missile, {0, -1, -1}, {8, 1, 1}, kSilver, kRed);
    MissileModels.missile = static_cast<qzChunkModel*>(ChunkModel(missile));
    Shape flame;
    AddBox(flame, {-3, -0.7f, -0.7f}, {0, 0.7f, 0.7f}, kWhite, kWhite);
    MissileModels.flame = static_cast<qzChunkModel*>(ChunkModel(flame));

    WaterModels.ripple = ChunkModel(Ripple());
    WaterModels.column = ChunkModel(WaterColumn());
    ColumnPosed(WaterModels.column);

    ExplosionSphereModel = ExplosionSphere(kExplosionSphereRadius);
}

void ClearSets() {
    RingModels = {};
    RoundShadeModel = nullptr;
    RoundShadeTexList = nullptr;
    ItemBoxModels = {};
    BalloonModels = {};
    LauncherModels = {};
    ContainerModels = {};
    VobiModels = {};
    SpringModels = {};
    GoalRingModels = {};
    WaterModels = {};
    ExplosionSphereModel = nullptr;
    HintBoxModels = {};
    SearchBoxModels = {};
    LevUpModels = {};
    BubbleModels = {};
    KdDoorModels = {};
    for (void*& crystal : MurakDriveCrystals) crystal = nullptr;
    EmeraldBuiltInModel = nullptr;
    for (void*& shine : EmeraldShineModels) shine = nullptr;
    SavepointModels.base = SavepointModels.head = SavepointModels.headLit = nullptr;
    SwitchModels.base = SwitchModels.lamp = SwitchModels.tip = nullptr;
    SolidBoxModel = nullptr;
    SkullModel = nullptr;
    RocketModels.launcher = RocketModels.body = nullptr;
    MissileModels.pod = MissileModels.button = MissileModels.missile = MissileModels.flame = nullptr;
}

} // namespace

bool ObjectModelsLoad() {
    if (g_loaded) return true;
    g_outOfMemory = false;
    FillSets();
    g_loaded = true;
    if (!g_outOfMemory) return true;
    ObjectModelsRelease();
    return false;
}

void ObjectModelsRelease() {
    if (!g_loaded) return;
    ClearSets();
    for (int i = 0; i < g_blockCount; ++i) MemFreeTagged(g_blocks[i], kSource, __LINE__);
    g_blockCount = 0;
    g_loaded = false;
}

bool ObjectModelsLoaded() { return g_loaded; }
