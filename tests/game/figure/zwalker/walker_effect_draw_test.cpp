// The walkers' effect and weapon drawing on the recording device: sprites of
// the shooter's effect list (explosion, jet flame tinted by its alpha), the
// bullet's model, and the lock-on reticle with its number and its refusals.
#include "src/figure/zwalker/zwa_eff.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/figure/zwalker/zwalker.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/viewport.h"
#include "src/hud/score.h"
#include "src/player/pl_archive.h"
#include "src/world/enemy_work.h"
#include "tests/game/figure_draw_fixture.h"
#include "tools/demodata/textures/walker_data_writer.h"

#include <cmath>
#include <vector>

namespace {

struct TexVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

void Idle(Task*) {}

class WalkerEffectDrawTest : public drawtest::FigureDrawTest {
protected:
    void SetUp() override {
        FigureDrawTest::SetUp();
        using namespace demodata;
        const std::string data = dir_.path() + "/resource/gd_PC/";
        ASSERT_TRUE(WritePlayerArchives(data));
        ASSERT_TRUE(WriteWalkerTextures(data));
        ASSERT_TRUE(WriteWalkerModels(data));
        GorvakWalkerLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        task_->entity->pos = {0.0f, 0.0f, -50.0f};
        w_ = static_cast<WalkerWork*>(task_->work4);
        ASSERT_NE(w_->walkTexList, nullptr);
        StageFrameCounter = 100;
        HudVisible = 1;
        EventHoldMask = 0;
        // The markers are sized on screen: a projection of the test's own.
        qzProjectionSetFov(0x2AAA, 640.0f / 480.0f, 1.0f, 100.0f);
    }
    void TearDown() override {
        StageFrameCounter = 0;
        view_.Restore();
        FigureDrawTest::TearDown();
    }
    drawtest::SavedView view_;
    // A lockable target with one sphere at (x, y, z), of entity kind `kind`.
    Task* Target(float x, float y, float z, int kind = 0) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, Idle, "Target");
        t->work2 = MemCallocTagged(1, sizeof(EnemyWork), "test", __LINE__);
        const CollisionShape shape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 5.0f, 0, 0, 0, 0, 0, 0};
        CollisionInit(t, &shape, 1, 2);
        t->entity->pos = {x, y, z};
        t->entity->mode = static_cast<std::uint8_t>(kind);
        return t;
    }
    // A marker of player 1 on the target, linked after `previous`.
    Task* Marker(Task* target, Task* previous = nullptr, int age = 7) {
        Task* m = TaskCreateChild(kTaskEntity, WalkerLockMarkerExec, task_);
        m->work4 = MemCallocTagged(1, sizeof(WalkerLockMarker), "test", __LINE__);
        auto* w = static_cast<WalkerLockMarker*>(m->work4);
        w->target = target;
        w->age = static_cast<std::int16_t>(age);
        w->targetPoint = target->entity->pos;
        if (previous) {
            w->previous = previous;
            static_cast<WalkerLockMarker*>(previous->work4)->next = m;
        }
        return m;
    }
    // The walker's child task running `exec`; null when none.
    Task* Child(TaskFunc exec) const {
        Task* first = task_->firstChild;
        for (Task* t = first; t; t = t->next == first ? nullptr : t->next)
            if (t->exec == exec) return t;
        return nullptr;
    }
    std::size_t DrawAndCount(void (*display)(Task*), Task* task) {
        rec()->ClearCalls();
        display(task);
        return Draws().size();
    }
    Task* task_ = nullptr;
    WalkerWork* w_ = nullptr;
};

