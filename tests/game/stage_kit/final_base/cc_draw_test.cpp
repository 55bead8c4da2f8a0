// The final base's drawing helpers: a child's texture number changes while
// the field's flag bits stay, and the base's slight shake request.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/core/task.h"
#include "src/stage_module/vib_slight.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "tests/game/task_fixture.h"

namespace cc_draw_test {

// Checks the stand-alone drawing helpers on hand-made data, without drawing a real scene. The
// first half covers changes to model data: a texture number written into a model's own list, a
// texture cell chosen by frame, and a stream copied with moved coordinates. The rest covers the
// vibration request and the additive mode, which is a begin and end pair around a draw working on
// global render state. That state is shared, so the additive fixture saves and restores all of it.
TEST(CcChunkTexture, NumberChangesAndTheTopTwoBitsStay) {
    ASSERT_TRUE(platform::LowArenaInit());
    auto* list = static_cast<std::uint16_t*>(platform::LowCalloc(16, sizeof(std::uint16_t)));
    ASSERT_NE(list, nullptr);
    qzChunkModel model{};
    model.plist = list;
    struct Row {
        // The result is (before & 0xC000) | (texture & 0x3FFF). 0xC005 with 0x1234 gives 0xC000 +
        // 0x1234 = 0xD234, and a number too large, 0x4001, is cut to 1 instead of touching the
        // flag bits.
        std::uint16_t before;
        unsigned texture;
        std::uint16_t after;
    } const rows[] = {{0xC005, 0x1234, 0xD234}, {0x4FFF, 0x3FFF, 0x7FFF}, {0x8000, 0x4001, 0x8001},
                      {0x3FFF, 0, 0x0000},      {0x0000, 13, 0x000D}};
    for (const Row& row : rows) {
        list[7] = row.before;
        // The words on both sides of word 7 carry marks, so a write that is one off or too wide
        // shows up.
        list[6] = 0x1111;
        list[8] = 0x2222;
        ChunkModelSetTexture(&model, row.texture);
        EXPECT_EQ(list[7], row.after) << std::hex << row.before << " " << row.texture;
        EXPECT_EQ(list[6], 0x1111);
        EXPECT_EQ(list[8], 0x2222);
    }
    list[7] = 0xC000;
    // The numbers climb to 39 * 977 = 38103, well past the 14 bits of the field, and still must
    // not reach the two flag bits.
    for (unsigned t = 0; t < 40; ++t) ChunkModelSetTexture(&model, t * 977u);
    EXPECT_EQ(list[7] & 0xC000, 0xC000);
    // A null model is accepted and ignored.
    ChunkModelSetTexture(nullptr, 5);
    platform::LowFree(list);
}

class CcVibSlightTest : public tasktest::TaskTest {};

TEST_F(CcVibSlightTest, BaseShakeIsThreePulsesOf20Frames30Apart) {
    Task* t = VibSlightCreate();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "VibSlightExec");
    // The request is read straight from the new task, before any frame has run and could change
    // it.
    const VibSlight v = VibSlightGet(t);
    EXPECT_EQ(v.player, 0);
    EXPECT_EQ(v.power, 2);
    EXPECT_EQ(v.time, 20);
    EXPECT_EQ(v.period, 30);
    EXPECT_EQ(v.pulses, 3);
    TaskDeleteAll();
}

TEST(CcUvCell, CellStepsEveryDivisorFramesAndRepeatsAfterSixteen) {
    // The step is frame / divisor, taken modulo 16; u is its remainder by 4 and v its quotient by
    // 4, each times 64. Frame 11 with divisor 3 gives step 3, so (192, 0). A divisor of 0 or less
    // counts as 1, and the frame is unsigned, so 0xFFFFFFFF gives step 15.
    struct Row {
        unsigned frame;
        int divisor;
        int u, v;
    } const rows[] = {
        {0, 2, 0, 0},           {1, 2, 0, 0},       {2, 2, 64, 0},      {7, 2, 192, 0},
        {8, 2, 0, 64},          {31, 2, 192, 192},  {32, 2, 0, 0},      {5, 1, 64, 64},
        {15, 1, 192, 192},      {16, 1, 0, 0},      {5, 0, 64, 64},     {5, -3, 64, 64},
        {0xFFFFFFFFu, 1, 192, 192}, {0x80000000u, 1, 0, 0}, {11, 3, 192, 0},
    };
    for (const Row& row : rows) {
        const UvCell cell = UvCellAt(row.frame, row.divisor);
        EXPECT_EQ(cell.u, row.u) << row.frame << " / " << row.divisor;
        EXPECT_EQ(cell.v, row.v) << row.frame << " / " << row.divisor;
    }
}

