// The emblem result screen and the emblem results flow (front-end mode 15):
// the lists built from the save record, what each row offers to play, the
// row messages, the play time as shown, the panel fades, and the grid driven
// frame by frame with the sounds it plays, the steps it takes and where it
// leaves for, over a module table of our own and a temporary data folder.
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_links.h"
#include "port/sound/sound_system.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/emblem_result.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/save/save_record.h"
#include "tools/demodata/textures/emblem_result_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// --- What the tests change, kept and put back ---

struct EmblemKept {
    // Address of the global itself; TearDown copies the bytes back to it.
    void* at;
    std::vector<unsigned char> bytes;
};
// Taking the global by reference keeps an array an array, so sizeof covers a whole table and not
// one pointer. The copy is raw bytes, which suits plain data only. For a pointer such as SeState
// it keeps the pointer, not what it points to.
template <class T> EmblemKept EmblemKeep(T& global) {
    const auto* p = reinterpret_cast<const unsigned char*>(&global);
    return {static_cast<void*>(&global), std::vector<unsigned char>(p, p + sizeof global)};
}

std::vector<std::string> g_emblemRowLog;
// The table holds plain function pointers that take no argument, so the row number has to be part
// of the function. One instance per row lets the log tell which row was loaded.
template <int Row> void EmblemLoadRec() { g_emblemRowLog.push_back("L" + std::to_string(Row)); }
template <int Row> void EmblemFreeRec() {}
// Expands to one pair of assignments per row number in the sequence. SetUp passes 0 to kMenuRows -
// 1, so no row keeps its real load or free function and no pictures are read through the table.
template <int... Rows> void EmblemInstallRows(std::integer_sequence<int, Rows...>) {
    ((MenuTable[Rows].load = EmblemLoadRec<Rows>, MenuTable[Rows].free = EmblemFreeRec<Rows>), ...);
}

// Just has to be a non-null handler: the kart cell asks whether mode 10 has one before it accepts
// a confirm.
int EmblemKartFlowStub() { return 0; }

// SeState points here during a test, so a started sound shows up as a flagged voice that Sounds()
// can read.
SeStateRecord g_emblemSounds;

// Offsets into SaveRecordData. A 1 in the first byte opens the pet races, a 1 in the second the
// pet karate.
constexpr std::size_t kEmblemRaceOpen = 12853;
constexpr std::size_t kEmblemKarateOpen = 12854;

// The first five bytes of a row are the grades of missions 0 to 4: 0 is not cleared and 5 is rank
// A. The row number is mostly the stage number, but rows 60 and 61 are two separate records of the
// kart, stage 70.
std::uint8_t* EmblemStageRow(int row) { return SaveRecordData + kSaveRecordStageRows + kStageRowSize * row; }
// Writes from mission 0 onward and leaves the bytes past the given grades as they were, so a test
// that needs a known row passes all five.
void EmblemGrades(int row, std::initializer_list<int> grades) {
    int i = 0;
    for (int g : grades) EmblemStageRow(row)[i++] = static_cast<std::uint8_t>(g);
}
// Bytes 0 to 5 light the marks of the rank rows, 6 to 8 are the first, second and last story's
// clear, and 9 to 11 are the three boss attack marks. Returned by reference so that tests can
// assign to it.
std::uint8_t& EmblemUnlock(int n) { return SaveRecordData[kSaveRecordUnlocks + n]; }
// The emblem is byte 12 of a course's row, so the marks of neighbouring courses lie kCourseRowSize
// bytes apart.
std::uint8_t& EmblemCourseEmblem(int course) {
    return SaveRecordData[kSaveRecordCourseRows + kCourseRowSize * course + 12];
}

// Two ways of driving the screen share this fixture. Tests of the lists write the record, call
// emblemResultBuild, place the cursor with Select and ask emblemResultNextPlay or
// emblemResultSetMessage. Tests of the flow start at EmblemResultsEnter or jump in with Grid, then
// advance with Frame.
class EmblemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        // Has to come before the first change to any of these globals below, since TearDown
        // restores exactly what is copied here. A test that changes another global must add it to
        // this list.
        kept_ = {EmblemKeep(SaveRecordData),   EmblemKeep(StoryBlock),        EmblemKeep(MenuTable),
                 EmblemKeep(FrontEndHandlers), EmblemKeep(MenuWorkTable),     EmblemKeep(FrontEndMode),
                 EmblemKeep(FrontEndStep),     EmblemKeep(FrontEndReturnRoute), EmblemKeep(FrontEndHelpShown),
                 EmblemKeep(FirstMenuMarker),  EmblemKeep(AlphaTitle),        EmblemKeep(AlphaTitleAnim),
                 EmblemKeep(NewMenu),          EmblemKeep(NewMenuMotion),     EmblemKeep(MainMenuColumn),
                 EmblemKeep(MainMenuColumnMotion), EmblemKeep(EmblemResult),  EmblemKeep(EmblemResultAnim),
                 EmblemKeep(screenEffectWork), EmblemKeep(screenEffectLevel), EmblemKeep(fadeManagerWork),
                 EmblemKeep(fadeManagerLevel), EmblemKeep(fadeManagerHold),   EmblemKeep(SelectedCharacter),
                 EmblemKeep(StageNumber),      EmblemKeep(PrevStage),         EmblemKeep(Player1Character),
                 EmblemKeep(MissionNumber),    EmblemKeep(PlayKind),          EmblemKeep(TwoPlayerMode),
                 EmblemKeep(DemoMode),         EmblemKeep(StageRepeat),       EmblemKeep(NextGameMode),
                 EmblemKeep(StoryStepBytes),   EmblemKeep(PreviousStage),     EmblemKeep(StagePendingMarker),
                 EmblemKeep(PetEntry),         EmblemKeep(NotWalkerPair),     EmblemKeep(MenuPress),
                 EmblemKeep(MenuActive),       EmblemKeep(TitleOpeningReset), EmblemKeep(SaveApplyPending),
                 EmblemKeep(SoundPaused),      EmblemKeep(SoundLinks),        EmblemKeep(SeState)};
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // Starts with no rows, so a stage counts as not built until a test names its module
        // through Modules().
        ModuleTableUse(modules_, 0);

        EmblemInstallRows(std::make_integer_sequence<int, kMenuRows>{});
        g_emblemRowLog.clear();
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        std::memset(StoryBlock, 0, sizeof StoryBlock);
        // A value of -2 means that no character has been chosen; it is also what a used choice is
        // set back to.
        SelectedCharacter = {0, -2};
        // Not a stage that any row here sets up, so a StageNumber still at 50 shows that a row
        // changed nothing.
        StageNumber = 50;
        MenuPress[0] = 0;
        SaveApplyPending = 0;
        // Without a handler for mode 10 the kart menu has no flow, and a confirm on the kart cell
        // is refused.
        FrontEndHandlers[10] = nullptr;
        // Sounds are caught in a voice record of our own.
        g_emblemSounds = SeStateRecord{};
        // The fresh record has no sound table, so the system table, which holds the menu sounds,
        // is put in slot 0 before SeState is switched over.
        g_emblemSounds.tables[0] = &SeSystemTable;
        SeState = &g_emblemSounds;
        SoundPaused = 0;
        SoundLinks.stageOver = nullptr;
        // Created last, after the record and the sound state are in place. The panel tests run
        // this task with TaskRunLevel(2); the flow tests call the handler directly and leave the
        // task idle.
        EmblemResultTaskCreate();
    }
    // The order matters: tasks go first so that nothing runs on state being taken apart, pending
    // releases are then carried out, and the globals are copied back only after the calls that may
    // still write to them.
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        screenEffectFree(); // nothing loaded, as a fresh start has it
        // modules_ is a member of the fixture and goes away with it, so the table must let go of
        // it here.
        ModuleTableUse(nullptr, 0);
        platform::fs::SetBaseDirectory(savedBase_);
        for (const EmblemKept& k : kept_) std::memcpy(k.at, k.bytes.data(), k.bytes.size());
        // Runs after the restore, so the lists match the record that was put back and not the last
        // test's.
        emblemResultBuild();
    }

    // Only the named modules have rows.
    void Modules(std::initializer_list<const char*> names) {
        // Each call replaces the whole set: names are written from slot 0 and n becomes the
        // table's length, so leftovers from a longer earlier call lie outside it. modules_ has
        // room for eight names.
        int n = 0;
        for (const char* name : names) modules_[n++] = {name, nullptr, nullptr};
        ModuleTableUse(modules_, n);
    }
    // The pet world rows need this file as well as their module. The tests vary only whether it
    // exists.
    void GardenFile() const { dir_.Write("resource/gd_PC/SAVEDATA/ZENTHRA__ALF", std::string("garden")); }

    // The sounds started since the last call.
    static std::vector<int> Sounds() {
        std::vector<int> ids;
        // Each voice is reset after it is read, started or not, so the next call reports only
        // sounds started later.
        for (SeVoice& v : g_emblemSounds.voices) {
            if (v.flags & kSeStart) ids.push_back(v.id);
            v = SeVoice{};
        }
        return ids;
    }
    // One frame of the flow with `press`; the sound it played (-1 none).
    static int Frame(std::uint32_t press, int* result = nullptr) {
        // The press lasts for this one call and is cleared right after it, so a following Frame(0)
        // sees no button held.
        MenuPress[0] = press;
        const int r = EmblemResultsHandler();
        MenuPress[0] = 0;
        if (result) *result = r;
        const std::vector<int> ids = Sounds();
        // A frame of this flow may start one sound at most. Without this check a second sound
        // would go unnoticed, as only the first id is returned.
        EXPECT_LE(ids.size(), 1u);
        return ids.empty() ? -1 : ids[0];
    }
    // The grid at (column, row) with the lists of the current record.
    static void Grid(int column, int row) {
        // Skips the entry steps: the lists are built, the cursor is placed, and step 2 is the one
        // that takes input. The panels are not opened, and header.busy is left as it was.
        emblemResultBuild();
        EmblemResult.header.active = 1;
        EmblemResult.category = static_cast<std::int8_t>(column);
        EmblemResult.listCursor = static_cast<std::int8_t>(row);
        FrontEndMode = 15;
        FrontEndStep = 2;
    }
    // Moves the cursor only. No range check is made, so tests can also place it outside the lists,
    // and the lists are not rebuilt.
    static void Select(int category, int row) {
        EmblemResult.category = static_cast<std::int8_t>(category);
        EmblemResult.listCursor = static_cast<std::int8_t>(row);
    }

    testsupport::TempDir dir_;

