// The demo courses hold together: the data library keeps each demo piece
// under its own id; every gate of the built-in courses lies across the road;
// the story courses put their two time-extension gates on the first straight
// and end on a straight toward +x long enough for the ending car, which pulls
// the kart back 3200 units each time it nears the end of the road. The demo
// sky is a grid whose colour bands the background moves.
#include "tests/game/Cart/cart_fixture.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "src/Cart/ModeMain/cart_background.h"
#include "src/core/data_library.h"
#include "src/effect/particlecore.h"
#include "tools/demodata/cart_course_set.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cart_demo_course_test {

using carttest::CartTest;
using carttest::Layout;

// A point (x, z) on the road of the piece: turned into the piece's frame and
// tested against the piece's road as the demo library shapes it.
bool OnPiece(const CartCoursePiece& piece, float x, float z) {
    const float dx = x - piece.pos.x, dz = z - piece.pos.z;
    // The inverse of the piece's yaw: the layout turns (0, 0, -1) by yaw y to
    // (-sin y, 0, -cos y).
    const float c = qzCosAng(piece.yaw), s = qzSinAng(piece.yaw);
    const float lx = c * dx - s * dz, lz = s * dx + c * dz;
    const float w = CART_ROAD_HALF_WIDTH + 0.5f;
    switch (piece.id) {
    case CART_PIECE_STRAIGHT: return std::fabs(lx) <= w && lz <= 0.5f && lz >= CART_STRAIGHT_END_Z - 0.5f;
    case CART_PIECE_WIDE_RIGHT: {
        const float r = std::hypot(lx - CART_WIDE_RADIUS, lz);
        return lx <= CART_WIDE_RADIUS + 0.5f && lz <= 0.5f && std::fabs(r - CART_WIDE_RADIUS) <= w;
    }
    case CART_PIECE_LEFT:
    case CART_PIECE_RIGHT: {
        // The bend's plate: its start edge across the origin, its end edge
        // across the end offset, square to the turned heading.
        const float side = piece.id == CART_PIECE_RIGHT ? 1.0f : -1.0f;
        const float ex = side * CART_BEND_END_X, ez = CART_BEND_END_Z;
        const float hx = side * 0.70710678f, hz = -0.70710678f; // the heading at the end
        const float along = (lx - ex) * hx + (lz - ez) * hz;
        if (lz > 0.5f || along > 0.5f) return false;
        // Between the plate's sides: each side joins a start corner to an end corner.
        const float ends[2][2] = {{-CART_ROAD_HALF_WIDTH, 0.0f}, {CART_ROAD_HALF_WIDTH, 0.0f}};
        const float tips[2][2] = {{ex + hz * CART_ROAD_HALF_WIDTH, ez - hx * CART_ROAD_HALF_WIDTH},
                                  {ex - hz * CART_ROAD_HALF_WIDTH, ez + hx * CART_ROAD_HALF_WIDTH}};
        float sides[2];
        for (int k = 0; k < 2; ++k) {
            const float ax = tips[k][0] - ends[k][0], az = tips[k][1] - ends[k][1];
            sides[k] = ax * (lz - ends[k][1]) - az * (lx - ends[k][0]);
        }
        return sides[0] >= -0.5f && sides[1] <= 0.5f;
    }
    default: return false;
    }
}

bool OnRoad(float x, float z) {
    for (int i = 0; i < CartCourseData.pieceCount; ++i)
        if (OnPiece(CartCourseData.pieces[i], x, z)) return true;
    return false;
}

void LayoutKind(int kind) {
    const int n = CartCoursePiecesLoad(kind);
    Layout(std::vector<std::uint8_t>(CartPieceList.ids, CartPieceList.ids + n), kind);
}

