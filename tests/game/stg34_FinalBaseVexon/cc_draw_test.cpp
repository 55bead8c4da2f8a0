// The final base's drawing helpers: a child's texture number changes while
// the field's flag bits stay, and the base's slight shake request.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/core/task.h"
#include "src/stage_module/vib_slight.h"
#include "src/stg34_FinalBaseVexon/cc_draw.h"
#include "tests/game/task_fixture.h"

namespace cc_draw_test {

TEST(CcChunkTexture, NumberChangesAndTheTopTwoBitsStay) {
    ASSERT_TRUE(platform::LowArenaInit());
    // Sixteen words put list[7], the texture field, well inside the block, so its neighbours at 6
    // and 8 can carry markers that show a write wider than one word.
    auto* list = static_cast<std::uint16_t*>(platform::LowCalloc(16, sizeof(std::uint16_t)));
    ASSERT_NE(list, nullptr);
    qzChunkModel model{};
    model.plist = list;
    // The result is the old word's top two bits joined to the number's low fourteen: 0xC005 with
    // 0x1234 keeps 0xC000 and gives 0xD234. A number too large for the field is cut, so 0x4001 on
    // 0x8000 leaves 0x8001.
    struct Row {
        std::uint16_t before;
        unsigned texture;
        std::uint16_t after;
    } const rows[] = {{0xC005, 0x1234, 0xD234}, {0x4FFF, 0x3FFF, 0x7FFF}, {0x8000, 0x4001, 0x8001},
                      {0x3FFF, 0, 0x0000},      {0x0000, 13, 0x000D}};
    for (const Row& row : rows) {
        list[7] = row.before;
        list[6] = 0x1111;
        list[8] = 0x2222;
        ChunkModelSetTexture(&model, row.texture);
        EXPECT_EQ(list[7], row.after) << std::hex << row.before << " " << row.texture;
        EXPECT_EQ(list[6], 0x1111);
        EXPECT_EQ(list[8], 0x2222);
    }
    list[7] = 0xC000;
    // From t = 17 the number (16609) passes 0x3FFF, so these repeated writes also try to spill
    // into the flag bits.
    for (unsigned t = 0; t < 40; ++t) ChunkModelSetTexture(&model, t * 977u);
    EXPECT_EQ(list[7] & 0xC000, 0xC000);
    // A null model must be accepted and do nothing.
    ChunkModelSetTexture(nullptr, 5);
    platform::LowFree(list);
}

class CcVibSlightTest : public tasktest::TaskTest {};

TEST_F(CcVibSlightTest, BaseShakeIsThreePulsesOf20Frames30Apart) {
    Task* t = VibSlightCreate();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "VibSlightExec");
    // A period of 30 with 20 frames of shaking leaves 10 still frames between pulses.
    const VibSlight v = VibSlightGet(t);
    EXPECT_EQ(v.player, 0);
    EXPECT_EQ(v.power, 2);
    EXPECT_EQ(v.time, 20);
    EXPECT_EQ(v.period, 30);
    EXPECT_EQ(v.pulses, 3);
    TaskDeleteAll();
}

} // namespace cc_draw_test
