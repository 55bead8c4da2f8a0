// The stage select map: which entries can be played (ranked and built), the
// cursor's moves with their ties and areas, the fallback selection, the
// scroll and panel, the mission check and what a start writes.
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "graphics/draw/qz_render_state.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/stage_map.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/text/ef_message.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/demodata/textures/stage_map_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

std::uint8_t* StageMapRow(int row) { return SaveRecordData + kSaveRecordStageRows + kStageRowSize * row; }

// A folder with the module rows and stubs of the stages named, and the
// screen's task over a cleared save record.
class StageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ModuleTableUse(rows_, 0);
        std::memcpy(savedRecord_, SaveRecordData, sizeof savedRecord_);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        Window(640.0f, 480.0f);
        savedSelected_ = SelectedCharacter;
        savedStage_ = StageNumber;
        savedCharacter_ = Player1Character;
        savedNext_ = NextGameMode;
        savedMission_ = MissionNumber;
        savedPrevious_ = PreviousStage;
        savedPrevStage_ = PrevStage;
        savedTwoPlayer_ = TwoPlayerMode;
        savedDemo_ = DemoMode;
        StageMapTaskCreate();
        StageMapModulesCheck();
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ModuleTableUse(nullptr, 0);
        platform::fs::SetBaseDirectory(savedBase_);
        std::memcpy(SaveRecordData, savedRecord_, sizeof savedRecord_);
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
        SelectedCharacter = savedSelected_;
        StageNumber = savedStage_;
        Player1Character = savedCharacter_;
        NextGameMode = savedNext_;
        MissionNumber = savedMission_;
        PreviousStage = savedPrevious_;
        PrevStage = savedPrevStage_;
        TwoPlayerMode = savedTwoPlayer_;
        DemoMode = savedDemo_;
        StageMap = StageMapWork{};
        StageMapAnim = StageMapMotion{};
    }
    static void Window(float w, float h) {
        ScreenWidth = w;
        ScreenHeight = h;
    }
    void Module(const char* name) {
        names_[count_] = name;
        rows_[count_] = {names_[count_].c_str(), nullptr, nullptr};
        ++count_;
        ModuleTableUse(rows_, count_);
        dir_.Write("resource/gd_PC/" + demodata::ModuleStubName(name), demodata::ModuleStub(0x40));
    }
    // Built (module row and stub) and, when `ranked`, mission 1 cleared.
    void Stage(int stage, bool ranked = true) {
        char name[16];
        std::snprintf(name, sizeof name, "stg%02d", stage);
        Module(name);
        if (ranked) StageMapRow(stage)[0] = 3;
        StageMapModulesCheck();
    }
    // Only the given entries available, as the exec would leave them.
    static void OnlyAvailable(std::initializer_list<int> entries) {
        for (int& a : StageMapAnim.available) a = 0;
        for (int e : entries) StageMapAnim.available[e] = 1;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) StageMapExec(nullptr);
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::string names_[16];
    ModuleEntry rows_[16] = {};
    int count_ = 0;
    std::uint8_t savedRecord_[kSaveRecordSize];
    float savedWidth_ = 0, savedHeight_ = 0;
    PendingCharacter savedSelected_{};
    std::int16_t savedStage_ = 0;
    std::int32_t savedCharacter_ = 0, savedNext_ = 0, savedPrevious_ = 0;
    std::uint8_t savedMission_ = 0, savedTwoPlayer_ = 0, savedDemo_ = 0;
    std::int16_t savedPrevStage_ = 0;
};

