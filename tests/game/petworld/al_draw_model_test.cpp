// The pet model drawing: which models the tree walk hands on by the node flags
// (and which matrices it pushes), the model's own texture, and the colour
// modes the kinds set.
#include "src/petworld/kit/al_draw_model.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> g_visited;
std::vector<bool> g_pushed;
int g_result;
qzMatrix* g_base;

qzChunkModel g_models[4];
// Trees and lists the walk reads through 32-bit links live in the program's
// own data, which lies low enough for them.
qzObject g_root, g_child, g_sibling;
std::uint16_t g_withTexture[] = {17, 2, 0xFFFF, 0xFFFF, 8, 0x2123, 255};
std::uint16_t g_without[] = {17, 2, 0xFFFF, 0xFFFF, 255};

int Step(void* model) {
    g_visited.push_back(static_cast<int>(static_cast<qzChunkModel*>(model) - g_models));
    g_pushed.push_back(qzMatrixStack.top != g_base);
    return g_result;
}

qzObject Node(std::uint32_t flags, int model) {
    qzObject n{};
    n.evalFlags = flags;
    if (model >= 0) n.model = &g_models[model];
    n.scl[0] = n.scl[1] = n.scl[2] = 1.0f;
    return n;
}

// A matrix stack of the test's own for the walks.
class PetTreeWalkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedBlock = qzMatrixStackBlock;
        saved = qzMatrixStack;
        qzMatrixStackBlock = stack;
        qzMatrixStackInit();
    }
    void TearDown() override {
        qzMatrixStack = saved;
        qzMatrixStackBlock = savedBlock;
    }
    static inline qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* savedBlock = nullptr;
    qzMatrixStackState saved{};
};

struct WalkRow {
    const char* what;
    std::uint32_t rootFlags;
    int rootModel;
    int stepResult;
    std::vector<int> visited;
};

TEST_F(PetTreeWalkTest, NodeFlagsChooseWhatIsDrawnAndWalked) {
    const std::uint32_t still = kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale;
    const WalkRow rows[] = {
        {"plain node: its model, its child, then its sibling", 0, 0, 0, {0, 1, 2}},
        {"hidden model: the children still walked", kQzEvalHide, 0, 0, {1, 2}},
        {"break: the children not walked", kQzEvalBreak, 0, 0, {0, 2}},
        {"still node, cull flag, model step gave 0: children walked", still | kQzEvalUseCull, 0, 0, {0, 1, 2}},
        {"still node, cull flag, model drawn (1): children not walked", still | kQzEvalUseCull, 0, 1, {0, 2}},
        {"still node, cull flag, no model counts as drawn", still | kQzEvalUseCull, -1, 0, {2}},
        // A node that moves anything walks its children whatever its model gave.
        {"moving node, cull flag, model drawn (1): children walked", kQzEvalUseCull, 0, 1, {0, 1, 2}},
        {"moving node, cull flag, no model: children walked", kQzEvalUseCull, -1, 0, {1, 2}},
        {"scaling only, cull flag, model drawn: children walked",
         kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalUseCull, 0, 1, {0, 1, 2}},
        {"no transform: drawn all the same", still, 0, 0, {0, 1, 2}},
    };
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.what);
        g_child = Node(0, 1);
        g_sibling = Node(0, 2);
        g_root = Node(row.rootFlags, row.rootModel);
        g_root.child = &g_child;
        g_root.sibling = &g_sibling;
        g_visited.clear();
        g_pushed.clear();
        g_result = row.stepResult;
        g_base = qzMatrixStack.top;
        AL_WalkObjectTree(&g_root, Step);
        EXPECT_EQ(g_visited, row.visited);
        EXPECT_EQ(qzMatrixStack.top, g_base);
    }
}

