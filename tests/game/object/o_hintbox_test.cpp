// The hint box: its set-up from the placement, the opening that waits for the
// light and for other windows, the hint chosen by the placement's number (the
// placeholder when it is missing), control held while the window shows, and
// the cooldown that pauses while the box is touched.
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/object/o_hintbox.h"
#include "src/player/player_control.h"
#include "src/text/message_file.h"
#include "src/world/land.h"
#include "tests/game/text/message_fixture.h"
#include "tests/game/text/message_window_probe.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

class HintBoxTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        MessageWindowTask = nullptr;
        LandSystemInit();
        CollisionListsInit();
        PlayerControlEnable(0);
        HintBoxMessageTable = nullptr;
        MessageLastCount = -1;
    }
    void TearDown() override {
        HintBoxMessageTable = nullptr;
        MessageLastCount = -1;
        MessageTest::TearDown();
        MessageWindowTask = nullptr;
        LandSystemExit();
        PlayerControlEnable(0);
    }
    Task* Box(float hint) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectHintBox, "HINTBOX");
        EXPECT_NE(t, nullptr);
        t->entity->pos = {1, 2, 3};
        t->entity->rot.y = 0x1234;
        t->entity->scale = {hint, 1, 1};
        ObjectHintBox(t);
        return t;
    }
    static HintBoxWork* W(Task* t) { return static_cast<HintBoxWork*>(t->work2); }
    // A hint table of `n` texts "hint 0", "hint 1", ... in the low arena; a
    // null entry where `hole` says.
    void Table(int n, int hole = -1) {
        auto* table = static_cast<MessageTable*>(Low(sizeof(MessageTable) * n));
        for (int i = 0; i < n; ++i) {
            const std::string text = "hint " + std::to_string(i);
            auto* copy = static_cast<char*>(Low(text.size() + 1));
            std::memcpy(copy, text.c_str(), text.size() + 1);
            table[i] = i == hole ? nullptr : copy;
        }
        HintBoxMessageTable = table;
        MessageLastCount = n;
    }
};

TEST_F(HintBoxTest, ThePlacementSetsUpTheBox) {
    Task* t = Box(2.0f);
    EXPECT_EQ(t->exec, ObjectHintBoxExec);
    EXPECT_EQ(t->destructor, ObjectHintBoxDestructor);
    ASSERT_NE(W(t), nullptr);
    EXPECT_FLOAT_EQ(W(t)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(W(t)->light, 0.0f);
    EXPECT_EQ(W(t)->heading, 0x1234);
    EXPECT_FLOAT_EQ(W(t)->ground.y, 2.0f);
    ASSERT_NE(t->entity->colli, nullptr);
    EXPECT_EQ(t->entity->colli->type, 4);
    EXPECT_FLOAT_EQ(t->entity->colli->shapes[0].a, 8.0f);
    EXPECT_EQ(t->entity->mode, kHintBoxStart);
    ObjectHintBoxExec(t);
    EXPECT_EQ(t->entity->mode, kHintBoxReady);
}

// Opening shows hint |scale x| (whole part), or the placeholder when the
// table lacks it; the reader's control is held until the window closes, then
// a 30-frame cooldown starts.
TEST_F(HintBoxTest, TheHintByNumberIsShownWithTheReaderHeld) {
    const struct {
        float hint;
        int count;
        int hole;
        std::string text;
    } cases[] = {
        {-3.0f, 4, -1, "hint 3"},
        {2.7f, 4, -1, "hint 2"},
        {4.0f, 4, -1, HintBoxMissingText},   // not below the count
        {1.0f, 4, 1, HintBoxMissingText},    // a null entry
        {0.0f, 0, -1, HintBoxMissingText},   // no table
        // Damaged placements: numbers past any integer and NaN name no hint.
        {1.0e10f, 4, -1, HintBoxMissingText},
        {-std::numeric_limits<float>::infinity(), 4, -1, HintBoxMissingText},
        {std::numeric_limits<float>::quiet_NaN(), 4, -1, HintBoxMissingText},
    };
    for (const auto& c : cases) {
        if (c.count)
            Table(c.count, c.hole);
        else {
            HintBoxMessageTable = nullptr;
            MessageLastCount = -1;
        }
        Task* t = Box(c.hint);
        t->entity->mode = kHintBoxOpening;
        t->entity->index = 0;
        W(t)->light = 0.95f;
        ObjectHintBoxExec(t);
        EXPECT_EQ(t->entity->mode, kHintBoxShowing) << c.hint;
        EXPECT_EQ(msgprobe::ShownText(), c.text) << c.hint;
        EXPECT_EQ(W(t)->window, MessageWindowTask);
        EXPECT_EQ(PlayerControlEnabled[0], 0);
        ObjectHintBoxExec(t);
        EXPECT_EQ(t->entity->mode, kHintBoxShowing);
        msgprobe::CloseMessageWindow();
        ObjectHintBoxExec(t);
        EXPECT_EQ(t->entity->mode, kHintBoxStart);
        EXPECT_EQ(t->entity->counter, 29);  // set to 30; this frame already counts
        EXPECT_EQ(PlayerControlEnabled[0], 1);
        TaskDelete(t);
    }
}

// The box opens only once it is fully lit and no other window is open.
TEST_F(HintBoxTest, OpeningWaitsForTheLightAndForAnotherWindow) {
    Table(1);
    Task* t = Box(0.0f);
    t->entity->mode = kHintBoxOpening;
    W(t)->light = 0.9f;
    ObjectHintBoxExec(t);
    EXPECT_EQ(t->entity->mode, kHintBoxOpening);
    EXPECT_EQ(MessageWindowTask, nullptr);

    Task* other = nullptr;
    ASSERT_NE(EfMsgWndOpen(1, "someone else", 100, 1, &other, 0), nullptr);
    W(t)->light = 0.95f;
    ObjectHintBoxExec(t);
    EXPECT_EQ(t->entity->mode, kHintBoxOpening);
    EXPECT_EQ(msgprobe::ShownText(), "someone else");
    msgprobe::CloseMessageWindow();
    W(t)->light = 0.95f;
    ObjectHintBoxExec(t);
    EXPECT_EQ(t->entity->mode, kHintBoxShowing);
    EXPECT_EQ(msgprobe::ShownText(), "hint 0");
}

TEST_F(HintBoxTest, TheCooldownPausesWhileTheBoxIsTouched) {
    Task* t = Box(0.0f);
    t->entity->mode = kHintBoxReady;
    t->entity->counter = 30;
    ObjectHintBoxExec(t);
    EXPECT_EQ(t->entity->counter, 29);
    t->entity->colli->flags |= kColliTouched;
    ObjectHintBoxExec(t);
    EXPECT_EQ(t->entity->counter, 29);
    t->entity->colli->flags &= static_cast<std::uint16_t>(~kColliTouched);
    t->entity->counter = 1;
    ObjectHintBoxExec(t);
    ObjectHintBoxExec(t);
    EXPECT_EQ(t->entity->counter, 0);
}

TEST_F(HintBoxTest, DeletingTheBoxClosesItsWindow) {
    Table(1);
    Task* t = Box(0.0f);
    t->entity->mode = kHintBoxOpening;
    W(t)->light = 0.95f;
    ObjectHintBoxExec(t);
    Task* window = MessageWindowTask;
    ASSERT_NE(window, nullptr);
    TaskDelete(t);
    EXPECT_EQ(window->exec, TaskDelete);
    // The window no longer points into the freed work.
    EXPECT_EQ(static_cast<const EfMsgWindow*>(window->work2)->ownerSlot, nullptr);
}

} // namespace