TEST_F(StageMapTest, AnEntryIsAvailableOnlyWhenRankedAndBuilt) {
    Stage(3);         // entry 14
    Stage(4, false);  // entry 13: built, never cleared
    StageMapRow(5)[0] = 2; // entry 15: cleared, no module
    StageMapRow(60)[0] = 1; // the kart record of entry 20 (character 6)
    Module("cart");
    StageMapModulesCheck();
    StageMap.header.active = 1;
    Frames(1);
    EXPECT_EQ(StageMapAnim.available[14], 1);
    EXPECT_EQ(StageMapAnim.available[13], 0);
    EXPECT_EQ(StageMapAnim.available[15], 0);
    EXPECT_EQ(StageMapAnim.available[20], 1) << "the kart entry of character 6 reads row 60";
    EXPECT_EQ(StageMapAnim.available[18], 0) << "the kart entry of character 5 reads row 61";
    EXPECT_EQ(StageMapAnim.available[22], 0) << "no pet key";
}

TEST_F(StageMapTest, AStubFileMissingMakesTheStageUnavailable) {
    Stage(3);
    std::remove((dir_.path() + "/resource/gd_PC/" + demodata::ModuleStubName("stg03")).c_str());
    StageMapModulesCheck();
    StageMap.header.active = 1;
    Frames(1);
    EXPECT_EQ(StageMapAnim.available[14], 0);
}

TEST_F(StageMapTest, TheGardenNeedsAPetKeyAndItsImage) {
    SaveRecordData[kSaveRecordPetKeys + 7] = 1;
    Module("VOBIMAIN");
    StageMapModulesCheck();
    StageMap.header.active = 1;
    Frames(1);
    EXPECT_EQ(StageMapAnim.available[22], 0) << "the row alone: the image is missing";
    dir_.Write("resource/gd_PC/VOBIMAIN.prs", std::vector<unsigned char>(16, 0));
    StageMapModulesCheck();
    Frames(1);
    EXPECT_EQ(StageMapAnim.available[22], 1);
    SaveRecordData[kSaveRecordPetKeys + 7] = 0;
    Frames(1);
    EXPECT_EQ(StageMapAnim.available[22], 0);
}

TEST_F(StageMapTest, WithNothingAvailableTheSelectionFallsBackEveryFrame) {
    StageMap.header.active = 1;
    StageMap.selected = 14;
    StageMap.area = 2;
    Frames(1);
    EXPECT_EQ(StageMap.selected, 9);
    EXPECT_EQ(StageMap.area, 0);
    Stage(13); // entry 23
    StageMap.selected = 14;
    Frames(1);
    EXPECT_EQ(StageMap.selected, 23);
    Stage(3);
    StageMap.selected = 14;
    Frames(1);
    EXPECT_EQ(StageMap.selected, 14) << "an available selection stays";
}

TEST_F(StageMapTest, SomeEntriesForceTheirArea) {
    struct {
        int stage, entry;
        float width;
        int from, area;
    } cases[] = {
        {11, 9, 640, 3, 1}, {13, 23, 640, 2, 0}, {14, 19, 640, 1, 0}, {16, 8, 640, 0, 2},
        {18, 5, 640, 1, 2}, {16, 8, 853, 1, 1}, {3, 14, 640, 2, 2},
    };
    for (const auto& c : cases) {
        Window(c.width, 480.0f);
        Stage(c.stage);
        StageMap.header.active = 1;
        StageMap.selected = static_cast<std::int8_t>(c.entry);
        StageMap.area = static_cast<std::int8_t>(c.from);
        Frames(1);
        EXPECT_EQ(StageMap.area, c.area) << "stage " << c.stage << " width " << c.width;
    }
}

