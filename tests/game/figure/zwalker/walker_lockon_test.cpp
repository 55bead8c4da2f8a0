// The walkers' lock-on and weapons: the line-of-fire tests, the choice of a
// target from the previous frame's lists and the other player, the marker
// chain with its lock slots and counts, the volley's score, the volley that
// cannot get its task, and the shot's cooldown and sight window.
#include "tests/game/figure/zwalker/walker_fixture.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/hud/hud.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>
#include <functional>
#include <vector>

namespace playertest {
namespace {

WalkerLockMarker* M(Task* marker) { return static_cast<WalkerLockMarker*>(marker->work4); }
EnemyWork* Enemy(Task* target) { return static_cast<EnemyWork*>(target->work2); }

class WalkerLockOnTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
        w_->aiming = 1;
    }
    // Locks the given targets one search each, in order.
    void LockAll(std::initializer_list<Task*> targets) {
        EndPass(targets);
        for (std::size_t i = 0; i < targets.size(); ++i) WalkerLockOnSearch(w_);
    }
    std::vector<Task*> Chain() const {
        std::vector<Task*> out;
        for (Task* m = w_->lockChain; m; m = M(m)->next) out.push_back(m);
        return out;
    }
};

// The sight starts at (0, 10, 0) and looks along +x; targets lie in its plane.
TEST_F(WalkerLockOnTest, TheLineOfFireByRangeHeadingAndDistanceFromTheLine) {
    struct Case {
        float x, z;
        float list;    // WalkerAimMeasure
        float player;  // WalkerAimMeasurePlayer
    };
    const Case cases[] = {
        {100, 0, 10000, 10000},
        {400, 0, 160000, 160000},  // the end of the list range
        {401, 0, 0, 160801},       // beyond it, the other player is still in range
        {500, 0, 0, 250000},       // the end of the player range
        {501, 0, 0, 0},
        {50, 0, 2500, 0},          // the player must be farther than 50
        {51, 0, 2601, 2601},
        {30, 10, 1000, 0},         // near: yaw 0xD1B within 0x2000, 10 from the line
        {20, 25, 0, 0},            // near: yaw 51 degrees is outside 0x2000
        {35, 29, 2066, 0},         // near: 29 from the line
        {35, 32, 0, 0},            // near: 32 from the line is outside 30
        {200, 50, 42500, 0},       // far: yaw 0x9FB within 0xAAA, 50 from the line
        {200, 55, 0, 0},           // far: yaw 0xAEF outside 0xAAA
        {300, 58, 93364, 0},       // far: 58 from the line
        {300, 65, 0, 0},           // far: 65 from the line is outside 60
        {200, 20, 40400, 40400},   // yaw 0x410 within the player's 0x444
        {200, 22, 40484, 0},       // yaw 0x477 outside it
        {-100, 0, 0, 0},           // behind
    };
    for (const Case& c : cases) {
        Task* t = Target(2, c.x, 10.0f, c.z);
        EXPECT_FLOAT_EQ(WalkerAimMeasure(t, w_), c.list) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(WalkerAimMeasurePlayer(t, w_), c.player) << c.x << "," << c.z;
        TaskDelete(t);
    }
}

TEST_F(WalkerLockOnTest, ABoxTargetMustMeetTheSightSegment) {
    struct Case {
        float z, halfZ;
        bool hit;
    };
    // A box 100 ahead, off the line by z; the segment meets it when z is within
    // the half-extent plus the 0.2 thickness.
    for (const Case c : {Case{5.0f, 5.0f, true}, Case{5.1f, 5.0f, true}, Case{5.3f, 5.0f, false}}) {
        Task* t = Target(2, 100.0f, 10.0f, c.z);
        t->entity->scale = {5.0f, 5.0f, c.halfZ};
        const float expected = 10000.0f + c.z * c.z;
        EXPECT_FLOAT_EQ(WalkerAimMeasureBox(t, w_), c.hit ? expected : 0.0f) << c.z;
        TaskDelete(t);
    }
}

