// A placed enemy's death on the course, through the collision pass: a player
// body with an attack level above the enemy's defence destroys it, with its
// score (doubled for a speed character in a spin attack), the stand-in task
// with its puff, a freed small animal, and a ball for the player who caught
// it; a player without attack only touches it. Every block goes back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_move.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

namespace enemy_course_death_test {

int g_deaths = 0;
int g_score = 100;
qzObject g_ballModel{};

// The target: a damageable sphere in the enemies' list, with the bomb puff
// and the small animal on death; the placement's rotation x marks it caught
// by player 1.
void CourseTarget(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 0) {
        EnemyWork* w = EnemyInitTagged(task);
        if (!w) return;
        static const CollisionShape kBody = {0, kShapeSphere, 0x07, 0x20, kShapeDamageable, {0.0f, 5.0f, 0.0f},
                                             6.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        if (!CollisionInit(task, &kBody, 1, 3)) return;
        w->flags |= kEnemyDeathBomb | kEnemyDeathAnimal;
        if (e->rot.x) {
            w->flags |= kEnemyCaptured;
            w->catcher = 0;
        }
        task->destructor = EnemyDestructor;
        e->action = 1;
        return;
    }
    if (e->action == kEnemyActionDying) {
        ObjectRetire(task);
        return;
    }
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<EnemyWork*>(task->work2);
    const EnemyDeathKind kind = {nullptr, nullptr, g_score, &g_ballModel, nullptr};
    if (EnemyDeathSequence(task, e, w, kind)) {
        ++g_deaths;
        return;
    }
    EnemyEndFrame(w, e);
    CollisionListAdd(task);
}

const ObjectListEntry kTargetRow = {kTaskEntity, 2, 0, 0.0f, CourseTarget, "E TEST TARGET"};

class EnemyCourseDeathTest : public enemycourse::EnemyCourseTest {
protected:
    void SetUp() override {
        EnemyCourseTest::SetUp();
        g_deaths = 0;
        savedScore_ = Score;
        Score = 0;
    }
    void TearDown() override {
        Score = savedScore_;
        EnemyCourseTest::TearDown();
    }
    // Player 1 walks into a target placed ahead of it with its body's attack
    // level and its entity's action; frames until the target dies (or 120).
    void WalkIn(std::uint8_t attack, int characterId, std::uint8_t action, bool caught) {
        Task* player = AddPlayer(0, {0.0f, 0.0f, 0.0f}, characterId, {{0.5f, 0.0f, 0.0f}, 60});
        ASSERT_NE(player, nullptr);
        player->entity->colli->shapes[0].damage = static_cast<std::uint8_t>(0xE0 | attack);
        player->entity->action = action;
        Place(kTargetRow, {20.0f, 0.0f, 0.0f}, {caught ? 1 : 0, 0, 0});
        for (int i = 0; i < 120 && !g_deaths; ++i) {
            Step();
            player->entity->action = action;
        }
    }
    std::uint32_t savedScore_ = 0;
};

TEST_F(EnemyCourseDeathTest, AnAttackingPlayerDestroysTheTargetWithItsScoreAndAnAnimal) {
    const struct {
        const char* what;
        std::uint8_t attack;
        int character;
        std::uint8_t action;
        bool caught;
        int deaths;
        std::uint32_t score;
        int balls;
    } rows[] = {
        {"no attack: only a touch", 0, 2, 1, false, 0, 0, 0},
        {"attack 1 over defence 0", 1, 2, 1, false, 1, 100, 0},
        {"a speed character walking", 1, 0, 1, false, 1, 100, 0},
        {"a speed character spinning (action 61)", 1, 0, 61, false, 1, 200, 0},
        {"a speed character spinning (action 68)", 1, 1, 68, false, 1, 200, 0},
        {"out of the spin (action 69)", 1, 0, 69, false, 1, 100, 0},
        {"caught by player 1: a ball", 1, 2, 1, true, 1, 100, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        g_deaths = 0;
        Score = 0;
        WalkIn(r.attack, r.character, r.action, r.caught);
        EXPECT_EQ(g_deaths, r.deaths);
        EXPECT_EQ(Score, r.score);
        EXPECT_EQ(CountTasks("dmyEnemy"), r.deaths);
        EXPECT_EQ(CountTasks("Minimal_Exec"), r.deaths);
        EXPECT_EQ(CountTasks("EnemyBallExec"), r.balls);
        ExpectReleased();
    }
}

} // namespace enemy_course_death_test