private:
    // Filled in SetUp and written back by TearDown in the same order.
    std::vector<EmblemKept> kept_;
    std::string savedBase_;
    ModuleEntry modules_[8] = {};
};

// --- The lists ---

TEST_F(EmblemTest, ANewRecordListsOnlyTheRowsThatAreAlwaysThere) {
    emblemResultBuild();
    const int counts[kEmblemCategories] = {4, 4, 2, 4, 0, 0, 0, 0};
    const int kinds[4][4] = {{1, 3, 2, 7}, {4, 6, 5, 8}, {14, 9, -1, -1}, {10, 11, 12, 13}};
    for (int c = 0; c < kEmblemCategories; ++c) {
        ASSERT_EQ(EmblemCategoryCount(c), counts[c]) << "category " << c;
        // kinds has rows for the first four categories only, so c < 4 is tested before it is
        // indexed.
        for (int r = 0; c < 4 && r < counts[c]; ++r) EXPECT_EQ(EmblemCategoryRow(c, r)->kind, kinds[c][r]) << c;
    }
    // The extras are locked while nothing has opened them.
    for (int r = 0; r < 4; ++r) {
        // The sprite table holds two sets of kEmblemCategories lists one after the other. A locked
        // row shows the locked sprite as entry 0 in the first set and as entry 1 in the second.
        EXPECT_EQ(EmblemResultAnim.sprites[3][r][0], kEmblemLockedSprite) << r;
        EXPECT_EQ(EmblemResultAnim.sprites[3 + kEmblemCategories][r][1], kEmblemLockedSprite) << r;
    }
    // One past the last row, and one past the last category: both give null, which callers use to
    // end a walk over a list.
    EXPECT_EQ(EmblemCategoryRow(0, 4), nullptr);
    EXPECT_EQ(EmblemCategoryRow(8, 0), nullptr);
}

// The expected position follows from the order of the fixed rows. A stage stands before the rank
// row of its own character: in category 0 the kart comes after the rank row of character 0 (kind
// 1) and before the fox walker's (kind 3), which is position 1.
TEST_F(EmblemTest, AStageIsListedOnceItsFirstMissionIsCleared) {
    struct Case {
        int row;
        std::vector<int> grades;
        int category, position, stage; // -1 position: not listed
    } cases[] = {
        {13, {0, 5, 5, 5, 5}, 0, -1, 13}, // later missions alone do not list it
        {13, {1, 0, 0, 0, 0}, 0, 0, 13},
        {34, {3, 0, 2, 0, 0}, 2, 0, 34},
        {60, {1, 0, 0, 0, 0}, 0, 1, 70}, // the first kart record is the fox walker's
        {61, {2, 0, 0, 0, 0}, 1, 2, 70}, // the second is character 5's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        for (std::size_t i = 0; i < c.grades.size(); ++i) EmblemStageRow(c.row)[i] = static_cast<std::uint8_t>(c.grades[i]);
        emblemResultBuild();
        // Stays -1 when no stage row is found, which matches the position given for the unlisted
        // case. As one record row is filled per case, there is at most one stage row to find.
        int found = -1;
        for (int r = 0; r < EmblemCategoryCount(c.category); ++r)
            if (EmblemCategoryRow(c.category, r)->kind == kEmblemStage) found = r;
        EXPECT_EQ(found, c.position);
        // An unlisted stage has no row to look at, so the remaining checks would read through a
        // null pointer.
        if (found < 0) continue;
        const EmblemRowDef* row = EmblemCategoryRow(c.category, found);
        EXPECT_EQ(row->stage, c.stage);
        for (int m = 0; m < 5; ++m) EXPECT_EQ(row->marks[m], c.grades[static_cast<std::size_t>(m)]) << m;
        // Only the one stage appears in the all-stages categories too.
        EXPECT_EQ(EmblemCategoryCount(5), 1);
    }
}