TEST_F(WalkerLockOnTest, TheFirstOfEqualsWinsAndList2BeatsList3) {
    Task* a = Target(2, 100, 10, 0);
    Task* b = Target(2, 100, 10, 0);
    Task* c = Target(3, 100, 10, 0);
    Task* far = Target(3, 150, 10, 0);
    EndPass({a, b, c, far});
    float m;
    EXPECT_EQ(WalkerLockFromList(CollisionPrevEnemyCounts[0], CollisionLists.tasks[2], w_, &m), a);
    EXPECT_FLOAT_EQ(m, 10000.0f);
    WalkerLockOnSearch(w_);
    ASSERT_NE(w_->lockChain, nullptr);
    EXPECT_EQ(M(w_->lockChain)->target, a);
    Task* none = nullptr;
    EXPECT_EQ(WalkerLockFromList(0, &none, w_, &m), nullptr);
    EXPECT_FLOAT_EQ(m, 1.0e8f);
}

TEST_F(WalkerLockOnTest, TargetsThatCannotBeLockedAreSkipped) {
    Task* parent = TaskCreate(2, [](Task*) {}, "Parent");
    const std::function<void(Task*)> blockers[] = {
        [](Task* t) { Enemy(t)->lockOnMarker = t; },
        [](Task* t) { Enemy(t)->flags = kEnemyDamaged; },
        [](Task* t) { t->entity->colli->shapes[0].attribute = 13; },
        [](Task* t) { t->entity->colli->shapes[0].damage = 0x0C; },  // defence 3
        [](Task* t) { t->entity->colli->shapes[0].flags |= kShapeDisabled; },
        [](Task* t) { t->exec = TaskDelete; },
        [parent](Task* t) {
            t->parent = parent;
            parent->exec = TaskDelete;
        },
    };
    int n = 0;
    for (const auto& block : blockers) {
        parent->exec = [](Task*) {};
        Task* near = Target(2, 100, 10, 0);
        Task* farther = Target(2, 200, 10, 0);
        EndPass({near, farther});
        block(near);
        float m;
        EXPECT_EQ(WalkerLockFromList(CollisionPrevEnemyCounts[0], CollisionLists.tasks[2], w_, &m), farther) << n;
        near->parent = nullptr;
        Enemy(near)->lockOnMarker = nullptr;
        near->exec = [](Task*) {};
        TaskDelete(near);
        TaskDelete(farther);
        ++n;
    }
    parent->exec = [](Task*) {};
    TaskDelete(parent);
}

// The lists are emptied after each pass and read the next frame: an entry
// whose task died since is still readable and is passed over.
TEST_F(WalkerLockOnTest, APreviousFrameEntryThatDiedSinceIsPassedOver) {
    Task* gone = Target(2, 100, 10, 0);
    Task* live = Target(3, 200, 10, 0);
    EndPass({gone, live});
    EXPECT_EQ(CollisionLists.counts[2], 0);
    TaskDelete(gone);
    WalkerLockOnSearch(w_);
    ASSERT_NE(w_->lockChain, nullptr);
    EXPECT_EQ(M(w_->lockChain)->target, live);
    EXPECT_EQ(w_->lockCount, 1);
}

// Not every task in the enemy lists keeps an enemy work in its second work
// area: a released small animal keeps its own 32-byte work there, many
// objects the stock work area. Such a target is passed over and its work is
// neither read past its end nor written; only an enemy work is locked.
TEST_F(WalkerLockOnTest, OnlyATargetWithAnEnemyWorkIsLockedAndOtherWorksAreLeftAlone) {
    struct Case {
        std::size_t workSize;
        bool locked;
    };
    const Case cases[] = {{sizeof(TaskWork2), false}, {sizeof(EnemyWork) - 1, false}, {sizeof(EnemyWork), true}};
    for (const Case& c : cases) {
        Task* t = Target(3, 100, 10, 0);
        MemFreeTagged(t->work2, "walker test", __LINE__);
        auto* work = static_cast<std::uint8_t*>(MemCallocTagged(1, c.workSize, "walker test", __LINE__));
        t->work2 = work;
        t->destructor = nullptr;
        EndPass({t});
        WalkerLockOnSearch(w_);
        EXPECT_EQ(w_->lockCount, c.locked ? 1 : 0) << c.workSize;
        if (c.locked) {
            ASSERT_NE(w_->lockChain, nullptr);
            EXPECT_EQ(reinterpret_cast<EnemyWork*>(work)->lockOnMarker, w_->lockChain);
            TaskDelete(w_->lockChain);
            EXPECT_EQ(reinterpret_cast<EnemyWork*>(work)->lockOnMarker, nullptr);
        } else {
            EXPECT_EQ(w_->lockChain, nullptr) << c.workSize;
            std::size_t touched = 0;
            for (std::size_t i = 0; i < c.workSize; ++i) touched += work[i] != 0;
            EXPECT_EQ(touched, 0u) << c.workSize;
        }
        TaskDelete(t);
    }
}

