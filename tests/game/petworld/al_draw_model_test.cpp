// The pet model drawing: which models the tree walk hands on by the node flags
// (and which matrices it pushes), the model's own texture, and the colour
// modes the kinds set.
#include "src/petworld/kit/al_draw_model.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"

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
        {"cull flag, model step gave 0: children walked", kQzEvalUseCull, 0, 0, {0, 1, 2}},
        {"cull flag, model drawn (1): children not walked", kQzEvalUseCull, 0, 1, {0, 2}},
        {"cull flag, no model counts as drawn", kQzEvalUseCull, -1, 0, {2}},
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

} // namespace