// The order is by character and then by the list's own sequence, not by number: 30 stands before
// 9. Row 61 is filled apart from the others because it is listed as stage 70.
TEST_F(EmblemTest, StageRowsCarryTheirLabelSpritesAndTheAllStagesOrder) {
    for (int row : {13, 30, 9, 34}) EmblemStageRow(row)[0] = 1;
    EmblemStageRow(61)[0] = 1;
    emblemResultBuild();
    // Category 5: character 0's stages, then 6's, ..., then 34.
    const int stages[] = {13, 30, 9, 70, 34};
    const int labels[] = {189, 194, 195, 217, 219};
    ASSERT_EQ(EmblemCategoryCount(5), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(EmblemCategoryRow(5, r)->stage, stages[r]) << r;
        EXPECT_EQ(EmblemResultAnim.sprites[5][r][0], labels[r]) << r;
        EXPECT_EQ(EmblemResultAnim.sprites[5][r][1], labels[r]) << r;
        // The second set's entry 0 is the label sprite 33 further on: stage 13 has 189 in the
        // first set and 222 in the second.
        EXPECT_EQ(EmblemResultAnim.sprites[5 + kEmblemCategories][r][0], labels[r] + 33) << r;
    }
}

// Each case sets a single byte and scans the first four categories, so a mark wired to the wrong
// byte fails on its place and a byte that lights two marks fails on the count. The bytes do not
// follow the kinds in order: unlock byte 4 belongs to kind 2 and byte 2 to kind 3.
TEST_F(EmblemTest, EachProgressByteLightsTheMarkOfItsOwnRow) {
    // {record byte, category, kind, mark}
    struct Case {
        std::size_t offset;
        int category, kind, mark;
    } cases[] = {
        {kSaveRecordUnlocks + 0, 0, 1, 0},  {kSaveRecordUnlocks + 4, 0, 2, 0},  {kSaveRecordUnlocks + 2, 0, 3, 0},
        {kSaveRecordUnlocks + 1, 1, 4, 0},  {kSaveRecordUnlocks + 5, 1, 5, 0},  {kSaveRecordUnlocks + 3, 1, 6, 0},
        {kSaveRecordUnlocks + 6, 0, 7, 0},  {kSaveRecordUnlocks + 7, 1, 8, 0},  {kSaveRecordUnlocks + 8, 2, 9, 0},
        {kSaveRecordUnlocks + 12, 2, 14, 0}, {kSaveRecordUnlocks + 9, 3, 13, 0}, {kSaveRecordUnlocks + 11, 3, 13, 2},
        {kSaveRecordRaceEmblems1 + 4, 3, 10, 4}, {kSaveRecordRaceEmblems2 + 3, 3, 11, 3},
        {kSaveRecordCourseRows + 12, 3, 12, 0}, {kSaveRecordCourseRows + 2 * kCourseRowSize + 12, 3, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        SaveRecordData[c.offset] = 1;
        emblemResultBuild();
        int lit = 0;
        for (int cat = 0; cat < 4; ++cat)
            for (int r = 0; r < EmblemCategoryCount(cat); ++r) {
                const EmblemRowDef* row = EmblemCategoryRow(cat, r);
                // Rows differ in how many marks they have, so markCount bounds the loop.
                for (int m = 0; m < row->markCount; ++m) {
                    if (!row->marks[m]) continue;
                    ++lit;
                    EXPECT_EQ(cat, c.category);
                    EXPECT_EQ(row->kind, c.kind);
                    EXPECT_EQ(m, c.mark);
                }
            }
        EXPECT_EQ(lit, 1);
    }
}

// Each case opens one extra from an empty record and expects the other three to stay locked. The
// kart opens on either of its two records, and the boss attack on either of the first two stories.
TEST_F(EmblemTest, TheExtrasUnlockOnTheirOwnBytes) {
    // {what opens it, row of category 3}
    struct Case {
        const char* name;
        // A lambda without captures converts to a plain function pointer, so each case can carry
        // its own change to the record. It has to be called after the record is wiped.
        void (*open)();
        int row;
    } cases[] = {
        {"pet races", [] { SaveRecordData[kEmblemRaceOpen] = 1; }, 0},
        {"pet karate", [] { SaveRecordData[kEmblemKarateOpen] = 1; }, 1},
        {"kart, first record", [] { EmblemStageRow(60)[0] = 1; }, 2},
        {"kart, second record", [] { EmblemStageRow(61)[0] = 1; }, 2},
        {"boss attack, first story", [] { EmblemUnlock(6) = 1; }, 3},
        {"boss attack, second story", [] { EmblemUnlock(7) = 1; }, 3},
    };
    // Label sprites of the four rows of category 3 when open, in row order.
    const int labels[4] = {163, 172, 164, 165};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        c.open();
        emblemResultBuild();
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(EmblemResultAnim.sprites[3][r][0], r == c.row ? labels[r] : kEmblemLockedSprite) << r;
    }
    // The last story's clear opens no extra.
    std::memset(SaveRecordData, 0, sizeof SaveRecordData);
    EmblemUnlock(8) = 1;
    emblemResultBuild();
    EXPECT_EQ(EmblemResultAnim.sprites[3][3][0], kEmblemLockedSprite);
}

// --- What a row offers ---

TEST_F(EmblemTest, AStageRowSetsUpItsFirstUnclearedMission) {
    Modules({"stg03", "stg13", "cart", "stg36"});
    struct Case {
        const char* name;
        int row;
        std::vector<int> grades;
        int category;
        int answer, stage, mission, character;
    } cases[] = {
        {"second mission open", 13, {3, 0, 0, 0, 0}, 0, kEmblemPlayStage, 13, 1, 0},
        {"a gap before the last", 13, {5, 5, 5, 0, 1}, 0, kEmblemPlayStage, 13, 3, 0},
        {"all cleared, not all A", 13, {1, 1, 1, 1, 1}, 0, kEmblemPlayNothing, 50, 9, 3},
        {"no module", 10, {1, 0, 0, 0, 0}, 0, kEmblemPlayNothing, 50, 9, 3},
        {"the kart's second record", 61, {4, 4, 0, 0, 0}, 1, kEmblemPlayStage, 70, 2, 5},
        {"the last story plays its final base", 34, {2, 0, 0, 0, 0}, 2, kEmblemPlayStage, 36, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        for (std::size_t i = 0; i < c.grades.size(); ++i) EmblemStageRow(c.row)[i] = static_cast<std::uint8_t>(c.grades[i]);
        emblemResultBuild();
        // Stops at the first stage row, or at the null past the end of the list, which the
        // assertion below then reports.
        int position = 0;
        while (EmblemCategoryRow(c.category, position) && EmblemCategoryRow(c.category, position)->kind != kEmblemStage)
            ++position;
        ASSERT_NE(EmblemCategoryRow(c.category, position), nullptr);
        Select(c.category, position);
        // Values that no case expects to be set up. A row that offers nothing must leave every one
        // of them alone, so a half-finished setup shows as a changed value.
        StageNumber = 50;
        MissionNumber = 9;
        Player1Character = 3;
        PlayKind = 0;
        NextGameMode = -1;
        TwoPlayerMode = 1;
        EXPECT_EQ(emblemResultNextPlay(), c.answer);
        EXPECT_EQ(StageNumber, c.stage);
        EXPECT_EQ(MissionNumber, c.mission);
        EXPECT_EQ(Player1Character, c.character);
        // When a stage is set up, the play kind becomes 4, the next mode is the stage entry and
        // two-player mode is switched off. When nothing is offered, the values from above remain.
        const bool set = c.answer == kEmblemPlayStage;
        EXPECT_EQ(PlayKind, set ? 4 : 0);
        EXPECT_EQ(NextGameMode, set ? kModeStageEntry : -1);
        EXPECT_EQ(TwoPlayerMode, set ? 0 : 1);
        if (set) {
            // The stage number that was current before the call moves to PrevStage, here the 50
            // set above.
            EXPECT_EQ(PrevStage, 50);
        }
    }
}

// SelectedCharacter overrides the row's own character for one stage. The choice is given up only
// when a stage is really set up, so a refused row must not consume it.
TEST_F(EmblemTest, AChosenCharacterIsUsedOnceAndOnlyWhenAStageIsSetUp) {
    Modules({"stg03"});
    EmblemGrades(3, {1, 0, 0, 0, 0});
    EmblemGrades(13, {1, 0, 0, 0, 0});
    emblemResultBuild();
    // Stage 13 has no module: nothing is set up, and the choice stays.
    SelectedCharacter = {1, 4};
    // Stage 13 is listed before stage 3, so it holds row 0 and stage 3 holds row 1.
    Select(0, 0);
    ASSERT_EQ(EmblemCategoryRow(0, 0)->stage, 13);
    EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayNothing);
    EXPECT_EQ(SelectedCharacter.value, 4);
    // Stage 3 takes it.
    Select(0, 1);
    ASSERT_EQ(EmblemCategoryRow(0, 1)->stage, 3);
    EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayStage);
    EXPECT_EQ(Player1Character, 4);
    EXPECT_EQ(SelectedCharacter.value, -2);
    // Spent: the row's own character next time.
    EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayStage);
    EXPECT_EQ(Player1Character, 0);
}

