// The time switch's look on the recording device: what is drawn in which
// order, the ball's colour by the blink level, the turns and heights of the
// ball and the rings frame by frame, the fog off around the ball and rings,
// and the render state the passes leave.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace cc_switch_draw_test {

// Four vertices of one colour (a position-and-colour chunk), one strip.
demodata::ChunkModelWords ColourQuad(std::uint32_t colour) {
    demodata::ChunkModelWords m;
    m.vertices.push_back(0x23u | (4u * 4u + 1u) << 16);
    m.vertices.push_back(4u << 16);
    const float p[4][3] = {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
    for (const auto& v : p) {
        for (float f : v) {
            std::uint32_t w;
            std::memcpy(&w, &f, sizeof w);
            m.vertices.push_back(w);
        }
        m.vertices.push_back(colour);
    }
    m.vertices.push_back(255);
    demodata::PutStripChunk(m.polygons, 64, 0x01, {{0, 1, 2, 3}});
    m.polygons.push_back(255);
    return m;
}

// A coloured quad whose chunk holds `count` vertices (the strip uses the
// first four), its size word `sizeShort` short of what they need.
demodata::ChunkModelWords ColourQuadOf(int count, std::uint32_t colour, int sizeShort) {
    demodata::ChunkModelWords m = ColourQuad(colour);
    const std::vector<std::uint32_t> corner(m.vertices.begin() + 2, m.vertices.begin() + 6);
    m.vertices.resize(2);
    m.vertices[0] = 0x23u | static_cast<std::uint32_t>(count * 4 + 1 - sizeShort) << 16;
    m.vertices[1] = static_cast<std::uint32_t>(count) << 16;
    for (int i = 0; i < count; ++i) m.vertices.insert(m.vertices.end(), corner.begin(), corner.end());
    m.vertices.push_back(255);
    return m;
}

// What reached the device for one draw: the first vertex's colour word,
// where its first three vertices landed in the world (the vertices as sent,
// through the world matrix the programs held) and the fog mode.
struct DrawSeen {
    std::uint32_t colour;
    std::array<qzVector, 3> placed;
    float fogMode;
};

// The quad's first three vertices as ColourQuad writes them.
constexpr qzVector kQuadCorners[3] = {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}};

constexpr int kWorldRegisters = 4;
constexpr int kFogRegister = 50;

// A matrix built by hand from a placement and turns: translate, then turns
// about z, y, x, then translate again (the rows of a qzMatrix).
qzMatrix Expected(qzVector at, float up, const std::int32_t tilt[3], std::int32_t spin, float raise) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, at.x, at.y + up, at.z);
    if (tilt[2]) qzMtxRotZ(&m, tilt[2]);
    if (tilt[1]) qzMtxRotY(&m, tilt[1]);
    if (tilt[0]) qzMtxRotX(&m, tilt[0]);
    qzMtxTranslate(&m, 0.0f, raise, 0.0f);
    if (spin) qzMtxRotY(&m, spin);
    return m;
}

class CcSwitchDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedFog_ = qzFog;
        savedFogOn_ = FogOnFlag;
        savedSuppressed_ = FogSuppressed;
        savedPlayer_ = PlayerEntities[0];
        qzFog.mode = 3;
        FogOnFlag = 1;
        FogSuppressed = 0;
        qzMtxIdentityTop();
        entity_.pos = {10.0f, 20.0f, -60.0f};
        rec()->ClearCalls();
    }
    void TearDown() override {
        qzFog = savedFog_;
        FogOnFlag = savedFogOn_;
        FogSuppressed = savedSuppressed_;
        PlayerEntities[0] = savedPlayer_;
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    // Clears the log and notes the registers the device holds, so that the
    // writes it skips as repeats are known.
    void Begin() {
        rec()->ClearCalls();
        std::memcpy(world_.data(), rec()->VertexFloats(), sizeof world_);
        fog_ = rec()->PixelFloats()[kFogRegister * 4];
    }
    // Every draw since Begin in order, with the registers as they stood at it.
    std::vector<DrawSeen> Seen() const {
        std::vector<DrawSeen> out;
        std::array<float, 16> world = world_;
        float fog = fog_;
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetVertexShaderConstantF) {
                for (std::uint32_t r = 0; r < c.args[1]; ++r) {
                    const std::uint32_t reg = c.args[0] + r;
                    if (reg < kWorldRegisters) std::memcpy(&world[reg * 4], &c.data[r * 4], 4 * sizeof(float));
                }
            } else if (c.call == platform::gpu::Call::SetPixelShaderConstantF) {
                if (c.args[0] <= kFogRegister && kFogRegister < c.args[0] + c.args[1])
                    std::memcpy(&fog, &c.data[(kFogRegister - c.args[0]) * 4], sizeof fog);
            } else if (c.call == platform::gpu::Call::DrawPrimitiveUP) {
                DrawSeen d{Vertices<std::uint32_t>(c)[3], {}, fog};
                const float* v = Vertices<float>(c);
                for (int i = 0; i < 3; ++i) {
                    const float* p = v + i * 4;
                    float w[3];
                    for (int r = 0; r < 3; ++r)
                        w[r] = world[r] * p[0] + world[4 + r] * p[1] + world[8 + r] * p[2] + world[12 + r];
                    d.placed[i] = {w[0], w[1], w[2]};
                }
                out.push_back(d);
            }
        }
        return out;
    }
    // Where the draw's vertices landed against the quad under a hand-built
    // matrix.
    static void ExpectPlaced(const DrawSeen& d, const qzMatrix& m, const char* what, int row) {
        for (int i = 0; i < 3; ++i) {
            qzVector want;
            qzPointTransform(&m, &kQuadCorners[i], &want, 0);
            EXPECT_NEAR(d.placed[i].x, want.x, 2e-3f) << what << " @ " << row << " vertex " << i;
            EXPECT_NEAR(d.placed[i].y, want.y, 2e-3f) << what << " @ " << row << " vertex " << i;
            EXPECT_NEAR(d.placed[i].z, want.z, 2e-3f) << what << " @ " << row << " vertex " << i;
        }
    }

    EntityData entity_{};
    CcSwitchWork work_{};

