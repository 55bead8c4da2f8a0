// The stadium menu: its input step as a table, the master's moves between pet
// stages, the widgets' appearing and selection, the back button's pulse and
// the Tutvobi figure's life.
#include "graphics/motion/motion_ctrl.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_stadium/al_cave_menu.h"
#include "tests/game/task_fixture.h"

#include "src/stage/pause_menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Act = CaveMenuAct;

// The step changes the cursor in place and returns its acts in the order they happened, so a row
// checks both the cursor left behind and the exact act list.
TEST(StadiumMenu, InputStepMovesTheCursorAndActsInOrder) {
    constexpr std::uint32_t up = 0x10, down = 0x20, confirm = 0x4, cancel = 0x2;
    struct Row {
        int cursor;
        std::uint32_t menu, pad;
        int after;
        std::vector<Act> acts;
    };
    // Buttons pressed together are handled one after another, each seeing the cursor the last one
    // left. With confirm in the menu word and cancel in the pad word at cursor 0, Race is chosen
    // first and the cursor then goes to 2; taken the other way round, the confirm would land on 2
    // and choose the garden.
    const Row rows[] = {
        {1, up, 0, 0, {Act::CursorSound}},
        {0, up, 0, 0, {Act::CursorSound}}, // at the top: the sound all the same
        {1, down, 0, 2, {Act::CursorSound}},
        {2, down, 0, 2, {Act::CursorSound}}, // at the bottom too
        {0, confirm, 0, 0, {Act::Race}},
        {1, confirm, 0, 1, {Act::Karate}},
        {2, confirm, 0, 2, {Act::Garden}},
        {0, 0, cancel, 2, {Act::CursorSound}},
        {1, 0, cancel, 2, {Act::CursorSound}},
        {2, 0, cancel, 2, {Act::Garden}},
        {0, down | confirm, 0, 1, {Act::CursorSound, Act::Karate}}, // the move counts for the confirm
        {1, up | down, 0, 1, {Act::CursorSound, Act::CursorSound}},
        {0, confirm, cancel, 2, {Act::Race, Act::CursorSound}},
        {2, 0, confirm, 2, {}}, // confirm is read from the menu word only
        {0, cancel, 0, 0, {}},  // cancel from the pad only
        {1, 0x1 | 0x8 | 0x40 | 0x80, 0x1 | 0x4 | 0x8, 1, {}},
    };
    for (const Row& r : rows) {
        std::int32_t cursor = r.cursor;
        const CaveMenuActs acts = AL_CaveMenuStep(cursor, r.menu, r.pad);
        EXPECT_EQ(cursor, r.after) << r.cursor << " " << r.menu << " " << r.pad;
        EXPECT_EQ(std::vector<Act>(acts.act, acts.act + acts.count), r.acts) << r.cursor << " " << r.menu << " " << r.pad;
    }
}

class StadiumMenuTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        // Next equal to current stands for no move asked for. A test sees a move when next changes
        // from 9, and previous becoming 9 instead of 5 shows that the stage being left was
        // recorded.
        AL_CurrentKind() = AL_NextKind() = 9;
        AL_PreviousKind() = 5;
        EndReason = kEndNone;
        MenuPress[0] = 0;
        GamePads[0].pressed = 0;
    }
    void TearDown() override {
        MenuPress[0] = 0;
        GamePads[0].pressed = 0;
        AL_CurrentKind() = AL_NextKind() = AL_PreviousKind() = -1;
        EndReason = kEndNone;
        TaskTest::TearDown();
        ASSERT_EQ(AL_CaveMenu, nullptr);
    }
    // Runs the master with one frame of buttons.
    void Press(std::uint32_t menu, std::uint32_t pad = 0) {
        // The master's exec is called directly, so the widgets do not step here. The words are
        // cleared again after it, which keeps a press to one frame. The menu must already be made,
        // since AL_CaveMenu is dereferenced.
        MenuPress[0] = menu;
        GamePads[0].pressed = pad;
        AL_CaveMenu->master->exec(AL_CaveMenu->master);
        MenuPress[0] = 0;
        GamePads[0].pressed = 0;
    }
    static std::vector<Task*> Widgets() {
        std::vector<Task*> out;
        if (Task* head = TaskLevelHeads[3]) {
            Task* t = head;
            // The level's tasks form a ring, so the walk ends on meeting the head again; testing
            // before the first step would end it at once. An empty level has a null head and gives
            // an empty list. Tasks on this level that are not widgets are skipped.
            do {
                if (AL_CaveWidgetOf(t)) out.push_back(t);
                t = t->next;
            } while (t != head);
        }
        return out;
    }
};

