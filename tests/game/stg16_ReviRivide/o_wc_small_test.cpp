// The canyon's small objects: the animal a bone frees, the flags' frames, a
// crate that stays broken when placed again, and the nearest of the
// registered lens flares.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_lensf.h"
#include "src/stage_kit/sand/o_wc_small.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "src/world/set.h"

namespace o_wc_small_test {

// The tests reseed the shared random generator. Seed 1 is what the C library uses when a program
// never calls srand, so later tests start from that state.
class CanyonBoneAnimalTest : public ::testing::Test {
protected:
    void TearDown() override { platform::crt::Srand(1); }
};

// The high nibble 2 gives a chance of 0.1 * 2 + 0.05 = 0.25, and the low nibble 5 gives kind 5 mod
// 3 = 2. Over 20000 tries the standard deviation is about 0.003, so the tolerance is nearly five
// of them, and the fixed seed makes the result repeatable.
TEST_F(CanyonBoneAnimalTest, ByteTwentyFiveFreesKindTwoAQuarterOfTheTime) {
    platform::crt::Srand(16);
    int freed = 0;
    constexpr int kTries = 20000;
    for (int i = 0; i < kTries; ++i) {
        const int kind = CanyonBoneAnimal(0x25);
        ASSERT_TRUE(kind == -1 || kind == 2) << kind;
        freed += kind == 2;
    }
    EXPECT_NEAR(static_cast<double>(freed) / kTries, 0.25, 0.015);
}

// The kind is the low nibble mod 3: 0xAF gives 15 mod 3 = 0 and 0xFE gives 14 mod 3 = 2. High
// nibbles of 10 and more are used so that chance cannot upset the rows.
TEST_F(CanyonBoneAnimalTest, KindByLowNibbleAndNoDrawWithoutAChance) {
    // The chance 0.1 n + 0.05 reaches past 1 from n = 10: always freed.
    struct Row {
        int b, kind;
    } const rows[] = {{0xA0, 0}, {0xA1, 1}, {0xA2, 2}, {0xA3, 0}, {0xAF, 0}, {0xFE, 2}};
    for (const Row& r : rows) EXPECT_EQ(CanyonBoneAnimal(r.b), r.kind) << std::hex << r.b;
    // A high nibble of 0 never frees one and draws nothing.
    platform::crt::Srand(7);
    // Notes the first number of seed 7. After reseeding, the calls in between must leave that same
    // number next in line.
    const int first = platform::crt::Rand();
    platform::crt::Srand(7);
    for (const int b : {0x00, 0x05, 0x0F}) EXPECT_EQ(CanyonBoneAnimal(b), -1) << b;
    EXPECT_EQ(platform::crt::Rand(), first) << "no random draw for a bone without a chance";
}

// The last row needs the sum to stay 32 bits wide: a 64-bit sum of 23 and 0xFFFFFFFF would give 14
// instead of 22.
TEST(CanyonFlagFrameTest, StartPlusFrameCounterModTwentyFour) {
    struct Row {
        int start;
        unsigned frame;
        int expected;
    } const rows[] = {{0, 0, 0}, {0, 23, 23}, {0, 24, 0}, {5, 18, 23}, {5, 19, 0}, {23, 0xFFFFFFFFu, 22}}; // the 32-bit sum wraps to 22
    for (const Row& r : rows) EXPECT_EQ(CanyonFlagFrame(r.start, r.frame), r.expected) << r.start << " " << r.frame;
}

// The entry's user value of 1 marks the earlier break, and placing must then go straight to action
// 1 without attaching a shape or land. Player slot 0 is emptied meanwhile and restored at the end.
TEST(CanyonBoxTest, ABoxBrokenBeforeComesBackBrokenWithoutCollision) {
    EntityData* savedP1 = PlayerEntities[0];
    PlayerEntities[0] = nullptr;
    PlacementEntry entry{};
    entry.flags = kPlacementNoClip;
    entry.user = 1;
    EntityData e{};
    e.pos = {10.0f, 0.0f, 10.0f};
    Task task{};
    task.entity = &e;
    task.setEntry = &entry;
    CanyonBox(&task);
    EXPECT_EQ(task.exec, CanyonBoxExec);
    EXPECT_EQ(e.action, 1) << "broken";
    EXPECT_EQ(e.colli, nullptr);
    EXPECT_EQ(task.work4, nullptr) << "no land";
    CanyonBoxExec(&task); // the broken state does nothing
    EXPECT_EQ(e.action, 1);
    PlayerEntities[0] = savedP1;
}

// Slots 2 and 4 are filled and the others are empty, so the search has to pass over gaps. A flare
// loses only to one strictly nearer, which is why both answer 1 at an equal distance of 100.
TEST(LensFlareNearestTest, OnlyTheRegisteredFlareNearestTheCameraIsNearest) {
    Task* savedRegistry[kLensFlareRegistry];
    std::memcpy(savedRegistry, LensFlareRegistry, sizeof savedRegistry);
    CameraView* savedView = CameraViews[0];
    const int savedIndex = CameraViewIndex;
    CameraView view{};
    view.position = {0.0f, 0.0f, 0.0f};
    CameraViews[0] = &view;
    CameraViewIndex = 0;
    std::memset(LensFlareRegistry, 0, sizeof savedRegistry);
    EntityData near{}, far{};
    near.pos = {0.0f, 0.0f, 100.0f};
    far.pos = {0.0f, 0.0f, 200.0f};
    Task a{}, b{};
    a.entity = &near;
    b.entity = &far;
    LensFlareRegistry[2] = &a;
    LensFlareRegistry[4] = &b;
    EXPECT_EQ(LensFlareIsNearest(&a), 1);
    EXPECT_EQ(LensFlareIsNearest(&b), 0);
    far.pos = {0.0f, 100.0f, 0.0f}; // equally near: neither is strictly nearer
    EXPECT_EQ(LensFlareIsNearest(&a), 1);
    EXPECT_EQ(LensFlareIsNearest(&b), 1);
    LensFlareObjectDestroy(&b);
    EXPECT_EQ(LensFlareRegistry[4], nullptr);
    // The registry and camera slot hold addresses of locals, so they must be restored before the
    // test returns. The checks above are EXPECTs, which do not return early and skip this.
    std::memcpy(LensFlareRegistry, savedRegistry, sizeof savedRegistry);
    CameraViews[0] = savedView;
    CameraViewIndex = savedIndex;
}

} // namespace o_wc_small_test