private:
    std::array<float, 16> world_{};
    float fog_ = 0.0f;
    qzFogRecord savedFog_{};
    std::uint8_t savedFogOn_ = 1;
    int savedSuppressed_ = 0;
    EntityData* savedPlayer_ = nullptr;
};

TEST_F(CcSwitchDrawTest, BaseThenBallThenBothRingsWithTheFogOffAroundTheBallAndRings) {
    chunktest::LowChunkModel ball(ColourQuad(0xFF112233u));
    chunktest::LowChunkModel ringA(ColourQuad(0xFFA00001u));
    chunktest::LowChunkModel ringB(ColourQuad(0xFFB00002u));
    const CcSwitchModels models{Model(7.0f, true, false), ball.get(), {ringA.get(), ringB.get()}, nullptr, nullptr};
    struct Row {
        std::uint32_t flags; // before the pass
    } const rows[] = {{0x0u}, {0x2400u}, {0x8000u}};
    for (const Row& row : rows) {
        qzControlFlags = row.flags;
        FogOnFlag = 1;
        Begin();
        CcSwitchDraw(&entity_, &work_, models, 5, 0);
        const std::vector<DrawSeen> seen = Seen();
        ASSERT_EQ(seen.size(), 4u) << std::hex << row.flags;
        EXPECT_EQ(DrawnIds()[0], 7.0f) << "the base first";
        EXPECT_EQ(seen[1].colour, 0xFFEEEEDDu) << "the ball at blink 0";
        EXPECT_EQ(seen[2].colour, 0xFFA00001u) << "ring a";
        EXPECT_EQ(seen[3].colour, 0xFFB00002u) << "ring b";
        for (int i = 1; i < 4; ++i) EXPECT_EQ(seen[i].fogMode, 0.0f) << "fog off at draw " << i;
        EXPECT_EQ(FogOnFlag, 1) << "fog back on";
        EXPECT_EQ(QXVFogModeGet(), 3) << "the stage's fog sent again";
        EXPECT_EQ(qzControlFlags & ~0x100000u, row.flags) << "flags as they were";
        EXPECT_EQ(ball.get()->vlist.get()[5], 0xFF112233u) << "the ball model keeps its colours";
    }
    // Missing models are passed over; the rest keep their order.
    const CcSwitchModels noBall{nullptr, nullptr, {ringA.get(), nullptr}, nullptr, nullptr};
    Begin();
    CcSwitchDraw(&entity_, &work_, noBall, 5, 0);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].colour, 0xFFA00001u);
    // No work or no entity: nothing drawn, the fog untouched.
    FogOnFlag = 1;
    Begin();
    CcSwitchDraw(&entity_, nullptr, models, 5, 0);
    CcSwitchDraw(nullptr, &work_, models, 5, 0);
    EXPECT_TRUE(Seen().empty());
    EXPECT_TRUE(rec()->CallsOf(platform::gpu::Call::SetPixelShaderConstantF).empty());
}