TEST_F(CartTest, TheRoadTestKnowsEachPieceShape) {
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_WIDE_RIGHT, CART_PIECE_STRAIGHT});
    struct Row {
        float x, z;
        bool on;
    };
    const float r = CART_WIDE_RADIUS, z0 = CART_STRAIGHT_END_Z;
    const float m = 0.70710678f;
    const Row rows[] = {
        {69.0f, -200.0f, true},   {71.0f, -200.0f, false},  {0.0f, 1.0f, false},
        // The bend's middle, on the centre line and at both edges.
        {r - r * m, z0 - r * m, true}, {r - (r - 69.0f) * m, z0 - (r - 69.0f) * m, true},
        {r - (r - 72.0f) * m, z0 - (r - 72.0f) * m, false}, {r - (r + 72.0f) * m, z0 - (r + 72.0f) * m, false},
        // The straight after it runs toward +x.
        {r + 300.0f, z0 - r, true}, {r + 300.0f, z0 - r + 72.0f, false}, {r + 300.0f, z0 - r - 69.0f, true},
    };
    for (const Row& row : rows) EXPECT_EQ(OnRoad(row.x, row.z), row.on) << row.x << ", " << row.z;
}

// Where a kart comes back after a fall (lane 1), where the ending car takes
// its line (lane 2) and the line the computer karts drive (lanes 1 and 2):
// all on the road, on every built-in course.
TEST_F(CartTest, EveryGateOfTheBuiltInCoursesLiesAcrossTheRoad) {
    for (int kind = 0; kind < 5; ++kind) {
        LayoutKind(kind);
        ASSERT_GT(CartGateCount(), 0) << kind;
        for (int g = 0; g < CartGateCount(); ++g) {
            for (int lane = 1; lane <= 2; ++lane) {
                float x = 0.0f, z = 0.0f;
                ASSERT_TRUE(CartGatePoint(g, lane, &x, &z));
                EXPECT_TRUE(OnRoad(x, z)) << "course " << kind << " gate " << g << " lane " << lane << " at " << x
                                          << ", " << z;
            }
        }
    }
}

TEST_F(CartTest, TheStoryCoursesEndOnAStraightWithRoomForTheEndingCar) {
    for (int kind : {kCartCourseKitso, kCartCourseSorla}) {
        SCOPED_TRACE(kind);
        LayoutKind(kind);
        const int n = CartGateCount();
        ASSERT_GT(n, 25);
        // The kart meets the ending car when its progress passes gate n - 20,
        // just beyond gate n - 19, and is pulled back 3200 on x from there:
        // the road runs toward +x over all of that, and past it.
        float x = 0.0f, z = 0.0f;
        ASSERT_TRUE(CartGatePoint(n - 19, 1, &x, &z));
        const int piece = CartGatePieceIndex(n - 19);
        EXPECT_EQ(CartCourseData.pieces[piece].yaw & 0xFFFF, (-0x4000) & 0xFFFF) << "heading +x";
        for (float back = -200.0f; back <= 3200.0f + 200.0f; back += 50.0f)
            EXPECT_TRUE(OnRoad(x - back, z)) << back << " units back on x";
        // The ending car starts 2000 ahead: it may stand past the road's end,
        // but the gates after n - 19 still lie on the straight.
        float endX = 0.0f, endZ = 0.0f;
        ASSERT_TRUE(CartGatePoint(n - 1, 1, &endX, &endZ));
        EXPECT_NEAR(endZ, z, 0.5f);
        EXPECT_GT(endX, x);
    }
}