TEST_F(StageMapTest, TheCursorMovesToTheNearestAvailableEntry) {
    struct {
        const char* what;
        std::initializer_list<int> available;
        int from, direction, result, to;
    } cases[] = {
        {"up: the largest smaller row", {0, 1, 2}, 2, 0, 1, 1},
        {"up past an unavailable one", {0, 2}, 2, 0, 1, 0},
        {"up from the top", {0, 1, 2}, 0, 0, 0, 0},
        {"down: the smallest larger row", {0, 1, 2}, 0, 1, 1, 1},
        {"down stays in its column", {0, 3}, 0, 1, 0, 0},
        {"left: the nearest row of the nearest column", {12, 7, 9, 10, 15}, 12, 2, 1, 15},
        {"left: a tie keeps the first in table order", {6, 7, 9}, 6, 2, 1, 7},
        {"left: a nearer column beats a nearer row", {14, 16, 19}, 14, 2, 1, 16},
        {"right: the nearest row", {23, 19, 20, 22}, 23, 3, 1, 19},
        {"right: the nearer of two rows", {23, 20, 22}, 23, 3, 1, 20},
        {"right with nothing that way", {0, 14}, 0, 3, 0, 0},
        {"unavailable entries are no candidates", {14}, 14, 2, 0, 14},
    };
    for (const auto& c : cases) {
        OnlyAvailable(c.available);
        StageMap.selected = static_cast<std::int8_t>(c.from);
        StageMap.area = 0;
        StageMapAnim.scroll = 0;
        EXPECT_EQ(StageMapCursorMove(c.direction), c.result) << c.what;
        EXPECT_EQ(StageMap.selected, c.to) << c.what;
    }
}

TEST_F(StageMapTest, AMoveChangesTheAreaAtTheScreenEdges) {
    // x = scroll + 60 x column of the entry moved to; entry 19 is in column 4,
    // entry 23 in column 1, entry 25 in column 25 (area 3).
    struct {
        float width;
        int area, scroll, from, direction, to, expected;
    } cases[] = {
        {640, 0, 280, 23, 3, 19, 0},    // x 520 keeps
        {640, 0, 281, 23, 3, 19, 1},    // x 521 raises
        {640, 2, 281, 23, 3, 19, 2},    // no area above 2
        {640, 1, -180, 23, 3, 19, 1},   // x 60 keeps
        {640, 1, -181, 23, 3, 19, 0},   // x 59 lowers
        {640, 0, -181, 23, 3, 19, 0},   // no area below 0
        {640, 3, -1280, 25, 2, 19, 2},  // back from area 3 at x -1040
        {640, 0, 0, 19, 3, 25, 3},      // an entry above 23
        {853, 0, 420, 23, 3, 19, 0},    // x 660 keeps area 0
        {853, 0, 421, 23, 3, 19, 1},    // x 661 leaves it
        {853, 1, 600, 23, 3, 19, 1},    // x 840 keeps area 1
        {853, 1, 601, 23, 3, 19, 2},    // x 841 leaves it
        {853, 2, 601, 23, 3, 19, 2},    // area 2 is not raised
        {853, 3, -181, 25, 2, 19, 1},   // x 59 from area 3 gives area 1
        {853, 2, -181, 23, 3, 19, 1},   // x 59 lowers by one
        {853, 2, -180, 23, 3, 19, 2},   // x 60 keeps
    };
    for (const auto& c : cases) {
        Window(c.width, 480.0f);
        OnlyAvailable({c.from, c.to});
        StageMap.selected = static_cast<std::int8_t>(c.from);
        StageMap.area = static_cast<std::int8_t>(c.area);
        StageMapAnim.scroll = c.scroll;
        ASSERT_EQ(StageMapCursorMove(c.direction), 1);
        EXPECT_EQ(StageMap.area, c.expected) << "width " << c.width << " area " << c.area << " scroll " << c.scroll;
    }
}

TEST_F(StageMapTest, TheScrollGlidesToItsAreaAndTheScreenIsBusyMeanwhile) {
    Stage(3); // entry 14, no forced area
    StageMap.header.active = 1;
    StageMap.backgroundShown = 1;
    StageMap.selected = 14;
    Frames(40); // the background faded in, the panel in place
    ASSERT_EQ(StageMapAnim.backgroundFade, 1.0f);
    ASSERT_EQ(StageMap.header.busy, 0);
    StageMap.area = 1;
    for (int i = 1; i <= 6; ++i) {
        Frames(1);
        EXPECT_EQ(StageMapAnim.scroll, -46 * i);
        EXPECT_EQ(StageMap.header.busy, 1);
    }
    Frames(1);
    EXPECT_EQ(StageMapAnim.scroll, -320) << "seven frames for 320 pixels";
    Frames(20); // the panel crosses to the other side
    EXPECT_EQ(StageMap.header.busy, 0);

    // A wide window's first area lies left of 0 and the last one beyond -1280.
    Window(853.0f, 480.0f);
    StageMap.area = 0;
    Frames(20);
    EXPECT_EQ(StageMapAnim.scroll, -106);
    StageMap.area = 3;
    Frames(40);
    EXPECT_EQ(StageMapAnim.scroll, -1174);
}