TEST_F(WalkerLockOnTest, ALockFillsTheSlotTheChainAndTheCounts) {
    Task* a = Target(2, 100, 10, 0);
    Task* b = Target(2, 150, 10, 0);
    Task* c = Target(3, 200, 10, 5);
    LockAll({a, b, c});
    const std::vector<Task*> chain = Chain();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(M(chain[0])->target, a);
    EXPECT_EQ(M(chain[1])->target, b);
    EXPECT_EQ(M(chain[2])->target, c);
    EXPECT_EQ(M(chain[2])->previous, chain[1]);
    EXPECT_EQ(Enemy(a)->lockOnMarker, chain[0]);
    EXPECT_EQ(Enemy(c)->lockOnMarker, chain[2]);
    EXPECT_EQ(w_->lockCount, 3);
    EXPECT_EQ(w_->locked, 1);
    EXPECT_EQ(w_->lockSearchTimer, 7);
    EXPECT_FLOAT_EQ(w_->lockPoint.z, 5.0f);
    EXPECT_EQ(chain[0]->parent, task_);
    EXPECT_STREQ(static_cast<const char*>(w_->bookkeeping[0]), "Target");

    // Removing the middle marker joins its neighbours and frees its target.
    TaskDelete(chain[1]);
    EXPECT_EQ(w_->lockCount, 2);
    EXPECT_EQ(Enemy(b)->lockOnMarker, nullptr);
    EXPECT_EQ(M(chain[0])->next, chain[2]);
    EXPECT_EQ(M(chain[2])->previous, chain[0]);
    // Removing the first makes the next one first.
    TaskDelete(chain[0]);
    EXPECT_EQ(w_->lockChain, chain[2]);
    EXPECT_EQ(M(chain[2])->previous, nullptr);
    EXPECT_EQ(w_->lockCount, 1);
    // A target that goes releases its slot and leaves the marker without target.
    TaskDelete(c);
    EXPECT_EQ(M(chain[2])->target, nullptr);
    WalkerLockMarkerExec(chain[2]);  // ends at once, giving its count back
    EXPECT_EQ(w_->lockCount, 0);
    EXPECT_EQ(w_->lockChain, nullptr);
}

TEST_F(WalkerLockOnTest, NoLockWithoutTheSightAtThirtyTwoOrBehindABlocker) {
    Task* a = Target(2, 100, 10, 0);
    EndPass({a});
    w_->aiming = 0;
    WalkerLockOnSearch(w_);
    EXPECT_EQ(w_->lockCount, 0);
    w_->aiming = 1;
    w_->lockCount = 32;
    WalkerLockOnSearch(w_);
    EXPECT_EQ(w_->lockChain, nullptr);
    w_->lockCount = 31;
    WalkerLockOnSearch(w_);
    EXPECT_EQ(w_->lockCount, 32);
    TaskDelete(w_->lockChain);
    w_->lockCount = 0;

    for (std::uint8_t kind : {22, 23}) {
        Task* blocker = Target(3, 50, 10, 0);
        blocker->entity->mode = kind;
        blocker->entity->scale = {5, 5, 5};
        EndPass({a, blocker});
        WalkerLockOnSearch(w_);
        EXPECT_EQ(w_->lockCount, 0) << int(kind);
        TaskDelete(blocker);
    }
}

TEST_F(WalkerLockOnTest, TheOtherWalkerIsLockedWhenNoEnemyIsInTheAim) {
    WalkerWork* other = Load(KitsoWalkerLoad, 1);
    ASSERT_NE(other, nullptr);
    Task* otherTask = PlayerTasks[1];
    otherTask->entity->colli->shapes[0].centre = {200.0f, 10.0f, 0.0f};
    other->head.powerUpFlags = kPowerInvincible;
    WalkerLockOnSearch(w_);
    EXPECT_EQ(w_->lockCount, 0);
    other->head.powerUpFlags = 0;
    WalkerLockOnSearch(w_);
    ASSERT_EQ(w_->lockCount, 1);
    EXPECT_EQ(M(w_->lockChain)->target, otherTask);
    EXPECT_EQ(other->lockSlot, w_->lockChain);
    // A nearer enemy wins over the player.
    Task* a = Target(2, 100, 10, 0);
    EndPass({a});
    other->lockSlot = nullptr;
    WalkerLockOnSearch(w_);
    EXPECT_EQ(M(Chain().back())->target, a);
}