TEST_F(WalkerEffectDrawTest, TheExplosionShowsItsAgesPictureOfTheShootersEffectList) {
    const qzVector at = {0.0f, 0.0f, -10.0f};
    WalkerExplosionCreate(&at, 0);
    Task* x = TaskLevelHeads[5];
    ASSERT_NE(x, nullptr);
    for (int i = 0; i < 3; ++i) x->exec(x);
    ASSERT_EQ(DrawAndCount(WalkerExplosionDisplay, x), 1u);
    EXPECT_EQ(qzCurrentMaterial->texList, w_->walkTexList);
    EXPECT_EQ(qzCurrentMaterial->texIndex, 36);
    // A quad 16 x half the size (0.25) across each way, whatever its roll.
    const TexVertex* q = Vertices<TexVertex>(Draws()[0]);
    EXPECT_NEAR(std::hypot(q[3].x - q[0].x, q[3].y - q[0].y), std::sqrt(32.0f), 1e-3f);
    // Ordinary blending is back afterwards.
    EXPECT_EQ(qzCurrentMaterial->attr & kMaterialBlendMask, kMaterialBlendAlpha);
}

TEST_F(WalkerEffectDrawTest, AJetFlameIsTintedByItsAlphaInAllFourChannels) {
    const qzVector v = {0.0f, 0.0f, 0.0f}, at = {0.0f, 0.0f, -10.0f};
    WalkerJetCreate(0, 2, &v, &at, 1.0f);
    Task* jet = Child(WalkerJetExec);
    ASSERT_NE(jet, nullptr);
    struct Case {
        float alpha;
        std::uint32_t colour;
    };
    const Case cases[] = {{1.0f, 0xFFFFFFFFu}, {0.5f, 0x7F7F7F7Fu}, {0.06f, 0x0F0F0F0Fu}};
    for (const Case& c : cases) {
        jet->entity->scale.x = c.alpha;
        ASSERT_EQ(DrawAndCount(WalkerJetDisplay, jet), 1u);
        const TexVertex* q = Vertices<TexVertex>(Draws()[0]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i].colour, c.colour) << c.alpha;
        EXPECT_EQ(qzCurrentMaterial->texIndex, 29 + jet->entity->index);
    }
}

TEST_F(WalkerEffectDrawTest, TheBulletDrawsItsModelWithItsShootersList) {
    const qzVector v = {0.0f, 0.0f, -2.0f}, at = {0.0f, 0.0f, -20.0f};
    WalkerBulletCreate(task_, &v, &at);
    Task* shot = Child(WalkerBulletExec);
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(DrawAndCount(WalkerBulletDisplay, shot), 0u);
    EXPECT_EQ(qzCurrentMaterial->texList, w_->texList);
}

// Each walker's shell is its own model: 272 for the villain's, 327 for the fox's.
TEST_F(WalkerEffectDrawTest, EachWalkersShellDrawsItsOwnModel) {
    KitsoWalkerLoad(1);
    ASSERT_NE(PlayerTasks[1], nullptr);
    const qzVector v = {0.0f, 0.0f, -2.0f}, at = {0.0f, 0.0f, -20.0f};
    WalkerBazookaCreate(task_, &at, &v);
    WalkerBazookaCreate(PlayerTasks[1], &at, &v);
    Task* own = Child(WalkerBazookaExec);
    ASSERT_NE(own, nullptr);
    Task* fox = PlayerTasks[1]->firstChild;
    while (fox && fox->exec != WalkerBazookaExec) fox = fox->next;
    ASSERT_NE(fox, nullptr);
    EXPECT_GT(DrawAndCount(WalkerShellDisplay, own), 0u);
    EXPECT_GT(DrawAndCount(WalkerShellDisplay, fox), 0u);
    EXPECT_EQ(qzCurrentMaterial->texList, static_cast<WalkerWork*>(PlayerTasks[1]->work4)->texList);
    // Without the fox's shell model the fox's shell draws nothing, whatever player 1 has.
    PlayerModelTable[327].object = nullptr;
    EXPECT_EQ(DrawAndCount(WalkerShellDisplay, fox), 0u);
    EXPECT_GT(DrawAndCount(WalkerShellDisplay, own), 0u);
}

