// The entrance pages as they are drawn: the shade's fade in and out, the
// sprite tables holding a row for every sprite the pages draw, and the rival
// name header's text following the cursor a frame later.
#include "graphics/screen/qxv_screen.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_entrance/al_entrance_plates.h"
#include "src/petworld/stg_entrance/al_entrance_sprite_rows.h"
#include "src/petworld/stg_race/al_race.h"
#include "tests/game/petworld/creature_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

TEST(EntranceShade, FadesInByStepsOfSevenHoldsAt104AndFadesOutWhenTheRaceIsChosen) {
    struct Row {
        const char* what;
        std::uint8_t state, alpha;
        int request;
        unsigned act;
        std::uint8_t nextState, nextAlpha;
    };
    const Row rows[] = {
        {"fading in", 0, 0, 0, kShadeBusy, 0, 7},
        {"just below the hold", 0, 103, 0, kShadeBusy, 0, 110},
        {"past the hold", 0, 105, 0, 0, 1, 104},
        {"at the hold", 0, 104, 0, 0, 1, 104},
        {"shown, a page forward", 1, 104, 1, 0, 1, 104},
        {"shown, back", 1, 104, 2, 0, 1, 104},
        {"the race chosen", 1, 104, 4, kShadeBusy, 2, 96},
        {"chosen while fading in", 0, 49, 4, kShadeBusy, 2, 41},
        {"the last step out", 2, 8, 4, kShadeBusy, 2, 0},
        {"faded out", 2, 7, 4, kShadeGone, 2, 7},
    };
    for (const Row& r : rows) {
        std::uint8_t state = r.state, alpha = r.alpha;
        EXPECT_EQ(AL_EntranceShadeStep(state, alpha, r.request), r.act) << r.what;
        EXPECT_EQ(state, r.nextState) << r.what;
        EXPECT_EQ(alpha, r.nextAlpha) << r.what;
    }
    // From nothing: fifteen busy frames, then the hold.
    std::uint8_t state = 0, alpha = 0;
    int busy = 0;
    while (AL_EntranceShadeStep(state, alpha, 0) & kShadeBusy) ++busy;
    EXPECT_EQ(busy, 15);
    EXPECT_EQ(alpha, 104);
    EXPECT_EQ(state, 1);
}

// Every sprite the entrance pages draw has a row with a size, cut from a
// picture its list holds.
TEST(EntranceSprites, EveryRowThePagesDrawHasASizeAndAPicture) {
    AL_EntranceSpriteTablesSet();
    auto sized = [](int table, int row, int pictures) {
        const EntranceSpriteTable t = AL_EntranceSpriteTable(table);
        if (!t.rows || row < 0 || row >= t.count) return false;
        return t.rows[row].width > 0 && t.rows[row].height > 0 && t.rows[row].texIndex >= 0 &&
               t.rows[row].texIndex < pictures;
    };
    const int panelPictures = static_cast<int>(std::size(kEntrancePanelPictures));
    // The title plates, race plates, course boxes and plates, portraits,
    // info windows and frame, name headers, the exit sign and the glow.
    std::vector<int> panel = {0, 1, 2, 3, 4, 59, 89, 90, 91, 92, 96, 99, 100, 101, 135, 150};
    for (int r = 16; r <= 20; ++r) panel.push_back(r);
    for (int r = 40; r <= 46; ++r) panel.push_back(r);
    for (int r = 60; r <= 65; ++r) panel.push_back(r);
    for (int r = 79; r <= 84; ++r) panel.push_back(r);
    for (int r = 104; r <= 110; ++r) panel.push_back(r);
    for (int r = 113; r <= 124; ++r) panel.push_back(r);
    for (int r = 127; r <= 132; ++r) panel.push_back(r);
    for (int row : panel) EXPECT_TRUE(sized(kEntrancePanelTable, row, panelPictures)) << "panel row " << row;
    // Each label's two sprites in both label sets.
    const int labels = kEntranceLabelLast - kEntranceLabelFirst + 1;
    for (int language : {0, 1})
        for (int e = kEntranceLabelFirst; e <= kEntranceLabelLast; ++e) {
            const int row = AL_EntrancePlateLabel(language, e);
            EXPECT_EQ(row, EntranceLabelRow(language, e));
            EXPECT_TRUE(sized(kEntranceLabelTable, row, labels)) << language << " " << e;
            EXPECT_TRUE(sized(kEntranceLabelTable, row + 1, labels)) << language << " " << e;
        }
    // The titles and icons of every page and category.
    const int titles = static_cast<int>(std::size(kEntranceTitleDefs));
    for (int page = 0; page < 3; ++page) {
        for (int c = 0; c < kRaceCategories; ++c) {
            const EntranceTitlePlate p = AL_EntranceTitlePlateFresh(page, c);
            EXPECT_TRUE(sized(kEntranceTitleTable, p.title, titles)) << page << " " << c;
            EXPECT_TRUE(sized(kEntranceTitleTable, p.icon, titles)) << page << " " << c;
        }
        const EntranceTitlePlate s = AL_EntranceSubTitlePlateFresh(page, 0);
        EXPECT_TRUE(sized(kEntranceTitleTable, s.title, titles)) << page;
        EXPECT_TRUE(sized(kEntranceTitleTable, s.icon, titles)) << page;
    }
    // The portraits of the Challenge, Dark and Hero courses; the course maps
    // and their background.
    for (int id = 0; id < 12; ++id)
        EXPECT_TRUE(sized(kEntranceRivalTable, AL_EntranceRivalPortrait(kRaceChallenge, id), kEntranceRivalPortraits));
    for (int id = 0; id < 4; ++id) {
        EXPECT_TRUE(sized(kEntranceRivalTable, AL_EntranceRivalPortrait(kRaceDark, id), kEntranceRivalPortraits));
        EXPECT_TRUE(sized(kEntranceRivalTable, AL_EntranceRivalPortrait(kRaceHero, id), kEntranceRivalPortraits));
    }
    for (int kind = 0; kind <= 10; ++kind) EXPECT_TRUE(sized(kEntranceMapTable, kind, kEntranceMapRows)) << kind;
    // Unbound with the stage: nothing is drawn from released lists.
    AL_EntranceSpriteTablesClear();
    EXPECT_EQ(AL_EntranceSpriteTable(kEntrancePanelTable).rows, nullptr);
    EXPECT_EQ(AL_EntranceSpriteTable(kEntranceMapTable).rows, nullptr);
}

class EntranceDrawTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        saved_ = AL_RaceWorkBlock();
        RaceSaveState& s = AL_RaceWorkBlock().save;
        s = RaceSaveState{};
        std::memset(s.entrance + 6, 0xFF, 13);
        std::memset(s.progress, 0xFF, sizeof s.progress);
    }
    void TearDown() override {
        TaskDeleteAll();
        AL_RaceWorkBlock() = saved_;
        CreatureRig::TearDown();
    }
    // The manager's child whose plate record shows `sprite`.
    static EntranceCoursePlate* PlateShowing(int sprite) {
        Task* first = AL_EntranceMenu->manager->firstChild;
        Task* t = first;
        do {
            if (t->work2 && t != AL_EntranceMenu->msgBar && t != AL_EntranceMenu->titlePlate &&
                static_cast<EntranceCoursePlate*>(t->work2)->sprite == sprite)
                return static_cast<EntranceCoursePlate*>(t->work2);
            t = t->next;
        } while (t != first);
        return nullptr;
    }
    static Task* TaskOf(const EntranceCoursePlate* p) {
        Task* first = AL_EntranceMenu->manager->firstChild;
        Task* t = first;
        do {
            if (t->work2 == p) return t;
            t = t->next;
        } while (t != first);
        return nullptr;
    }
    RaceWorkBlock saved_{};
};

TEST_F(EntranceDrawTest, TheManagerStartsOneShadeAsItsBackdrop) {
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    Task* manager = AL_EntranceMenu->manager;
    manager->exec(manager);
    Task* shade = AL_EntranceMenu->backdrop;
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->parent, manager);
    AL_EntranceShadeCreate(manager);
    EXPECT_EQ(AL_EntranceMenu->backdrop, shade);
    // Its first frame fades in and holds the manager.
    AL_EntranceMenu->busy = 0;
    shade->exec(shade);
    EXPECT_EQ(AL_EntranceMenu->busy, 1);
    EXPECT_EQ(shade->entity->command, 7);
    TaskDelete(shade);
    EXPECT_EQ(AL_EntranceMenu->backdrop, nullptr);
}