namespace {
// A material chunk, a texture chunk and a strip chunk head (11 words), two
// strips (the second reversed) and the end.
std::vector<std::uint16_t> UvStream(std::uint16_t u0, std::uint16_t v0) {
    // Words 9 and 10 are the strip chunk's length, 12, and its two strips. Each strip is a signed
    // vertex count followed by an index, u and v for each vertex; 0xFFFF is -1, a reversed strip
    // of one. The chunk's 12 words run from 10 to 21, and 255 in word 22 ends the stream, 23 words
    // in all.
    return {0x23, 4,      0x1111, 0x2222, 0x3333, 0x4444, 8,    0x0007, 65, 12, 2,
            2,    5,      u0,     v0,     6,      30,     62,   0xFFFF, 9,  0xFFEE, 0xFFED,
            255};
}
} // namespace

TEST(CcUvStream, CoordinatesSnapToSixteenAndMoveByTheCell) {
    // Each value is read as signed, gets 2 added and is divided by 16 towards zero, then
    // multiplied back before the offset. So 45 becomes 47 / 16 = 2 and 32, and -17 becomes -15 /
    // 16 = 0, where rounding down would give -16.
    struct Row {
        std::uint16_t u, v;
        std::uint16_t outU, outV; // with the offsets (64, 128)
    } const rows[] = {
        {0, 0, 64, 128},
        {13, 13, 64, 128},            // 15 / 16 = 0
        {14, 14, 80, 144},            // 16 / 16 = 1
        {45, 46, 96, 176},            // 47 -> 32, 48 -> 48
        {0xFFEF, 0xFFEE, 64, 112},    // -17 -> 0, -18 -> -16
        {0xFFDE, 0xFFDD, 32, 96},     // -34 -> -32, -35 -> -32
    };
    for (const Row& row : rows) {
        const std::vector<std::uint16_t> in = UvStream(row.u, row.v);
        // Four words longer than the stream and filled with a mark, so that a write past the end
        // can be seen.
        std::vector<std::uint16_t> out(in.size() + 4, 0xABCD);
        ASSERT_EQ(ChunkStreamUvOffset(in.data(), out.data(), static_cast<int>(out.size()), 64, 128),
                  static_cast<int>(in.size()))
            << row.u;
        // Everything before the first strip is copied unchanged, since only u and v may differ
        // from the source.
        for (int i = 0; i < 11; ++i) EXPECT_EQ(out[i], in[i]) << "head word " << i;
        EXPECT_EQ(out[11], 2);
        EXPECT_EQ(out[12], 5);
        EXPECT_EQ(out[13], row.outU) << std::hex << row.u;
        EXPECT_EQ(out[14], row.outV) << std::hex << row.v;
        EXPECT_EQ(out[15], 6);
        EXPECT_EQ(out[16], 32 + 64);  // 30 -> 32
        EXPECT_EQ(out[17], 64 + 128); // 62 -> 64
        // The sign of the count carries the direction, so it is copied as it is while its size of
        // 1 tells how many vertices follow.
        EXPECT_EQ(out[18], 0xFFFF);   // a reversed strip of one vertex
        EXPECT_EQ(out[19], 9);
        EXPECT_EQ(out[20], 48);  // -18 -> -16, then + 64
        EXPECT_EQ(out[21], 112); // -19 -> -16, then + 128
        EXPECT_EQ(out[22], 255);
        EXPECT_EQ(out[23], 0xABCD) << "nothing written past the end";
    }
}

TEST(CcUvStream, StreamsThatDoNotFitOrDoNotEndAreRefused) {
    const std::vector<std::uint16_t> in = UvStream(0, 0);
    std::vector<std::uint16_t> out(64, 0);
    const int n = static_cast<int>(in.size());
    // The third argument is the room in the output, in words. Exactly the stream's length is
    // enough, and the return value is the number of words written.
    EXPECT_EQ(ChunkStreamUvOffset(in.data(), out.data(), n, 0, 0), n);
    EXPECT_EQ(ChunkStreamUvOffset(in.data(), out.data(), n - 1, 0, 0), 0) << "one word short";
    // Room for the head alone is refused as well: 0 means that the result must not be drawn.
    EXPECT_EQ(ChunkStreamUvOffset(in.data(), out.data(), 11, 0, 0), 0);
    EXPECT_EQ(ChunkStreamUvOffset(nullptr, out.data(), 64, 0, 0), 0);
    EXPECT_EQ(ChunkStreamUvOffset(in.data(), nullptr, 64, 0, 0), 0);
    // A strip longer than the stream's own words.
    std::vector<std::uint16_t> longStrip = in;
    // Word 18 is the count of the second strip. Three vertices need 9 words but the strip chunk
    // has only 3 left, so the stream is refused although the output has room.
    longStrip[18] = 3;
    EXPECT_EQ(ChunkStreamUvOffset(longStrip.data(), out.data(), 64, 0, 0), 0);
}

TEST(CcUvStream, TheModelKeepsItsOwnStream) {
    ASSERT_TRUE(platform::LowArenaInit());
    const std::vector<std::uint16_t> in = UvStream(45, 46);
    auto* list = static_cast<std::uint16_t*>(platform::LowCalloc(in.size(), sizeof(std::uint16_t)));
    ASSERT_NE(list, nullptr);
    std::copy(in.begin(), in.end(), list);
    qzChunkModel model{};
    model.plist = list;
    // The moved coordinates go into a copy for the draw. The model must end with the same list
    // pointer and the same words, or the offset would add up from draw to draw.
    DrawChunkModelUvOffset(&model, 192, 64);
    EXPECT_EQ(model.plist.get(), list);
    EXPECT_TRUE(std::equal(in.begin(), in.end(), list));
    // A null model is ignored here too.
    DrawChunkModelUvOffset(nullptr, 0, 0);
    platform::LowFree(list);
}

