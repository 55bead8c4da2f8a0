// The level-up stand: the row chosen by the placement number, the grant that
// is written to the save record once and only once, the scene played on
// player 1 and undone when the description closes, and the item displays'
// colours and star placement.
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera_work.h"
#include "src/core/pad.h"
#include "src/figure/vexon/vexon.h"
#include "src/hud/score.h"
#include "src/object/o_levupdai.h"
#include "src/player/player.h"
#include "src/save/save_record.h"
#include "src/stage/stage_frame.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/text/message_window_probe.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class LevUpTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::memset(StoryBlock, 0, sizeof StoryBlock);
        MessageWindowTask = nullptr;
        PauseBlock = 0;
        ClockStopped = 0;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        SysTable(114);
    }
    void TearDown() override {
        ObjectTest::TearDown();
        MessageWindowTask = nullptr;
        SysMessageTable = nullptr;
        SysMessageCount = -1;
        texts_.Clear();
        std::memset(StoryBlock, 0, sizeof StoryBlock);
        PauseBlock = 0;
        ClockStopped = 0;
    }
    // The first n texts of the demo system file.
    void SysTable(int n) {
        SysMessageTable = texts_.Table(demodata::DemoSystemMessages('e'), n);
        SysMessageCount = n;
    }
    Task* Stand(float number) {
        Task* t = Place(ObjectLevUpDai, {10, 0, 20}, {number, 5.0f, 0}, {0, 0x2000, 0});
        ObjectLevUpDai(t);
        return t;
    }
    static LevUpWork* W(Task* t) { return static_cast<LevUpWork*>(t->work2); }
    msgprobe::TextBlocks texts_;
};

// Spot rows of the table as given, including each draw kind and the last row.
TEST_F(LevUpTest, TheTableRowsCarryTheirCharacterBitAndDrawKind) {
    const struct {
        int n, character, bit;
        UpgradeDrawFunc draw;
        UpgradeDrawFunc idle;
    } rows[] = {
        {0, 0, 4, UpgradeDrawRubberUnit, nullptr}, {1, 0, 0, UpgradeDrawShoes, nullptr},
        {3, 1, 16, UpgradeDrawShoes, nullptr},     {7, 6, 8, UpgradeDrawModel, nullptr},
        {11, 7, 22, UpgradeDrawModel, nullptr},    {15, 5, 26, UpgradeDrawModel, nullptr},
        {23, 5, 28, UpgradeDrawMelody, UpgradeMelodyIdle}, {24, 0, 1, UpgradeDrawSparkle, nullptr},
        {26, 4, 11, UpgradeDrawModel, nullptr},    {27, 1, 17, UpgradeDrawSparkle, nullptr},
    };
    for (const auto& r : rows) {
        const UpgradeRow& row = UpgradeTable[r.n];
        EXPECT_EQ(row.character, r.character) << r.n;
        EXPECT_EQ(row.bit, r.bit) << r.n;
        EXPECT_EQ(row.saveIndex, r.bit) << r.n;
        EXPECT_EQ(row.draw, r.draw) << r.n;
        EXPECT_EQ(row.idle, r.idle) << r.n;
    }
}

// The placement number is taken mod 28; a negative number still lands in the
// table rather than before it.
TEST_F(LevUpTest, ThePlacementNumberChoosesTheRowModulo28) {
    const struct {
        float number;
        int row;
    } cases[] = {{0.0f, 0}, {27.0f, 27}, {28.0f, 0}, {30.0f, 2}, {55.0f, 27}, {-1.0f, 27}};
    AddPlayer(0, 0, {10, 0, 20});
    for (const auto& c : cases) {
        Task* t = Stand(c.number);
        ASSERT_NE(W(t), nullptr);
        EXPECT_EQ(t->entity->command, c.row) << c.number;
        EXPECT_EQ(W(t)->row, &UpgradeTable[c.row]) << c.number;
        EXPECT_EQ(t->entity->mode, kLevUpUntaken);
        TaskDelete(t);
    }
}

