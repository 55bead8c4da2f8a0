// The gun robot: what it takes from the placement (the least gap between
// bursts), its state machine (state, input, next state) for both forms, the
// wait of 60 frames before the first burst, bursts of `param` double shots,
// and a robot without shots that never leaves its aiming state.
#include "src/enemy/e1000/e_1000.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/enemy_damage.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace e_1000_test {

constexpr qzVector kHome = {0.0f, 0.0f, 0.0f};
qzMotion g_gunMotion;
qzObject g_gunModel;

int Bullets(const Task* t) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == EnemyBulletExec) ++n;
    return n;
}

class E1000Test : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        g_gunMotion = {};
        g_gunMotion.frameCount = 3;
        E1000Model = &g_gunModel;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = &g_gunMotion;
        TimeStopMask = 0;
        Score = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        E1000Model = nullptr;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = nullptr;
        TimeStopMask = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    Task* Robot(float form, int shots, int gap, float reach = 40.0f) {
        Task* t = Place(EnemyE1000, kHome, {form, 3.0f, reach}, {shots, 0, gap});
        if (t) EnemyE1000(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
};

TEST_F(E1000Test, CreationKeepsAtLeastSixtyFramesBetweenBursts) {
    const struct {
        float form;
        int rx, rz;
        int state, param, timer;
    } rows[] = {
        {0.0f, 0x0103, 59, kE1000Wait, 3, 60}, {0.0f, 0x0003, 60, kE1000Wait, 3, 60},
        {0.0f, 0x0000, 61, kE1000Wait, 0, 61}, {1.0f, 0x0002, 0, kE1000Hover, 2, 60},
        {2.0f, 0x0002, 200, kE1000Wait, 2, 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "form " << row.form << " rz " << row.rz);
        Task* t = Robot(row.form, row.rx, row.rz);
        const EntityData* e = t->entity;
        const EnemyWork* w = W(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(e->action, row.state);
        EXPECT_EQ(w->param, row.param);
        EXPECT_EQ(w->timer, row.timer);
        EXPECT_FLOAT_EQ(w->auxV1.x, 3.0f) << "bullet speed";
        EXPECT_FLOAT_EQ(w->nearRange2, 10000.0f) << "(40 + 60) squared";
        EXPECT_FLOAT_EQ(e->scale.y, 1.0f);
        EXPECT_FLOAT_EQ(w->footOffset, row.state == kE1000Hover ? -6.4f : -1.0f);
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_EQ(e->colli->shapes[0].kind, kShapeCylinder);
        EXPECT_FLOAT_EQ(e->colli->radius, 22.0f);
        EXPECT_EQ(t->destructor, E1000Destroy);
        TaskDeleteAll();
    }
}

enum Input { kNobody, kNear, kAttacked };

TEST_F(E1000Test, TheStateMachine) {
    const struct {
        float form;
        int shots;
        int state;
        Input input;
        int next;
    } rows[] = {
        {0, 2, kE1000Wait, kNobody, kE1000Wait},         {0, 2, kE1000Wait, kNear, kE1000Aim},
        {0, 2, kE1000Aim, kNear, kE1000Aim},             {0, 2, kE1000Aim, kNobody, kE1000Wait},
        {0, 0, kE1000Aim, kNobody, kE1000Aim},           {0, 2, kE1000Aim, kAttacked, kE1000Dying},
        {0, 2, kE1000Wait, kAttacked, kE1000Dying},      {1, 2, kE1000Hover, kNobody, kE1000Hover},
        {1, 2, kE1000Hover, kNear, kE1000HoverAim},      {1, 2, kE1000HoverAim, kNobody, kE1000Hover},
        {1, 0, kE1000HoverAim, kNobody, kE1000HoverAim}, {1, 2, kE1000HoverAim, kAttacked, kE1000Dying},
        {0, 2, kE1000Dying, kNobody, kE1000Retire},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "form " << row.form << " shots " << row.shots << " state " << row.state
                                        << " input " << row.input);
        Task* p = AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z});
        Task* t = Robot(row.form, row.shots, 60);
        EntityData* e = t->entity;
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kNear: p->entity->pos = {kHome.x + 99.0f, kHome.y, kHome.z}; break;
        case kAttacked:
            Touch(t, AttackOf(p));
            e->flags |= kEnemyEntityHit;
            break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        if (row.next == kE1000Dying) {
            EXPECT_EQ(Score, 200u);
        }
        if (row.state == kE1000Wait && row.next == kE1000Aim) {
            EXPECT_EQ(e->counter, 0) << "timer - 60";
        }
        Score = 0;
        TaskDeleteAll();
    }
    Task* t = Robot(0, 2, 60);
    t->entity->action = kE1000Retire;
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
}

TEST_F(E1000Test, TheFirstBurstWaitsSixtyFramesAndFiresParamDoubleShots) {
    AddPlayer(0, 0, {kHome.x + 50.0f, kHome.y, kHome.z});
    Task* t = Robot(0, 3, 100);
    EntityData* e = t->entity;
    Run(t);
    ASSERT_EQ(e->action, kE1000Aim);
    for (int frame = 1; frame <= 60; ++frame) Run(t);
    EXPECT_EQ(e->counter, 100) << "from timer - 60 up to the timer: no burst yet";
    EXPECT_NE(W(t)->motion.request, kE1000Firing);
    Run(t);
    EXPECT_EQ(W(t)->motion.request, kE1000Firing) << "past the timer";
    int frames = 0;
    while (Bullets(t) < 6 && frames < 400) {
        Run(t);
        ++frames;
    }
    EXPECT_EQ(Bullets(t), 6) << "three double shots";
    EXPECT_EQ(e->index, 0) << "shots and counter start again";
    EXPECT_LE(e->counter, 1);
}

} // namespace e_1000_test
