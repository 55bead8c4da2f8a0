// The two-player menus frame by frame over their real screens' tasks: the
// battle flow (front-end mode 16) and the versus select (mode 4), with both
// pads' presses, the menu rows' loads and frees stubbed out, the menu sounds
// caught in a sound-effect state of the test's own and the stages' modules
// given by a module table and stub files in a folder of the test's.
#include "graphics/math/qz_matrix.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/controller.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage/two_player.h"
#include "src/stage_module/stage_module.h"
#include "src/text/message_file.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

void TwoPlayerNoRow() {}

class TwoPlayerMenusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        savedRepeat_ = StageRepeat;
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        std::memcpy(savedWorkTable_, MenuWorkTable, sizeof savedWorkTable_);
        std::memcpy(savedStepBytes_, StoryStepBytes, sizeof savedStepBytes_);
        savedSeState_ = SeState;
        savedStage_ = StageNumber;
        savedNextMode_ = NextGameMode;
        savedCharacters_[0] = Player1Character;
        savedCharacters_[1] = Player2Character;
        savedBytes_[0] = PlayKind;
        savedBytes_[1] = TwoPlayerMode;
        savedBytes_[2] = NotWalkerPair;
        savedBytes_[3] = TwoPlayerOption;
        savedBytes_[4] = TwoPlayerTimeLimitSwitch;
        savedBytes_[5] = DemoMode;
        savedPresent_ = PadPresent[1];
        savedStackBlock_ = qzMatrixStackBlock;
        savedStack_ = qzMatrixStack;
        qzMatrixStackBlock = stack_;
        Prepare();
    }
    // The screens' tasks made afresh and the flows' state cleared (each case
    // of a table starts here).
    void Prepare() {
        TaskDeleteAll();
        qzMatrixStackInit();
        for (MenuEntry& e : MenuTable)
            e = {0, TwoPlayerNoRow, TwoPlayerNoRow};
        se_ = {};
        for (SeVoice& v : se_.voices)
            v.id = -1;
        se_.tables[0] = &SeSystemTable;
        SeState = &se_;
        AlphaTitleTaskCreate();
        NewMenuTaskCreate();
        TwoPVSTaskCreate();
        BattleATaskCreate();
        BattleBTaskCreate();
        fadeManagerTaskCreate();
        MenuWorkTable[kRowFadeManager] = reinterpret_cast<MenuWorkHeader*>(&fadeManagerWork);
        MenuWorkTable[kRowScreenEffect] = reinterpret_cast<MenuWorkHeader*>(&screenEffectWork);
        std::memset(&BattleFlow, 0, sizeof BattleFlow);
        Modules({15, 39, 48, 51});
        PadPresent[1] = 1;
        MenuPress[0] = MenuPress[1] = 0;
        FrontEndStep = 0;
        FrontEndReturnRoute = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        MsgerFreeStageMessages();
        ModuleTableUse(nullptr, 0);
        platform::fs::SetBaseDirectory(savedBase_);
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        std::memcpy(MenuWorkTable, savedWorkTable_, sizeof savedWorkTable_);
        std::memcpy(StoryStepBytes, savedStepBytes_, sizeof savedStepBytes_);
        SeState = savedSeState_;
        StageNumber = savedStage_;
        NextGameMode = savedNextMode_;
        Player1Character = savedCharacters_[0];
        Player2Character = savedCharacters_[1];
        PlayKind = savedBytes_[0];
        TwoPlayerMode = savedBytes_[1];
        NotWalkerPair = savedBytes_[2];
        TwoPlayerOption = savedBytes_[3];
        TwoPlayerTimeLimitSwitch = savedBytes_[4];
        DemoMode = savedBytes_[5];
        PadPresent[1] = savedPresent_;
        StageRepeat = savedRepeat_;
        qzMatrixStack = savedStack_;
        qzMatrixStackBlock = savedStackBlock_;
        std::memset(&BattleFlow, 0, sizeof BattleFlow);
        MenuPress[0] = MenuPress[1] = 0;
        FrontEndMode = 0;
        FrontEndStep = 0;
        FrontEndReturnRoute = 0;
        FrontEndHelpShown = 0;
    }

    // The stages whose modules this program holds, for the test.
    void Modules(std::vector<int> stages) {
        names_.clear();
        rows_.clear();
        names_.reserve(stages.size());
        for (int stage : stages) {
            char buffer[16];
            names_.push_back(StageModuleName(stage, buffer, sizeof buffer));
        }
        for (const std::string& n : names_) {
            rows_.push_back({n.c_str(), nullptr, nullptr});
            dir_.Write("resource/gd_PC/" + demodata::ModuleStubName(n), demodata::ModuleStub(0x40));
        }
        ModuleTableUse(rows_.data(), static_cast<int>(rows_.size()));
    }

    // One frame: the screens' execs, then the handler with each pad's
    // presses; the handler's result. The menu sounds of the frame are kept.
    int Frame(int (*handler)(), std::uint32_t pad1 = 0, std::uint32_t pad2 = 0) {
        TaskRunLevel(2);
        MenuPress[0] = pad1;
        MenuPress[1] = pad2;
        const int result = handler();
        MenuPress[0] = MenuPress[1] = 0;
        sounds_.clear();
        for (SeVoice& v : se_.voices) {
            if (v.id == -1) continue;
            sounds_.push_back(v.id);
            v = {};
            v.id = -1;
        }
        return result;
    }
    // The single sound of the last frame; 0 for none, -1 for more than one.
    int Sound() const { return sounds_.empty() ? 0 : sounds_.size() == 1 ? sounds_[0] : -1; }
    // Frames with no input while the step stays `step` (at most `limit`).
    void Until(int (*handler)(), int step, int limit = 300) {
        const int mode = FrontEndMode;
        for (int i = 0; i < limit && FrontEndStep == step && FrontEndMode == mode; ++i)
            Frame(handler);
    }

    // The battle flow entered from the main menu and waiting at the join.
    void BattleToJoin() {
        BattleEnter();
        FrontEndMode = 16;
        Frame(BattleHandler);
        Until(BattleHandler, 1);
        ASSERT_EQ(FrontEndStep, 13);
    }
    // ... and past the join with both players confirmed, at the kinds.
    void BattleToKinds() {
        BattleToJoin();
        Frame(BattleHandler, 0, kMenuStart);
        ASSERT_EQ(FrontEndStep, 14);
        Frame(BattleHandler, kMenuConfirm, kMenuConfirm);
        ASSERT_EQ(FrontEndStep, 15);
        Until(BattleHandler, 15);
        ASSERT_EQ(FrontEndStep, 2);
    }
    // ... and at the character select of `kind`.
    void BattleToCharacters(int kind) {
        BattleToKinds();
        for (int k = 0; k < kind; ++k)
            Frame(BattleHandler, kMenuRight);
        Frame(BattleHandler, kMenuConfirm);
        ASSERT_EQ(FrontEndStep, 3);
    }
    // ... and at the stage grid with both characters chosen.
    void BattleToStages(int kind) {
        BattleToCharacters(kind);
        Frame(BattleHandler, kMenuConfirm, kMenuConfirm);
        ASSERT_EQ(FrontEndStep, 4);
        Until(BattleHandler, 4);
        Until(BattleHandler, 5);
        ASSERT_EQ(FrontEndStep, 8);
    }

    MenuEntry savedTable_[kMenuRows];
    MenuWorkHeader* savedWorkTable_[kMenuRows];
    std::uint8_t savedStepBytes_[4];
    SeStateRecord* savedSeState_;
    std::int16_t savedStage_;
    std::int32_t savedNextMode_;
    std::int32_t savedCharacters_[2];
    std::uint8_t savedBytes_[6];
    std::int32_t savedPresent_;
    std::uint8_t savedRepeat_;
    qzMatrix* savedStackBlock_;
    qzMatrixStackState savedStack_;
    qzMatrix stack_[kQzMatrixStackSlots]{};
    SeStateRecord se_;
    std::vector<int> sounds_;
    std::vector<std::string> names_;
    std::vector<ModuleEntry> rows_;
    testsupport::TempDir dir_;
    std::string savedBase_;
};

