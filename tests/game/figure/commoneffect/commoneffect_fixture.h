// Shared fixture of the common character effect tests: the player-layer
// fixture with player 1 a bare lead hero, the generator at seed 1, and the
// level-3 tasks looked up by exec.
#pragma once
#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/stage/stage_game.h"
#include "tests/game/player_fixture.h"

#include <vector>

namespace playertest {

class CommonEffectTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        platform::crt::Srand(1);
        StageOver = 0;
        player_ = MakeCharacter(0, 0, 0);
        ASSERT_NE(player_, nullptr);
        work_ = WorkOf(player_);
    }
    void TearDown() override {
        StageOver = 0;
        PlayerTest::TearDown();
    }
    static std::vector<Task*> All(TaskFunc exec, int level = 3) {
        std::vector<Task*> out;
        for (Task* t = TaskLevelHeads[level]; t;) {
            if (t->exec == exec) out.push_back(t);
            t = t->next;
            if (t == TaskLevelHeads[level]) break;
        }
        return out;
    }
    static Task* Find(TaskFunc exec, int level = 3) {
        const std::vector<Task*> all = All(exec, level);
        return all.empty() ? nullptr : all.front();
    }
    static int Children(const Task* t) {
        int n = 0;
        if (Task* c = t->firstChild) {
            const Task* k = c;
            do {
                ++n;
                k = k->next;
            } while (k != c);
        }
        return n;
    }
    static void Run(int frames, int level = 3) {
        for (int i = 0; i < frames; ++i) TaskRunLevel(level);
    }
    Task* player_ = nullptr;
    PlayerWork* work_ = nullptr;
};

} // namespace playertest