TEST_F(StageMapTest, ThePanelSitsOppositeTheSelectedIcon) {
    // Entry 14: column 10, row 5 (60 x row = 300); entry 13: column 10, row 4
    // (240); entry 16: column 9, row 2 (120). The scroll takes its 46-pixel
    // step toward area 3 first, so the icon's x is scroll - 46 + 60 x column.
    struct {
        int entry, scroll;
        float x, y;
    } cases[] = {
        {14, -215, 480.0f, 140.0f}, // icon x 339
        {14, -214, 160.0f, 140.0f}, // icon x 340
        {13, -214, 160.0f, 140.0f}, // 60 x row = 240
        {16, 0, 160.0f, 200.0f},    // 60 x row = 120
    };
    for (const auto& c : cases) {
        OnlyAvailable({c.entry});
        StageMap.header.active = 0; // the flags stay as set
        StageMap.selected = static_cast<std::int8_t>(c.entry);
        StageMap.area = 3;
        StageMapAnim.scroll = c.scroll;
        // One panel step (23 pixels) from the target.
        StageMapAnim.panelX = c.x == 480.0f ? 470.0f : 170.0f;
        StageMapAnim.panelY = c.y == 200.0f ? 190.0f : 150.0f;
        Frames(1);
        EXPECT_EQ(StageMapAnim.panelX, c.x) << "entry " << c.entry << " scroll " << c.scroll;
        EXPECT_EQ(StageMapAnim.panelY, c.y) << "entry " << c.entry;
    }
}

TEST_F(StageMapTest, AMissionNeedsThePreviousMissionRanked) {
    // Entry 14 is stage 03; entry 18 the kart of character 5 (row 61);
    // entry 22 the garden, whose slots show destinations 0, 6, 4, 1, 7, 5.
    StageMapRow(3)[0] = 2;
    StageMapRow(3)[1] = 1;
    StageMapRow(61)[0] = 4;
    SaveRecordData[kSaveRecordPetKeys + 6] = 1;
    struct {
        int entry, mission, result;
    } cases[] = {
        {14, 0, 1}, {14, 1, 1}, {14, 2, 1}, {14, 3, 0}, {14, 4, 0},
        {18, 0, 2}, {18, 1, 2}, {18, 2, 0},
        {22, 0, 0}, {22, 1, 3}, {22, 2, 0},
    };
    for (const auto& c : cases) {
        StageMap.selected = static_cast<std::int8_t>(c.entry);
        StageMap.missionCursor = static_cast<std::int8_t>(c.mission);
        EXPECT_EQ(StageMapMissionCheck(), c.result) << "entry " << c.entry << " mission " << c.mission;
    }
    EXPECT_EQ(StageMapGardenDestination(1), 6);
    EXPECT_EQ(StageMapGardenDestination(4), 7);
}

