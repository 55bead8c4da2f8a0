// The karate judge and drummers drawn from the demo data library's models on
// the recording device, and the drummers' later depth pass.
#include "src/petworld/stg_karate/al_karate_drummers.h"
#include "src/petworld/stg_karate/al_karate_judge.h"

#include "src/core/task.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/stage_module/stage_services.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"

namespace {

// Draws the judge and the drummers on a recording device and checks that each display pass adds at
// least one draw. The fixture puts a copy of the default stage services in place, with the symbol
// lookup sent to the fixture's own library, and sets a main task and zeroed work as the karate
// globals. The test then creates the props and counts the draws around one pass at a time.
class KaratePropsDrawn : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        g_karateDrawFixture = this;
        services_ = StageServicesDefault;
        // The lambda captures nothing, so it reaches the fixture through the static pointer, which
        // has to be set before the first lookup.
        services_.symbol = [](const char* name) -> void* { return g_karateDrawFixture->Find<void>(name); };
        saved_ = StageServicesCurrent;
        StageServicesCurrent = &services_;
        main_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "KarateMainExec");
        ASSERT_NE(main_, nullptr);
        work_ = KarateMainWork{};
        KarateMainTask = main_;
        KarateMain = &work_;
    }
    void TearDown() override {
        // Tasks are deleted while the karate globals and the replaced services still stand; only
        // then are the pointers into this fixture cleared.
        TaskDeleteAll();
        KarateMainTask = nullptr;
        KarateMain = nullptr;
        StageServicesCurrent = saved_;
        g_karateDrawFixture = nullptr;
        DllDrawTest::TearDown();
    }
    std::size_t DrawsOf(TaskFunc pass, Task* task) {
        // The recorder keeps earlier draws, so only the difference counts: 3 before and 5 after
        // give 2.
        const std::size_t before = drawtrace::Draws(*rec()).size();
        pass(task);
        return drawtrace::Draws(*rec()).size() - before;
    }
    static KaratePropsDrawn* g_karateDrawFixture;
    StageServices services_{};
    const StageServices* saved_ = nullptr;
    Task* main_ = nullptr;
    KarateMainWork work_{};
};
KaratePropsDrawn* KaratePropsDrawn::g_karateDrawFixture = nullptr;

TEST_F(KaratePropsDrawn, TheJudgeAndEachDrummerDrawTheirModels) {
    Task* judge = KarateJudgeCreate(main_);
    ASSERT_NE(judge, nullptr);
    KarateJudgeExec(judge);
    EXPECT_GT(DrawsOf(judge->display, judge), 0u);
    Task* manager = KarateDrummerMgrCreate();
    ASSERT_NE(manager, nullptr);
    int n = 0;
    for (Task* d = manager->firstChild; d && n < kKarateDrummers; d = d->next, ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(KarateDrummerWorkOf(d)->motion, nullptr);
        EXPECT_GT(DrawsOf(d->display, d), 0u);
        EXPECT_GT(DrawsOf(d->displayAfterSorted, d), 0u); // the depth fill
    }
    EXPECT_EQ(n, kKarateDrummers);
}

} // namespace