class WalkerVolleyTest : public WalkerLockOnTest {
protected:
    // The release of the weapon step: the locks become the volley.
    Task* Release() {
        w_->volleyCount = static_cast<std::int16_t>(w_->volleyCount + w_->lockCount);
        Task* chain = w_->lockChain;
        w_->lockCount = 0;
        w_->lockChain = nullptr;
        return WalkerVolleyStart(0, chain);
    }
    static WalkerScoreWork* Score(Task* t) { return static_cast<WalkerScoreWork*>(t->work4); }
};

TEST_F(WalkerVolleyTest, TheOpeningScoreCountsValidMarkers) {
    struct Case {
        int valid, invalid;
        int score;
    };
    const Case cases[] = {{0, 1, -1}, {1, 0, 0}, {3, 1, 2}, {7, 0, 6}, {8, 0, 8}, {9, 0, 10}, {10, 0, 15},
                          {11, 0, 20}};
    for (const Case& c : cases) {
        std::vector<Task*> targets;
        for (int i = 0; i < c.valid + c.invalid; ++i) {
            Task* t = Target(2, 100.0f + 10.0f * i, 10, 0);
            if (i >= c.valid) t->entity->mode = 8;  // a kind that never counts
            EndPass({t});
            WalkerLockOnSearch(w_);
            targets.push_back(t);
        }
        ASSERT_EQ(w_->lockCount, c.valid + c.invalid);
        Task* volley = Release();
        ASSERT_NE(volley, nullptr);
        EXPECT_EQ(Score(volley)->score, c.score) << c.valid;
        for (Task* m = Score(volley)->firstMarker; m; m = M(m)->next) {
            EXPECT_EQ(M(m)->fired, 1);
            EXPECT_EQ(m->destructor, WalkerLockMarkerFiredRelease);
        }
        Score(volley)->score = 0;
        TaskDelete(volley);
        while (task_->firstChild) TaskDelete(task_->firstChild);
        EXPECT_EQ(w_->volleyCount, 0);
        for (Task* t : targets) {
            EXPECT_EQ(Enemy(t)->lockOnMarker, nullptr);
            TaskDelete(t);
        }
    }
}

TEST_F(WalkerVolleyTest, EachKillRaisesTheScoreOneRungAndTheScoreShowsOnThe62ndFrame) {
    LockAll({Target(2, 100, 10, 0), Target(2, 150, 10, 0), Target(2, 200, 10, 0)});
    Task* volley = Release();
    ASSERT_NE(volley, nullptr);
    EXPECT_EQ(Score(volley)->score, 2);
    std::vector<Task*> markers;
    for (Task* m = Score(volley)->firstMarker; m; m = M(m)->next) markers.push_back(m);
    // Two kills on the first marker as it ends: 2 -> 3 -> 4.
    M(markers[0])->kills = 2;
    markers[0]->exec = TaskDelete;
    WalkerTimeSubtractingTask(volley);
    EXPECT_EQ(Score(volley)->score, 4);
    EXPECT_EQ(Score(volley)->firstMarker, markers[1]);
    // Score 6 steps to 8.
    Score(volley)->score = 6;
    M(markers[1])->kills = 1;
    markers[1]->exec = TaskDelete;
    markers[2]->exec = TaskDelete;
    WalkerTimeSubtractingTask(volley);
    EXPECT_EQ(Score(volley)->score, 8);
    EXPECT_EQ(Score(volley)->firstMarker, nullptr);
    const int popups = TechniquePopupCount;
    for (int frame = 1; frame <= 61; ++frame) WalkerTimeSubtractingTask(volley);
    EXPECT_EQ(TechniquePopupCount, popups);
    EXPECT_EQ(Score(volley)->frameCounter, 61);
    WalkerTimeSubtractingTask(volley);  // deletes itself
    EXPECT_EQ(TechniquePopupCount, popups + 1);
}