TEST_F(StadiumMenuTest, CreateMakesOneMasterAndASetOfWidgetsEachTime) {
    AL_CaveMenuCreate();
    ASSERT_NE(AL_CaveMenu, nullptr);
    EXPECT_EQ(AL_CaveMenu->cursor, 0);
    EXPECT_EQ(tasktest::CountTasksNamed("AL_CaveMenuMaster"), 1);
    EXPECT_EQ(Widgets().size(), 4u);
    CaveMenuWork* first = AL_CaveMenu;
    // A second create keeps the work and its master but adds another set of widgets: 4 become 8,
    // and with two arrows to a set the arrow tasks come to 4.
    AL_CaveMenuCreate();
    EXPECT_EQ(AL_CaveMenu, first);
    EXPECT_EQ(tasktest::CountTasksNamed("AL_CaveMenuMaster"), 1);
    EXPECT_EQ(tasktest::CountTasksNamed("CaveArrowExecutor"), 4);
    EXPECT_EQ(Widgets().size(), 8u);
}

// The menu keeps the stage's menu switch cleared from its making (each
// time) to its master's end.
TEST_F(StadiumMenuTest, TheMenuClearsTheMenuSwitchUntilItsMasterEnds) {
    StageMenuSwitch = 1;
    AL_CaveMenuCreate();
    EXPECT_EQ(StageMenuSwitch, 0);
    StageMenuSwitch = 1;
    AL_CaveMenuCreate();
    EXPECT_EQ(StageMenuSwitch, 0) << "made again over the same work";
    TaskDelete(AL_CaveMenu->master);
    EXPECT_EQ(StageMenuSwitch, 1);
}

TEST_F(StadiumMenuTest, TheWidgetsEndOnTheFrameAfterTheMaster) {
    AL_CaveMenuCreate();
    Task* master = AL_CaveMenu->master;
    TaskDelete(master);
    EXPECT_EQ(AL_CaveMenu, nullptr);
    // Widgets returns a copied list, so a widget that ends itself in its exec does not disturb the
    // loop. Deleting the master leaves the widgets in place; their own exec starts their end, and
    // TaskRunAll then clears them away.
    for (Task* w : Widgets())
        w->exec(w);
    TaskRunAll();
    EXPECT_TRUE(Widgets().empty());
}

TEST_F(StadiumMenuTest, ConfirmOnTheRaceLeavesForTheEntranceAndEndsThePlay) {
    AL_CaveMenuCreate();
    Press(0x4);
    EXPECT_EQ(AL_NextKind(), 5);
    EXPECT_EQ(AL_PreviousKind(), 9);
    EXPECT_EQ(EndReason, kEndRestartPoint);
}

TEST_F(StadiumMenuTest, CancelTwiceLeavesForTheNeutralGarden) {
    AL_CaveMenuCreate();
    // The cursor goes from 0 to 1 with down and from 1 to 2 with the first cancel. The second
    // cancel, already on 2, acts as choosing the garden, which is kind 1.
    Press(0x20); // karate
    Press(0, 0x2);
    EXPECT_EQ(AL_CaveMenu->cursor, 2);
    EXPECT_EQ(AL_NextKind(), 9) << "the first cancel only moves the cursor";
    Press(0, 0x2);
    EXPECT_EQ(AL_NextKind(), 1);
    EXPECT_EQ(AL_PreviousKind(), 9);
}

TEST_F(StadiumMenuTest, KarateIsEnteredNowItsHallIsOpen) {
    ASSERT_TRUE(PetActivityPrologs::KarateOpen());
    AL_CaveMenuCreate();
    Press(0x20);
    Press(0x4);
    EXPECT_EQ(AL_NextKind(), 10);
    EXPECT_EQ(AL_PreviousKind(), 9);
    EXPECT_EQ(EndReason, kEndRestartPoint);
}