// --- The battle flow: join ---

// Player 2 joins with Start on his own pad only; player 1's back leaves for
// the main menu's list, player 2's back does nothing before he has joined.
TEST_F(TwoPlayerMenusTest, OnlyTheSecondPadsStartJoinsAndOnlyTheFirstPadsBackLeaves) {
    struct Row {
        const char* what;
        std::uint32_t pad1, pad2;
        int sound, step;
    };
    const Row rows[] = {
        {"nothing", 0, 0, 0, 13},
        {"start on pad 1", kMenuStart, 0, 0, 13},
        {"back on pad 2", 0, kMenuBack, 0, 13},
        {"confirm on pad 2", 0, kMenuConfirm & ~kMenuStart, 0, 13},
        {"start on pad 2", 0, kMenuStart, kSeMenuDecide, 14},
        {"back on pad 1", kMenuBack, 0, kSeMenuBack, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleToJoin();
        TwoPlayerPadSetting = 0;
        QXVControllerManager_GetInstance()->startIndex = 5;
        Frame(BattleHandler, r.pad1, r.pad2);
        EXPECT_EQ(Sound(), r.sound);
        EXPECT_EQ(FrontEndStep, r.step);
        EXPECT_EQ(BattleJoinState, r.step == 6 ? 0 : 1);
        // The join tells the controllers: the two-player pad setting, and the
        // controller Start went down on (none here: the pads are the test's).
        EXPECT_EQ(TwoPlayerPadSetting, r.step == 14 ? 2 : 0);
        EXPECT_EQ(QXVControllerManager_GetInstance()->startIndex, r.step == 14 ? -1 : 5);
        Prepare();
    }
    // Undoing the join, and leaving the menus, clear the setting again.
    BattleToJoin();
    Frame(BattleHandler, 0, kMenuStart);
    ASSERT_EQ(TwoPlayerPadSetting, 2);
    Frame(BattleHandler, 0, kMenuBack);
    EXPECT_EQ(FrontEndStep, 13);
    EXPECT_EQ(TwoPlayerPadSetting, 0);
    Prepare();
    // Leaving by the back: the main menu opens on its list.
    BattleToJoin();
    TwoPlayerPadSetting = 2;
    Frame(BattleHandler, kMenuBack);
    Until(BattleHandler, 6);
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(FrontEndStep, 1);
    EXPECT_EQ(TwoPlayerPadSetting, 0);
}

// Both players confirm on their own pads; one taking his confirm back keeps
// the prompt, one cancelling before his confirm undoes the join.
TEST_F(TwoPlayerMenusTest, TheJoinNeedsBothConfirmsAndOneCancelUndoesIt) {
    struct Press {
        std::uint32_t pad1, pad2;
    };
    struct Row {
        const char* what;
        std::vector<Press> presses;
        int step;
        std::int8_t joined;
    };
    const Row rows[] = {
        {"player 1 alone", {{kMenuConfirm, 0}}, 14, 2},
        {"player 2 alone", {{0, kMenuConfirm}}, 14, 2},
        {"one after the other", {{kMenuConfirm, 0}, {0, kMenuConfirm}}, 15, 2},
        {"both at once", {{kMenuConfirm, kMenuConfirm}}, 15, 2},
        {"player 1 takes it back", {{kMenuConfirm, 0}, {kMenuBack, 0}, {0, kMenuConfirm}}, 14, 2},
        {"player 2 cancels before confirming", {{kMenuConfirm, 0}, {0, kMenuBack}}, 13, 1},
        {"player 1 cancels before confirming", {{0, kMenuConfirm}, {kMenuBack, 0}}, 13, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleToJoin();
        Frame(BattleHandler, 0, kMenuStart);
        ASSERT_EQ(FrontEndStep, 14);
        for (const Press& p : r.presses)
            Frame(BattleHandler, p.pad1, p.pad2);
        EXPECT_EQ(FrontEndStep, r.step);
        EXPECT_EQ(BattleFlow.joined, r.joined);
        EXPECT_EQ(TwoPlayerPadSetting, r.joined == 2 ? 2 : 0);
        Prepare();
    }
    // After the 30-frame wait the kinds are up with the second player kept.
    BattleToKinds();
    Frame(BattleHandler);
    EXPECT_EQ(BattleFlow.secondKept, 1);
    EXPECT_EQ(BattleA.message, 550);
}

// --- The battle flow: kinds and characters ---

TEST_F(TwoPlayerMenusTest, TheKindCursorStopsAtItsEndsAndALockedKindIsRefused) {
    struct Row {
        const char* what;
        int from;
        std::uint32_t pad1, pad2;
        int sound, kind, step;
    };
    const Row rows[] = {
        {"left at the first", 0, kMenuLeft, 0, kSeMenuRefused, 0, 2},
        {"right on pad 2", 0, 0, kMenuRight, kSeMenuCursor, 1, 2},
        {"right at the last", 6, kMenuRight, 0, kSeMenuRefused, 6, 2},
        {"the pet race is locked", 4, kMenuConfirm, 0, kSeMenuRefused, 4, 2},
        {"the action race on pad 2", 1, 0, kMenuConfirm, kSeMenuDecide, 1, 3},
        {"the shooting battle", 3, kMenuConfirm, 0, kSeMenuDecide, 3, 3},
        {"back", 2, kMenuBack, 0, kSeMenuBack, 2, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleToKinds();
        BattleA.kindCursor = static_cast<std::int8_t>(r.from);
        Frame(BattleHandler, r.pad1, r.pad2);
        EXPECT_EQ(Sound(), r.sound);
        EXPECT_EQ(BattleA.kindCursor, r.kind);
        EXPECT_EQ(FrontEndStep, r.step);
        Prepare();
    }
    // The first slots: the action race's two runners, the others' ends.
    for (const auto& [kind, first, second] : {std::tuple{1, 1, 2}, {2, 0, 3}, {3, 0, 3}}) {
        BattleToCharacters(kind);
        EXPECT_EQ(BattleFlow.slot[0], first) << kind;
        EXPECT_EQ(BattleFlow.slot[1], second) << kind;
        Prepare();
    }
}

// The pet race and the pet karate open with the pet world's open bytes of the
// save, each alone; an open one leaves for the pet world on its own activity,
// and the battle menus come back by route 9.
TEST_F(TwoPlayerMenusTest, ThePetKindsOpenWithTheirSaveBytesAndLeaveForThePetWorld) {
    struct Row {
        std::uint8_t race, karate;
        int kind;
        bool opens;
        int entry;
    };
    const Row rows[] = {
        {0, 0, 4, false, 0}, {0, 1, 4, false, 0}, {1, 0, 4, true, 1},
        {0, 0, 5, false, 0}, {1, 0, 5, false, 0}, {0, 1, 5, true, 2},
    };
    const std::uint8_t savedPet = PetEntry;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "race " << int(r.race) << " karate " << int(r.karate) << " kind " << r.kind);
        SaveRecordData[kSaveRecordPetRaceOpen] = r.race;
        SaveRecordData[kSaveRecordPetKarateOpen] = r.karate;
        PetEntry = 0;
        BattleToKinds();
        EXPECT_EQ(BattleA.kindEnabled[4], r.race);
        EXPECT_EQ(BattleA.kindEnabled[5], r.karate);
        BattleA.kindCursor = static_cast<std::int8_t>(r.kind);
        Frame(BattleHandler, kMenuConfirm);
        if (!r.opens) {
            EXPECT_EQ(Sound(), kSeMenuRefused);
            EXPECT_EQ(FrontEndStep, 2);
        } else {
            EXPECT_EQ(FrontEndStep, 7);
            int result = 0;
            for (int i = 0; i < 300 && !result; ++i) result = Frame(BattleHandler);
            EXPECT_EQ(result, 1);
            EXPECT_EQ(StageNumber, 90);
            EXPECT_EQ(PetEntry, r.entry);
            EXPECT_EQ(NextGameMode, kModeStageEntry);
            EXPECT_EQ(FrontEndReturnRoute, 9);
        }
        Prepare();
    }
    SaveRecordData[kSaveRecordPetRaceOpen] = SaveRecordData[kSaveRecordPetKarateOpen] = 0;
    PetEntry = savedPet;
}

// The kinds are chosen with left and right, so the screen lays them out as a
// row: whatever the cursor, the kind under it stands in the middle of the
// screen and is the largest, the next kind to its right and the one before
// to its left on the same line, each drawn whole on the 640-pixel screen, and
// no two kinds' plates (256 pixels wide) cover each other; the kinds further
// along are not drawn.
TEST(TwoPlayerBattleScreen, TheKindsStandInARowThatLeftAndRightStepAlong) {
    for (int cursor = 0; cursor < kBattleKinds; ++cursor) {
        SCOPED_TRACE(cursor);
        float x[kBattleKinds], y[kBattleKinds], scale[kBattleKinds];
        int drawn[kBattleKinds];
        for (int k = 0; k < kBattleKinds; ++k) drawn[k] = BattleAKindPoint(k, cursor, &x[k], &y[k], &scale[k]);
        EXPECT_FLOAT_EQ(x[cursor], 320.0f);
        for (int k = 0; k < kBattleKinds; ++k) {
            EXPECT_EQ(drawn[k], k >= cursor - 1 && k <= cursor + 1 ? 1 : 0) << k;
            EXPECT_FLOAT_EQ(y[k], y[cursor]) << k;
            if (k != cursor) {
                EXPECT_LT(scale[k], scale[cursor]) << k;
            }
            if (drawn[k]) {
                EXPECT_GE(x[k] - 128.0f * scale[k], 0.0f) << k;
                EXPECT_LE(x[k] + 128.0f * scale[k], 640.0f) << k;
            }
            if (k + 1 < kBattleKinds) {
                EXPECT_GT(x[k + 1], x[k]) << k;
                EXPECT_GE(x[k + 1] - x[k], 128.0f * (scale[k] + scale[k + 1])) << k;
            }
        }
    }
}

// The name plates (256 x 16 pictures at the plate scale) stand at the
// characters' places on the floor, each in its place's order (further right
// on the floor is further right on the screen, further back is higher), on
// the screen and above the information panels (y 236), and none covers
// another: before, characters 8 and 12 (2 apart in z, 3 in x) and 3 and 14 (1
// apart in z, 16 in x) shared their plates' rows.
TEST(TwoPlayerBattleScreen, NoTwoNamePlatesCoverEachOther) {
    const float w = 256.0f * kBattleAPlateScale, h = 16.0f * kBattleAPlateScale;
    float x[kBattleCharacters], y[kBattleCharacters];
    for (int c = 0; c < kBattleCharacters; ++c) {
        BattleAPlatePoint(c, &x[c], &y[c]);
        EXPECT_GE(x[c] - w / 2, 0.0f) << c;
        EXPECT_LE(x[c] + w / 2, 640.0f) << c;
        EXPECT_GE(y[c] - h / 2, 40.0f) << c; // below the title row
        EXPECT_LE(y[c] + h / 2, 236.0f) << c;
    }
    // Hand-picked places: 12 (-5, 0) left of 8 (-2, -2) and below it; 9 (24.5,
    // 1.5) right of 12 and below it; 13 (-5, -18) the highest, 14 (-5, 18) the
    // lowest.
    EXPECT_LT(x[12], x[8]);
    EXPECT_GT(y[12], y[8]);
    EXPECT_GT(x[9], x[12]);
    EXPECT_GT(y[9], y[12]);
    for (int c = 0; c < kBattleCharacters; ++c) {
        EXPECT_LE(y[13], y[c]) << c;
        EXPECT_GE(y[14], y[c]) << c;
    }
    for (int a = 0; a < kBattleCharacters; ++a)
        for (int b = a + 1; b < kBattleCharacters; ++b)
            EXPECT_TRUE(std::fabs(x[a] - x[b]) >= w || std::fabs(y[a] - y[b]) >= h)
                << "the plates of characters " << a << " and " << b << " overlap";
}

// Each player moves on his own pad over the kind's table, never onto a hole
// or the other player's character; the ends are refused.
TEST_F(TwoPlayerMenusTest, EachPadMovesItsOwnCursorAndNeverOntoTheOther) {
    struct Row {
        const char* what;
        int slot1, slot2;
        std::uint32_t pad1, pad2;
        int sound, to1, to2;
    };
    // The shooting battle's table: slots 0 to 3, holes after.
    const Row rows[] = {
        {"player 1 right", 0, 3, kMenuRight, 0, kSeMenuCursor, 1, 3},
        {"player 2 left", 0, 3, 0, kMenuLeft, kSeMenuCursor, 0, 2},
        {"player 1 jumps over player 2", 0, 1, kMenuRight, 0, kSeMenuCursor, 2, 1},
        {"player 2 jumps over player 1", 2, 3, 0, kMenuLeft, kSeMenuCursor, 2, 1},
        {"player 1 at the left end", 0, 3, kMenuLeft, 0, kSeMenuRefused, 0, 3},
        {"player 2 at the last character", 0, 3, 0, kMenuRight, kSeMenuRefused, 0, 3},
        {"player 1 blocked by player 2 at the end", 2, 3, kMenuRight, 0, kSeMenuRefused, 2, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleToCharacters(3);
        BattleFlow.slot[0] = static_cast<std::int8_t>(r.slot1);
        BattleFlow.slot[1] = static_cast<std::int8_t>(r.slot2);
        Frame(BattleHandler, r.pad1, r.pad2);
        EXPECT_EQ(Sound(), r.sound);
        EXPECT_EQ(BattleFlow.slot[0], r.to1);
        EXPECT_EQ(BattleFlow.slot[1], r.to2);
        EXPECT_NE(BattleA.cursor[0], BattleA.cursor[1]);
        Prepare();
    }
}

// In the action race a runner and his alternate look share a figure: the
// figure shows the alternate (its name plate and panel) only while a cursor
// stands on the alternate's slot, so a step from the runner to his alternate
// changes what the player sees.
TEST_F(TwoPlayerMenusTest, AFigureShowsTheAlternateOnlyUnderTheAlternatesSlot) {
    struct Row {
        const char* what;
        int slot1, slot2;
        int variant0, variant1; // the first two runners' figures
    };
    // The action race's table: slot 1 runner 0, 2 runner 1, 3 runner 0's
    // alternate, 4 runner 1's alternate.
    const Row rows[] = {
        {"both on the runners", 1, 2, 0, 0},
        {"player 1 on runner 0's alternate", 3, 2, 2, 0},
        {"player 2 on runner 1's alternate", 1, 4, 0, 2},
        {"both on the alternates", 3, 4, 2, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleToCharacters(1);
        BattleFlow.slot[0] = static_cast<std::int8_t>(r.slot1);
        BattleFlow.slot[1] = static_cast<std::int8_t>(r.slot2);
        Frame(BattleHandler, 0, 0);
        EXPECT_EQ(BattleA.characters[0].variant, r.variant0);
        EXPECT_EQ(BattleA.characters[1].variant, r.variant1);
        EXPECT_EQ(BattleA.characters[0].lit, 1);
        EXPECT_EQ(BattleA.characters[1].lit, 1);
        Prepare();
    }
}

// Both players must confirm; one cancelling takes his choice back, or leaves
// for the kinds when he has not chosen.
TEST_F(TwoPlayerMenusTest, TheCharactersNeedBothConfirmsAndOneCancelTakesOneBack) {
    struct Press {
        std::uint32_t pad1, pad2;
    };
    struct Row {
        const char* what;
        std::vector<Press> presses;
        int step;
        std::int8_t ready1, ready2;
    };
    const Row rows[] = {
        {"player 1 alone", {{kMenuConfirm, 0}}, 3, 1, 0},
        {"player 2 alone, then moves no more", {{0, kMenuConfirm}, {0, kMenuLeft}}, 3, 0, 1},
        {"both", {{kMenuConfirm, 0}, {0, kMenuConfirm}}, 4, 1, 1},
        {"player 1 takes his back", {{kMenuConfirm, 0}, {kMenuBack, 0}}, 3, 0, 0},
        {"player 2 backs out unchosen", {{kMenuConfirm, 0}, {0, kMenuBack}}, 2, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleToCharacters(3);
        for (const Press& p : r.presses)
            Frame(BattleHandler, p.pad1, p.pad2);
        EXPECT_EQ(FrontEndStep, r.step);
        EXPECT_EQ(BattleFlow.ready[0], r.ready1);
        EXPECT_EQ(BattleFlow.ready[1], r.ready2);
        if (r.step == 2) {
            EXPECT_EQ(BattleA.allLit, 1);
            EXPECT_EQ(BattleA.cursorsShown, 0);
        }
        Prepare();
    }
    // Player 2's left after his confirm did not move him.
    BattleToCharacters(3);
    Frame(BattleHandler, 0, kMenuConfirm);
    Frame(BattleHandler, 0, kMenuLeft);
    EXPECT_EQ(BattleFlow.slot[1], 3);
}

// --- The battle flow: stages, settings and the start ---

TEST_F(TwoPlayerMenusTest, TheGridKeepsItsCursorOnTheLevelsStagesAndRefusesAStageWithoutModule) {
    BattleToStages(3);
    Frame(BattleHandler);
    EXPECT_EQ(BattleOptions.header.active, 1);
    EXPECT_EQ(BattleA.message, 628); // random of level 1
    struct Row {
        const char* what;
        std::uint32_t press;
        int level, column, header, sound;
    };
    // Level 0 of the shooting battle: stages 51 and 47; level 1: 15, 58, 48.
    const Row rows[] = {
        {"right to stage 51", kMenuRight, 0, 1, 0, kSeMenuCursor},
        {"right to stage 47", kMenuRight, 0, 2, 0, kSeMenuCursor},
        {"no third stage on level 0", kMenuRight, 0, 2, 0, 0},
        {"down keeps the column", kMenuDown, 1, 2, 0, kSeMenuCursor},
        {"right to the third stage of level 1", kMenuRight, 1, 3, 0, kSeMenuCursor},
        {"up to level 0 takes the column to its last stage", kMenuUp, 0, 2, 0, kSeMenuCursor},
        {"up to the settings header", kMenuUp, 0, 2, 1, kSeMenuCursor},
        {"no further up", kMenuUp, 0, 2, 1, 0},
        {"down from the header", kMenuDown, 0, 2, 0, kSeMenuCursor},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Frame(BattleHandler, r.press);
        EXPECT_EQ(BattleOptions.level, r.level);
        EXPECT_EQ(BattleOptions.column, r.column);
        EXPECT_EQ(BattleFlow.headerRow, r.header);
        EXPECT_EQ(Sound(), r.sound);
    }
    // Stage 47 has no module here: refused and said so.
    Frame(BattleHandler);
    EXPECT_EQ(BattleA.message, 629);
    Frame(BattleHandler, kMenuConfirm);
    EXPECT_EQ(Sound(), kSeMenuRefused);
    EXPECT_EQ(FrontEndStep, 8);
    // Stage 51 has one.
    Frame(BattleHandler, kMenuLeft);
    Frame(BattleHandler, kMenuConfirm);
    EXPECT_EQ(Sound(), kSeMenuDecide);
    EXPECT_EQ(FrontEndStep, 11);
    EXPECT_EQ(FrontEndReturnRoute, 10);
}

// The settings flip from either pad; the handicap's level is refused while
// the automatic handicap is on; the back item and the back key return to the
// grid.
TEST_F(TwoPlayerMenusTest, TheSettingsFlipFromEitherPadAndTheLevelWaitsForTheAutomaticHandicap) {
    BattleToStages(3);
    Frame(BattleHandler, 0, kMenuUp);
    Frame(BattleHandler, kMenuConfirm);
    ASSERT_EQ(FrontEndStep, 10);
    EXPECT_EQ(BattleOptions.settingsMode, 1);
    struct Row {
        const char* what;
        std::uint32_t pad1, pad2;
        int sound, cursor, onBack;
        std::uint8_t settings[4];
    };
    const Row rows[] = {
        {"as entered", 0, 0, 0, 0, 0, {1, 0, 0, 1}},
        {"down to the level", 0, kMenuDown, kSeMenuCursor, 1, 0, {1, 0, 0, 1}},
        {"the level waits", kMenuRight, 0, kSeMenuRefused, 1, 0, {1, 0, 0, 1}},
        {"up", kMenuUp, 0, kSeMenuCursor, 0, 0, {1, 0, 0, 1}},
        {"the automatic handicap off", 0, kMenuLeft, kSeMenuDecide, 0, 0, {0, 0, 0, 1}},
        {"down", kMenuDown, 0, kSeMenuCursor, 1, 0, {0, 0, 0, 1}},
        {"the level now flips", kMenuRight, 0, kSeMenuDecide, 1, 0, {0, 1, 0, 1}},
        {"down", kMenuDown, 0, kSeMenuCursor, 2, 0, {0, 1, 0, 1}},
        {"the time limit", 0, kMenuRight, kSeMenuDecide, 2, 0, {0, 1, 1, 1}},
        {"down", kMenuDown, 0, kSeMenuCursor, 3, 0, {0, 1, 1, 1}},
        {"one battle", kMenuLeft, 0, kSeMenuDecide, 3, 0, {0, 1, 1, 0}},
        {"down to back", kMenuDown, 0, kSeMenuCursor, 3, 1, {0, 1, 1, 0}},
        {"no further down", kMenuDown, 0, 0, 3, 1, {0, 1, 1, 0}},
        {"no switch on back", kMenuRight, 0, 0, 3, 1, {0, 1, 1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Frame(BattleHandler, r.pad1, r.pad2);
        EXPECT_EQ(Sound(), r.sound);
        EXPECT_EQ(BattleOptions.settingsCursor, r.cursor);
        EXPECT_EQ(BattleOptions.onBack, r.onBack);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(BattleOptions.settings[i], r.settings[i]) << i;
    }
    Frame(BattleHandler, 0, kMenuConfirm);
    EXPECT_EQ(FrontEndStep, 8);
    EXPECT_EQ(BattleOptions.settingsMode, 0);
    EXPECT_EQ(BattleOptions.stageOpen, 1);
}

// The start hands the settings to the stage flow as the battle rules.
TEST_F(TwoPlayerMenusTest, TheSettingsBecomeTheBattleRulesAtTheStart) {
    struct Row {
        const char* what;
        std::uint8_t settings[4];
        int option, timeLimit, playKind;
    };
    const Row rows[] = {
        {"as entered", {1, 0, 0, 1}, 0, 0, 1},
        {"the automatic handicap hides the level", {1, 1, 0, 1}, 0, 0, 1},
        {"handicap level 1, one battle", {0, 0, 0, 0}, 1, 0, 2},
        {"handicap level 2 with a time limit", {0, 1, 1, 1}, 2, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleToStages(3);
        std::memcpy(BattleOptions.settings, r.settings, sizeof r.settings);
        Frame(BattleHandler, kMenuDown); // level 1: random of 15 and 48
        Frame(BattleHandler, kMenuConfirm);
        ASSERT_EQ(FrontEndStep, 11);
        int result = 0;
        for (int i = 0; i < 300 && !result; ++i)
            result = Frame(BattleHandler);
        ASSERT_EQ(result, 1);
        EXPECT_TRUE(StageNumber == 15 || StageNumber == 48) << StageNumber;
        EXPECT_EQ(Player1Character, kCharKitsoWalker);
        EXPECT_EQ(Player2Character, kCharGorvakWalker);
        EXPECT_EQ(NotWalkerPair, 0);
        EXPECT_EQ(TwoPlayerMode, 1);
        EXPECT_EQ(NextGameMode, kModeStageEntry);
        EXPECT_EQ(TwoPlayerOption, r.option);
        EXPECT_EQ(TwoPlayerTimeLimitSwitch, r.timeLimit);
        EXPECT_EQ(PlayKind, r.playKind);
        EXPECT_EQ(TwoPlayerKind, r.playKind); // the byte the stage flow reads
        EXPECT_EQ(TwoPlayerNotShooting, 0);
        EXPECT_EQ(TwoPlayerLevel, 2);
        Prepare();
    }
}

// The rounds: with the match setting the stage flow plays on until a player
// has won two, without it one battle ends the match; then the battle menus
// come back at the stage grid with both characters kept.
TEST_F(TwoPlayerMenusTest, TheMatchSettingDecidesTheRoundsAndTheMenusComeBackAfterIt) {
    struct Row {
        const char* what;
        std::uint8_t playKind;
        std::uint8_t wins0, wins1;
        int state;
    };
    const Row rows[] = {
        {"a match after the first win", 1, 1, 0, kStageNextOut},
        {"a match at one all", 1, 1, 1, kStageNextOut},
        {"a match won", 1, 2, 1, kStageGameOverOut},
        {"a match won by player 2", 1, 0, 2, kStageGameOverOut},
        {"one battle", 2, 1, 0, kStageGameOverOut},
    };
    const std::int16_t savedState = StageState;
    const std::int16_t savedNext = NextStage;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TwoPlayerMode = 1;
        DemoMode = 0;
        PlayKind = r.playKind;
        MatchWins[0] = r.wins0;
        MatchWins[1] = r.wins1;
        StageNumber = 51;
        StageClearNext();
        EXPECT_EQ(StageState, r.state);
    }
    MatchWins[0] = MatchWins[1] = 0;
    StageState = savedState;
    NextStage = savedNext;

    // The continue: route 10 reopens mode 16 at the stage grid, both ready.
    BattleToStages(3);
    Frame(BattleHandler, kMenuRight);
    Frame(BattleHandler, kMenuConfirm);
    ASSERT_EQ(FrontEndReturnRoute, 10);
    const std::int8_t slots[2] = {BattleFlow.slot[0], BattleFlow.slot[1]};
    BattleOptions.settings[2] = 1; // the time limit chosen before the battle
    MenuWorkSave();
    std::memset(&BattleA, 0, sizeof BattleA);
    BattleFlow.slot[0] = BattleFlow.slot[1] = -1;
    BattleReenter();
    EXPECT_EQ(FrontEndMode, 16);
    EXPECT_EQ(FrontEndStep, 8);
    EXPECT_EQ(BattleFlow.slot[0], slots[0]);
    EXPECT_EQ(BattleFlow.slot[1], slots[1]);
    EXPECT_EQ(BattleFlow.ready[0], 1);
    EXPECT_EQ(BattleFlow.ready[1], 1);
    EXPECT_EQ(BattleA.kindCursor, 3);
    EXPECT_EQ(BattleOptions.settings[2], 1);
    // Route 9 (the random battle) starts over, skipping the join.
    FrontEndReturnRoute = 9;
    BattleReenter();
    EXPECT_EQ(FrontEndStep, 0);
    Frame(BattleHandler);
    Until(BattleHandler, 1);
    EXPECT_EQ(FrontEndStep, 2);
}

// The random battle draws only stages this program can load, and two
// different entries of the stage's family (a character and its alternate
// may meet).
TEST_F(TwoPlayerMenusTest, TheRandomBattleDrawsOnlyLoadableStagesAndTwoCharacters) {
    const std::uint32_t savedFrame = FrameCounter;
    for (std::uint32_t frame = 0; frame < 200; frame += 7) {
        FrameCounter = frame;
        ASSERT_EQ(BattleStageDraw(), 1) << frame;
        EXPECT_TRUE(StageModuleAvailable(StageNumber)) << frame << ": " << StageNumber;
        EXPECT_TRUE(Player1Character != Player2Character || PlayerAlternate[0] != PlayerAlternate[1]) << frame;
    }
    Modules({});
    const std::int16_t stage = StageNumber;
    EXPECT_EQ(BattleStageDraw(), 0);
    EXPECT_EQ(StageNumber, stage);
    FrameCounter = savedFrame;
}

// --- The versus select ---

TEST_F(TwoPlayerMenusTest, VersusSelectWithOnePadGoesBackToTheGamesPanel) {
    PadPresent[1] = 0;
    VersusSelectEnter();
    FrontEndMode = 4;
    Frame(VersusSelectHandler);
    EXPECT_EQ(FrontEndStep, 5);
    EXPECT_EQ(Sound(), kSeMenuBack);
    Until(VersusSelectHandler, 5);
    EXPECT_EQ(FrontEndMode, 1);
}

TEST_F(TwoPlayerMenusTest, VersusSelectTakesEitherPadAndGivesTheSidesAlternatesToTheirPads) {
    VersusSelectEnter();
    FrontEndMode = 4;
    Frame(VersusSelectHandler);
    Until(VersusSelectHandler, 1);
    ASSERT_EQ(FrontEndStep, 2);
    Frame(VersusSelectHandler, 0, kMenuRight);
    EXPECT_EQ(TwoPVS.swapped, 1);
    Frame(VersusSelectHandler, kMenuLeft);
    EXPECT_EQ(TwoPVS.swapped, 0);
    Frame(VersusSelectHandler, 0, kMenuRight);
    Frame(VersusSelectHandler, 0, kMenuConfirm);
    Until(VersusSelectHandler, 3);
    ASSERT_EQ(FrontEndStep, 4);
    // Cursor 0 to 4, from either pad.
    for (int i = 0; i < 6; ++i)
        Frame(VersusSelectHandler, i % 2 ? kMenuDown : 0, i % 2 ? 0 : kMenuDown);
    EXPECT_EQ(TwoPVS.tableCursor, 4);
    Frame(VersusSelectHandler, kMenuUp);
    EXPECT_EQ(TwoPVS.tableCursor, 3);
    // With the sides swapped pad 1 steps player 2's alternate.
    TwoPVS.alternateBits[1] = 2;
    Frame(VersusSelectHandler, kMenuLeft);
    EXPECT_EQ(TwoPVS.alternate[1], 1);
    EXPECT_EQ(TwoPVS.alternate[0], 0);
    EXPECT_EQ(Sound(), kSeMenuCursor);
}

// The versus select offers each side its alternate; the start gives it to
// the player on that side, both starts, with and without the sides swapped.
TEST_F(TwoPlayerMenusTest, VersusStartsGiveEachPlayerTheAlternateOfHisSide) {
    VersusSelectEnter();
    EXPECT_EQ(TwoPVS.alternateBits[0], 2);
    EXPECT_EQ(TwoPVS.alternateBits[1], 2);
    struct Row {
        std::int8_t choice[2];
        std::int8_t swapped;
        bool list;
        std::uint8_t alternate[2];
    };
    const Row rows[] = {
        {{0, 0}, 0, false, {0, 0}}, {{1, 0}, 0, false, {1, 0}}, {{0, 1}, 0, true, {0, 1}},
        {{1, 0}, 1, false, {0, 1}}, {{0, 1}, 1, true, {1, 0}},  {{1, 1}, 0, true, {1, 1}},
    };
    for (const Row& r : rows) {
        TwoPVS.alternate[0] = r.choice[0];
        TwoPVS.alternate[1] = r.choice[1];
        TwoPVS.swapped = r.swapped;
        PlayerAlternate[0] = PlayerAlternate[1] = 7;
        if (r.list) VersusListStart(0, 0, 1);
        else VersusRandomStart(0, r.swapped);
        EXPECT_EQ(PlayerAlternate[0], r.alternate[0]) << int(r.choice[0]) << int(r.choice[1]) << int(r.swapped);
        EXPECT_EQ(PlayerAlternate[1], r.alternate[1]) << int(r.choice[0]) << int(r.choice[1]) << int(r.swapped);
    }
    // The keys step the offered alternate in and out.
    TwoPVS.alternate[0] = 0;
    VersusAltStep(0);
    EXPECT_EQ(TwoPVS.alternate[0], 1);
    VersusAltStep(0);
    EXPECT_EQ(TwoPVS.alternate[0], 0);
    TwoPVS.alternate[0] = TwoPVS.alternate[1] = 0;
    TwoPVS.swapped = 0;
    PlayerAlternate[0] = PlayerAlternate[1] = 0;
}

TEST_F(TwoPlayerMenusTest, VersusAlternateStepsFollowTheAvailabilityBits) {
    struct Row {
        int from, bits, to;
    };
    const Row rows[] = {{0, 0, 0}, {0, 2, 1}, {0, 1, 2}, {0, 3, 1}, {1, 1, 2}, {1, 2, 0}, {2, 3, 0}};
    for (const Row& r : rows) {
        TwoPVS.alternate[0] = static_cast<std::int8_t>(r.from);
        TwoPVS.alternateBits[0] = static_cast<std::int8_t>(r.bits);
        VersusAltStep(0);
        EXPECT_EQ(TwoPVS.alternate[0], r.to) << r.from << " / " << r.bits;
    }
}

TEST_F(TwoPlayerMenusTest, VersusStartsPlayTheListsCharactersAndOnlyLoadableStages) {
    // The list's walkers (2 and 3) are played as the walkers 6 and 7.
    VersusListStart(6, 2, 3);
    EXPECT_EQ(StageNumber, 39);
    EXPECT_EQ(Player1Character, kCharKitsoWalker);
    EXPECT_EQ(Player2Character, kCharGorvakWalker);
    EXPECT_EQ(PlayKind, 2);
    EXPECT_EQ(TwoPlayerMode, 1);
    EXPECT_EQ(NextGameMode, kModeStageEntry);
    // Type 3 may draw any of the nine; here only 15 and 39 can be loaded.
    const std::uint32_t savedFrame = FrameCounter;
    for (std::uint32_t frame = 0; frame < 9; ++frame) {
        FrameCounter = frame;
        VersusRandomStart(3, frame % 2);
        EXPECT_TRUE(StageNumber == 15 || StageNumber == 39) << frame;
        EXPECT_EQ(PlayKind, 1);
        EXPECT_EQ(Player1Character, frame % 2 ? kCharGorvakWalker : kCharKitsoWalker) << frame;
    }
    FrameCounter = savedFrame;
    // A list stage without a module is refused where it is chosen.
    VersusSelectEnter();
    FrontEndMode = 4;
    Frame(VersusSelectHandler);
    Until(VersusSelectHandler, 1);
    Frame(VersusSelectHandler, kMenuConfirm);
    Until(VersusSelectHandler, 3);
    TwoPVS.tableCursor = 4;
    Frame(VersusSelectHandler, 0, kMenuConfirm);
    Until(VersusSelectHandler, 8);
    ASSERT_EQ(FrontEndStep, 9);
    Frame(VersusSelectHandler, kMenuConfirm); // stage 03
    EXPECT_EQ(Sound(), kSeMenuRefused);
    EXPECT_EQ(FrontEndStep, 9);
    for (int i = 0; i < 6; ++i)
        Frame(VersusSelectHandler, kMenuDown);
    Frame(VersusSelectHandler, 0, kMenuConfirm); // stage 39
    EXPECT_EQ(Sound(), kSeMenuDecide);
    EXPECT_EQ(FrontEndStep, 10);
    EXPECT_EQ(FrontEndReturnRoute, 2);
}

} // namespace