TEST_F(LevUpTest, PlayerOneTouchingGrantsTheUpgradeOnceAndPlaysTheScene) {
    Task* p1 = AddPlayer(0, 0, {10, 0, 20});
    Task* t = Stand(30.0f); // row 2: bit 3
    Touch(t, p1);
    ObjectLevUpDaiExec(t);
    EXPECT_EQ(t->entity->mode, kLevUpShowing);
    EXPECT_EQ(StoryBlock[3], 1);
    EXPECT_EQ(WorkOf(p1)->upgradeBits, 1u << 3);
    EXPECT_EQ(msgprobe::ShownText(), *demodata::DemoSystemMessages('e')[52]);
    EXPECT_EQ(msgprobe::ShownDuration(), -1);
    EXPECT_EQ(MessageWindowTask->exec, EfMsgWnd0Exec_LevelUpDai);
    EXPECT_EQ(W(t)->window, MessageWindowTask);
    EXPECT_TRUE(WorkOf(p1)->powerUpFlags & kPowerInvincible);
    EXPECT_EQ(PauseBlock, 1);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    EXPECT_EQ(ClockStopped, 1);
    EXPECT_FLOAT_EQ(CameraEasySet[0].distance, 25.0f);

    const std::int32_t heading = CameraEasySet[0].angles.y;
    ObjectLevUpDaiExec(t);
    EXPECT_EQ(CameraEasySet[0].angles.y, heading + 128);

    msgprobe::CloseMessageWindow();
    ObjectLevUpDaiExec(t);
    EXPECT_EQ(t->entity->mode, kLevUpTaken);
    EXPECT_FALSE(WorkOf(p1)->powerUpFlags & kPowerInvincible);
    EXPECT_EQ(PauseBlock, 0);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_EQ(ClockStopped, 0);

    // Touched again: nothing more is given and no window opens.
    WorkOf(p1)->upgradeBits = 0;
    Touch(t, p1);
    ObjectLevUpDaiExec(t);
    EXPECT_EQ(WorkOf(p1)->upgradeBits, 0u);
    EXPECT_EQ(MessageWindowTask, nullptr);
    EXPECT_EQ(t->entity->counter, 1);
}

TEST_F(LevUpTest, PlayerTwoGetsTheBitWhilePlayerOneHoldsTheScene) {
    Task* p1 = AddPlayer(0, 0, {0, 0, 0});
    Task* p2 = AddPlayer(1, 4, {10, 0, 20});
    WorkOf(p1)->powerUpFlags = kPowerInvincible; // already invincible: kept after the scene
    Task* t = Stand(12.0f);                      // row 12: bit 10
    Touch(t, p2);
    ObjectLevUpDaiExec(t);
    EXPECT_EQ(WorkOf(p2)->upgradeBits, 1u << 10);
    EXPECT_EQ(WorkOf(p1)->upgradeBits, 0u);
    EXPECT_EQ(StoryBlock[10], 1);
    EXPECT_EQ(msgprobe::ShownDuration(), -2); // pages wait for the toucher's button
    EXPECT_EQ(t->entity->index, 0);
    msgprobe::CloseMessageWindow();
    ObjectLevUpDaiExec(t);
    EXPECT_EQ(t->entity->mode, kLevUpTaken);
    EXPECT_TRUE(WorkOf(p1)->powerUpFlags & kPowerInvincible);
}

// The grant lives in the save record: a stand placed again is empty.
TEST_F(LevUpTest, AStandWhoseUpgradeWasTakenIsEmpty) {
    Task* p1 = AddPlayer(0, 0, {10, 0, 20});
    StoryBlock[UpgradeTable[5].saveIndex] = 1;
    Task* t = Stand(5.0f);
    EXPECT_EQ(t->entity->mode, kLevUpTaken);
    EXPECT_EQ(t->entity->counter, 1000);
    Touch(t, p1);
    ObjectLevUpDaiExec(t);
    EXPECT_EQ(WorkOf(p1)->upgradeBits, 0u);
    EXPECT_EQ(t->entity->counter, 1000);
    EXPECT_EQ(PauseBlock, 0);
}

