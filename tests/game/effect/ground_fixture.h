// Shared fixture of the players' ground effect tests: one character seated in
// player slot 0 (a walker's work, whose head serves every character), the
// particle core running, stage 3, not paused.
#pragma once
#include "tests/game/effect/effect_fixture.h"

#include "src/core/game_state.h"
#include "src/effect/particlecore.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "src/world/land.h"

#include <string>

namespace groundtest {

class GroundTest : public efftest::EffectTest {
protected:
    Task playerTask{};
    EntityData entity{};
    PlayerMoveWork move{};
    WalkerWork walker{};
    PlayerWork& work = walker.head;

    void SetUp() override {
        EffectTest::SetUp();
        savedStage = StageNumber;
        savedState = StageState;
        StageNumber = 3;
        StageState = 0;
        work.physics = PlayerPhysicsTable[0];
        Seat(0);
    }
    void TearDown() override {
        EffectTest::TearDown(); // the watchers go before their player
        for (int n = 0; n < 8; ++n) Unseat(n);
        StageNumber = savedStage;
        StageState = savedState;
    }
    void Seat(int n) {
        PlayerTasks[n] = &playerTask;
        PlayerEntities[n] = &entity;
        PlayerMoveWorks[n] = &move;
        PlayerWorks[n] = &work;
    }
    static void Unseat(int n) {
        PlayerTasks[n] = nullptr;
        PlayerEntities[n] = nullptr;
        PlayerMoveWorks[n] = nullptr;
        PlayerWorks[n] = nullptr;
    }
    // The player standing at height y with both feet there, as a lead hero's
    // drawing records them.
    void StandAt(float y) {
        entity.pos.y = y;
        work.nodePoints[kNodeLeftFoot].y = y;
        work.nodePoints[kNodeRightFoot].y = y;
    }
    // One frame of the watcher with the player's contact flags.
    void Step(Task* task, std::uint16_t flags) {
        entity.flags = flags;
        task->exec(task);
    }
    void Steps(Task* task, std::uint16_t flags, int frames) {
        for (int i = 0; i < frames; ++i) Step(task, flags);
    }
    // After long enough in the air, a landing, `gap` - 1 frames in the air
    // and a second landing.
    void TwoLandings(Task* task, int gap) {
        Steps(task, 0, 13);
        Step(task, kEntityOnGround);
        Steps(task, 0, gap - 1);
        Step(task, kEntityOnGround);
    }
    // Deletes every task but the particle core, between the rows of a table.
    static void ClearTasks() {
        for (int level = 0; level < kTaskLevels; ++level) {
            bool again = true;
            while (again) {
                again = false;
                Task* head = TaskLevelHeads[level];
                if (!head) break;
                for (Task* t = head;; t = t->next) {
                    if (t != ParticleTask) {
                        TaskDelete(t);
                        again = true;
                        break;
                    }
                    if (t->next == head) break;
                }
            }
        }
    }
    // Tasks at a level with the given exec name.
    static int Named(int level, const char* name) {
        int n = 0;
        if (Task* head = TaskLevelHeads[level])
            for (Task* t = head;; t = t->next) {
                if (t->name && std::string(t->name) == name) ++n;
                if (t->next == head) break;
            }
        return n;
    }

private:
    std::int16_t savedStage = 0;
    std::int16_t savedState = 0;
};

} // namespace groundtest