// Six copies, the smaller ones only once the radius passes 6 and 15.
TEST_F(WalkerEffectDrawTest, TheBlastDrawsTheCopiesItsRadiusAllows) {
    Task* blast = Marker(Target(0.0f, 0.0f, -60.0f));
    blast->entity->pos = {0.0f, 0.0f, -60.0f};
    blast->entity->scale.y = 50.0f;
    blast->entity->scale.x = 50.0f;
    const std::size_t all = DrawAndCount(WalkerLaserBlastDisplay, blast);
    ASSERT_GT(all, 0u);
    ASSERT_EQ(all % 6, 0u);
    const std::size_t one = all / 6;
    struct Case {
        float radius;
        std::size_t copies;
    };
    const Case cases[] = {{2.0f, 3}, {6.0f, 3}, {6.5f, 4}, {15.0f, 4}, {15.5f, 6}};
    for (const Case& c : cases) {
        blast->entity->scale.x = c.radius;
        EXPECT_EQ(DrawAndCount(WalkerLaserBlastDisplay, blast), c.copies * one) << c.radius;
    }
}

// Neighbouring trail segments share one set-up: the first of the list sets
// additive blending and fog off, the last puts both back.
TEST_F(WalkerEffectDrawTest, NeighbouringTrailsShareOneBlendAndFogSetUp) {
    TaskDeleteAll();  // only the trails in level 3
    const qzVector a = {0.0f, 0.0f, -10.0f}, b = {0.0f, 0.0f, -14.0f};
    WalkerTrailCreate(&b, &a, 0);
    WalkerTrailCreate(&a, &b, 0);
    Task* first = TaskLevelHeads[3];
    ASSERT_NE(first, nullptr);
    Task* second = first->next;
    ASSERT_NE(second, first);
    FogOnFlag = 1;
    qzCurrentMaterial->attr = kMaterialBlendAlpha;
    rec()->ClearCalls();
    WalkerTrailDisplay(first);
    EXPECT_EQ(qzCurrentMaterial->attr & kMaterialBlendMask, 0x84000000u);
    EXPECT_EQ(FogOnFlag, 0);
    WalkerTrailDisplay(second);
    EXPECT_EQ(qzCurrentMaterial->attr & kMaterialBlendMask, kMaterialBlendAlpha);
    EXPECT_EQ(FogOnFlag, 1);
    EXPECT_EQ(Draws().size(), 2u);
    // A lone segment sets up and restores by itself.
    TaskDelete(second);
    WalkerTrailDisplay(first);
    EXPECT_EQ(qzCurrentMaterial->attr & kMaterialBlendMask, kMaterialBlendAlpha);
    EXPECT_EQ(FogOnFlag, 1);
}

TEST_F(WalkerEffectDrawTest, TheReticleDrawsOnlyWhenItMayAndNumbersValidTargets) {
    Task* target = Target(0.0f, 0.0f, -50.0f);
    Task* marker = Marker(target);
    // The reticle, its bracket and the number 1.
    EXPECT_EQ(DrawAndCount(WalkerLockMarkerDisplay, marker), 3u);
    struct Case {
        const char* name;
        int hud, frames, hold;
        float z;
        std::size_t draws;
    };
    const Case cases[] = {
        {"HUD off", 0, 100, 0, -50.0f, 0}, {"frame 4", 1, 4, 0, -50.0f, 0}, {"frame 5", 1, 5, 0, -50.0f, 3},
        {"event hold", 1, 100, 1, -50.0f, 0}, {"behind the camera", 1, 100, 0, 50.0f, 0},
    };
    for (const Case& c : cases) {
        HudVisible = static_cast<std::uint8_t>(c.hud);
        StageFrameCounter = static_cast<std::uint32_t>(c.frames);
        EventHoldMask = static_cast<std::uint8_t>(c.hold);
        static_cast<WalkerLockMarker*>(marker->work4)->targetPoint = {0.0f, 0.0f, c.z};
        EXPECT_EQ(DrawAndCount(WalkerLockMarkerDisplay, marker), c.draws) << c.name;
    }
    HudVisible = 1;
    StageFrameCounter = 100;
    EventHoldMask = 0;
    static_cast<WalkerLockMarker*>(marker->work4)->targetPoint = {0.0f, 0.0f, -50.0f};
    // A target that does not count shows the reticle alone.
    Task* spent = Target(0.0f, 0.0f, -50.0f, 8);
    EXPECT_EQ(DrawAndCount(WalkerLockMarkerDisplay, Marker(spent)), 1u);
    // A marker being deleted draws nothing.
    marker->exec = TaskDelete;
    EXPECT_EQ(DrawAndCount(WalkerLockMarkerDisplay, marker), 0u);
}