TEST_F(CartTest, TheStoryGatesStandOnTheFirstStraightInOrder) {
    for (int kind : {kCartCourseKitso, kCartCourseSorla}) {
        SCOPED_TRACE(kind);
        LayoutKind(kind);
        // The first piece that is not a straight.
        int bend = 0;
        while (bend < CartCourseData.pieceCount && CartCourseData.pieces[bend].id == CART_PIECE_STRAIGHT) ++bend;
        ASSERT_LT(bend, CartCourseData.pieceCount);
        std::vector<float> zs;
        for (const demodata::SetRow& row : demodata::CartCourseObjectRows(kind))
            if (row.id == demodata::kCartGate2) {
                zs.push_back(row.position[2]);
                EXPECT_TRUE(OnRoad(row.position[0], row.position[2]));
                EXPECT_GT(row.position[2], CartCourseData.pieces[bend].pos.z) << "before the bend";
            }
        // Each gate counts a lap and three laps end a one-player race: two.
        ASSERT_EQ(zs.size(), 2u);
        EXPECT_GT(zs[0], zs[1]) << "met in their order";
    }
}

// The rows the layout reads from the library built for the demo: each demo
// piece under its own id (a row out of place turns one piece into another, or
// a bend into nothing), the ids between them empty.
class CartDemoLibraryTest : public CartTest {
protected:
    void SetUp() override {
        CartTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        CartTest::TearDown();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(CartDemoLibraryTest, EachDemoPieceLiesUnderItsOwnId) {
    const CartCourseSource source = CartCourseSourceLoaded();
    ASSERT_GE(source.rowCount, CART_COURSE_ROWS);
    struct Row {
        int id;
        float endX, endZ;
        int turn;
    };
    const Row pieces[] = {
        {CART_PIECE_STRAIGHT, 0.0f, CART_STRAIGHT_END_Z, 0},
        {CART_PIECE_LEFT, -CART_BEND_END_X, CART_BEND_END_Z, CART_BEND_TURN},
        {CART_PIECE_RIGHT, CART_BEND_END_X, CART_BEND_END_Z, -CART_BEND_TURN},
        {CART_PIECE_WIDE_RIGHT, CART_WIDE_RADIUS, -CART_WIDE_RADIUS, -CART_WIDE_TURN},
    };
    for (int id = 0; id < CART_COURSE_ROWS; ++id) {
        const CartCourseModelRow& row = source.rows[id];
        const Row* piece = nullptr;
        for (const Row& p : pieces)
            if (p.id == id) piece = &p;
        if (!piece) {
            EXPECT_EQ(CartRowModel(row), nullptr) << id;
            EXPECT_EQ(CartRowCollision(row), nullptr) << id;
            continue;
        }
        EXPECT_NE(CartRowModel(row), nullptr) << id;
        EXPECT_NE(CartRowCollision(row), nullptr) << id;
        const qzVector end = CartRowEnd(row);
        EXPECT_EQ(end.x, piece->endX) << id;
        EXPECT_EQ(end.z, piece->endZ) << id;
        EXPECT_EQ(CartRowTurn(row), piece->turn) << id;
    }
}

// The sky is drawn through a copy of its root node whose model carries the
// moving bands: at frame 0 every ring keeps its colour, 25 frames on ring i
// is half way to ring i + 1 (the top ring toward the horizon's), 50 frames
// on it has ring i + 1's; the library's node and model stay as they were.
TEST_F(CartDemoLibraryTest, TheSkyIsDrawnWithItsBandsMovingUpARingEveryFiftyFrames) {
    const auto* sky = static_cast<const qzObject*>(DataLibGetSymbol("object_cart_bgCart"));
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(CartBackgroundCreate(nullptr, nullptr), nullptr); // its end releases the copies
    const auto* model = static_cast<const qzChunkModel*>(sky->model.get());
    const std::uint32_t* library = model->vlist.get();
    ASSERT_EQ(library[0] & 0xFF, 35u);
    const int n = 7;
    ASSERT_EQ(library[1] >> 16, static_cast<std::uint32_t>(n * n));
    const auto colour = [](const std::uint32_t* v, int ring, int point) { return v[2 + 4 * (ring * 7 + point) + 3]; };
    std::vector<std::uint32_t> before(library, library + 2 + 4 * n * n + 1);

    const struct {
        std::uint32_t frame;
        int shift;   // the ring whose colour ring 0 starts from
        float blend; // toward the ring after it
    } cases[] = {{0, 0, 0.0f}, {25, 0, 0.5f}, {49, 0, 0.98f}, {50, 1, 0.0f}, {349, 6, 0.98f}, {350, 0, 0.0f}};
    for (const auto& c : cases) {
        const qzObject* node = CartSkyNode(sky, c.frame);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node, sky) << c.frame;
        EXPECT_EQ(node->pos[1], sky->pos[1]);
        EXPECT_EQ(node->scl[0], sky->scl[0]);
        const std::uint32_t* drawn = static_cast<const qzChunkModel*>(node->model.get())->vlist.get();
        ASSERT_NE(drawn, library);
        for (int ring = 0; ring < n; ++ring)
            for (int point = 0; point < n; ++point) {
                const int a = (c.shift + ring) % n, b = (c.shift + ring + 1) % n;
                EXPECT_EQ(colour(drawn, ring, point), ColorLerp(colour(library, a, point), colour(library, b, point), c.blend))
                    << "frame " << c.frame << " ring " << ring << " point " << point;
                EXPECT_EQ(drawn[2 + 4 * (ring * n + point)], library[2 + 4 * (ring * n + point)]) << "the position stays";
            }
    }
    EXPECT_EQ(std::vector<std::uint32_t>(library, library + before.size()), before);
    EXPECT_EQ(CartSkyNode(nullptr, 0), nullptr);
}

// The far scenery is drawn through a copy of its root node whose polygon
// list has every texture word set to the kart's picture with 0x4000 (the
// top bits dropped), rewritten at each call; the library's list stays.
TEST_F(CartDemoLibraryTest, TheFarSceneryTakesTheKartsPictureInACopy) {
    auto* polygons = static_cast<std::uint16_t*>(MemCallocTagged(7, sizeof(std::uint16_t), "test", __LINE__));
    const std::uint16_t list[7] = {8, 0x8005, 1, 9, 0x0003, 255, 0};
    std::copy(list, list + 7, polygons);
    auto* model = static_cast<qzChunkModel*>(MemCallocTagged(1, sizeof(qzChunkModel), "test", __LINE__));
    model->plist = polygons;
    auto* far = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "test", __LINE__));
    far->model = model;
    far->pos[1] = 12.5f;
    ASSERT_NE(CartBackgroundCreate(nullptr, nullptr), nullptr); // its end releases the copies
    const qzObject* first = nullptr;
    for (const int texture : {2, 1}) {
        const qzObject* node = CartFarNode(far, texture);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node, far);
        if (!first) first = node;
        EXPECT_EQ(node, first) << "the copy is kept";
        EXPECT_EQ(node->pos[1], 12.5f);
        const std::uint16_t* drawn = static_cast<const qzChunkModel*>(node->model.get())->plist.get();
        ASSERT_NE(drawn, polygons);
        const std::uint16_t want = static_cast<std::uint16_t>(0x4000 | texture);
        EXPECT_EQ(std::vector<std::uint16_t>(drawn, drawn + 6),
                  (std::vector<std::uint16_t>{8, want, 1, 9, want, 255}))
            << "picture " << texture;
    }
    EXPECT_EQ(std::vector<std::uint16_t>(polygons, polygons + 7), std::vector<std::uint16_t>(list, list + 7));
    model->plist = nullptr;
    auto* bare = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "test", __LINE__));
    EXPECT_EQ(CartFarNode(bare, 2), bare) << "no model: the library's node";
    EXPECT_EQ(CartFarNode(nullptr, 2), nullptr);
    CartBackgroundStop();
    MemFreeTagged(bare, "test", __LINE__);
    MemFreeTagged(far, "test", __LINE__);
    MemFreeTagged(model, "test", __LINE__);
    MemFreeTagged(polygons, "test", __LINE__);
}

} // namespace cart_demo_course_test
