// The save record and memory card tests' shared fixture.
#include "tests/game/save_card_fixture.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_game.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace savetest {

namespace {
// Runs from both SetUp and TearDown, so the globals one test changes do not reach the next.
void ResetWorld() {
    AllocatorInstall();
    TaskDeleteAll();
    DeferredReleaseTick(1);
    TaskCurrentFunc = nullptr;
    CardStatus = 0;
    for (CardSlot& slot : CardSlots) slot = {};
    CardWriteTask = nullptr;
    CardIndicatorTask = nullptr;
    CardIndicatorShowing = 0;
    CardIndicatorStart = 0.0;
    SaveSlot = 0;
    SaveFileNameS(1);
    SaveRestorePending = 0;
    RewardPending = 0;
    GameMode = kModeFrontEndRun;
    StageOver = 0;
    StageNumber = 0;
    PauseOptionsOpen = 0;
    AssetRegion = 1;
    // The live, committed and backup records are separate buffers, so each is cleared; a test that
    // compares them must not meet bytes from an earlier test.
    std::memset(SaveRecordData, 0, kSaveRecordSize);
    SaveCount = 0;
    std::memset(SaveRecordCommitted, 0, kSaveRecordSize);
    std::memset(SaveRecordBackup, 0, kSaveRecordSize);
    std::memset(EventFlags, 0, sizeof EventFlags);
    std::memset(StoryBlock, 0, sizeof StoryBlock);
}
} // namespace

void SaveCardTest::SetUp() {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    previousDir_ = buffer;
    // Made through dir, before the working directory moves there; SavePath looks under the same
    // dir.
    std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ResetWorld();
}

void SaveCardTest::TearDown() {
    ResetWorld();
    EXPECT_EQ(chdir(previousDir_.c_str()), 0);
}

// Skips the first two characters of the current name, so the path follows the last SaveFileNameS
// call.
std::string SaveCardTest::SavePath() const { return dir / (SaveFileName + 2); }

// The port file layer writes "<file>.replacing.tmp" beside the save first.
void SaveCardTest::BlockReplacement() const { std::filesystem::create_directories(SavePath() + ".replacing.tmp"); }
// Removes the directory standing in the temporary file's place; does nothing if there is none.
void SaveCardTest::UnblockReplacement() const { std::filesystem::remove_all(SavePath() + ".replacing.tmp"); }

std::vector<unsigned char> SaveCardTest::SaveFile() const { return testsupport::ReadFile(SavePath()); }

void SaveCardTest::RunFrames(int frames) {
    // One pass over level 0 stands for a frame; other levels do not run.
    for (int i = 0; i < frames; ++i) TaskRunLevel(0);
}

// Builds the record in a local buffer and writes it under the current slot and name, so a test
// picks the file first with SaveFileNameS.
void SaveCardTest::WriteValidSave(std::uint8_t marker) {
    std::uint8_t record[kSaveRecordSize] = {};
    record[100] = marker;
    record[kSaveRecordEmblemCount] = marker;
    // Summed after both markers are in; the sum skips bytes 0 to 3, so storing it there leaves it
    // valid.
    const std::uint32_t sum = SaveRecordChecksum(record);
    std::memcpy(record, &sum, sizeof sum);
    ASSERT_EQ(CardWriteNow(SaveSlot, SaveFileName, record), 0);
}

} // namespace savetest