// Frames until a widget leaves state 0: the 22nd.
TEST(StadiumWidgets, EachWaitsItsDelayAndGrowsToItsFullSize) {
    struct Row {
        CaveWidgetKind kind;
        int growFrames; // frames in state 1 until the full size
        float full;
    };
    const Row rows[] = {{CaveWidgetKind::Welcome, 14, kCaveWelcomeWidth},
                        {CaveWidgetKind::BackButton, 7, kCaveBackWidth},
                        {CaveWidgetKind::Arrow, 13, static_cast<float>(kCaveArrowPieces)}};
    for (const Row& r : rows) {
        CaveWidget w{};
        w.delay = kCaveWidgetDelay;
        // No cursor used here is 7, so an arrow or the back button stays unselected and rests in
        // state 3, not 4.
        w.index = 7;
        auto size = [&] { return r.kind == CaveWidgetKind::Arrow ? static_cast<float>(w.pieces) : w.width; };
        for (int frame = 1; frame <= 21; ++frame)
            AL_CaveWidgetStep(w, r.kind, 0);
        EXPECT_EQ(w.state, 0);
        // The step that ends the delay only changes the state; growth starts on the next one, so
        // the size is still 0 here.
        AL_CaveWidgetStep(w, r.kind, 0);
        EXPECT_EQ(w.state, 1);
        EXPECT_EQ(size(), 0.0f);
        // This stops one frame short of the full size: the back button takes 6 steps here and
        // reaches its width on the seventh. The comparison after that is exact, so growth has to
        // stop on the full size, not near it or past it.
        for (int frame = 1; frame < r.growFrames; ++frame)
            AL_CaveWidgetStep(w, r.kind, 0);
        EXPECT_LT(size(), r.full);
        EXPECT_EQ(w.state, 1);
        AL_CaveWidgetStep(w, r.kind, 0);
        EXPECT_EQ(size(), r.full) << static_cast<int>(r.kind);
        EXPECT_EQ(w.state, 2);
        // Twenty frames of fading in, then shown.
        for (int frame = 1; frame < 20; ++frame)
            AL_CaveWidgetStep(w, r.kind, 0);
        EXPECT_EQ(w.state, 2);
        EXPECT_LT(w.alpha, 1.0f);
        AL_CaveWidgetStep(w, r.kind, 0);
        EXPECT_EQ(w.alpha, 1.0f);
        EXPECT_EQ(w.state, 3);
        AL_CaveWidgetStep(w, r.kind, 0);
        EXPECT_EQ(size(), r.full);
    }
}

TEST(StadiumWidgets, ArrowsAndTheBackButtonFollowTheCursorTheWelcomePlateDoesNot) {
    struct Row {
        CaveWidgetKind kind;
        int index, cursor;
        int state;
    };
    const Row rows[] = {
        {CaveWidgetKind::Arrow, 0, 0, 4},      {CaveWidgetKind::Arrow, 0, 1, 3},
        {CaveWidgetKind::Arrow, 1, 1, 4},      {CaveWidgetKind::Arrow, 1, 2, 3},
        {CaveWidgetKind::BackButton, 2, 2, 4}, {CaveWidgetKind::BackButton, 2, 0, 3},
        {CaveWidgetKind::Welcome, 0, 0, 3},
    };
    for (const Row& r : rows) {
        // The new state must depend on the present cursor alone, so a selectable widget is stepped
        // from both 3 and 4. An arrow with index 1 under cursor 2 comes out as 3 from either.
        for (int from : {3, 4}) {
            if (r.kind == CaveWidgetKind::Welcome && from == 4) continue; // never selected
            CaveWidget w{};
            w.state = static_cast<std::uint8_t>(from);
            w.index = r.index;
            AL_CaveWidgetStep(w, r.kind, r.cursor);
            EXPECT_EQ(w.state, r.state) << static_cast<int>(r.kind) << " " << r.index << " " << r.cursor << " " << from;
        }
    }
    // Still appearing: the cursor is not read.
    CaveWidget w{};
    w.state = 2;
    w.index = 1;
    AL_CaveWidgetStep(w, CaveWidgetKind::Arrow, 1);
    EXPECT_EQ(w.state, 2);
}