TEST_F(WalkerVolleyTest, AHurtWalkerAbandonsTheVolleyWithoutScore) {
    LockAll({Target(2, 100, 10, 0), Target(2, 150, 10, 0)});
    Task* volley = Release();
    ASSERT_NE(volley, nullptr);
    Task* first = Score(volley)->firstMarker;
    Task* second = M(first)->next;
    e_->action = 15;
    const int popups = TechniquePopupCount;
    WalkerTimeSubtractingTask(volley);
    EXPECT_EQ(TechniquePopupCount, popups);
    EXPECT_EQ(M(first)->next, nullptr);
    EXPECT_EQ(M(second)->previous, nullptr);
}

TEST_F(WalkerVolleyTest, TheNearestUnchosenMarkerShootsOnEachTick) {
    LockAll({Target(2, 200, 10, 0), Target(2, 100, 10, 0), Target(2, 300, 10, 0)});
    Task* volley = Release();
    ASSERT_NE(volley, nullptr);
    std::vector<Task*> markers;
    for (Task* m = Score(volley)->firstMarker; m; m = M(m)->next) markers.push_back(m);
    ASSERT_EQ(markers.size(), 3u);  // locked nearest first: 100, 200, 300
    WalkerTimeSubtractingTask(volley);
    EXPECT_EQ(M(markers[0])->shootNow, 0);  // no tick yet
    w_->laserTick = 1;
    WalkerTimeSubtractingTask(volley);
    EXPECT_EQ(M(markers[0])->shootNow, 1);
    EXPECT_EQ(w_->laserTick, 0);
    w_->laserTick = 1;
    WalkerTimeSubtractingTask(volley);
    EXPECT_EQ(M(markers[1])->shootNow, 1);
    EXPECT_EQ(M(markers[2])->shootNow, 0);
}

// When the volley's task cannot be made the markers are still handed to the
// volley count and end out of any chain: the counts come back to 0, the
// busy flag falls and every slot is freed.
TEST_F(WalkerVolleyTest, AVolleyWithoutItsTaskEndsItsMarkersKeepingTheCounts) {
    Task* a = Target(2, 100, 10, 0);
    Task* b = Target(2, 150, 10, 0);
    LockAll({a, b});
    const std::vector<Task*> markers = Chain();
    w_->lockWindow = 100;
    ButtonBXHeld[0] = 0;
    FailAllocationsAfter(0);
    WalkerWeaponUpdate(task_, e_, move_, w_);
    AllocatorInstall();
    EXPECT_EQ(w_->lockCount, 0);
    EXPECT_EQ(w_->lockChain, nullptr);
    EXPECT_EQ(w_->volleyCount, 2);
    ASSERT_EQ(markers.size(), 2u);
    for (Task* m : markers) {
        EXPECT_EQ(m->exec, TaskDelete);
        EXPECT_EQ(m->destructor, WalkerLockMarkerFiredRelease);
        EXPECT_EQ(M(m)->previous, nullptr);
        EXPECT_EQ(M(m)->next, nullptr);
    }
    TaskRunChildren(task_);
    EXPECT_EQ(w_->volleyCount, 0);
    EXPECT_EQ(w_->lockCount, 0);
    EXPECT_EQ(Enemy(a)->lockOnMarker, nullptr);
    EXPECT_EQ(Enemy(b)->lockOnMarker, nullptr);
    w_->busy = 0;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_EQ(w_->busy, 0);
}

class WalkerShotTest : public WalkerTest {};

TEST_F(WalkerShotTest, TheCooldownByKindAndTheSightWindow) {
    struct Case {
        void (*loader)(int);
        std::uint8_t alternate;
        int cooldown;
    };
    TwoPlayerMode = 1;
    for (const Case c : {Case{GorvakWalkerLoad, 0, 13}, Case{KitsoWalkerLoad, 0, 13}, Case{KitsoWalkerLoad, 1, 8},
                         Case{GorvakWalkerLoad, 1, 20}}) {
        PlayerAlternate[0] = c.alternate;
        ASSERT_NE(Load(c.loader), nullptr);
        ButtonBXPressed[0] = 1;
        WalkerWeaponUpdate(task_, e_, move_, w_);
        EXPECT_EQ(w_->fireCooldown, c.cooldown);
        EXPECT_EQ(w_->lockWindow, 360);
        TaskDelete(task_);
    }
}