TEST_F(StageMapTest, AStartWritesTheStageTheCharacterAndTheMission) {
    struct {
        int entry, mission, stage, character, missionByte;
    } cases[] = {
        {14, 2, 3, 0, 2},   // stage 03
        {29, 1, 36, 6, 1},  // the entry for stage 34 plays stage 36
        {17, 3, 31, 0, 0},  // the bonus stage has no missions
        {18, 4, 70, 5, 4},  // a kart entry
    };
    for (const auto& c : cases) {
        NextGameMode = 0;
        TwoPlayerMode = 1;
        DemoMode = 1;
        StageMap.selected = static_cast<std::int8_t>(c.entry);
        StageMap.missionCursor = static_cast<std::int8_t>(c.mission);
        EXPECT_EQ(StageMapStart(), 1);
        EXPECT_EQ(StageNumber, c.stage);
        EXPECT_EQ(Player1Character, c.character);
        EXPECT_EQ(MissionNumber, c.missionByte);
        EXPECT_EQ(NextGameMode, kModeStageEntry);
        EXPECT_EQ(TwoPlayerMode, 0);
        EXPECT_EQ(DemoMode, 0);
    }
}

TEST_F(StageMapTest, TheGardenStartsOnlyAtAnOpenDestination) {
    StageNumberSet(3);
    NextGameMode = 0;
    Player1Character = 1;
    StageMap.selected = 22;
    StageMap.missionCursor = 1; // destination 6
    EXPECT_EQ(StageMapStart(), 0);
    EXPECT_EQ(StageNumber, 3);
    EXPECT_EQ(NextGameMode, 0);
    EXPECT_EQ(Player1Character, 1) << "a closed destination changes nothing";

    SaveRecordData[kSaveRecordPetKeys + 6] = 1;
    EXPECT_EQ(StageMapStart(), 3);
    EXPECT_EQ(StageNumber, 90);
    EXPECT_EQ(PreviousStage, 3);
    EXPECT_EQ(Player1Character, 2) << "destination 6 is met by character 2";
    EXPECT_EQ(NextGameMode, kModeStageEntry);

    SaveRecordData[kSaveRecordPetKeys + 7] = 1;
    StageMap.missionCursor = 4; // destination 7
    SelectedCharacter = {1, 5};
    EXPECT_EQ(StageMapStart(), 3);
    EXPECT_EQ(Player1Character, 5) << "a pending override is taken once";
    EXPECT_EQ(SelectedCharacter.valid, 0);
    EXPECT_EQ(SelectedCharacter.value, -2);
    EXPECT_EQ(StageMapStart(), 3);
    EXPECT_EQ(Player1Character, 3);
}

// The garden's six slots, one a hero: the slot's icon is the map's icon of
// the character the slot lets into the garden (a character's icon part is
// 5, 4, 6, 0, 1, 3 for characters 0 to 5), and the demo picture names him;
// only the slot whose key was found starts, as him.
TEST_F(StageMapTest, EachGardenSlotNamesTheHeroItLetsInAndOnlyHisKeyOpensIt) {
    static constexpr int kIconOfCharacter[6] = {5, 4, 6, 0, 1, 3};
    struct Slot {
        int destination;
        int character;
        const char* name;
    };
    static constexpr Slot kSlots[6] = {{0, 0, "VEXON"}, {6, 2, "KITSO"}, {4, 4, "BRAWLKIN"},
                                       {1, 1, "UMBRIX"}, {7, 3, "GORVAK"}, {5, 5, "SORLA"}};
    StageMap.selected = 22;
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(s);
        const Slot& slot = kSlots[s];
        EXPECT_EQ(StageMapGardenDestination(s), slot.destination);
        EXPECT_EQ(demodata::StageMapIconName(kIconOfCharacter[slot.character]), slot.name);
        std::memset(SaveRecordData + kSaveRecordPetKeys, 0, 8);
        for (int d = 0; d < 8; ++d)
            if (d != slot.destination) SaveRecordData[kSaveRecordPetKeys + d] = 1;
        StageMap.missionCursor = static_cast<std::int8_t>(s);
        Player1Character = -1;
        EXPECT_EQ(StageMapMissionCheck(), 0) << "every key but this hero's";
        EXPECT_EQ(StageMapStart(), 0);
        EXPECT_EQ(Player1Character, -1);
        SaveRecordData[kSaveRecordPetKeys + slot.destination] = 1;
        EXPECT_EQ(StageMapMissionCheck(), 3);
        EXPECT_EQ(StageMapStart(), 3);
        EXPECT_EQ(Player1Character, slot.character);
    }
    EXPECT_EQ(demodata::StageMapIconName(7), "GARDEN");
    EXPECT_EQ(demodata::StageMapIconName(2), "BONUS");
}