TEST_F(CcSwitchDrawTest, BallColourFollowsTheBlinkLevelOnEveryVertex) {
    chunktest::LowChunkModel ball(ColourQuad(0x80402010u));
    const CcSwitchModels models{nullptr, ball.get(), {nullptr, nullptr}, nullptr, nullptr};
    struct Row {
        std::uint8_t blink;
        std::uint32_t colour; // worked by hand per channel: trunc(a + blink / 255 (b - a))
    } const rows[] = {
        {0, 0xFFEEEEDDu},   {1, 0xFFEDEDDCu}, {20, 0xFFDFDFD1u},
        {128, 0xFF8E8E95u}, {254, 0xFF30304Fu}, {255, 0xFF30304Fu},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CcSwitchBallColour(row.blink), row.colour) << int{row.blink};
        Begin();
        CcSwitchDraw(&entity_, &work_, models, 0, row.blink);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << int{row.blink};
        // Every vertex, not only the first (position and colour, 16 bytes each).
        const auto* v = Vertices<std::uint32_t>(draws[0]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i * 4 + 3], row.colour) << int{row.blink} << " vertex " << i;
    }
}

TEST_F(CcSwitchDrawTest, RecolouringTakesColouredChunksThatFitAndDrawsOthersAsTheyStand) {
    struct Row {
        int count;
        int sizeShort;
        bool recoloured;
    } const rows[] = {
        {4, 0, true},
        {4, 1, false}, // the size word too short: no copy (and the model as it stands draws nothing)
        {kRecolourCopyVerticesMax, 0, true},
        {kRecolourCopyVerticesMax + 1, 0, false},
    };
    for (const Row& row : rows) {
        chunktest::LowChunkModel quad(ColourQuadOf(row.count, 0xFF8040C0u, row.sizeShort));
        const std::uint32_t* own = quad.get()->vlist.get();
        Begin();
        DrawChunkModelRecoloured(0xFF123456u, quad.get());
        const std::vector<DrawSeen> seen = Seen();
        EXPECT_EQ(quad.get()->vlist.get(), own);
        EXPECT_EQ(own[5], 0xFF8040C0u);
        if (row.sizeShort) {
            for (const DrawSeen& d : seen) EXPECT_NE(d.colour, 0xFF123456u) << row.count << " short " << row.sizeShort;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << row.count << " short " << row.sizeShort;
        EXPECT_EQ(seen[0].colour, row.recoloured ? 0xFF123456u : 0xFF8040C0u) << row.count << " short " << row.sizeShort;
    }
    // Vertices without colours: drawn with the cube's own material.
    chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
    Begin();
    DrawChunkModelRecoloured(0xFF123456u, cube.get());
    EXPECT_FALSE(Draws().empty());
    EXPECT_NEAR(VertexReg(66)[1], 0xA0 / 255.0f, 0.005f);
    Begin();
    DrawChunkModelRecoloured(0xFF123456u, nullptr);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(CcSwitchDrawTest, BallAndRingsTurnAndBobFrameByFrame) {
    chunktest::LowChunkModel ball(ColourQuad(0xFF000000u));
    chunktest::LowChunkModel ringA(ColourQuad(0xFF000001u));
    chunktest::LowChunkModel ringB(ColourQuad(0xFF000002u));
    const CcSwitchModels models{nullptr, ball.get(), {ringA.get(), ringB.get()}, nullptr, nullptr};
    work_.offset = {0.5f, 2.0f, -0.5f};
    const std::int32_t flat[3] = {0, 0, 0};
    struct Row {
        std::uint32_t frame;
        float bob;                    // (cos(frame x 512) + 1) x 1.5
        std::int32_t ball, ringA, ringB; // frame x 256, x -240, x -2 (16 bits)
    } const rows[] = {
        {0, 3.0f, 0, 0, 0},
        {1, 2.99819f, 256, -240, -2},
        {32, 1.5f, 0x2000, -7680, -64},
        {64, 0.0f, 0x4000, -15360, -128},
        {256, 3.0f, 0, -61440, -512}, // the ball's turn wraps to none
        {273, 2.50734f, 0x1100, -65520, -546},
    };
    for (const Row& row : rows) {
        Begin();
        CcSwitchDraw(&entity_, &work_, models, row.frame, 0);
        const std::vector<DrawSeen> seen = Seen();
        ASSERT_EQ(seen.size(), 3u) << row.frame;
        const float up = row.bob + 2.0f;
        ExpectPlaced(seen[0], Expected(entity_.pos, up, flat, row.ball, 1.66f), "ball", static_cast<int>(row.frame));
        ExpectPlaced(seen[1], Expected(entity_.pos, up, flat, row.ringA, 1.66f), "ring a", static_cast<int>(row.frame));
        ExpectPlaced(seen[2], Expected(entity_.pos, up, flat, row.ringB, 1.66f), "ring b", static_cast<int>(row.frame));
    }
}

TEST_F(CcSwitchDrawTest, TiltAndTheSwitchTurnCarryTheBallAndRings) {
    chunktest::LowChunkModel ball(ColourQuad(0xFF000000u));
    chunktest::LowChunkModel ringA(ColourQuad(0xFF000001u));
    const CcSwitchModels models{nullptr, ball.get(), {ringA.get(), nullptr}, nullptr, nullptr};
    work_.offset = {3.0f, 1.0f, 0.0f};
    work_.tilt[0] = 0x0800;
    work_.tilt[1] = -0x4000;
    work_.tilt[2] = 0x1234; // not drawn from: the spring always leaves it 0, but it turns first
    entity_.rot = {0x4000, 0, 0};
    Begin();
    CcSwitchDraw(&entity_, &work_, models, 64, 0);
    const std::vector<DrawSeen> seen = Seen();
    ASSERT_EQ(seen.size(), 2u);
    // By hand: the switch's frame (turned a quarter about x), up by 0 + 1,
    // the tilt about z, y, x, raised 1.66, then the ball's own quarter turn.
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, entity_.pos.x, entity_.pos.y, entity_.pos.z);
    qzMtxRotX(&m, 0x4000);
    qzMtxTranslate(&m, 0.0f, 1.0f, 0.0f);
    qzMtxRotZ(&m, 0x1234);
    qzMtxRotY(&m, -0x4000);
    qzMtxRotX(&m, 0x0800);
    qzMtxTranslate(&m, 0.0f, 1.66f, 0.0f);
    qzMatrix spun = m;
    qzMtxRotY(&spun, 0x4000);
    ExpectPlaced(seen[0], spun, "tilted ball", 64);
    qzMatrix ring = m;
    qzMtxRotY(&ring, -15360);
    ExpectPlaced(seen[1], ring, "tilted ring", 64);
}

TEST_F(CcSwitchDrawTest, SecondPassPosesItsTreeAtTheBallInTheLockedBlendMode) {
    struct Row {
        std::uint32_t frame;
        int count;
        float pose;
    } const rows[] = {
        {0, 30, 0.0f},  {29, 30, 29.0f}, {30, 30, 0.0f}, {31, 30, 1.0f},   {7, 1, 0.0f},
        {7, 0, 0.0f},   {7, -4, 0.0f},   {0xFFFFFFFFu, 30, 15.0f},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CcSwitchSparkFrame(row.frame, row.count), row.pose) << row.frame << " of " << row.count;

    chunktest::LowChunkModel spark(ColourQuad(0xFF445566u));
    qzObject* node = Low<qzObject>();
    node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    node->model = spark.get();
    const std::int32_t flat[3] = {0, 0, 0};
    work_.offset = {0.0f, 4.0f, 0.0f};
    for (const std::uint32_t flags : {0x0u, 0x2400u}) {
        qzControlFlags = flags;
        Begin();
        CcSwitchDraw2(&entity_, &work_, {nullptr, nullptr, {nullptr, nullptr}, node, nullptr}, 64);
        const std::vector<DrawSeen> seen = Seen();
        ASSERT_EQ(seen.size(), 1u) << std::hex << flags;
        EXPECT_EQ(seen[0].colour, 0xFF445566u);
        ExpectPlaced(seen[0], Expected(entity_.pos, 0.0f + 4.0f, flat, 0, 1.66f), "spark", 64);
        EXPECT_EQ(qzControlFlags & ~0x100000u, flags) << "flags as they were";
    }
    Begin();
    CcSwitchDraw2(&entity_, &work_, {nullptr, nullptr, {nullptr, nullptr}, nullptr, nullptr}, 64);
    CcSwitchDraw2(&entity_, nullptr, {nullptr, nullptr, {nullptr, nullptr}, node, nullptr}, 64);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(CcSwitchDrawTest, DisplaysOnlyWithinFourHundredOfPlayerOne) {
    EntityData player{};
    struct Row {
        float dx, dz;
        bool near;
    } const rows[] = {
        {400.0f, 0.0f, true}, {400.01f, 0.0f, false}, {240.0f, 320.0f, true}, {240.0f, 320.1f, false},
        {-399.9f, 0.0f, true},
    };
    for (const Row& row : rows) {
        player.pos = {entity_.pos.x + row.dx, entity_.pos.y, entity_.pos.z + row.dz};
        PlayerEntities[0] = &player;
        EXPECT_EQ(CcSwitchNearPlayer1(&entity_), row.near) << row.dx << ", " << row.dz;
    }
    PlayerEntities[0] = nullptr;
    EXPECT_FALSE(CcSwitchNearPlayer1(&entity_)) << "no player 1";
}

} // namespace cc_switch_draw_test