TEST_F(WalkerShotTest, APressDuringTheCooldownOrAPunchFiresNothing) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    ButtonBXPressed[0] = 1;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    w_->lockWindow = 100;
    WalkerWeaponUpdate(task_, e_, move_, w_);  // cooldown 13 -> 12
    EXPECT_EQ(w_->fireCooldown, 12);
    EXPECT_EQ(w_->lockWindow, 100);
    w_->fireCooldown = 0;
    e_->action = 61;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_EQ(w_->lockWindow, 100);
    EXPECT_EQ(w_->fireCooldown, 0);
    // Out of the weapon actions the window and the cooldown are dropped.
    w_->fireCooldown = 5;
    e_->action = 15;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_EQ(w_->lockWindow, 0);
    EXPECT_EQ(w_->fireCooldown, 0);
}

TEST_F(WalkerShotTest, TheSightNeedsAShotAndTheCostumedVillainNeverAims) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    ButtonBXHeld[0] = 1;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_EQ(w_->aiming, 0);  // window 0 without a shot
    w_->lockWindow = 1;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_EQ(w_->aiming, 1);
    EXPECT_EQ(w_->lockWindow, 0);
    w_->aiming = 0;
    w_->head.costume = 1;
    w_->lockWindow = 100;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_EQ(w_->aiming, 0);
    EXPECT_EQ(w_->lockWindow, 100);
}

