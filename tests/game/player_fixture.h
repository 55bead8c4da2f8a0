// Shared fixture of the player-layer tests: a temporary data folder, clean
// tasks, allocator and player slots, and bare characters made the way the
// loaders make them (entity data, move work and work in a level-1 task).
#pragma once
#include "src/core/task.h"
#include "src/player/player.h"
#include "tools/demodata/demo_files.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace playertest {

// From now on the game allocator gives `allowed` more blocks and then fails;
// AllocatorInstall() puts the stock table back.
void FailAllocationsAfter(int allowed);

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the data folder.
    void Put(const std::string& name, const demodata::Bytes& bytes) const;
    // A task with the blocks of a character, its head filled in; not yet
    // through PlayerInitCommon.
    static Task* MakeCharacterTask(int playerIndex, int character, int physicsKind);
    // MakeCharacterTask and PlayerInitCommon.
    static Task* MakeCharacter(int playerIndex, int character, int physicsKind);
    static PlayerWork* WorkOf(Task* task) { return static_cast<PlayerWork*>(task->work4); }
    static PlayerMoveWork* MoveOf(Task* task) { return static_cast<PlayerMoveWork*>(task->work2); }

    testsupport::TempDir dir_;
    std::string savedBase_;
};

// PlayerTest with one bare character (player 1, character 0, physics kind 0)
// made before each test, reached through the four members.
class CharacterTest : public PlayerTest {
protected:
    void SetUp() override;
    Task* task_ = nullptr;
    EntityData* entity_ = nullptr;
    PlayerMoveWork* move_ = nullptr;
    PlayerWork* work_ = nullptr;
};

} // namespace playertest