TEST_F(StageMapTest, TheTaskTakesStage36sPlayCountsForStage34) {
    for (int m = 0; m < 5; ++m) {
        const std::uint16_t plays = static_cast<std::uint16_t>(10 + m);
        std::memcpy(StageMapRow(36) + 6 + 2 * m, &plays, 2);
    }
    StageMapRow(34)[0] = 5;
    StageMapTaskCreate();
    std::uint16_t plays = 0;
    std::memcpy(&plays, StageMapRow(34) + 6 + 2 * 4, 2);
    EXPECT_EQ(plays, 14);
    EXPECT_EQ(StageMapRow(34)[0], 5) << "the ranks stay";
    EXPECT_EQ(StageMapRow(34)[16], 0);
}

} // namespace

// The map drawn from the demo data: its texture list and the data library's
// part table, with the sprites it queues counted.
namespace {

class StageMapDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_TRUE(demodata::WriteStageMapData(dir_.path() + "/resource/gd_PC/"));
        ASSERT_EQ(DataLibraryLoad(), 1);
        std::memcpy(savedRecord_, SaveRecordData, sizeof savedRecord_);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        MenuSpriteQueueClear();
        StageMapTaskCreate();
        StageMapLoad();
    }
    void TearDown() override {
        MenuSpriteQueueClear();
        TaskDeleteAll(); // the task's destructor frees the row
        DeferredReleaseTick(1);
        DataLibraryUnload();
        std::memcpy(SaveRecordData, savedRecord_, sizeof savedRecord_);
        platform::fs::SetBaseDirectory(savedBase_);
        StageMap = StageMapWork{};
        StageMapAnim = StageMapMotion{};
        DrawTest::TearDown();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint8_t savedRecord_[kSaveRecordSize];
};

TEST_F(StageMapDrawTest, OnlyAvailableEntriesAreDrawnAndTheSelectedOneWearsTheRing) {
    const auto* parts = static_cast<const qzSpritePart*>(DataLibGetSymbol("stageMapPvr"));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts[0].anchorX, parts[0].width / 2);
    EXPECT_EQ(parts[90].anchorY, parts[90].height / 2);
    ASSERT_EQ(StageMap.header.loaded, 1);

    StageMap.iconsShown = 1;
    StageMap.missionRowShown = 1;
    StageMap.selected = 9;
    for (int& a : StageMapAnim.available) a = 0;
    StageMapDisplay(nullptr);
    const int counter = MenuSpriteQueueCount();
    EXPECT_EQ(counter, 2) << "with nothing available only the emblem counter (separator and label), "
                             "no ranks of the locked fallback entry";
    MenuSpriteQueueClear();
    StageMap.missionRowShown = 0;

    StageMapAnim.available[14] = 1;
    StageMapAnim.available[19] = 1;
    StageMapAnim.available[23] = 1;
    StageMap.selected = 14;
    StageMapDisplay(nullptr);
    EXPECT_EQ(MenuSpriteQueueCount(), counter + 3) << "three icons, no ring without the cursor";
    MenuSpriteQueueClear();
    StageMap.cursorShown = 1;
    StageMapDisplay(nullptr);
    EXPECT_EQ(MenuSpriteQueueCount(), counter + 4) << "three icons and the ring";
}

} // namespace

