// The kindergarten corridor's set-up and doors: coming back from a room shows
// the item icon row again, frees the pause menu and settles the carried
// creature's icon; opening a door locks the pause menu for the door's frames,
// the notice board does not.
#include "src/petworld/stg_kinder/kinder_corridor.h"

#include "port/console_pad.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "tests/game/petworld/creature_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class KinderCorridorTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        savedPad_ = PadSource[0];
        PadSource[0] = &pad_;
        savedRow_ = AL_ItemIconRowShown;
        AL_Kinder = {};
        master_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "master");
        AL_Kinder.master = master_;
        PutPlayer({0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        TaskDeleteAll();
        AL_Kinder = {};
        PadSource[0] = savedPad_;
        AL_ItemIconRowShown = savedRow_;
        PauseBlock = 0;
        PadInputLive = 1;
        CreatureRig::TearDown();
    }
    // The corridor made and its first frame (the set-up) run.
    Task* Enter() {
        Task* room = TaskCreateChild(kTaskEntity, AL_KinderCorridorRoom, master_);
        room->exec(room);
        return room;
    }
    void Stand(float x, float z, int angle) {
        PlayerEntities[0]->pos = {x, 0.0f, z};
        PlayerEntities[0]->rot.y = angle;
    }
    void Press(Task* room, std::uint32_t buttons) {
        pad_.pressed = buttons;
        room->exec(room);
        pad_.pressed = 0;
    }
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;
    std::int32_t savedRow_ = 0;
    Task* master_ = nullptr;
};

// The board's backdrop: 20 pieces of texture 8 tiling one panel without gap
// or overlap that holds both windows (title 160..480 x 152..182, body
// 160..492 x 208..316), and 9 of texture 9 in the board's label colour along
// its top edge, each piece taking its texture whole.
TEST(KinderBoardBackdrop, APanelOfTwentyPiecesRoundTheWindowsUnderAHeaderOfNine) {
    KinderBoardPiece p[kKinderBoardPanelPieces + kKinderBoardHeaderPieces];
    AL_KinderBoardBackdrop(p);
    int left = 10000, right = -1, top = 10000, bottom = -1, area = 0;
    for (int i = 0; i < kKinderBoardPanelPieces; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].texture, 8);
        left = std::min<int>(left, p[i].rect.left);
        right = std::max<int>(right, p[i].rect.right);
        top = std::min<int>(top, p[i].rect.top);
        bottom = std::max<int>(bottom, p[i].rect.bottom);
        area += (p[i].rect.right - p[i].rect.left) * (p[i].rect.bottom - p[i].rect.top);
        for (int j = 0; j < i; ++j) {
            const bool apart = p[i].rect.right <= p[j].rect.left || p[j].rect.right <= p[i].rect.left ||
                               p[i].rect.bottom <= p[j].rect.top || p[j].rect.bottom <= p[i].rect.top;
            EXPECT_TRUE(apart) << "overlaps piece " << j;
        }
    }
    EXPECT_EQ(area, (right - left) * (bottom - top)) << "no gap";
    EXPECT_LT(left, 160);
    EXPECT_GT(right, 492);
    EXPECT_LT(top, 152);
    EXPECT_GT(bottom, 316);
    for (int i = kKinderBoardPanelPieces; i < kKinderBoardPanelPieces + kKinderBoardHeaderPieces; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].texture, 9);
        EXPECT_EQ(p[i].rect.bottom, top) << "on the panel's top edge";
        EXPECT_GE(p[i].rect.left, left);
        EXPECT_LE(p[i].rect.right, right);
        EXPECT_EQ(p[i].rgba, AL_KinderSpotColours[kKinderBoardSpot]);
    }
    for (const KinderBoardPiece& piece : p) {
        EXPECT_EQ(piece.rect.leftU, 0);
        EXPECT_EQ(piece.rect.rightU, 4095);
        EXPECT_EQ(piece.rect.topV, 0);
        EXPECT_EQ(piece.rect.bottomV, 4095);
    }
}

TEST_F(KinderCorridorTest, SetUpShowsTheIconRowFreesThePauseAndSettlesTheCarriedIcon) {
    Task* pet = Spawn({3.0f, 0.0f, 4.0f});
    AL_Kinder.vobi = pet;
    VobiIcon& icon = Work(pet)->icon;
    icon.state = 2; // a sign that stays up while its time lasts
    icon.stateTime = 10;
    icon.anchor = {1.0f, 2.0f, 3.0f};
    icon.side = 0.5f;
    icon.up = 1.5f;
    icon.ballOffset = 0.25f;
    icon.velocity = {0.3f, -0.2f, 0.1f};
    icon.ballVelocity = {-0.4f, 0.6f, 0.2f};
    AL_ItemIconRowShown = 0; // as every room leaves it
    PauseBlock = 1;          // as the door into that room left it
    Enter();
    EXPECT_EQ(AL_ItemIconRowShown, 1);
    EXPECT_EQ(PauseBlock, 0);
    EXPECT_FLOAT_EQ(icon.point.x, 1.5f);
    EXPECT_FLOAT_EQ(icon.point.y, 3.5f);
    EXPECT_FLOAT_EQ(icon.point.z, 3.0f);
    EXPECT_FLOAT_EQ(icon.ball.y, 2.25f);
    EXPECT_FLOAT_EQ(icon.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(icon.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(icon.ballVelocity.y, 0.0f);
}

TEST_F(KinderCorridorTest, SetUpWithoutACarriedCreature) {
    AL_ItemIconRowShown = 0;
    PauseBlock = 1;
    Enter();
    EXPECT_EQ(AL_ItemIconRowShown, 1);
    EXPECT_EQ(PauseBlock, 0);
}

// A door locks the pause menu until the room it opens onto has started; the
// board only takes the input.
TEST_F(KinderCorridorTest, ADoorLocksThePauseTheBoardDoesNot) {
    struct Row {
        const char* what;
        float x, z;
        int angle;
        std::uint32_t press;
        int pauseBlock, input;
        bool roomAsked;
    };
    const Row rows[] = {
        {"the principal's door, button 0x4", 0.0f, 75.0f, 0x4000, 0x4, 1, 0, true},
        {"the black market's door, button 0x2", 65.0f, -24.5f, 0, 0x2, 1, 0, true},
        {"the principal's door, another button", 0.0f, 75.0f, 0x4000, 0x8, 0, 1, false},
        {"turned away from the door", 0.0f, 75.0f, 0xC000, 0x4, 0, 1, false},
        {"the notice board", 70.0f, 14.6f, 0, 0x4, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TaskDeleteChildren(master_);
        AL_Kinder.flags = 0;
        Task* room = Enter();
        PadInputLive = 1;
        Stand(r.x, r.z, r.angle);
        Press(room, r.press);
        EXPECT_EQ(PauseBlock, r.pauseBlock);
        EXPECT_EQ(PadInputLive, r.input);
        for (int frame = 0; frame < 30; ++frame) room->exec(room);
        EXPECT_EQ((AL_Kinder.flags & kKinderChangePending) != 0, r.roomAsked);
        EXPECT_EQ(PauseBlock, r.pauseBlock) << "held through the door's frames";
    }
}

} // namespace
