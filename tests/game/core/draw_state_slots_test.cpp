// Draw-state slots: saved copies restore the graphics library's words.
#include "src/core/draw_state_slots.h"

#include "graphics/draw/qz_render_state.h"

#include <gtest/gtest.h>

namespace {

// Saves both kinds of draw state, changes them and checks that restoring undoes the changes.
TEST(DrawStateTest, SavedSlotsRestoreTheWords) {
    qzControlFlags = 0x36C;
    qzMaterialAndMask = 0xFFFFFFFFu;
    qzMaterialOrMask = 0;
    DrawFlagsSave();
    MaterialMasksSave();
    DrawFlagsSet(0x10);
    DrawFlagsClear(0x4);
    MaterialMasksOr(0, 0x40);
    // 0x36C with 0x10 set is 0x37C, and clearing 0x4 leaves 0x378.
    EXPECT_EQ(qzControlFlags, 0x378u);
    EXPECT_EQ(qzMaterialOrMask, 0x40u);
    DrawFlagsRestore();
    MaterialMasksRestore();
    EXPECT_EQ(qzControlFlags, 0x36Cu);
    EXPECT_EQ(qzMaterialOrMask, 0u);
    EXPECT_EQ(qzMaterialAndMask, 0xFFFFFFFFu);
}

} // namespace
