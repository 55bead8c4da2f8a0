// The walker stages' background: the frame counters at their wraps, the bulb
// fades at the edges of their windows, the colour wheel between its entries
// and across 360 degrees, the lamp rings' sizes, the light spot's alpha; and
// on the recording device which panels, machinery and chase bulbs each zone
// draws, and the light spot's triangles, colours and texture coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/stg35_FinalBaseGorvak/stg35_bg.h"
#include "src/stage_kit/final_base/light_spot.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/walker_bg.h"
#include "src/stg36_FinalBaseKitso/stg36_bg.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/world/land.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/low_chunk_model.h"

namespace walker_bg_test {

// Both counters advance every second frame. The panel frame runs 0 1 2 3 4 3 2 1 over eight steps,
// the poison frame 0 to 12. Count 26 is step 13: 13 mod 8 is 5, which folds back to 3, and 13 mod
// 13 is 0. The largest count checks that the halving is unsigned: 0x7FFFFFFF mod 8 is 7, which
// folds to 1.
TEST(WalkerBgCounters, PanelAndPoisonFramesFoldAndWrap) {
    struct Row {
        std::uint32_t count;
        int panel, poison;
    } const rows[] = {
        {0, 0, 0},   {1, 0, 0},   {2, 1, 1},   {7, 3, 3},    {8, 4, 4},           {9, 4, 4},
        {10, 3, 5},  {13, 2, 6},  {14, 1, 7},  {15, 1, 7},   {16, 0, 8},          {25, 4, 12},
        {26, 3, 0},  {27, 3, 0},  {0xFFFFFFFFu, 1, (0x7FFFFFFF % 13)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(WalkerPanelFrame(r.count), r.panel) << r.count;
        EXPECT_EQ(WalkerPoisonFrame(r.count), r.poison) << r.count;
    }
}

TEST(WalkerBgCounters, BeamAndWaveFramesWrapAtTheirPeriods) {
    struct Row {
        std::uint32_t count;
        int phase;
        float beam;
    } const rows[] = {
        {0, 0, 0.0f},      {1, 0, 0.375f},     {266, 0, 99.75f}, {267, 0, 0.125f}, {0, 1, 20.0f},
        {0, 2, 40.0f},     {160, 1, 80.0f},    {160, 2, 0.0f},   {161, 2, 0.375f}, {159, 2, 99.625f},
        {4000000000u, 0, 0.0f},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(WalkerBeamFrame(r.count, r.phase), r.beam) << r.count << " " << r.phase;
    // Half a frame per count with a period of 200, so 401 is one count into its third round and
    // gives 0.5.
    struct Wave {
        std::uint32_t count;
        float frame;
    } const waves[] = {{0, 0.0f}, {1, 0.5f}, {199, 99.5f}, {200, 0.0f}, {401, 0.5f}};
    for (const Wave& w : waves) EXPECT_FLOAT_EQ(WalkerWaveFrame(w.count), w.frame) << w.count;
}

// Rising, the level is n * 255 / 14 cut to a whole number: 13 gives 236. From 15 on it is (59 - n)
// * 255 / 44: 16 gives 249 and 58 gives 5. Outside 0 to 59 the result is -1, which is kept apart
// from 0, a bulb inside its window but at no brightness.
TEST(WalkerBgLights, BulbFadesInOver14FramesAndOutOver44) {
    struct Row {
        int n, level;
    } const rows[] = {{-1, -1}, {0, 0}, {1, 18}, {13, 236}, {14, 255}, {15, 255}, {16, 249}, {58, 5}, {59, 0}, {60, -1}};
    for (const Row& r : rows) EXPECT_EQ(WalkerBulbLevel(r.n), r.level) << r.n;
}

// Step s opens 12 * s frames into a 120-frame round and then follows the bulb fade for 60 frames.
// Count 266 with step 1 is 266 - 240 - 12 = 14, full brightness. Step 5 closes at 119, so the last
// window ends exactly with the round.
TEST(WalkerBgLights, ChaseStepsAndRunningBulbsAtTheirWindowEdges) {
    struct Chase {
        std::uint32_t count;
        int step, level;
    } const chase[] = {
        {0, 0, 0},   {59, 0, 0},   {60, 0, -1},   {11, 1, -1},  {12, 1, 0},  {71, 1, 0},
        {72, 1, -1}, {59, 5, -1},  {60, 5, 0},    {74, 5, 255}, {119, 5, 0}, {120, 5, -1},
        {120, 0, 0}, {266, 1, 255},
    };
    for (const Chase& c : chase) EXPECT_EQ(WalkerChaseLevel(c.count, c.step), c.level) << c.count << " " << c.step;
    // Here the round depends on the row's length: the last bulb opens at 12 * (bulbs - 1) and the
    // round ends 60 frames later. Fifteen bulbs give 168 + 60 = 228, twelve give 192 and six give
    // 120. A row of no bulbs must answer -1, even for bulb 0 at count 0, where a window would
    // otherwise open.
    struct Running {
        std::uint32_t count;
        int bulbs, bulb, level;
    } const running[] = {
        {167, 15, 14, -1}, {168, 15, 14, 0}, {227, 15, 14, 0},  {228, 15, 14, -1}, {228, 15, 0, 0},
        {59, 15, 0, 0},    {60, 15, 0, -1},  {191, 12, 11, 0},  {192, 12, 11, -1}, {192, 12, 0, 0},
        {74, 6, 5, 255},   {120, 6, 5, -1},  {0, 0, 0, -1},
    };
    for (const Running& r : running)
        EXPECT_EQ(WalkerRunningLevel(r.count, r.bulbs, r.bulb), r.level) << r.count << " " << r.bulbs << " " << r.bulb;
    // The level becomes both alpha and red, so a fading bulb dims and thins together. Chase bulbs
    // take 0.3 of it for green and blue, cut down: 255 gives 76, or 0x4C. Running bulbs have no
    // green and a quarter of the level as blue: 100 gives 25, or 0x19.
    struct Colour {
        int b;
        std::uint32_t chase, running;
    } const colours[] = {{255, 0xFFFF4C4Cu, 0xFFFF003Fu}, {100, 0x64641E1Eu, 0x64640019u}, {0, 0u, 0u}};
    for (const Colour& c : colours) {
        EXPECT_EQ(WalkerChaseColour(c.b), c.chase) << c.b;
        EXPECT_EQ(WalkerRunningColour(c.b), c.running) << c.b;
    }
}

// The wheel has 90 entries of 4 degrees, and one channel moves by 0x11 per entry, so a sixth of
// the circle takes 15 entries.
TEST(WalkerBgRings, WheelEntriesInterpolationAndWrap) {
    struct Entry {
        int i;
        std::uint32_t colour;
    } const entries[] = {{0, 0xFFFF0000u},  {1, 0xFFFF1100u},  {15, 0xFFFFFF00u}, {30, 0xFF00FF00u},
                         {45, 0xFF00FFFFu}, {60, 0xFF0000FFu}, {89, 0xFFFF0011u}, {90, 0xFFFF0000u}};
    for (const Entry& e : entries) EXPECT_EQ(WalkerColourWheelEntry(e.i), e.colour) << e.i;
    // Between entries the channels are blended and cut down: 2 degrees is halfway from 0 to 17 in
    // green, so 8. At 358 the blend runs from entry 89 to entry 90, which must wrap to entry 0,
    // and negative angles must fold up into the circle first.
    struct Hue {
        float degrees;
        std::uint32_t colour;
    } const hues[] = {{0.0f, 0xFFFF0000u},   {2.0f, 0xFFFF0800u},   {4.0f, 0xFFFF1100u},  {358.0f, 0xFFFF0008u},
                      {-2.0f, 0xFFFF0008u},  {360.0f, 0xFFFF0000u}, {722.0f, 0xFFFF0800u}, {120.0f, 0xFF00FF00u}};
    for (const Hue& h : hues) EXPECT_EQ(WalkerColourWheel(h.degrees), h.colour) << h.degrees;
    // One lamp for every full ten of the count, whatever its sign, and 18 at most: 9 gives none,
    // -19 gives one and 200 is held at 18.
    struct Lamps {
        int count, lamps;
    } const lamps[] = {{180, 18}, {-180, 18}, {90, 9}, {200, 18}, {9, 0}, {10, 1}, {-19, 1}, {0, 0}};
    for (const Lamps& l : lamps) EXPECT_EQ(WalkerRingLamps(l.count), l.lamps) << l.count;
    // The two ways round differ once the wheel has turned, and a ring
    // without lamps has no colour.
    EXPECT_NE(WalkerRingLamp(180, 0, 10).colour, WalkerRingLamp(-180, 0, 10).colour);
    // At frame 0 the wheel has not turned, so the sign of the count, which picks the direction,
    // cannot matter to lamp 0.
    EXPECT_EQ(WalkerRingLamp(180, 0, 0).colour, WalkerRingLamp(-180, 0, 0).colour);
    EXPECT_EQ(WalkerRingMeanColour(5, 10), 0u);
    // Nine lamps sum to at most 9 / 10 of full alpha; eighteen reach it at the
    // brightest frames at most.
    for (std::uint32_t f = 0; f < 60; f += 7) {
        // The shift leaves the alpha byte alone; 229 is 255 * 9 / 10 cut down.
        EXPECT_LE(WalkerRingMeanColour(90, f) >> 24, 229u) << f;
        EXPECT_LE(WalkerRingMeanColour(180, f) >> 24, 255u) << f;
    }
}

// The product is cut, not rounded: 0.5 gives 127 and 0.999 gives 254. Without the clamp a level of
// 1.2 would give 306, more than the alpha byte can hold.
TEST(WalkerBgSpot, AlphaIsTheLevelTimes255Clamped) {
    struct Row {
        float level;
        int alpha;
    } const rows[] = {{-0.1f, 0}, {0.0f, 0}, {0.5f, 127}, {0.999f, 254}, {1.0f, 255}, {1.2f, 255}};
    for (const Row& r : rows) EXPECT_EQ(WalkerSpotAlpha(r.level), r.alpha) << r.level;
}

// A mask may name several zones: 0x1C00 is 0x400, 0x800 and 0x1000 together. The entries checked
// at 31 and 32, on both sides of a change, catch a list that has slipped by one.
TEST(WalkerBgLists, StageListsHoldTheirZoneMasks) {
    EXPECT_EQ(Stage35PanelMasks[0], 0x8u);
    EXPECT_EQ(Stage35PanelMasks[39], 0x8000u);
    EXPECT_EQ(Stage35PanelMasks[kStage35Panels - 1], 0x1C00u);
    EXPECT_EQ(Stage36PanelMasks[21], 0x900u);
    EXPECT_EQ(Stage36PanelMasks[31], 0xB00u);
    EXPECT_EQ(Stage36PanelMasks[32], 0x300u);
    EXPECT_EQ(Stage36PanelMasks[kStage36Panels - 1], 0x300u);
    // The group sizes split one run of child nodes, so their sum is the number of machinery pieces
    // the stage can draw.
    int machines = 0;
    for (int g = 0; g < kStage35MachineGroups; ++g) machines += Stage35MachineSizes[g];
    EXPECT_EQ(machines, 11);
    // The second pattern belongs to one run, 21 to 31, and two single panels, 42 and 43; every
    // index is tried so that both ends of the run are pinned.
    for (int i = 0; i < kStage36Panels; ++i)
        EXPECT_EQ(Stage36PanelUsesSecondPattern(i), (i >= 21 && i <= 31) || i == 42 || i == 43) << i;
}

// --- On the recording device ---

class WalkerBgDraw : public drawtest::DrawTest {
protected:
    // Draws one cube at the distance used by Row and keeps the number of draw calls it took. The
    // tests then expect multiples of it and do not depend on how many calls a single model needs.
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        cube_ = std::make_unique<chunktest::LowChunkModel>(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
        savedGravity_ = GravityDirection;
        savedFog_ = FogOnFlag;
        rec()->ClearCalls();
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -60.0f);
            qzChunkModelDrawCached(cube_->get());
            qzMtxPop();
        }
        one_ = Draws().size();
    }
    void TearDown() override {
        GravityDirection = savedGravity_;
        FogOnFlag = savedFog_;
        cube_.reset();
        DrawTest::TearDown();
    }
    // A root with `n` children in a row in front of the camera, each the cube.
    qzObject* Row(int n) {
        // Children hang off the root as one sibling chain in index order, the order in which the
        // mask lists are matched to them.
        auto* root = Low<qzObject>();
        qzObject* last = nullptr;
        for (int i = 0; i < n; ++i) {
            auto* node = Low<qzObject>();
            node->model = cube_->get();
            // The nodes stand only 0.01 apart, so they stay in view beside the spot where the
            // single cube was measured.
            node->pos[0] = 0.01f * static_cast<float>(i);
            node->pos[2] = -60.0f;
            node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
            if (last)
                last->sibling = node;
            else
                root->child = node;
            last = node;
        }
        return root;
    }
    std::unique_ptr<chunktest::LowChunkModel> cube_;
    // Draw calls for one cube, measured in SetUp; zero means that nothing was recorded there.
    std::size_t one_ = 0;
    qzVector savedGravity_{};
    std::uint8_t savedFog_ = 1;
};

// A panel is drawn when its mask shares a bit with the zone word, so the expected pieces are the
// number of masks holding that bit. The word 0x100000 lies above the last zone, 0x80000, and
// matches none.
TEST_F(WalkerBgDraw, EachZoneDrawsThePanelsOfItsMask) {
    // With zero calls per cube the products below would all be zero and could no longer tell one
    // count of pieces from another.
    ASSERT_GT(one_, 0u);
    struct Case {
        const char* what;
        const std::uint32_t* masks;
        int count;
        std::uint32_t bits;
        std::size_t pieces;
    } const cases[] = {
        {"stage 35 zone 0x2", Stage35PanelMasks, kStage35Panels, 0x2, 12},
        {"stage 35 zone 0x8", Stage35PanelMasks, kStage35Panels, 0x8, 14},
        {"stage 35 zone 0x80000", Stage35PanelMasks, kStage35Panels, 0x80000, 5},
        {"stage 35 beyond the zones", Stage35PanelMasks, kStage35Panels, 0x100000, 0},
        {"stage 36 zone 0x2", Stage36PanelMasks, kStage36Panels, 0x2, 16},
        {"stage 36 zone 0x800", Stage36PanelMasks, kStage36Panels, 0x800, 13},
        {"stage 36 zone 0x1000", Stage36PanelMasks, kStage36Panels, 0x1000, 0},
    };
    for (const Case& c : cases) {
        // One node more than the list: the extra one is never drawn.
        const qzObject* root = Row(c.count + 1);
        rec()->ClearCalls();
        WalkerPanelsDraw(root, c.masks, c.count, nullptr, c.bits, 10);
        EXPECT_EQ(Draws().size(), c.pieces * one_) << c.what;
    }
}

TEST_F(WalkerBgDraw, MachineryGroupsDrawUnderTheirMasksAndTheRestNever) {
    // Two nodes more than the 11 that the group sizes add up to. Under 0x10000 all 11 are drawn
    // and the two left over stay out.
    const qzObject* root = Row(13);
    struct Case {
        std::uint32_t bits;
        std::size_t pieces;
    } const cases[] = {{0x8000, 2}, {0x10000, 11}, {0x4000, 0}, {0x80000, 0}};
    for (const Case& c : cases) {
        rec()->ClearCalls();
        WalkerMachineryDraw(root, Stage35MachineSizes, Stage35MachineSpeeds, Stage35MachineMasks,
                            kStage35MachineGroups, c.bits, 77);
        EXPECT_EQ(Draws().size(), c.pieces * one_) << std::hex << c.bits;
    }
}

TEST_F(WalkerBgDraw, ChaseLightsLightTwoBulbsOfEachRowPerStep) {
    // The place's mask 0xE covers zones 0x2, 0x4 and 0x8, so the last case, 0x10, draws nothing
    // whatever the frame.
    const WalkerPlace place = {{0.0f, 0.0f, -80.0f}, 0, 0xE};
    rec()->ClearCalls();
    DrawChunkModelAddTinted(0xFFFFFFFFu, cube_->get());
    const std::size_t bulb = Draws().size();
    // Drawn at the origin it may be clipped: count a bulb at the place.
    rec()->ClearCalls();
    // At frame 0 only step 0 is inside its window, and its level is 0. It must still be drawn,
    // since only a level of -1 leaves a bulb out.
    WalkerChaseDraw(cube_->get(), &place, 1, 0xE, 0);
    const std::size_t firstStep = Draws().size();
    ASSERT_GT(firstStep, 0u);
    // The steps are the windows open at that frame. At 59 steps 0 to 4 are open; at 60 step 0
    // closes just as step 5 opens, so there are still five. At 119 only step 5 is left, and at 120
    // the round begins again.
    struct Case {
        std::uint32_t frame, bits;
        std::size_t steps;
    } const cases[] = {{0, 0xE, 1}, {11, 0xE, 1}, {12, 0xE, 2}, {59, 0xE, 5}, {60, 0xE, 5},
                       {119, 0xE, 1}, {120, 0xE, 1}, {30, 0x10, 0}};
    for (const Case& c : cases) {
        rec()->ClearCalls();
        WalkerChaseDraw(cube_->get(), &place, 1, c.bits, c.frame);
        EXPECT_EQ(Draws().size(), c.steps * firstStep) << c.frame;
    }
    (void)bulb;
}

TEST_F(WalkerBgDraw, LightSpotIs32TrianglesOnTheFloorThenTheStatesComeBack) {
    LightSpotRecord spot{};
    spot.x = 10.0f;
    spot.y = 20.0f;
    spot.z = -70.0f;
    spot.kind = 2;
    spot.height = 5.0f;
    GravityDirection = {0.0f, -1.0f, 0.0f};
    FogOnFlag = 1;
    qzControlFlags = 0x1;
    const std::uint32_t attr = material_.attr;
    // The centre is white with WalkerSpotAlpha of the level as alpha: 0.5 gives 0x7F and 1.3 is
    // held at 0xFF. A level below zero still draws the triangles, with a clear centre.
    struct Case {
        float level;
        std::uint32_t centre;
    } const cases[] = {{0.5f, 0x7FFFFFFFu}, {1.3f, 0xFFFFFFFFu}, {-0.2f, 0x00FFFFFFu}};
    for (const Case& c : cases) {
        rec()->ClearCalls();
        WalkerSpotDraw(&spot, c.level, nullptr);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << c.level;
        EXPECT_EQ(draws[0].args[0], static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleList));
        EXPECT_EQ(draws[0].args[1], static_cast<std::uint32_t>(kWalkerSpotTriangles));
        // The stride is read from the call because the vertex grows when texture coordinates are
        // added. Position fills the first 12 bytes and the colour follows at byte 12.
        const std::uint32_t stride = draws[0].args[2];
        const auto* bytes = Vertices<unsigned char>(draws[0]);
        for (int t = 0; t < kWalkerSpotTriangles; ++t) {
            float centre[3];
            std::uint32_t colour = 0, rim = 0;
            std::memcpy(centre, bytes + 3 * t * stride, 12);
            std::memcpy(&colour, bytes + 3 * t * stride + 12, 4);
            std::memcpy(&rim, bytes + (3 * t + 1) * stride + 12, 4);
            EXPECT_NEAR(centre[0], 10.0f, 1e-4f);
            // The spot lies at 4, one unit along gravity from the record's height of 5, and not at
            // its y of 20.
            EXPECT_NEAR(centre[1], 4.0f, 1e-4f);
            EXPECT_NEAR(centre[2], -70.0f, 1e-4f);
            EXPECT_EQ(colour, c.centre) << c.level << " " << t;
            EXPECT_EQ(rim, kWalkerSpotRim) << t;
            // The rim on the ellipse of half axes 13.5 and 15.
            for (int k = 1; k <= 2; ++k) {
                float p[3];
                std::memcpy(p, bytes + (3 * t + k) * stride, 12);
                const float ex = (p[0] - 10.0f) / kWalkerSpotHalfX, ez = (p[2] + 70.0f) / kWalkerSpotHalfZ;
                EXPECT_NEAR(ex * ex + ez * ez, 1.0f, 1e-3f) << t;
                EXPECT_NEAR(p[1], 4.0f, 1e-4f);
            }
        }
        // Rim point 1 of the first triangle stands straight along +z.
        float first[3];
        std::memcpy(first, bytes + stride, 12);
        EXPECT_NEAR(first[2], -55.0f, 1e-3f);
        EXPECT_EQ(qzControlFlags, 0x1u);
        // Control flags and fog return to their values from before the call, but the material does
        // not: its blend bits are left at alpha while its other bits are kept.
        EXPECT_EQ(material_.attr, (attr & ~kMaterialBlendMask) | kMaterialBlendAlpha);
        EXPECT_EQ(FogOnFlag, 1);
    }
    rec()->ClearCalls();
    // A null record is allowed and draws nothing.
    WalkerSpotDraw(nullptr, 1.0f, nullptr);
    EXPECT_TRUE(Draws().empty());
}