TEST_F(EntranceDrawTest, RivalNameFollowsTheCursorOnTheNextFrameButNotOntoTheLastRow) {
    AL_RaceWorkBlock().selection.category = kRaceChallenge;
    AL_RaceWorkBlock().save.progress[10] = 7;
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    AL_EntranceMenuWork& w = *AL_EntranceMenu;
    AL_EntranceCourseSelectCreate(w.manager, kRaceChallenge);
    w.lastRow = 3;
    EntranceCoursePlate* header = PlateShowing(130);
    ASSERT_NE(header, nullptr);
    Task* task = TaskOf(header);
    ASSERT_NE(task, nullptr);
    auto frame = [&](int column, int row) {
        w.prevColumn = w.column;
        w.prevRow = w.row;
        w.column = column;
        w.row = row;
        task->exec(task);
    };
    frame(0, 0);
    EXPECT_EQ(header->group, 75); // course 0
    frame(1, 0);
    EXPECT_EQ(header->group, 75); // asked for the next frame
    frame(1, 0);
    EXPECT_EQ(header->group, 64); // course 1
    frame(2, 1);
    frame(2, 1);
    EXPECT_EQ(header->group, 61); // course 6
    frame(0, 3);                  // the last row value: no course
    frame(0, 3);
    EXPECT_EQ(header->group, 61);
}

// The info windows' second model: the record holder of the group under the
// cursor, or the featured rival of the course under it a frame later.
class EntranceInfoModelsTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        saved_ = AL_RaceWorkBlock();
        vobi::Set<std::uint8_t>(&record_, vobi::kType, 2);
        AL_RaceEntrants[0] = &record_;
    }
    void TearDown() override {
        TaskDeleteAll();
        AL_RaceEntrants[0] = nullptr;
        AL_RaceWorkBlock() = saved_;
        CreatureRig::TearDown();
    }
    // One frame of the manager's children with the cursor at (column, row).
    static void Frame(int column, int row) {
        AL_EntranceMenuWork& w = *AL_EntranceMenu;
        w.prevColumn = w.column;
        w.prevRow = w.row;
        w.column = column;
        w.row = row;
        w.busy = 0;
        TaskRunChildren(w.manager);
    }
    RaceWorkBlock saved_{};
    VobiRecord record_{};
};

TEST_F(EntranceInfoModelsTest, TheRecordHolderOfTheGroupUnderTheCursor) {
    RaceWorkBlock& race = AL_RaceWorkBlock();
    race.selection = {kRaceBeginner, 0, 0, 0, 0};
    race.save.records[0] = RaceCourseRecord{};
    race.save.records[1] = RaceCourseRecord{};
    race.save.records[1].valid = 1;
    race.save.records[1].holder[0] = 2; // a child
    race.save.records[1].time = {1, 2, 30};
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    AL_EntranceMenu->lastRow = 4;
    AL_EntranceInfoWindowsCreate(AL_EntranceMenu->manager);
    for (int n = 0; n < 70; ++n) Frame(0, 0);
    EXPECT_EQ(AL_EntranceMenu->secondModel, nullptr); // group 0 holds no record
    race.selection.group = 1;
    Frame(0, 1);
    Task* holder = AL_EntranceMenu->secondModel;
    ASSERT_NE(holder, nullptr);
    const float left = holder->entity->pos.x;
    race.selection.group = 0;
    Frame(0, 0);
    EXPECT_EQ(AL_EntranceMenu->secondModel, nullptr);
    race.selection.group = 1;
    Frame(0, 1);
    ASSERT_NE(AL_EntranceMenu->secondModel, nullptr);
    EXPECT_FLOAT_EQ(AL_EntranceMenu->secondModel->entity->pos.x, left);
    Frame(0, 4); // the last row value: no course, no holder
    EXPECT_EQ(AL_EntranceMenu->secondModel, nullptr);
}

TEST_F(EntranceInfoModelsTest, TheFeaturedRivalOfTheCourseComesAFrameAfterTheCursor) {
    RaceWorkBlock& race = AL_RaceWorkBlock();
    race.selection = {kRaceChallenge, 10, 0, 0, 0};
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    AL_EntranceMenu->lastRow = 3;
    AL_EntranceInfoWindowsCreate(AL_EntranceMenu->manager);
    for (int n = 0; n < 59; ++n) Frame(0, 0);
    EXPECT_EQ(AL_EntranceMenu->secondModel, nullptr);
    Frame(0, 0); // open: the rivals of course 0
    Task* rival = AL_EntranceMenu->secondModel;
    ASSERT_NE(rival, nullptr);
    EXPECT_NEAR(rival->entity->pos.x, (496.0f - 320.0f - 75.0f) * 0.06f, 1e-4f);
    EXPECT_EQ(rival->entity->pos.z, -60.0f);
    race.selection.course = 1;
    Frame(1, 0); // moved: the model goes
    EXPECT_EQ(AL_EntranceMenu->secondModel, nullptr);
    Frame(1, 0); // and the next course's comes
    EXPECT_NE(AL_EntranceMenu->secondModel, nullptr);
    Frame(0, 3);
    Frame(0, 3); // the last row value: no rival shown
    EXPECT_EQ(AL_EntranceMenu->secondModel, nullptr);
}

} // namespace
