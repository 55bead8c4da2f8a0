// The enemy course for enemy and boss tests: the course's land from the data
// library (its symbol "objLandTableEnemyCourse", laid out in
// tools/demodata/dll/enemy_dll.h) seen by the land probes, one or two
// scripted players, one placed object-list row, frames of the task exec pass
// and the collision pass, and the check that everything the test made went
// back to the game allocator and the low arena.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "tests/game/task_fixture.h"

struct ObjectListEntry;

namespace testsupport {
class TempDir;
}

namespace enemycourse {

// What a scripted player does each frame while it is free: it walks by
// `walk` and keeps to the ground below it. A player that gets the captured
// command (22) takes action 38 and struggles free after `struggleFrames`.
struct PlayerScript {
    qzVector walk = {0.0f, 0.0f, 0.0f};
    int struggleFrames = 60;
};

// The scripted player's body: a player body shape of this radius, its
// centre this high above the player's position.
inline constexpr float kPlayerBodyRadius = 5.0f;
inline constexpr float kPlayerBodyHeight = 5.0f;
// The action a free scripted player stands in.
inline constexpr std::uint8_t kPlayerFreeAction = 1;

class EnemyCourseTest : public tasktest::TaskTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Player n (0 or 1) standing at `at` as character `characterId`; its
    // task (level 1), entity and work fill the player slots.
    Task* AddPlayer(int n, qzVector at, int characterId = 0, PlayerScript script = {});
    PlayerScript& Script(int n) { return scripts_[n]; }
    // The commands player n took, in order.
    const std::vector<int>& Commands(int n) const { return commands_[n]; }

    // Places one row of a one-row object list at `at` through the placement
    // task; the row is created on the next frame when a player is near. The
    // rotation and parameters go to the entity's rotation and scale.
    void Place(const ObjectListEntry& row, qzVector at, qzAngle3 rotation = {}, qzVector parameters = {});
    // The task the placed row made; null before it is made or after it went.
    Task* Placed() const;

    // Frames: the land cache around player 1, the task exec pass, the
    // collision pass.
    void Step(int frames = 1);
    // Tasks of a name now alive, in all levels and among children.
    static int CountTasks(const char* name);

    // Deletes every task, the placement and the players, and checks that the
    // game allocator's blocks and the low arena's blocks are back to their
    // counts from before the test made anything.
    void ExpectReleased();

    // The data folder (gd_PC/) of the test's files, ending in a slash.
    std::string DataFolder() const;

    static const char* kCourseSymbol;

private:
    testsupport::TempDir* dir_ = nullptr;
    std::string savedBase_;
    void* placement_ = nullptr;
    std::size_t startBlocks_ = 0;
    long startGameBlocks_ = 0;
    bool released_ = false;
    PlayerScript scripts_[2];
    std::vector<int> commands_[2];
    static EnemyCourseTest* current_;
    static void PlayerExec(Task* task);
    static void PlayerDestructor(Task* task);
};

} // namespace enemycourse