namespace {

// The map's ground is drawn at once, before the sprites queued over it, in
// the depth state that writes no depth (or it would hide them); the state of
// the drawing after it is put back.
TEST_F(StageMapDrawTest, TheGroundPutsTheDepthStateBack) {
    const float savedWidth = ScreenWidth;
    const int savedState = qzDepthStateGet();
    for (float width : {640.0f, 853.0f}) {
        SCOPED_TRACE(width);
        ScreenWidth = width;
        StageMapFree();
        StageMapLoad();
        qzDepthStateOpaque();
        StageMapAnim.backgroundFade = 1.0f;
        StageMap.iconsShown = 1;
        StageMap.selected = 14;
        StageMapAnim.available[14] = 1;
        rec()->ClearCalls();
        StageMapDisplay(nullptr);
        EXPECT_GE(Draws().size(), 1u) << "the ground is drawn at once; the rest is queued";
        EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
        EXPECT_EQ(QXVRenderStateGet(kRenderStateZWrite), 1u);
        EXPECT_EQ(qzDepthStateLock, 0);
        MenuSpriteQueueClear();
    }
    ScreenWidth = savedWidth;
    if (savedState == kDepthAlphaTest) qzDepthStateAlphaTest();
    else if (savedState == kDepthTranslucent) qzDepthStateTranslucent();
}

} // namespace

namespace {

// The mission prompt over the hint band: the map gives it the band's left
// edge, and the centred text still stands about the screen's centre, all of
// it on the screen, in its half-transparent blue.
TEST_F(StageMapDrawTest, TheMissionPromptIsCentredOnTheBand) {
    ASSERT_TRUE(demodata::WriteFonts(dir_.path() + "/resource/gd_PC/"));
    ASSERT_TRUE(demodata::WriteMenuData(dir_.path() + "/resource/gd_PC/"));
    const std::uint8_t savedLanguage = TextLanguage;
    TextLanguage = 1;
    EfMsgFontsFree();
    EfMsgFontsLoad();
    MenuMessageTablesFree();
    StageMap.selected = 14;
    StageMapAnim.available[14] = 1;
    StageMap.infoTextShown = 1;
    rec()->ClearCalls();
    StageMapDisplay(nullptr);
    int prompts = 0;
    for (const auto& draw : Draws()) {
        const auto* v = Vertices<screentest::Vertex2D>(draw);
        if (v[0].argb != 0x800000FFu) continue;
        ++prompts;
        const float left = v[0].x / v[0].z, right = v[3].x / v[3].z;
        const EfMsgText* panel = MenuMessageLastPanel;
        ASSERT_NE(panel, nullptr);
        EXPECT_NEAR(left, 320.0f - panel->width / 2.0f, 0.5f);
        EXPECT_GE(left, 0.0f);
        EXPECT_LE(left + panel->width, 640.0f);
        EXPECT_GT(right, left);
        EXPECT_NEAR(v[0].y / v[0].z, 28.0f, 1e-3);
    }
    EXPECT_EQ(prompts, 1);
    MenuMessageInStageRelease(true);
    TaskDeleteAll();
    MenuMessageTablesFree();
    MenuMessageCacheClear();
    EfMsgFontsFree();
    TextLanguage = savedLanguage;
}

} // namespace

namespace {

// The mission row draws the stage banner from its part's centre at panel
// (-110, -50) and the five mission slots about panel y - 10: on the demo set
// every banner (parts 8 to 73) ends above the top of every slot face (parts
// 74 to 82), so the slots never hide a stage's name.
TEST(StageMapDemoParts, TheBannersEndAboveTheMissionSlots) {
    struct Drawn {
        int height, centreY;
    };
#define STAGE_MAP_DRAWN(p, x, y, cw, ch, w, h, ax, ay) {h, ay},
    static const Drawn parts[DEMO_STAGEMAP_PARTS] = {DEMO_STAGEMAP_PART_LIST(STAGE_MAP_DRAWN)};
#undef STAGE_MAP_DRAWN
    int slotsTop = 1000;
    for (int p = 74; p <= 82; ++p) slotsTop = std::min(slotsTop, -10 - parts[p].centreY);
    for (int p = 8; p <= 73; ++p) {
        const int bannerBottom = -50 - parts[p].centreY + parts[p].height;
        EXPECT_LE(bannerBottom, slotsTop) << "banner part " << p;
    }
}

} // namespace