TEST_F(WalkerEffectDrawTest, TheTenthValidLockShowsTwoDigits) {
    Task* previous = nullptr;
    std::vector<Task*> markers;
    // Markers 1 to 11 on valid targets, with one spent target after the first.
    for (int i = 0; i < 11; ++i) {
        previous = Marker(Target(0.0f, 0.0f, -50.0f, i == 1 ? 8 : 0), previous);
        markers.push_back(previous);
    }
    EXPECT_EQ(DrawAndCount(WalkerLockMarkerDisplay, markers[9]), 3u);   // number 9
    EXPECT_EQ(DrawAndCount(WalkerLockMarkerDisplay, markers[10]), 4u);  // number 10
}

// In split screen the reticle stands where the player's own half shows its
// target (a target straight ahead: the half's centre, not the screen's), and
// the half is the current view again after the drawing.
TEST_F(WalkerEffectDrawTest, InSplitScreenTheReticleStandsInThePlayersHalf) {
    Task* marker = Marker(Target(0.0f, 0.0f, -50.0f, 8));  // the reticle alone
    auto centreX = [&](const char* what) {
        EXPECT_EQ(DrawAndCount(WalkerLockMarkerDisplay, marker), 1u) << what;
        if (Draws().empty()) return 0.0f;
        // The screen point of each corner, its depth divided out.
        const TexVertex* q = Vertices<TexVertex>(Draws()[0]);
        return (q[0].x / q[0].z + q[1].x / q[1].z + q[2].x / q[2].z + q[3].x / q[3].z) / 4.0f;
    };
    const float full = centreX("whole screen");
    ASSERT_NEAR(full, 320.0f, 0.5f);
    ViewportSave();
    const ViewportRect left = {0.0f, 0.0f, 320.0f, 480.0f, 160.0f, 240.0f, 480.0f, 240.0f};
    ViewportSet(&left);
    ViewportApply(1);
    SplitScreen = 1;
    const float half = centreX("left half");
    EXPECT_FLOAT_EQ(qzCurrentScreen.cx, 160.0f);
    EXPECT_FLOAT_EQ(qzCurrentScreen.width, 320.0f);
    SplitScreen = 0;
    ViewportRestore();
    EXPECT_NEAR(half, 160.0f, 0.5f);
}

TEST_F(WalkerEffectDrawTest, ANewLockShrinksFromThreeTimesItsSize) {
    Task* target = Target(0.0f, 0.0f, -50.0f, 8);  // the reticle alone
    const float scales[8] = {1.0f, 3.0f, 2.0f, 1.7f, 1.4f, 1.2f, 1.1f, 1.0f};
    float base = 0.0f;
    for (int age = 0; age < 8; ++age) {
        Task* marker = Marker(target, nullptr, age);
        ASSERT_EQ(DrawAndCount(WalkerLockMarkerDisplay, marker), 1u);
        const TexVertex* q = Vertices<TexVertex>(Draws()[0]);
        const float width = std::fabs(q[1].x - q[0].x) + std::fabs(q[3].x - q[0].x);
        if (age == 0) base = width;
        EXPECT_NEAR(width / base, scales[age], 1e-4f) << age;
        TaskDelete(marker);
    }
}

} // namespace