TEST_F(WalkerShotTest, ABlastGrowsFromTwoToFiftyInSixteenFrames) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    Task* blast = TaskCreateChild(kTaskEntity, WalkerLaserBlast, task_);
    blast->work4 = MemCallocTagged(1, sizeof(WalkerLockMarker), "walker test", __LINE__);
    const CollisionShape shape = {0, 0, 0x70, 0xE1, 0x800400, {0, 0, 0}, 2.0f, 0, 0, 0, 0, 0, 0};
    CollisionInit(blast, &shape, 1, 1);
    blast->entity->scale = {2.0f, 50.0f, 0.0f};
    blast->entity->pos = e_->pos;
    int frames = 0;
    while (blast->exec == WalkerLaserBlast && frames < 100) {
        WalkerLaserBlast(blast);
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_FLOAT_EQ(blast->entity->colli->shapes[0].a, 50.0f);
    EXPECT_EQ(blast->entity->index, 15);  // grown on the 15 frames below the maximum
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

// A marker that flies as a laser from the origin along +x toward its target.
class WalkerLaserTest : public WalkerLockOnTest {
protected:
    // The target is locked from straight ahead, then put back where it was made.
    Task* Laser(Task* target, std::uint16_t age) {
        const qzVector start = target->entity->pos;
        target->entity->pos = {100.0f, 10.0f, 0.0f};
        EndPass({target});
        WalkerLockOnSearch(w_);
        target->entity->pos = start;
        Task* laser = w_->lockChain;
        M(laser)->shootNow = 1;
        w_->nodePoints[kWalkerPointGunBase] = {0.0f, 10.0f, 0.0f};
        w_->nodeDirections[kWalkerDirGunForward] = {1.0f, 0.0f, 0.0f};
        WalkerLockMarkerExec(laser);
        laser->entity->counter = age;
        return laser;
    }
};

TEST_F(WalkerLaserTest, ALaserBecomesAHomingShotWithItsShapeAndRecoil) {
    Task* laser = Laser(Target(2, 100, 10, 0), 0);
    EXPECT_EQ(laser->exec, WalkerHomingLaser);
    EXPECT_EQ(laser->entity->colli->type, 1);
    EXPECT_FLOAT_EQ(laser->entity->colli->shapes[0].a, 2.0f);
    EXPECT_EQ(w_->recoilAngle, 0x4000);
}

TEST_F(WalkerLaserTest, ATargetStraightBehindTurnsTheLaserByTheNudge) {
    TwoPlayerMode = 1;
    w_->oppositeNudge = {0.0f, 1.0f, 0.0f};
    Task* laser = Laser(Target(2, -100, 10, 0), 15);
    WalkerHomingLaser(laser);
    // 15 x (1, 0, 0) + 15 x ((-1, 0, 0) + 0.1 x (0, 1, 0)) = (0, 1.5, 0)
    EXPECT_FLOAT_EQ(laser->entity->scale.y, 1.0f);
    EXPECT_NEAR(laser->entity->scale.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(laser->entity->pos.y, 11.7f);  // 1.7 a frame in two-player play
}

TEST_F(WalkerLaserTest, HomingWeightByAgeAndPlay) {
    struct Case {
        std::uint8_t twoPlayer;
        std::uint16_t age;
        float targetZ;  // target at (100, 10, z)
        float weight;   // expected share of the to-target direction out of 30
    };
    const Case cases[] = {
        {0, 10, 100, 10}, {0, 30, 100, 30}, {0, 45, 100, 30}, {1, 15, 100, 15},
        {1, 16, 100, 0},                   // outside the 0x38E cone: no homing
        {1, 16, 5, 15},                    // inside it
    };
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        Task* target = Target(2, 100, 10, c.targetZ);
        Task* laser = Laser(target, c.age);
        WalkerHomingLaser(laser);
        const float len = std::sqrt(100.0f * 100.0f + c.targetZ * c.targetZ);
        qzVector d = {(30.0f - c.weight) + c.weight * 100.0f / len, 0.0f, c.weight * c.targetZ / len};
        const float n = std::sqrt(d.x * d.x + d.z * d.z);
        EXPECT_NEAR(laser->entity->scale.x, d.x / n, 1e-5f) << c.age << " " << int(c.twoPlayer);
        EXPECT_NEAR(laser->entity->scale.z, d.z / n, 1e-5f) << c.age << " " << int(c.twoPlayer);
        TaskDelete(laser);
        TaskDelete(target);
    }
}

TEST_F(WalkerLaserTest, ArrivalHurtsTheTargetCreditsTheKillAndGrowsABlastWithTheUpgrade) {
    for (const std::uint32_t bits : {0u, 0x400000u}) {
        w_->head.upgradeBits = bits;
        Task* target = Target(2, 3, 10, 0);
        Enemy(target)->flags = kEnemyLaserKillCounts;
        Task* laser = Laser(target, 2);
        WalkerHomingLaser(laser);
        EXPECT_NE(target->entity->flags & kEntityHurt, 0);
        EXPECT_EQ(Enemy(target)->catcher, 0);
        EXPECT_EQ(M(laser)->kills, 1);
        if (bits) {
            EXPECT_EQ(laser->exec, WalkerLaserBlast);
            EXPECT_EQ(laser->entity->mode, 7);
            EXPECT_FLOAT_EQ(laser->entity->scale.x, 2.0f);
            EXPECT_FLOAT_EQ(laser->entity->scale.y, 50.0f);
            EXPECT_NE(laser->entity->colli->shapes[0].flags & 0x40000u, 0u);  // single player
        } else {
            EXPECT_EQ(laser->exec, TaskDelete);
        }
        TaskDelete(laser);
        TaskDelete(target);
    }
}

TEST_F(WalkerVolleyTest, AMarkerEndingAsTheButtonIsReleasedStillGivesItsCountBack) {
    LockAll({Target(2, 100, 10, 0), Target(2, 150, 10, 0)});
    Task* dying = w_->lockChain;
    dying->exec = TaskDelete;  // ended last frame, deleted on its next run
    Task* volley = Release();
    ASSERT_NE(volley, nullptr);
    EXPECT_NE(Score(volley)->firstMarker, dying);
    EXPECT_EQ(w_->volleyCount, 2);
    TaskDelete(dying);
    EXPECT_EQ(w_->volleyCount, 1);
    EXPECT_EQ(w_->lockCount, 0);
}

TEST_F(WalkerLockOnTest, AFiredMarkersTargetFreesItsPlacementAndAWalkerThatGoesFreesItsMarker) {
    Task* a = Target(2, 100, 10, 0);
    PlacementEntry entry{};
    entry.flags = 0x8001 | 0x10;
    a->setEntry = &entry;
    LockAll({a});
    Task* marker = w_->lockChain;
    M(marker)->fired = 1;
    ObjectLinkRelease(Enemy(a));
    EXPECT_EQ(entry.flags, 0x10);
    EXPECT_EQ(M(marker)->target, nullptr);
    EXPECT_EQ(Enemy(a)->lockOnMarker, nullptr);
    a->setEntry = nullptr;
    Enemy(a)->flags = kEnemyDamaged;

    ASSERT_NE(Load(KitsoWalkerLoad, 1), nullptr);
    PlayerTasks[1]->entity->colli->shapes[0].centre = {200.0f, 10.0f, 0.0f};
    WalkerLockOnSearch(w_);
    Task* onWalker = w_->lockChain;
    while (M(onWalker)->next) onWalker = M(onWalker)->next;
    ASSERT_EQ(M(onWalker)->target, PlayerTasks[1]);
    TaskDelete(PlayerTasks[1]);
    EXPECT_EQ(M(onWalker)->target, nullptr);
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

class WalkerTurretTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
        w_->nodePoints[kWalkerPointGunBase] = {0.0f, 10.0f, 0.0f};
        w_->nodeDirections[kWalkerDirGunForward] = {1.0f, 0.0f, 0.0f};
    }
    // As the exec runs the step: the frame's flags cleared first.
    void Step() {
        w_->aiming = w_->laserTick = w_->busy = 0;
        WalkerWeaponUpdate(task_, e_, move_, w_);
    }
};

