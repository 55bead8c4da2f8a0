// Shared fixture of the walker tests: player 1 as the villain's walker (or
// another member), clean pads, lists and game state, and lockable targets
// made as the enemy layer makes them (entity data, an enemy work in the
// second work area, one sphere shape in a typed list).
#pragma once
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/figure/zwalker/zwalker.h"

#include "tests/game/player_fixture.h"

namespace playertest {

class WalkerTest : public PlayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a walker for player n through its loader; the sight starts at
    // (0, 10, 0) and reaches 400 along +x.
    WalkerWork* Load(void (*loader)(int), int n = 0);
    // A lockable target of list type `list` whose shape centre is at (x, y, z).
    Task* Target(int list, float x, float y, float z);
    // Registers the tasks in this frame's lists and ends the frame's pass, so
    // that they are the previous frame's lists the walkers read.
    static void EndPass(std::initializer_list<Task*> tasks);

    WalkerWork* w_ = nullptr;
    Task* task_ = nullptr;
    EntityData* e_ = nullptr;
    PlayerMoveWork* move_ = nullptr;
};

} // namespace playertest