// The search goes through the missions on the outside and the stages on the inside. With stage 3
// at 5, 2 and stage 28 at 4, mission 0 finds stage 28 first. Once stage 28 has a 5 there, the
// search reaches mission 1 and stops at stage 3's grade of 2.
TEST_F(EmblemTest, ARankRowSendsToTheFirstPlayableStageBelowRankAMissionByMission) {
    Modules({"stg03", "stg28", "cart"});
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<int>>> rows;
        int category, position;
        int answer, stage, mission;
    } cases[] = {
        // Mission 0 first over every stage of the list, then mission 1.
        {"mission 0 of a later stage before mission 1 of the first",
         {{3, {5, 2, 0, 0, 0}}, {28, {4, 0, 0, 0, 0}}}, 0, 2, kEmblemPlayStage, 28, 0},
        {"all of mission 0 A", {{3, {5, 2, 0, 0, 0}}, {28, {5, 5, 0, 0, 0}}}, 0, 2, kEmblemPlayStage, 3, 1},
        // Stage 13 comes first in the list but has no module.
        {"a stage without a module is passed over", {{13, {1, 0, 0, 0, 0}}, {3, {5, 5, 5, 5, 4}}}, 0, 2,
         kEmblemPlayStage, 3, 4},
        {"all A", {{3, {5, 5, 5, 5, 5}}, {28, {5, 5, 5, 5, 5}}}, 0, 2, kEmblemPlayNothing, 50, 9},
        {"nothing played", {}, 0, 0, kEmblemPlayNothing, 50, 9},
        // The fox walker's list holds the kart; its record is the first one.
        {"the kart in a rank list", {{60, {5, 3, 0, 0, 0}}}, 0, 2, kEmblemPlayStage, 70, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        for (const auto& [row, grades] : c.rows)
            for (std::size_t i = 0; i < grades.size(); ++i) EmblemStageRow(row)[i] = static_cast<std::uint8_t>(grades[i]);
        emblemResultBuild();
        // The rank row of character 0 (kind 1), or of the fox walker (kind 3).
        const int kind = c.stage == 70 ? 3 : 1;
        // The rank row moves down as stages are listed above it, so it is looked up by its kind.
        int position = -1;
        for (int r = 0; r < EmblemCategoryCount(0); ++r)
            if (EmblemCategoryRow(0, r)->kind == kind) position = r;
        ASSERT_GE(position, 0);
        Select(c.category, position);
        StageNumber = 50;
        MissionNumber = 9;
        EXPECT_EQ(emblemResultNextPlay(), c.answer);
        EXPECT_EQ(StageNumber, c.stage);
        EXPECT_EQ(MissionNumber, c.mission);
    }
}

// Kind 7 looks at all three stories, kind 8 at the second and last, and kind 9 at the last alone.
// Cleared bits 6 mean that only the first story is open: kind 7 still answers, kind 8 does not.
TEST_F(EmblemTest, StoryRowsAnswerWhileAnyLaterPartIsOpen) {
    // {cleared parts (bits), row kind, answer}
    struct Case {
        int cleared, kind, answer;
    } cases[] = {
        {0, 7, kEmblemPlayStory}, {7, 7, kEmblemPlayNothing}, {3, 7, kEmblemPlayStory}, {6, 7, kEmblemPlayStory},
        {1, 8, kEmblemPlayStory}, {6, 8, kEmblemPlayNothing}, {3, 9, kEmblemPlayStory}, {4, 9, kEmblemPlayNothing},
    };
    const int where[3][2] = {{0, 3}, {1, 3}, {2, 1}}; // {category, row} of kinds 7, 8, 9
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cleared " << c.cleared << " kind " << c.kind);
        // Bit p of cleared goes to unlock byte 6 + p; 3 is binary 011, so the first two stories
        // are cleared and the last is open.
        for (int p = 0; p < 3; ++p) EmblemUnlock(6 + p) = static_cast<std::uint8_t>((c.cleared >> p) & 1);
        emblemResultBuild();
        // No stage has been cleared in this record, so no stage rows shift the positions given in
        // where.
        Select(where[c.kind - 7][0], where[c.kind - 7][1]);
        ASSERT_EQ(EmblemCategoryRow(EmblemResult.category, EmblemResult.listCursor)->kind, c.kind);
        EXPECT_EQ(emblemResultNextPlay(), c.answer);
    }
}

// An extra must be open, must still have an emblem to win, and for the pet world must also have
// its module and the garden file. The cases drop one of these conditions at a time.
TEST_F(EmblemTest, TheExtrasAnswerOnlyWhenTheyCanBePlayed) {
    Modules({"VOBIMAIN", "cart"});
    struct Case {
        const char* name;
        void (*record)();
        bool garden;
        int row, answer;
    } cases[] = {
        {"races open, one to win", [] { SaveRecordData[kEmblemRaceOpen] = 1; }, true, 0, kEmblemPlayPetRace},
        {"races without the garden file", [] { SaveRecordData[kEmblemRaceOpen] = 1; }, false, 0, kEmblemPlayNothing},
        {"races closed", [] {}, true, 0, kEmblemPlayNothing},
        {"races all won",
         [] {
             SaveRecordData[kEmblemRaceOpen] = 1;
             // Fills the five race marks, so nothing is left to win; the karate case does the same
             // with its four.
             std::memset(SaveRecordData + kSaveRecordRaceEmblems1, 1, 5);
         },
         true, 0, kEmblemPlayNothing},
        {"karate open, one to win", [] { SaveRecordData[kEmblemKarateOpen] = 1; }, true, 1, kEmblemPlayPetKarate},
        {"karate all won",
         [] {
             SaveRecordData[kEmblemKarateOpen] = 1;
             std::memset(SaveRecordData + kSaveRecordRaceEmblems2, 1, 4);
         },
         true, 1, kEmblemPlayNothing},
        {"kart, course 1 missing",
         [] {
             EmblemStageRow(61)[0] = 1;
             EmblemCourseEmblem(0) = 1;
         },
         false, 2, kEmblemPlayKart},
        // Only the first two courses are asked about.
        {"kart, only course 2 missing",
         [] {
             EmblemStageRow(60)[0] = 1;
             EmblemCourseEmblem(0) = 1;
             EmblemCourseEmblem(1) = 1;
         },
         false, 2, kEmblemPlayNothing},
        {"kart never played", [] {}, false, 2, kEmblemPlayNothing},
        {"boss attack, one course to win",
         [] {
             EmblemUnlock(7) = 1;
             // Marks 9 and 10 are won and 11 is not, so one course remains and the row still
             // answers.
             EmblemUnlock(9) = 1;
             EmblemUnlock(10) = 1;
         },
         false, 3, kEmblemPlayBossAttack},
        {"boss attack, all won",
         [] {
             EmblemUnlock(6) = 1;
             EmblemUnlock(9) = EmblemUnlock(10) = EmblemUnlock(11) = 1;
         },
         false, 3, kEmblemPlayNothing},
        {"boss attack, no story cleared", [] { EmblemUnlock(8) = 1; }, false, 3, kEmblemPlayNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        c.record();
        // A case before this one may have left the file behind. If it is not there the call simply
        // fails, and the result is ignored.
        std::remove((dir_.path() + "/resource/gd_PC/SAVEDATA/ZENTHRA__ALF").c_str());
        if (c.garden) GardenFile();
        emblemResultBuild();
        Select(3, c.row);
        EXPECT_EQ(emblemResultNextPlay(), c.answer);
    }
    // Without the garden's module the pet world is not offered.
    Modules({"cart"});
    // The record and the file are right for the races here, so the missing VOBIMAIN row is the one
    // thing that can refuse them.
    std::memset(SaveRecordData, 0, sizeof SaveRecordData);
    SaveRecordData[kEmblemRaceOpen] = 1;
    GardenFile();
    emblemResultBuild();
    Select(3, 0);
    EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayNothing);
}