// The coordinates are 0.2 times the world position, so the pattern stays fixed to the floor when
// the spot moves. The centre at x 10 and z -70 gives 2 and -14, and the rim at z -55 gives -11.
TEST_F(WalkerBgDraw, LightSpotTextureFollowsTheWorldXAndZ) {
    auto* list = Low<qzTexList>();
    list->textures = Low<qzTexName>(2);
    list->count = 2;
    LightSpotRecord spot{};
    spot.x = 10.0f;
    spot.z = -70.0f;
    spot.height = 5.0f;
    GravityDirection = {0.0f, -1.0f, 0.0f};
    rec()->ClearCalls();
    WalkerSpotDraw(&spot, 1.0f, list);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Twenty-four bytes are six floats: three for position, one slot for the colour, then the two
    // coordinates at 4 and 5. Vertex n therefore starts at float 6 * n.
    ASSERT_EQ(draws[0].args[2], 24u);
    const auto* f = Vertices<float>(draws[0]);
    // The centre, then rim point 0 straight along +z (15 further).
    EXPECT_NEAR(f[4], 2.0f, 1e-5f);
    EXPECT_NEAR(f[5], -14.0f, 1e-5f);
    EXPECT_NEAR(f[6 + 4], 2.0f, 1e-5f);
    EXPECT_NEAR(f[6 + 5], -11.0f, 1e-4f);
    // Rim point 1 of triangle 8 (angle 0x4000) is 13.5 along +x.
    EXPECT_NEAR(f[(3 * 8 + 1) * 6 + 4], 0.2f * 23.5f, 1e-4f);
    EXPECT_NEAR(f[(3 * 8 + 1) * 6 + 5], -14.0f, 1e-4f);
}