TEST(StadiumWidgets, TheBackButtonsPulseRisesAndFadesInTwentyFrames) {
    CaveWidget w{};
    w.state = 3;
    w.index = kCaveChoiceBack;
    w.alpha = 1.0f;
    w.wave = 0x4000 - 1792; // the first step brings it to a quarter turn
    AL_CaveWidgetStep(w, CaveWidgetKind::BackButton, 0);
    EXPECT_EQ(w.wave, 0x4000);
    EXPECT_EQ(w.glow, 0.0f);
    // At a quarter turn the label would be at its widest, so a scale of 1 here shows that the
    // glow, still 0, governs the pulse.
    EXPECT_EQ(AL_CaveBackLabelScale(w), 1.0f) << "no pulse without glow";
    // Cursor 2 selects the back button, and the glow needs all twenty steps to reach exactly 1;
    // the extra step after that checks that it stays there. Under cursor 1 it takes twenty steps
    // to fall back to 0.
    for (int frame = 1; frame < 20; ++frame)
        AL_CaveWidgetStep(w, CaveWidgetKind::BackButton, 2);
    EXPECT_LT(w.glow, 1.0f);
    AL_CaveWidgetStep(w, CaveWidgetKind::BackButton, 2);
    EXPECT_EQ(w.glow, 1.0f);
    AL_CaveWidgetStep(w, CaveWidgetKind::BackButton, 2);
    EXPECT_EQ(w.glow, 1.0f);
    for (int frame = 1; frame < 20; ++frame)
        AL_CaveWidgetStep(w, CaveWidgetKind::BackButton, 1);
    EXPECT_GT(w.glow, 0.0f);
    AL_CaveWidgetStep(w, CaveWidgetKind::BackButton, 1);
    EXPECT_EQ(w.glow, 0.0f);
    // The wave wraps at a whole turn.
    w.wave = 0xFFFF - 100;
    // 65435 + 1792 = 67227, and less a whole turn of 65536 that is 1691, or 1792 - 101.
    AL_CaveWidgetStep(w, CaveWidgetKind::BackButton, 1);
    EXPECT_EQ(w.wave, 1792 - 101);
    // Full glow at a quarter turn: the label a tenth wider and a tenth lower.
    w.wave = 0x4000;
    w.glow = 1.0f;
    EXPECT_NEAR(AL_CaveBackLabelScale(w), 1.1f, 1e-6f);
    w.wave = 0xC000;
    EXPECT_NEAR(AL_CaveBackLabelScale(w), 0.9f, 1e-6f);
}

TEST(StadiumWidgets, ArrowsGrowOutwardFromTheirEndCapsBySixteenPixelsAPiece) {
    struct Row {
        int index, pieces, state;
        int capRow, bodyRow, pointRow;
        float cap, firstBody, lastBody, point;
    };
    // Centre x 320: the first arrow starts at 220 and points right, the
    // second starts at 420 and points left.
    const Row rows[] = {
        {0, 13, 4, 0, 1, 2, 220.0f, 220.0f, 412.0f, 428.0f},   // full length, selected: 208 pixels of body
        {0, 13, 3, 13, 14, 15, 220.0f, 220.0f, 412.0f, 428.0f}, // unselected: the second texture's rows
        {0, 1, 1, 13, 14, 15, 220.0f, 220.0f, 220.0f, 236.0f},
        {1, 13, 4, 5, 4, 3, 420.0f, 420.0f, 228.0f, 212.0f},
        {1, 2, 2, 18, 17, 16, 420.0f, 420.0f, 404.0f, 388.0f},
    };
    for (const Row& r : rows) {
        CaveWidget w{};
        w.x = 320.0f;
        w.index = r.index;
        w.pieces = static_cast<std::uint8_t>(r.pieces);
        w.state = static_cast<std::uint8_t>(r.state);
        CaveArrowPiece p[kCaveArrowMostPieces];
        // The cap and the point come on top of the body, so the count is pieces + 2. Body pieces
        // stand 16 apart: with 13 the first arrow's run from 220 to 220 + 12 * 16 = 412 and its
        // point is at 220 + 13 * 16 = 428; the second's run down from 420 to 228 with the point at
        // 212.
        const int n = AL_CaveArrowLayout(w, p);
        ASSERT_EQ(n, r.pieces + 2);
        // The first arrow lists its cap first and its point last; the second lists the point first
        // and the cap last. The body lies between them in both.
        const CaveArrowPiece& cap = r.index == 0 ? p[0] : p[n - 1];
        const CaveArrowPiece& point = r.index == 0 ? p[n - 1] : p[0];
        EXPECT_EQ(cap.row, r.capRow);
        EXPECT_EQ(cap.x, r.cap);
        // The cap and the first body piece share one x, so opposite anchors are what put them on
        // either side of it.
        EXPECT_EQ(cap.anchor, r.index == 0 ? 1 : -1) << "the cap sits outside the body";
        EXPECT_EQ(point.row, r.pointRow);
        EXPECT_EQ(point.x, r.point) << r.index << " " << r.pieces;
        EXPECT_EQ(point.anchor, r.index == 0 ? -1 : 1);
        EXPECT_EQ(p[1].row, r.bodyRow);
        EXPECT_EQ(p[1].x, r.firstBody); // body pieces from the cap outward
        EXPECT_EQ(p[n - 2].x, r.lastBody);
        EXPECT_EQ(p[n - 2].anchor, r.index == 0 ? -1 : 1);
    }
    CaveWidget none{};
    none.x = 320.0f;
    none.state = 1;
    CaveArrowPiece p[kCaveArrowMostPieces];
    ASSERT_EQ(AL_CaveArrowLayout(none, p), 2);
    EXPECT_EQ(p[0].x, 220.0f);
    EXPECT_EQ(p[1].x, 220.0f) << "the point sits on the cap before the body grows";
}