// The grades are stored under row 34 but the stage played is 36, so the module that matters is
// stg36. Grades 5, 5, 4, 0, 5 give mission 2, the first one below 5.
TEST_F(EmblemTest, TheLastStorysRankRowPlaysItsFinalBaseForTheFirstMissionBelowA) {
    EmblemGrades(34, {5, 5, 4, 0, 5});
    emblemResultBuild();
    Select(2, 1);
    ASSERT_EQ(EmblemCategoryRow(2, 1)->kind, kEmblemLastStoryRank);
    EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayNothing) << "no module for the final base";
    Modules({"stg36"});
    // The lists were not rebuilt after the module was added, so the module table is consulted at
    // the time of the call.
    EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayStage);
    EXPECT_EQ(StageNumber, 36);
    EXPECT_EQ(MissionNumber, 2);
    EXPECT_EQ(Player1Character, 6);
    // Again without a rebuild: the answer has to follow the grades as they now stand in the
    // record.
    EmblemGrades(34, {5, 5, 5, 5, 5});
    EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayNothing);
}

// With stage 3 cleared, category 0 has five rows, so row 5 is one past the end. Category 4 is
// empty here, and 8 and -1 are no categories at all. Both functions must check the cursor before
// they use it.
TEST_F(EmblemTest, NothingIsOfferedOutsideTheBuiltRows) {
    Modules({"stg03"});
    EmblemGrades(3, {1, 0, 0, 0, 0});
    emblemResultBuild();
    for (auto [category, row] : std::initializer_list<std::pair<int, int>>{{4, 0}, {0, -1}, {0, 5}, {8, 0}, {-1, 0}}) {
        Select(category, row);
        EXPECT_EQ(emblemResultNextPlay(), kEmblemPlayNothing) << category << " " << row;
        emblemResultSetMessage();
        EXPECT_EQ(EmblemResult.message, -1);
    }
}

// --- Messages ---

// The message of every row of categories 0 to 3 with everything played and
// open; -1 where a row shows none.
std::vector<std::vector<int>> EmblemMessagesAllOpen() {
    // One message per row in list order. Category 0 begins with six stages of character 0 that
    // share 640, then their rank row with 646. The story rows of categories 0, 1 and 2 share 652.
    std::vector<std::vector<int>> expected(4);
    auto add = [&](int c, int message, int times) { expected[c].insert(expected[c].end(), times, message); };
    add(0, 640, 6), add(0, 646, 1), add(0, 641, 5), add(0, 647, 1), add(0, 642, 5), add(0, 648, 1), add(0, 652, 1);
    add(1, 643, 4), add(1, 649, 1), add(1, 644, 5), add(1, 650, 1), add(1, 645, 5), add(1, 651, 1), add(1, 652, 1);
    expected[2] = {653, 657, 652};
    expected[3] = {654, 659, 655, 656};
    return expected;
}

// A grade for mission 0 is enough to list a stage. The loop also covers the kart's records, which
// opens the kart extra, and unlock byte 6 opens the boss attack.
void EmblemEverythingOpen() {
    for (int row = 0; row < kStageRowCount; ++row) EmblemStageRow(row)[0] = 1;
    SaveRecordData[kEmblemRaceOpen] = 1;
    SaveRecordData[kEmblemKarateOpen] = 1;
    EmblemUnlock(6) = 1;
}

TEST_F(EmblemTest, EveryRowShowsItsMessageAndLockedExtrasShowNone) {
    EmblemEverythingOpen();
    emblemResultBuild();
    const auto expected = EmblemMessagesAllOpen();
    for (int c = 0; c < 4; ++c) {
        // Checked as a fatal assertion because the loop below indexes expected with the built row
        // number.
        ASSERT_EQ(EmblemCategoryCount(c), static_cast<int>(expected[c].size())) << c;
        for (int r = 0; r < EmblemCategoryCount(c); ++r) {
            Select(c, r);
            emblemResultSetMessage();
            EXPECT_EQ(EmblemResult.message, expected[c][r]) << c << " " << r;
        }
    }
    // With an empty record the four extras are locked; their rows still exist but must clear the
    // message to -1 rather than keep the previous one.
    std::memset(SaveRecordData, 0, sizeof SaveRecordData);
    emblemResultBuild();
    for (int r = 0; r < 4; ++r) {
        Select(3, r);
        emblemResultSetMessage();
        EXPECT_EQ(EmblemResult.message, -1) << r;
    }
}

// The demo data has a text for every message the screen shows, in every
// language and for both pad and keyboard.
TEST_F(EmblemTest, TheDemoMessagesCoverEveryRowMessage) {
    // A set, since many rows share a message and each text needs checking once.
    std::set<int> ids;
    for (const auto& category : EmblemMessagesAllOpen()) ids.insert(category.begin(), category.end());
    for (char letter : std::string("jefsgi")) {
        for (bool pad : {true, false}) {
            const demodata::MessageTexts texts = demodata::MenuMessages(letter, pad);
            for (int id : ids) EXPECT_TRUE(texts.at(static_cast<std::size_t>(id)).has_value()) << letter << " " << id;
        }
    }
    // The writer is given the folder with its closing slash. The file is then read back to show
    // that the picture pack really has contents.
    ASSERT_TRUE(demodata::WriteEmblemResultPictures(dir_.path() + "/"));
    EXPECT_FALSE(testsupport::ReadFile(dir_ / "prs/emblemResult.pak").empty());
}

// --- Totals ---