// Without the stage data only the light spot is drawn: stage 35 draws it in
// three zones beyond the three it is probed in, stage 36 in its probe zones
// alone; never without player 1 or before the spot was made.
TEST_F(WalkerBgDraw, TheSpotIsDrawnInItsStagesZones) {
    // The spot is a single draw call, so each case expects exactly one or none. Zone 0x2 tells the
    // stages apart: stage 35 draws the spot there and stage 36 does not.
    LightSpotRecord spot{};
    spot.z = -70.0f;
    EntityData entity{}, player{};
    entity.scale.x = 0.9f;
    Task task{};
    task.entity = &entity;
    task.spare1.p = &spot;
    // Saved by hand because the fixture does not cover these two. Left as they are, the player
    // slot would point to a local that is gone after the test.
    const std::uint32_t savedView = LandViewMask[0];
    EntityData* savedPlayer = PlayerEntities[0];
    struct Case {
        void (*display)(Task*);
        std::uint32_t bits;
        bool player, record, drawn;
    } const cases[] = {
        {Stage35BgDisplay, 0x2, true, true, true},      {Stage35BgDisplay, 0x200, true, true, true},
        {Stage35BgDisplay, 0x40000, true, true, true},  {Stage35BgDisplay, 0x80000, true, true, true},
        {Stage35BgDisplay, 0x4, true, true, false},     {Stage35BgDisplay, 0x20000, true, true, false},
        {Stage35BgDisplay, 0x2, false, true, false},    {Stage35BgDisplay, 0x2, true, false, false},
        {Stage36BgDisplay, 0x4, true, true, true},      {Stage36BgDisplay, 0x10, true, true, true},
        {Stage36BgDisplay, 0x40, true, true, true},     {Stage36BgDisplay, 0x2, true, true, false},
        {Stage36BgDisplay, 0x8, true, true, false},     {Stage36BgDisplay, 0x200, true, true, false},
    };
    for (const Case& c : cases) {
        LandViewMask[0] = c.bits;
        PlayerEntities[0] = c.player ? &player : nullptr;
        task.spare1.p = c.record ? &spot : nullptr;
        rec()->ClearCalls();
        c.display(&task);
        EXPECT_EQ(Draws().size(), c.drawn ? 1u : 0u) << std::hex << c.bits << " player " << c.player;
    }
    LandViewMask[0] = savedView;
    PlayerEntities[0] = savedPlayer;
}

} // namespace walker_bg_test