TEST_F(WalkerTurretTest, TheGunTurnsTowardTheAimPointInTheSecondHalfOfEachLaserPeriod) {
    qzVector aim = {0.0f, 10.0f, 100.0f};  // a quarter turn from the gun's forward direction
    w_->volleyCount = 1;
    w_->volleyTimer = 6;  // drops to 5: no turn
    w_->aimPoint = &aim;
    Step();
    EXPECT_EQ(w_->gunYaw, 0);
    EXPECT_EQ(w_->aimPoint, nullptr);  // consumed all the same
    w_->volleyTimer = 5;  // drops to 4
    w_->aimPoint = &aim;
    Step();
    // The angle from forward to the aim about the up axis is 0xC000: the yaw
    // steps 0xC00 the short way.
    EXPECT_EQ(w_->gunYaw, 0xF400);
    EXPECT_EQ(w_->aimPoint, nullptr);
    // No volley: back toward 0, the aim point left alone.
    w_->volleyCount = 0;
    w_->aimPoint = &aim;
    Step();
    EXPECT_EQ(w_->gunYaw, 0);
    EXPECT_EQ(w_->aimPoint, &aim);
    EXPECT_EQ(w_->volleyTimer, 8);
}

TEST_F(WalkerTurretTest, TheLaserTickComesEveryEighthFrame) {
    w_->volleyCount = 1;
    w_->volleyTimer = 0;
    int ticks = 0;
    for (int frame = 0; frame < 18; ++frame) {
        Step();
        ticks += w_->laserTick;
    }
    EXPECT_EQ(ticks, 2);  // frames 1 and 10: 0 sets the tick and restarts at 8
}

TEST_F(WalkerTurretTest, RecoilAndBarrelRunBackToRest) {
    w_->recoilAngle = 0x4000;
    int frames = 0;
    while (w_->recoilAngle != 0 && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    // The barrel steps while the cooldown runs, only with a bazooka.
    w_->barrelAngle = 0x3000;
    w_->fireCooldown = 100;
    Step();
    EXPECT_EQ(w_->barrelAngle, 0x3000);
    w_->head.upgradeBits = 0x200000;
    frames = 0;
    while (w_->barrelAngle != 0 && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 13);
}

TEST_F(WalkerTurretTest, TheBodyTurnsWithTheStickWhileAiming) {
    w_->lockWindow = 10;
    ButtonBXHeld[0] = 1;
    StickMagnitude[0] = 1.0f;
    e_->rot.y = 0x3000;
    StickAngle[0] = 0x1000;  // facing - stick = 0x2000
    Step();
    EXPECT_EQ(w_->bodyTurn, 0x1000);
    Step();
    EXPECT_EQ(w_->bodyTurn, 0x2000);
    Step();
    EXPECT_EQ(w_->bodyTurn, 0x2000);
    ButtonBXHeld[0] = 0;
    Step();
    EXPECT_EQ(w_->bodyTurn, 0x1E00);
}

TEST_F(WalkerTurretTest, TheFoxsJetFlameIsCutTo95AndBurnsDown) {
    TaskDelete(task_);
    ASSERT_NE(Load(KitsoWalkerLoad), nullptr);
    struct Case {
        std::int16_t before, after;
    };
    for (const Case c : {Case{97, 94}, Case{96, 95}, Case{1, 0}, Case{0, 0}}) {
        w_->jetFlameTimer = c.before;
        Step();
        EXPECT_EQ(w_->jetFlameTimer, c.after) << c.before;
    }
}

} // namespace
} // namespace playertest