// Below 114 system messages there is no description: the scene ends on the
// next frame, the grant stays.
TEST_F(LevUpTest, WithTooFewSystemMessagesTheSceneEndsAtOnce) {
    const struct {
        int count;
        bool window;
    } cases[] = {{113, false}, {114, true}};
    for (const auto& c : cases) {
        std::memset(StoryBlock, 0, sizeof StoryBlock);
        SysTable(c.count);
        Task* p1 = AddPlayer(0, 0, {10, 0, 20});
        Task* t = Stand(1.0f);
        Touch(t, p1);
        ObjectLevUpDaiExec(t);
        EXPECT_EQ(StoryBlock[0], 1) << c.count;
        EXPECT_EQ(MessageWindowTask != nullptr, c.window) << c.count;
        ObjectLevUpDaiExec(t);
        EXPECT_EQ(t->entity->mode, c.window ? kLevUpShowing : kLevUpTaken) << c.count;
        TaskDeleteAll();
        MessageWindowTask = nullptr;
    }
}

TEST_F(LevUpTest, DeletingTheStandClosesItsWindowAndLeavesNoWork) {
    Task* p1 = AddPlayer(0, 0, {10, 0, 20});
    Task* t = Stand(1.0f);
    Touch(t, p1);
    ObjectLevUpDaiExec(t);
    Task* window = MessageWindowTask;
    ASSERT_NE(window, nullptr);
    TaskDelete(t);
    EXPECT_EQ(window->exec, TaskDelete);
    EXPECT_EQ(static_cast<const EfMsgWindow*>(window->work2)->ownerSlot, nullptr);
}

// The texture list is that of a player playing the row's character, looked up
// again each frame while missing.
TEST_F(LevUpTest, TheItemTexturesComeFromAPlayerOfTheRowsCharacter) {
    Task* p1 = AddPlayer(0, 0, {0, 0, 0});
    auto* vexon = static_cast<VexonWork*>(texts_.Block(sizeof(VexonWork)));
    std::memcpy(static_cast<void*>(vexon), WorkOf(p1), sizeof(PlayerWork));
    qzTexList list{};
    vexon->texList = &list;
    void* saved = p1->work4;
    p1->work4 = vexon;
    PlayerWorks[0] = &vexon->head;

    Task* other = Stand(3.0f); // character 1: nobody plays it
    EXPECT_EQ(W(other)->texList, nullptr);
    Task* t = Stand(2.0f);     // character 0
    EXPECT_EQ(W(t)->texList, &list);
    EXPECT_EQ(LevUpCharacterTextures(0, 1), nullptr);
    EXPECT_EQ(LevUpCharacterTextures(2, 0), nullptr);

    PlayerWorks[0] = static_cast<PlayerWork*>(saved);
    p1->work4 = saved;
}

TEST_F(LevUpTest, TheColumnPulsesBetweenItsTwoColours) {
    const struct {
        bool showing;
        std::uint32_t f;
        std::uint32_t colour;
    } cases[] = {
        {false, 0, 0xB0FFFFFFu},  // halfway
        {false, 32, 0x80FFFFFFu}, // sin = 1
        {false, 96, 0xE0FFFFFFu}, // sin = -1
        {true, 0, 0x88CFEFDFu},
        {true, 64, 0x60FFFFC0u},  // sin = -1
    };
    for (const auto& c : cases) EXPECT_EQ(LevUpColumnColour(c.showing, c.f), c.colour) << c.showing << " " << c.f;
}

TEST_F(LevUpTest, TheRandomColourDrawsRedGreenBlueThenAlpha) {
    platform::crt::Srand(1); // draws 41, 18467, 6334, 26500
    EXPECT_EQ(UpgradeRandomColour(), 0xF0008F31u);
}

// Every star circles 6 from the point 20 above the stand.
TEST_F(LevUpTest, TheSparkleStarsCircleSixAboveTheStand) {
    const qzVector first = UpgradeSparkleStar(0, 0);
    EXPECT_NEAR(first.x, 0.0f, 1e-5f);
    EXPECT_NEAR(first.y, 20.0f, 1e-5f);
    EXPECT_NEAR(first.z, 6.0f, 1e-5f);
    for (std::uint32_t f : {1u, 77u, 600u}) {
        for (int i = 0; i < 10; ++i) {
            const qzVector s = UpgradeSparkleStar(f, i);
            EXPECT_NEAR(std::sqrt(s.x * s.x + (s.y - 20.0f) * (s.y - 20.0f) + s.z * s.z), 6.0f, 1e-3f) << f << i;
        }
    }
}

} // namespace