TEST(EmblemPlayTime, HoursMinutesAndSecondsWithTheThousandHourClamp) {
    // Time is counted at 60 frames a second: 60 * 60 * 60 = 216000 frames an hour and 3600 a
    // minute. Hours are not padded, minutes and seconds have two digits, so 3600 frames read
    // 0:01:00. From 1000 hours on, the text stays at 999:59:59, also for counts above the signed
    // 32-bit range.
    constexpr std::uint32_t kHour = 216000;
    struct Case {
        std::uint32_t frames;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {59, "0:00:00"},
        {60, "0:00:01"},
        {3599, "0:00:59"},
        {3600, "0:01:00"},
        {kHour - 1, "0:59:59"},
        {kHour, "1:00:00"},
        {100 * kHour - 1, "99:59:59"},
        {100 * kHour, "100:00:00"},
        {1000 * kHour - 1, "999:59:59"},
        {1000 * kHour, "999:59:59"},
        {1000 * kHour + 3600 * 5 + 60 * 7, "999:59:59"},
        {0x7FFFFF00u, "999:59:59"},
        {0xFFFFFFFFu, "999:59:59"},
    };
    for (const Case& c : cases) {
        // The longest text, 999:59:59, needs ten bytes with its terminator.
        char text[16];
        EmblemPlayTimeText(c.frames, text);
        EXPECT_STREQ(text, c.text) << c.frames;
    }
}

// Each case gives the two times different values, so reading the wrong field shows. In the second,
// 3 hours, 4 minutes and 5 seconds are expected while the total stands at 400 hours.
TEST_F(EmblemTest, TheSummaryShowsTheRecordsEmblemCountAndPlayTime) {
    // The total play time keeps counting after the last emblem; the summary
    // shows the time the emblems took.
    struct Case {
        int emblems;
        std::uint32_t untilAll, total;
        const char* time;
    } cases[] = {
        {0, 0, 500, "0:00:00"},
        {57, 216000 * 3 + 3600 * 4 + 60 * 5, 216000 * 400, "3:04:05"},
        {180, 216000u * 1200u, 216000u * 1300u, "999:59:59"},
    };
    for (const Case& c : cases) {
        SaveRecordData[kSaveRecordEmblemCount] = static_cast<std::uint8_t>(c.emblems);
        // The times are copied in as four bytes each, since the record is a byte array and is not
        // written through a wider pointer.
        std::memcpy(SaveRecordData + kSaveRecordPlayTime, &c.untilAll, 4);
        std::memcpy(SaveRecordData + kSaveRecordPlayTimeTotal, &c.total, 4);
        int emblems = -1;
        char time[16] = {};
        EmblemResultTotals(&emblems, time);
        EXPECT_EQ(emblems, c.emblems);
        EXPECT_STREQ(time, c.time);
    }
}

// --- The screen's task ---

TEST_F(EmblemTest, PanelsFadeInThirtyFramesAndAnInactiveScreenClosesThem) {
    EmblemGrades(13, {1, 0, 0, 0, 0});
    emblemResultBuild();
    EmblemResult.header.active = 1;
    EmblemResult.title.open = 1;
    EmblemResult.list.open = 1;
    EmblemResult.message = 640;
    // One run short of the full fade, so alpha is 29/30 and both the panel and the header still
    // count as busy.
    for (int i = 0; i < 29; ++i) TaskRunLevel(2);
    EXPECT_NEAR(EmblemResultAnim.alpha[0], 29.0f / 30.0f, 1e-5f);
    EXPECT_EQ(EmblemResult.title.busy, 1);
    EXPECT_EQ(EmblemResult.header.busy, 1);
    EXPECT_EQ(EmblemResultAnim.alpha[1], 0.0f) << "a closed panel stays out";
    EXPECT_EQ(EmblemResult.listCount, 5) << "the open list counts its category";
    TaskRunLevel(2);
    EXPECT_EQ(EmblemResultAnim.alpha[0], 1.0f);
    // Alpha reached 1 in the run before, but busy is expected to be clear only after one more run.
    TaskRunLevel(2);
    EXPECT_EQ(EmblemResult.header.busy, 0);
    EXPECT_EQ(EmblemResult.message, 640);

    // Only the header is switched off. The task itself has to close the panels and clear the
    // message, and it starts the fade out in the same run.
    EmblemResult.header.active = 0;
    TaskRunLevel(2);
    EXPECT_EQ(EmblemResult.title.open, 0);
    EXPECT_EQ(EmblemResult.list.open, 0);
    EXPECT_EQ(EmblemResult.message, -1);
    EXPECT_EQ(EmblemResult.header.busy, 1);
    // With the run above this makes thirty, which brings alpha back to exactly 0.
    for (int i = 0; i < 29; ++i) TaskRunLevel(2);
    EXPECT_EQ(EmblemResultAnim.alpha[0], 0.0f);
    EXPECT_EQ(EmblemResultAnim.alpha[4], 0.0f);
}

// The whole-menu reset (another save loaded): the grid starts over at its
// first cell with lists of the new record.
TEST_F(EmblemTest, TheWholeMenuResetRebuildsTheListsFromTheNewRecord) {
    // Leaves this screen's entry as the only one in MenuWorkTable, so the reset below has no other
    // screen's work to touch.
    for (int row = 0; row < kMenuRows; ++row)
        if (row != kRowEmblemResult) MenuWorkTable[row] = nullptr;
    emblemResultBuild();
    Select(3, 2);
    EmblemResult.header.loaded = 1;
    EmblemResult.message = 655;
    EmblemResultAnim.alpha[4] = 1.0f;
    // Written after the lists were built, so the reset must build them again for stage 13 to
    // appear.
    EmblemGrades(13, {1, 0, 0, 0, 0});
    MenuWorkReset();
    EXPECT_EQ(EmblemResult.category, 0);
    EXPECT_EQ(EmblemResult.listCursor, 0);
    EXPECT_EQ(EmblemResult.message, -1);
    EXPECT_EQ(EmblemResult.header.loaded, 1) << "the pictures stay loaded";
    EXPECT_EQ(EmblemResultAnim.alpha[4], 0.0f);
    // The four fixed rows and stage 13, which takes row 0 with its label sprite 189.
    EXPECT_EQ(EmblemCategoryCount(0), 5);
    EXPECT_EQ(EmblemResultAnim.sprites[0][0][0], 189);
}

// --- The flow ---

TEST_F(EmblemTest, EntryOpensTheGridAndTheThemeVoiceWaitsForThePanels) {
    EmblemResultsEnter();
    EXPECT_EQ(FrontEndStep, 0);
    for (int row : {11, 17, 18}) EXPECT_NE(std::find(g_emblemRowLog.begin(), g_emblemRowLog.end(), "L" + std::to_string(row)), g_emblemRowLog.end()) << row;
    // Together with the three lookups above, this shows that each of the rows was loaded once and
    // no other row was.
    EXPECT_EQ(g_emblemRowLog.size(), 3u);
    EXPECT_EQ(screenEffectWork.active, 1);

    EXPECT_EQ(Frame(0), -1);
    EXPECT_EQ(FrontEndStep, 1);
    EXPECT_EQ(EmblemResult.header.active, 1);
    for (const EmblemPanel* p : {&EmblemResult.title, &EmblemResult.categoryHeader, &EmblemResult.summary,
                                 &EmblemResult.list, &EmblemResult.marks})
        EXPECT_EQ(p->open, 1);
    EXPECT_EQ(EmblemResult.totals.open, 0);
    // Set by hand, as the screen's task does not run in this test. The confirm given meanwhile
    // must have no effect.
    EmblemResult.header.busy = 1;
    Frame(kMenuConfirm);
    EXPECT_EQ(FrontEndStep, 1) << "waits while the panels fade in";
    EmblemResult.header.busy = 0;
    Frame(0);
    EXPECT_EQ(FrontEndStep, 2);
}