TEST(StadiumWidgets, TheLabelsSitOnTheirRectanglesOfTheThirdTexture) {
    struct Row {
        int row;
        float width;
        int u0, v0, u1, v1;
    };
    const Row rows[] = {{26, 208, 1, 1, 415, 55},   {27, 208, 1, 57, 415, 111},  {28, 256, 1, 113, 511, 167},
                        {29, 136, 1, 169, 271, 223}, {30, 80, 321, 169, 479, 223}};
    for (const Row& r : rows) {
        // The rectangles are given in texels of a 512 by 256 texture. Each is twice the drawn size
        // less a texel at every edge: row 26 is drawn 208 by 28, so its cell is 416 by 56 and its
        // edges are 1 to 415 and 1 to 55.
        const AL_MenuSprite& s = AL_CaveMenuSprites[r.row];
        EXPECT_EQ(s.texture, 2);
        EXPECT_EQ(s.width, r.width);
        EXPECT_EQ(s.height, 28.0f);
        EXPECT_FLOAT_EQ(s.u0 * 512.0f, static_cast<float>(r.u0)) << r.row;
        EXPECT_FLOAT_EQ(s.u1 * 512.0f, static_cast<float>(r.u1)) << r.row;
        EXPECT_FLOAT_EQ(s.v0 * 256.0f, static_cast<float>(r.v0)) << r.row;
        EXPECT_FLOAT_EQ(s.v1 * 256.0f, static_cast<float>(r.v1)) << r.row;
    }
    // Rows 13 to 25 are rows 0 to 12 on the second texture.
    for (int n = 0; n < 13; ++n) {
        // The arrow layout's rows differ by this same 13 between a selected and an unselected
        // arrow, as in 0 to 13 and 5 to 18, so the two sets have to stay in step.
        const AL_MenuSprite& a = AL_CaveMenuSprites[n];
        const AL_MenuSprite& b = AL_CaveMenuSprites[n + 13];
        EXPECT_EQ(a.texture, 0);
        EXPECT_EQ(b.texture, 1);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.u0, b.u0);
        EXPECT_EQ(a.v1, b.v1);
    }
    EXPECT_FLOAT_EQ(AL_CaveMenuSprites[2].u1 * 256.0f, 159.0f);
    EXPECT_EQ(AL_CaveMenuSprites[9].height, 36.0f);
}

class StadiumFigureTest : public tasktest::TaskTest {};

TEST_F(StadiumFigureTest, TheFigureStandsWhereItIsMadeAndPlaysItsMotion) {
    Task* figure = AL_CaveTutvobiCreate(1.5f, -2.0f, 3.0f);
    ASSERT_NE(figure, nullptr);
    EXPECT_STREQ(figure->name, "CaveTutvobiExec");
    EXPECT_EQ(figure->entity->pos.x, 1.5f);
    EXPECT_EQ(figure->entity->pos.y, -2.0f);
    EXPECT_EQ(figure->entity->pos.z, 3.0f);
    EXPECT_EQ(figure->entity->rot.y, 0);
    auto* ctrl = static_cast<MotionCtrl*>(figure->work4);
    ASSERT_NE(ctrl, nullptr);
    figure->exec(figure); // without a motion table it only stands
    // With a motion: one step of its speed a frame.
    static const MotionTableEntry table[1] = {{{}, kMotionEndLoop, 0, -1, -1, 2.0f, 40.0f, 0.5f}};
    MotionCtrlInit(ctrl, table);
    // This first step after the init is taken before the frame is noted, so the four steps that
    // follow are measured alone: 4 * 0.5 = 2.
    figure->exec(figure);
    const float before = ctrl->current.frame;
    for (int frame = 0; frame < 4; ++frame)
        figure->exec(figure);
    EXPECT_FLOAT_EQ(ctrl->current.frame, before + 2.0f);
    TaskDelete(figure);
}

} // namespace