// Saves the control flags, the three render state words, the constant colour and the current
// material, then puts in a material of its own whose attributes the tests can read. All four are
// globals, so TearDown must bring back each one or later tests would inherit the mode.
class CcAdditiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedFlags_ = qzControlFlags;
        std::copy(std::begin(RenderStateWords), std::end(RenderStateWords), savedWords_);
        std::copy(std::begin(ConstantColor), std::end(ConstantColor), savedColour_);
        savedMaterial_ = qzCurrentMaterial;
        material_ = {};
        qzCurrentMaterial = &material_;
    }
    void TearDown() override {
        qzControlFlags = savedFlags_;
        std::copy(std::begin(savedWords_), std::end(savedWords_), RenderStateWords);
        std::copy(std::begin(savedColour_), std::end(savedColour_), ConstantColor);
        qzCurrentMaterial = savedMaterial_;
    }
    qzMaterialState material_{};

  private:
    std::uint32_t savedFlags_ = 0;
    std::uint32_t savedWords_[3] = {};
    float savedColour_[4] = {};
    qzMaterialState* savedMaterial_ = nullptr;
};

TEST_F(CcAdditiveTest, TheModeIsSetAndEverythingButTheFirstWordAndBlendBitsComesBack) {
    // During the mode the flags are (flags & ~0x220) | 0x8810: 0x00080105 becomes 0x00088915. The
    // material keeps its low 26 bits and gets 0x94000000 above them, so 0x03FFFFFF becomes
    // 0x97FFFFFF, and that change stays after the end.
    struct Row {
        std::uint32_t flags;
        std::uint32_t during;
        std::uint32_t attr;
        std::uint32_t attrAfter;
    } const rows[] = {
        {0x00000000u, 0x00008810u, 0x08001234u, 0x94001234u},
        {0x00000220u, 0x00008810u, 0xFC000000u, 0x94000000u},
        {0x00080105u, 0x00088915u, 0x03FFFFFFu, 0x97FFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFDDFu, 0x94000001u, 0x94000001u},
    };
    for (const Row& row : rows) {
        qzControlFlags = row.flags;
        RenderStateWords[0] = 0x1111;
        RenderStateWords[1] = 0x2222;
        RenderStateWords[2] = 0x3333;
        material_.attr = row.attr;
        // The returned state is the only copy of the old flags and words, so it has to be handed
        // to the matching end call.
        const AdditiveDrawState saved = AdditiveDrawBegin();
        EXPECT_EQ(qzControlFlags, row.during) << std::hex << row.flags;
        EXPECT_EQ(RenderStateWords[0], 0x900u);
        EXPECT_EQ(RenderStateWords[1], 0xFFu);
        EXPECT_EQ(RenderStateWords[2], 0xB00u);
        // Dirties the colour as a draw would, to show that the end call clears it to 0 instead of
        // restoring it.
        ConstantColor[1] = 0.5f;
        AdditiveDrawEnd(saved);
        EXPECT_EQ(qzControlFlags, row.flags) << std::hex << row.flags;
        // The first word isn't restored to 0x1111 like the other two: the end call leaves it at
        // the fixed value 0x2500.
        EXPECT_EQ(RenderStateWords[0], 0x2500u);
        EXPECT_EQ(RenderStateWords[1], 0x2222u);
        EXPECT_EQ(RenderStateWords[2], 0x3333u);
        EXPECT_EQ(material_.attr, row.attrAfter) << std::hex << row.attr;
        for (float c : ConstantColor) EXPECT_EQ(c, 0.0f);
    }
}

TEST_F(CcAdditiveTest, AColourDrawLeavesTheSameStateWithoutAModelOrMaterial) {
    qzControlFlags = 0x2400u;
    RenderStateWords[1] = 0x44u;
    RenderStateWords[2] = 0x55u;
    material_.attr = 0x00000007u;
    // Without a model there is nothing to draw, but the begin and end steps still run, so word 0,
    // the material and the colour end as after a real draw.
    DrawChunkModelAddColor(nullptr, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(qzControlFlags, 0x2400u);
    EXPECT_EQ(RenderStateWords[0], 0x2500u);
    EXPECT_EQ(RenderStateWords[1], 0x44u);
    EXPECT_EQ(RenderStateWords[2], 0x55u);
    EXPECT_EQ(material_.attr, 0x94000007u);
    for (float c : ConstantColor) EXPECT_EQ(c, 0.0f);
    // Without a current material the attribute change is skipped, and the control flags must still
    // come back.
    qzCurrentMaterial = nullptr;
    DrawChunkModelAddColor(nullptr, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(qzControlFlags, 0x2400u);
}

} // namespace cc_draw_test