// The column and the row are judged separately. A row past the end goes back to 0 in the same
// column, but a column that cannot be shown, such as the locked last story or anything past column
// 3, sends the cursor to the first cell.
TEST_F(EmblemTest, EntryKeepsARestoredCursorThatTheListsStillHold) {
    EmblemUnlock(6) = EmblemUnlock(7) = 1;
    // {column, row before, column after, row after}
    struct Case {
        int column, row, columnAfter, rowAfter;
        bool lastStoryOpen;
    } cases[] = {
        {3, 3, 3, 3, true}, {3, 4, 3, 0, true}, {2, 1, 2, 1, true}, {2, 1, 0, 0, false}, {5, 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The last story's column needs both earlier stories cleared. Byte 6 stays set, so this
        // byte alone decides it.
        EmblemUnlock(7) = c.lastStoryOpen ? 1 : 0;
        Select(c.column, c.row);
        EmblemResultsEnter();
        EXPECT_EQ(EmblemResult.category, c.columnAfter) << c.column << " " << c.row;
        EXPECT_EQ(EmblemResult.listCursor, c.rowAfter) << c.column << " " << c.row;
    }
}

// The grid has columns 0 to 3. Column 2 is stepped over in both directions while the last story is
// locked, so right from 1 gives 3 and left from 3 gives 1.
TEST_F(EmblemTest, LeftAndRightWrapOverTheColumnsPassingALockedLastStory) {
    struct Case {
        bool lastStoryOpen;
        int column;
        std::uint32_t press;
        int after;
    } cases[] = {
        {false, 0, kMenuRight, 1}, {false, 1, kMenuRight, 3}, {false, 3, kMenuRight, 0}, {false, 0, kMenuLeft, 3},
        {false, 3, kMenuLeft, 1},  {true, 1, kMenuRight, 2},  {true, 2, kMenuRight, 3},  {true, 3, kMenuLeft, 2},
        {true, 0, kMenuLeft, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << (c.press == kMenuRight ? " right" : " left"));
        EmblemUnlock(6) = EmblemUnlock(7) = c.lastStoryOpen ? 1 : 0;
        // Starts on row 1 so that the return to row 0 on a column change can be seen.
        Grid(c.column, 1);
        EXPECT_EQ(Frame(c.press), kSeMenuCursor);
        EXPECT_EQ(EmblemResult.category, c.after);
        EXPECT_EQ(EmblemResult.listCursor, 0);
        EXPECT_EQ(FrontEndStep, 2);
    }
}

// Rows do not wrap as the columns do. At either end the press moves nothing and plays no sound.
TEST_F(EmblemTest, UpAndDownStayWithinTheColumnsRows) {
    // Column 0 of a new record holds four rows.
    struct Case {
        int row;
        std::uint32_t press;
        int after, sound;
    } cases[] = {
        {0, kMenuUp, 0, -1}, {0, kMenuDown, 1, kSeMenuCursor}, {2, kMenuDown, 3, kSeMenuCursor},
        {3, kMenuDown, 3, -1}, {3, kMenuUp, 2, kSeMenuCursor},
    };
    for (const Case& c : cases) {
        Grid(0, c.row);
        EXPECT_EQ(Frame(c.press), c.sound) << c.row;
        EXPECT_EQ(EmblemResult.listCursor, c.after) << c.row;
    }
}

TEST_F(EmblemTest, BackClosesTheGridAndReturnsToTheMainMenusExtras) {
    Grid(1, 2);
    // These values are all different from what leaving should produce, so each check below sees a
    // real change.
    EmblemResult.message = 650;
    screenEffectWork.active = 1;
    FrontEndHelpShown = 1;
    EXPECT_EQ(Frame(kMenuBack), kSeMenuBack);
    EXPECT_EQ(FrontEndStep, 3);
    EXPECT_EQ(EmblemResult.header.active, 0);
    EXPECT_EQ(EmblemResult.list.open, 0);
    EXPECT_EQ(EmblemResult.message, -1);
    EXPECT_EQ(screenEffectWork.active, 0);
    EXPECT_EQ(FrontEndHelpShown, 0);
    // Step 3 stays in this mode until the panels have faded; only then does the next frame hand
    // over to the main menu.
    EmblemResult.header.busy = 1;
    Frame(0);
    EXPECT_EQ(FrontEndMode, 15) << "waits for the panels to fade out";
    EmblemResult.header.busy = 0;
    int result = -1;
    Frame(0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(NewMenu.groups[kGroupExtras].active, 1) << "the extras panel, where the emblems are chosen";
}

// Every cell of the grid over one save record: stage 3 and the kart are
// built, stages 10, 13 and 36 are not; stages 3, 10, 13 and the fox walker's
// kart record are cleared in part; the first two stories are cleared; the
// pet races are open with the garden file present.
TEST_F(EmblemTest, ConfirmOnEveryCellOfTheGrid) {
    Modules({"stg03", "cart", "VOBIMAIN"});
    GardenFile();
    EmblemGrades(3, {4, 0, 0, 0, 0});
    EmblemGrades(10, {1, 1, 1, 1, 1});
    EmblemGrades(13, {2, 0, 0, 0, 0});
    EmblemGrades(60, {1, 0, 0, 0, 0});
    EmblemUnlock(6) = EmblemUnlock(7) = 1;
    SaveRecordData[kEmblemRaceOpen] = 1;
    // A story start is built from its progress byte. Progress 3 in the first story gives step
    // bytes 3, 2, 1, 1: the progress, one less, the story's number and a 1. At progress 0 the
    // second byte stays 0, as in the second story's 0, 0, 2, 1.
    SaveRecordData[kSaveRecordStoryProgress + 0] = 3;
    SaveRecordData[kSaveRecordStoryProgress + 1] = 0;
    SaveRecordData[kSaveRecordStoryProgress + 2] = 5;

    constexpr int kRefused = kSeMenuRefused;
    constexpr int kDecide = kSeMenuDecide;
    // What a confirm does, and where the frame after it leads.
    struct Cell {
        // The sound, step and route are read in the frame of the confirm, the other fields after
        // the frame that follows it.
        const char* name;
        int sound, step, route;
        int result, nextGameMode, frontEndMode; // of the frame after
        int stage, mission, character;          // set up for a stage
        std::uint8_t storyStep[4];
    };
    // Grades 4, 0, 0, 0, 0 make mission 1 the first uncleared one. The same stage gives mission 0
    // from the rank row, since 4 is below A.
    const Cell stage3m1 = {"stage 3", kDecide, 5, 6, 1, kModeStageEntry, 15, 3, 1, 0, {0, 0, 0, 1}};
    // 50, 9, 3 and the four nines are the starting values set in the loop, so a refused cell
    // expects to find them again.
    const Cell refused = {"refused", kRefused, 2, 0, 0, -1, 15, 50, 9, 3, {9, 9, 9, 9}};
    const std::vector<std::vector<Cell>> grid = {
        {
            {"stage 13, no module", kRefused, 2, 0, 0, -1, 15, 50, 9, 3, {9, 9, 9, 9}},
            {"stage 10, all cleared", kRefused, 2, 0, 0, -1, 15, 50, 9, 3, {9, 9, 9, 9}},
            stage3m1,
            {"rank, character 0", kDecide, 5, 6, 1, kModeStageEntry, 15, 3, 0, 0, {0, 0, 0, 1}},
            {"kart, fox walker", kDecide, 5, 6, 1, kModeStageEntry, 15, 70, 1, 6, {0, 0, 0, 1}},
            {"rank, fox walker", kDecide, 5, 6, 1, kModeStageEntry, 15, 70, 0, 6, {0, 0, 0, 1}},
            {"rank, character 4", kRefused, 2, 0, 0, -1, 15, 50, 9, 3, {9, 9, 9, 9}},
            {"first story", kDecide, 8, 0, 1, kModeStoryStep, 15, 50, 0, 3, {3, 2, 1, 1}},
        },
        {
            refused,
            refused,
            refused,
            {"second story", kDecide, 8, 0, 1, kModeStoryStep, 15, 50, 0, 3, {0, 0, 2, 1}},
        },
        {
            {"last story's rank, no module", kRefused, 2, 0, 0, -1, 15, 50, 9, 3, {9, 9, 9, 9}},
            {"last story", kDecide, 8, 0, 1, kModeStoryStep, 15, 50, 0, 3, {5, 4, 3, 1}},
        },
        {
            {"pet races", kDecide, 9, 6, 1, kModeStageEntry, 15, 90, 9, 0, {0, 0, 0, 1}},
            {"pet karate, closed", kRefused, 2, 0, 0, -1, 15, 50, 9, 3, {9, 9, 9, 9}},
            {"kart records, no kart menu", kRefused, 2, 0, 0, -1, 15, 50, 9, 3, {9, 9, 9, 9}},
            {"boss attack", kDecide, 7, 0, 0, -1, 12, 50, 9, 3, {9, 9, 9, 9}},
        },
    };
    for (int column = 0; column < 4; ++column) {
        emblemResultBuild();
        // The expected grid is indexed with the built rows below, so a different row count has to
        // stop the test first.
        ASSERT_EQ(EmblemCategoryCount(column), static_cast<int>(grid[column].size())) << column;
        for (int row = 0; row < EmblemCategoryCount(column); ++row) {
            const Cell& cell = grid[column][row];
            SCOPED_TRACE(testing::Message() << column << "/" << row << " " << cell.name);
            // Brings the flow back to step 2 for each cell, as an accepted confirm in the one
            // before has moved it on.
            Grid(column, row);
            screenEffectWork.active = 1;
            FrontEndReturnRoute = 0;
            StageNumber = 50;
            MissionNumber = 9;
            Player1Character = 3;
            NextGameMode = -1;
            // No cell expects a 9 after an accepted confirm, so a byte that was not written stands
            // out.
            std::memset(StoryStepBytes, 9, sizeof StoryStepBytes);
            EXPECT_EQ(Frame(kMenuConfirm), cell.sound);
            EXPECT_EQ(FrontEndStep, cell.step);
            EXPECT_EQ(FrontEndReturnRoute, cell.route);
            const bool accepted = cell.sound == kDecide;
            EXPECT_EQ(EmblemResult.header.active, accepted ? 0 : 1);
            EXPECT_EQ(screenEffectWork.active, accepted ? 0 : 1);
            int result = -1;
            // No button is pressed in this frame. The panels count as settled because the screen's
            // task does not run here, so an accepted cell leaves at once.
            EXPECT_EQ(Frame(0, &result), -1);
            EXPECT_EQ(result, cell.result);
            EXPECT_EQ(NextGameMode, cell.nextGameMode);
            EXPECT_EQ(FrontEndMode, cell.frontEndMode);
            EXPECT_EQ(StageNumber, cell.stage);
            EXPECT_EQ(MissionNumber, cell.mission);
            EXPECT_EQ(Player1Character, cell.character);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(StoryStepBytes[i], cell.storyStep[i]) << i;
        }
    }
}

// Both conditions are needed: one of the two kart reward bytes and a handler for mode 10. The
// stage row's grade only opens the extra itself and stays set throughout.
TEST_F(EmblemTest, TheKartCellOpensTheKartMenuOnlyOnceItHasAFlowAndIsUnlocked) {
    Modules({"cart"});
    EmblemGrades(60, {1, 0, 0, 0, 0});
    struct Case {
        int unlockByte; // -1 none
        bool flow;
        int sound;
    } cases[] = {{-1, true, kSeMenuRefused}, {0, false, kSeMenuRefused}, {0, true, kSeMenuDecide},
                 {1, true, kSeMenuDecide}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unlockByte << " " << c.flow);
        // Clears both bytes, so the reward from the previous case cannot unlock the next one.
        StoryBlock[kStoryBlockKartRewards] = StoryBlock[kStoryBlockKartRewards + 1] = 0;
        if (c.unlockByte >= 0) StoryBlock[kStoryBlockKartRewards + c.unlockByte] = 1;
        FrontEndHandlers[10] = c.flow ? EmblemKartFlowStub : nullptr;
        Grid(3, 2);
        EXPECT_EQ(Frame(kMenuConfirm), c.sound);
        if (c.sound != kSeMenuDecide) {
            EXPECT_EQ(FrontEndStep, 2);
            continue;
        }
        // Step 6 leads to the kart menu in the following frame. The return route stays 0, as no
        // stage is started from here.
        EXPECT_EQ(FrontEndStep, 6);
        EXPECT_EQ(FrontEndReturnRoute, 0);
        Frame(0);
        EXPECT_EQ(FrontEndMode, 10);
    }
}

// A stage started from the grid: the next load of the front end reopens the
// grid at the cell it was started from.
TEST_F(EmblemTest, AfterAStageTheFrontEndReopensOnTheGridWhereItWas) {
    Modules({"stg03"});
    EmblemGrades(3, {4, 0, 0, 0, 0});
    EmblemGrades(13, {1, 0, 0, 0, 0});
    // Entry through the normal path rather than Grid, with two frames to pass steps 0 and 1. The
    // cursor is then moved by a press, so the cell to remember comes from the flow itself.
    EmblemResultsEnter();
    Frame(0);
    Frame(0);
    ASSERT_EQ(FrontEndStep, 2);
    Frame(kMenuDown);
    ASSERT_EQ(EmblemCategoryRow(0, 1)->stage, 3);
    EXPECT_EQ(Frame(kMenuConfirm), kSeMenuDecide);
    int result = 0;
    Frame(0, &result);
    ASSERT_EQ(result, 1);

    // The stage is played, and another stage is cleared meanwhile: the lists
    // follow the record, the cursor keeps its row.
    EmblemGrades(10, {1, 0, 0, 0, 0});
    TaskDeleteAll();
    // Wipes the screen's work as a new load would find it, so the column and row checked below
    // must have been kept elsewhere.
    std::memset(&EmblemResult, 0, sizeof EmblemResult);
    FrontEndMode = 0;
    MenuScreenTasksCreate();
    // The accepted confirm left return route 6, which sends the front end here instead of to the
    // main menu. The route is used up and reads 0 afterwards, and the flow starts at step 1 with
    // the panels opening.
    EXPECT_EQ(FrontEndMode, 15);
    EXPECT_EQ(FrontEndStep, 1);
    EXPECT_EQ(FrontEndReturnRoute, 0);
    EXPECT_EQ(EmblemResult.category, 0);
    EXPECT_EQ(EmblemResult.listCursor, 1);
    EXPECT_EQ(EmblemResult.list.open, 1) << "the panels are open again";
    // Four fixed rows and stages 13, 10 and 3. Stage 10 is listed between the other two, so row 1
    // now shows it and stage 3 has moved to row 2.
    EXPECT_EQ(EmblemCategoryCount(0), 7) << "the lists follow the record";
}

} // namespace