TEST_F(PetTreeWalkTest, OnlyANodeWithAllThreeNoTransformFlagsPushesNoMatrix) {
    const std::uint32_t cases[] = {kQzEvalNoTranslate | kQzEvalNoRotate,
                                   kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale};
    for (std::uint32_t flags : cases) {
        g_root = Node(flags, 0);
        g_visited.clear();
        g_pushed.clear();
        g_result = 0;
        g_base = qzMatrixStack.top;
        AL_WalkObjectTree(&g_root, Step);
        ASSERT_EQ(g_pushed.size(), 1u);
        EXPECT_EQ(g_pushed[0], flags != (kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale));
    }
}

TEST(PetOwnTextureTest, FirstTextureChunkPastTheOthersElseZero) {
    // A material chunk (type 17, two words of data), then texture 0x2123.
    qzChunkModel model{};
    EXPECT_EQ(AL_ChunkModelTexId(nullptr), 0);
    EXPECT_EQ(AL_ChunkModelTexId(&model), 0);
    model.plist = g_withTexture;
    EXPECT_EQ(AL_ChunkModelTexId(&model), 0x123);
    model.plist = g_without;
    EXPECT_EQ(AL_ChunkModelTexId(&model), 0);
}

TEST(PetColorModeTest, KindsSetTheirModeAndKindsPast68ChangeNothing) {
    qzChunkModel model{};
    AL_ClearColorMode();
    AL_SetColorKind(&model, 5);
    EXPECT_TRUE(AL_DrawColorMode.on);
    EXPECT_EQ(AL_DrawColorMode.bits, kColorConstant | kColorMonotone);
    EXPECT_EQ(AL_DrawColorMode.colour, AL_ColorTableRow(4));
    AL_SetColorKind(&model, 69);
    EXPECT_EQ(AL_DrawColorMode.colour, AL_ColorTableRow(4));
    AL_SetColorKind(&model, 0);
    EXPECT_FALSE(AL_DrawColorMode.on);
    // The record's entry needs a model.
    AL_SetColorByRecord(0, 3, 0, 1, nullptr);
    EXPECT_FALSE(AL_DrawColorMode.on);
    AL_SetColorByRecord(0, 3, 0, 1, &model);
    EXPECT_EQ(AL_DrawColorMode.bits, kColorConstant | kColorMonotone);
    AL_ClearColorMode();
    EXPECT_FALSE(AL_DrawColorMode.on);
}

// A material chunk's colour words (red, green | blue, alpha) with the alpha
// raised by the offset times 255, truncated and held within 0..255.
TEST(PetMaterialChunkTest, TheAlphaIsRaisedByTheOffsetAndHeldWithinAByte) {
    struct Row {
        std::uint16_t alpha;
        float offset;
        std::uint32_t argb;
    };
    const Row rows[] = {
        {255, 0.0f, 0xFF123456u},  {255, -0.5f, 0x7F123456u}, // 127.5 -> 127
        {255, -1.0f, 0x00123456u}, {255, -1.5f, 0x00123456u}, // below 0: 0
        {100, 0.2f, 0x97123456u},                              // 100 + 51
        {100, 1.0f, 0xFF123456u},  {254, 0.002f, 0xFE123456u}, // 254.51 -> 254
        {0, 0.0f, 0x00123456u},
    };
    for (const Row& r : rows) {
        const std::uint16_t words[2] = {0x3412, static_cast<std::uint16_t>(r.alpha << 8 | 0x56)};
        EXPECT_EQ(AL_MaterialChunkColour(words, r.offset), r.argb) << r.alpha << " " << r.offset;
    }
}

// The walker on the recording device, with the demo library's eye model and
// a strip model of its own.
class PetModelDrawn : public dlltest::DllDrawTest {
  protected:
    void TearDown() override {
        ConstantColor[0] = 0.0f;
        QXVSetCombineMode(kCombineLit);
        DllDrawTest::TearDown();
    }
};

