// The patrol robot's searchlight and lamp: the cone's material colour (red
// while ready, green during the cooldown) reaches the device whether or not
// the cone's vertices carry colours, and the states are put back; the lamp's
// position-only vertices are kept level in a scratch copy, any other chunk
// refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/o_gq_robot.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace o_gq_robot_draw_test {

std::uint32_t Word(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}
float Float(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

class RobotDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        std::memcpy(savedWords_, RenderStateWords, sizeof savedWords_);
        std::memcpy(savedColour_, ConstantColor, sizeof savedColour_);
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
        rec()->ClearCalls();
    }
    void TearDown() override {
        std::memcpy(RenderStateWords, savedWords_, sizeof savedWords_);
        std::memcpy(ConstantColor, savedColour_, sizeof savedColour_);
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    // The material colour (red, green, blue, alpha) the device holds.
    std::vector<float> Material() const { return VertexReg(66); }

private:
    std::uint32_t savedWords_[3] = {};
    float savedColour_[4] = {};
};

TEST_F(RobotDrawTest, ConeIsRedWhileReadyAndGreenInTheCooldown) {
    // The demo cube: positions and normals only, a green material.
    chunktest::LowChunkModel cone(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
    struct Row {
        bool ready;
        float r, g, b;
    } const rows[] = {{true, 1.0f, 0.3f, 0.3f}, {false, 0.3f, 1.0f, 0.3f}, {true, 1.0f, 0.3f, 0.3f}};
    for (const Row& row : rows) {
        qzControlFlags = 0x2400u;
        RenderStateWords[0] = 0x33u;
        RenderStateWords[1] = 0x44u;
        RenderStateWords[2] = 0x55u;
        rec()->ClearCalls();
        RobotConeDraw(cone.get(), row.ready);
        ASSERT_FALSE(Draws().empty()) << row.ready;
        const std::vector<float> m = Material();
        EXPECT_NEAR(m[0], row.r, 0.005f) << row.ready;
        EXPECT_NEAR(m[1], row.g, 0.005f) << row.ready;
        EXPECT_NEAR(m[2], row.b, 0.005f) << row.ready;
        EXPECT_NEAR(m[3], 1.0f, 0.005f) << row.ready;
        EXPECT_EQ(qzControlFlags, 0x2400u) << row.ready;
        EXPECT_EQ(RenderStateWords[0], 0x33u) << row.ready;
        EXPECT_EQ(RenderStateWords[1], 0x44u) << row.ready;
        EXPECT_EQ(RenderStateWords[2], 0x55u) << row.ready;
        for (float c : ConstantColor) EXPECT_EQ(c, 0.0f) << row.ready;
    }
    // Drawn plainly afterwards the cube is green again.
    rec()->ClearCalls();
    qzChunkModelDrawCached(cone.get());
    EXPECT_NEAR(Material()[0], 0x20 / 255.0f, 0.005f);
}

// The vanishing eye glows in the material colour of its brightness on every
// channel, whatever its model's own material; the states come back after.
TEST_F(RobotDrawTest, TheVanishingEyeGlowsAtItsBrightness) {
    chunktest::LowChunkModel eye(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
    for (const float brightness : {1.0f, 0.6f, 0.25f}) {
        qzControlFlags = 0x2400u;
        RenderStateWords[0] = 0x33u;
        rec()->ClearCalls();
        EyeGlowDraw(eye.get(), brightness);
        ASSERT_FALSE(Draws().empty()) << brightness;
        const std::vector<float> m = Material();
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m[k], brightness, 0.005f) << brightness << " channel " << k;
        EXPECT_EQ(qzControlFlags, 0x2400u) << brightness;
        EXPECT_EQ(RenderStateWords[0], 0x33u) << brightness;
        for (float c : ConstantColor) EXPECT_EQ(c, 0.0f) << brightness;
    }
}

// The warning overlay leaves the material colour registers cleared, whatever
// they held before its draw, and draws nothing without a warning.
TEST_F(RobotDrawTest, WarningOverlayClearsTheColourRegisters) {
    EntityData entity{};
    Task task{};
    task.entity = &entity;
    entity.counter = 60;
    RaderColour = 0x00A02010u;
    for (const int warning : {1, 0}) {
        for (float& c : ConstantColor) c = 0.75f;
        RaderWarning = warning;
        rec()->ClearCalls();
        FogRaderDisplay(&task);
        EXPECT_EQ(Draws().empty(), warning == 0) << warning;
        for (float c : ConstantColor) EXPECT_EQ(c, warning ? 0.0f : 0.75f) << warning;
    }
    RaderWarning = 0;
    RaderColour = 0;
}

// A position-only chunk (type 34) of the given vertices and the end marker.
std::vector<std::uint32_t> PositionChunk(const std::vector<qzVector>& points, std::uint32_t flags = 0) {
    std::vector<std::uint32_t> out;
    const auto n = static_cast<std::uint32_t>(points.size());
    out.push_back(34u | flags << 8 | (n * 3u + 1u) << 16);
    out.push_back(7u | n << 16);
    for (const qzVector& p : points) {
        out.push_back(Word(p.x));
        out.push_back(Word(p.y));
        out.push_back(Word(p.z));
    }
    out.push_back(255u);
    return out;
}

TEST(RobotLamp, VerticesAreKeptLevelInACopy) {
    struct Row {
        std::int32_t pitch, roll;
        qzVector in, out;
    };
    const float s45 = 0.70710677f;
    // The turns compose as the matrix routines compose them: about x, then
    // about z, so a vertex meets the turn about z first.
    const Row rows[] = {
        {0, 0, {1, 5, 2}, {1, 5, 2}},             // level: unchanged
        {0, 0x4000, {0, 5, 0}, {0, 5, 0}},        // the height is never turned
        {0x4000, 0, {0, 0, 2}, {0, 2, 0}},        // -90 about x stands z up along y
        {0x4000, 0, {1, 5, 2}, {1, 7, 0}},        // plus the height kept
        {0, 0x4000, {2, 0, 0}, {0, -2, 0}},       // -90 about z lays x along -y
        {0x2000, 0, {0, 1, 2}, {0, 1 + 2 * s45, 2 * s45}},
        {0x4000, 0x4000, {2, 0, 0}, {0, 0, 2}},   // z first: (0, -2, 0), then x
        {0xC000, 0, {0, 0, 2}, {0, -2, 0}},       // a pitch the other way
    };
    for (const Row& r : rows) {
        const std::vector<std::uint32_t> chunk = PositionChunk({r.in, {0, 9, 0}});
        const std::uint32_t* level = RobotLampLevel(chunk.data(), r.pitch, r.roll);
        ASSERT_NE(level, nullptr) << r.pitch << " " << r.roll;
        EXPECT_EQ(level[0], chunk[0]) << "header copied";
        EXPECT_EQ(level[1], chunk[1]) << "header copied";
        EXPECT_NEAR(Float(level[2]), r.out.x, 1e-4f) << r.pitch << " " << r.roll;
        EXPECT_NEAR(Float(level[3]), r.out.y, 1e-4f) << r.pitch << " " << r.roll;
        EXPECT_NEAR(Float(level[4]), r.out.z, 1e-4f) << r.pitch << " " << r.roll;
        EXPECT_NEAR(Float(level[6]), 9.0f, 1e-4f) << "a vertex on the axis keeps its height";
        EXPECT_EQ(level[8], 255u) << "end marker";
        EXPECT_EQ(Float(chunk[2]), r.in.x) << "the lamp's own vertices untouched";
    }
}

TEST(RobotLamp, OtherChunksAndDamagedSizesAreRefused) {
    std::vector<std::uint32_t> colour = PositionChunk({{1, 2, 3}});
    colour[0] = (colour[0] & ~0xFFu) | 35u;
    EXPECT_EQ(RobotLampLevel(colour.data(), 0x1000, 0x1000), nullptr);
    EXPECT_EQ(RobotLampLevel(nullptr, 0x1000, 0x1000), nullptr);
    // A size word one short of its vertices.
    std::vector<std::uint32_t> shortSize = PositionChunk({{1, 2, 3}, {4, 5, 6}});
    shortSize[0] = 34u | (2u * 3u) << 16;
    EXPECT_EQ(RobotLampLevel(shortSize.data(), 0x1000, 0x1000), nullptr);
    shortSize[0] = 34u | (2u * 3u + 1u) << 16;
    EXPECT_NE(RobotLampLevel(shortSize.data(), 0x1000, 0x1000), nullptr);
    // More vertices than the scratch holds: refused, never overrun.
    std::vector<std::uint32_t> huge = {34u | 0xFFFFu << 16, static_cast<std::uint32_t>(kRobotLampVerticesMax + 1) << 16};
    EXPECT_EQ(RobotLampLevel(huge.data(), 0x1000, 0x1000), nullptr);
}

} // namespace o_gq_robot_draw_test