// The material colour the device gets carries the caller's alpha offset (the
// eye's own alpha is 255).
TEST_F(PetModelDrawn, TheMaterialAlphaFollowsTheAlphaOffset) {
    const auto* eye = Find<qzChunkModel>("al_vobi_eye");
    ASSERT_NE(eye, nullptr);
    const float rows[][2] = {{0.0f, 1.0f}, {-0.5f, 127.0f / 255.0f}, {-1.0f, 0.0f}, {0.5f, 1.0f}};
    for (const auto& r : rows) {
        ConstantColor[0] = r[0];
        QXVLightSet(4, 0x01020304u); // so that the model's colour is written again
        rec()->ClearCalls();
        AL_DrawModel(eye);
        const std::vector<drawtrace::Draw> draws = drawtrace::Draws(*rec());
        ASSERT_FALSE(draws.empty()) << r[0];
        EXPECT_NEAR(draws.back().material[3], r[1], 1e-3f) << r[0];
    }
}

// A textured strip of a position-and-normal model is drawn as a fading chunk
// (translucent, back faces first) while the alpha offset is below 0.
std::uint32_t g_fadeVertices[] = {
    41u | 19u << 16, 3u << 16,
    0, 0, 0, 0, 0, 1, // position, normal
    1, 0, 0, 0, 0, 1,
    0, 1, 0, 0, 0, 1,
    255u,
};
std::uint16_t g_fadeStrips[] = {65, 11, 1, 3, 0, 0, 0, 1, 255, 0, 2, 0, 255, 255};

TEST_F(PetModelDrawn, ANegativeAlphaOffsetDrawsTexturedStripsAsFading) {
    // The three vertices' floats written as their bits.
    const float xyz[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int v = 0; v < 3; ++v)
        for (int a = 0; a < 3; ++a) {
            std::memcpy(&g_fadeVertices[2 + 6 * v + a], &xyz[v][a], 4);
            const float n = a == 2 ? 1.0f : 0.0f;
            std::memcpy(&g_fadeVertices[2 + 6 * v + 3 + a], &n, 4);
        }
    qzChunkModel model{};
    model.vlist = g_fadeVertices;
    model.plist = g_fadeStrips;
    struct Row {
        float offset;
        int depth;
        std::size_t draws;
    };
    const Row rows[] = {{0.0f, kDepthAlphaTest, 1}, {-0.25f, kDepthTranslucent, 2}, {0.25f, kDepthAlphaTest, 1}};
    for (const Row& r : rows) {
        ConstantColor[0] = r.offset;
        qzDepthStateOpaque();
        rec()->ClearCalls();
        AL_DrawModel(&model);
        EXPECT_EQ(qzDepthStateGet(), r.depth) << r.offset;
        EXPECT_EQ(drawtrace::Draws(*rec()).size(), r.draws) << r.offset;
    }
}

// A coloured model is drawn with the lit combine whatever the caller had set,
// and the caller's combine is bound again after.
TEST_F(PetModelDrawn, AColouredModelIsDrawnLitAndTheCallersCombineComesBack) {
    const auto* eye = Find<qzChunkModel>("al_vobi_eye");
    ASSERT_NE(eye, nullptr);
    // The device's vertex programs of the two combines, as the recording
    // sees them bound.
    const auto boundBy = [&](int mode) {
        rec()->ClearCalls();
        QXVSetCombineMode(mode);
        const void* object = nullptr;
        for (const platform::gpu::RecordedCall& c : rec()->Calls())
            if (c.call == platform::gpu::Call::SetVertexShader) object = c.object;
        return object;
    };
    const void* lit = boundBy(kCombineLit);
    const void* simple = boundBy(kCombineSimple);
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(simple, nullptr);
    ASSERT_NE(lit, simple);
    rec()->ClearCalls();
    AL_DrawModelColored(eye, 5);
    const void* bound = simple;
    int drawsLit = 0, drawsOther = 0;
    for (const platform::gpu::RecordedCall& c : rec()->Calls()) {
        if (c.call == platform::gpu::Call::SetVertexShader) bound = c.object;
        if (c.call != platform::gpu::Call::DrawPrimitiveUP) continue;
        (bound == lit ? drawsLit : drawsOther)++;
    }
    EXPECT_GT(drawsLit, 0);
    EXPECT_EQ(drawsOther, 0);
    EXPECT_EQ(QXVCombineModeGet(), kCombineSimple);
    EXPECT_EQ(bound, simple);
}

} // namespace
