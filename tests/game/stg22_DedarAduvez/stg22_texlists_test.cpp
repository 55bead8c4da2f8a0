// Stage 22's objects draw with their own texture lists: the light panel and
// the light boxes pick the list of their picture of the moment (the box of
// kind 3 its lamps' list), the stepping bars and the sign their own; the
// lists hold their pictures by name; the stage hands every own list to the
// binding by name at its load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/o_cg_ditch.h"
#include "src/stage_module/stage_services.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stg22_DedarAduvez/stg22_decor.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stg22_DedarAduvez/stg22_texlists.h"
#include "src/world/land.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

namespace stg22_texlists_test {

// Copies each entry's name into a string, so two lists compare by content and order; a list with
// count 0 gives an empty vector.
std::vector<std::string> Names(const qzTexList& list) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < list.count; ++i) out.push_back(list.textures[i].name.get());
    return out;
}

TEST(Stage22OwnTextures, ListsHoldTheirPicturesByName) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(Stage22LeverTexList),
              (V{"miu128_cg007", "miu128_cg019", "miu64_cg005", "miu64_cg007", "miu64_cg009", "miu64_cg010",
                 "miu64_cg012", "miu64_cg017", "miu64_cg018", "miu64_cg019"}));
    EXPECT_EQ(Names(Stage22ArrowTexList), (V{"miu64_cg001", "miu64_cg006", "miu64_cg009", "miu64_cg012", "miu64_cg019"}));
    const V poison = Names(Stage22PoisonTexList);
    // A fatal check, because the iterator range and the fixed indexes below would run past the end
    // of a shorter vector.
    ASSERT_EQ(poison.size(), 17u);
    EXPECT_EQ(V(poison.begin(), poison.begin() + 4), (V{"miu128_cg005", "miu128_cg007", "miu64_cg001", "miu64_cg009"}));
    // The liquid's texture numbers 4 .. 16 are the 13 pictures in order.
    EXPECT_EQ(poison[4], "tx_poison001");
    // Entry 4 holds picture 001, so entry n holds picture n - 3: 10 gives 007 and 16 gives 013.
    EXPECT_EQ(poison[10], "tx_poison007");
    EXPECT_EQ(poison[16], "tx_poison013");
    const char* pictures[3] = {"miu64_cg022", "miu64_cg023", "miu64_cg024"};
    // Panel and light box share the same picture order, so one index selects the same picture in
    // both; the box list puts miu32_cg006 ahead of it as entry 0.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Names(Stage22PanelTexLists[i]), (V{pictures[i]})) << i;
        EXPECT_EQ(Names(Stage22LightBoxTexLists[i]), (V{"miu32_cg006", pictures[i]})) << i;
    }
    EXPECT_EQ(Names(Stage22LampTexList), (V{"miu32_cg007"}));
    EXPECT_EQ(Names(DitchTexList), (V{"miu32_cg001", "miu64_cg009", "miu64_cg020"}));
    EXPECT_EQ(Names(LazerTexList), (V{"miu128_cg007", "miu64_cg021", "miu64_ee001"}));
    EXPECT_EQ(Names(Stage22StripTexList), (V{"miu128_cg016"}));
    EXPECT_EQ(Names(Stage22BackdropTexList), (V{"spacenbg128", "spacenbg64"}));
    EXPECT_EQ(Names(Stage22LightGroupTexList), (V{"miu32_cg005"}));
    const V surfaces = Names(Stage22PoisonSurfaceTexList);
    // Fatal for the same reason as above: front() and back() need a vector that is not empty.
    ASSERT_EQ(surfaces.size(), 13u);
    EXPECT_EQ(surfaces.front(), "tx_poison001");
    EXPECT_EQ(surfaces.back(), "tx_poison013");
}

TEST(Stage22OwnTextures, PanelRadiusGrowsByTheLargerParameter) {
    const struct {
        // The expected scale is 1 plus the larger parameter: 2 and 5 give 6 in either order, and
        // two zeros leave the radius as it is. Negative values are not clamped: -0.5 is larger
        // than -3, so the result is 0.5.
        float p1, p2, scale;
    } rows[] = {{2.0f, 5.0f, 6.0f}, {5.0f, 2.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, {-0.5f, -3.0f, 0.5f}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(LightPanelRadiusScale(r.p1, r.p2), r.scale) << r.p1 << ", " << r.p2;
}

// The lists each load hands to the binding: the object table's groups and
// the background table's.
struct Bound {
    // A function-local static, so the capture-free Record can reach the collected pointers. They
    // outlive a test, which is why the test clears them before it loads.
    static std::vector<const qzTexList*>& Lists() {
        static std::vector<const qzTexList*> lists;
        return lists;
    }
    // Walks two nested arrays that each end with a null pointer: the groups, then the lists of a
    // group. A null groups pointer records nothing.
    static void Record(const TexlistPair*, qzTexList* const* const* groups) {
        for (auto* g = groups; g && *g; ++g)
            for (auto* l = *g; *l; ++l) Lists().push_back(*l);
    }
    // Compares addresses, not names: a different list with the same pictures does not count as
    // bound.
    static bool Has(const qzTexList* list) {
        for (const qzTexList* l : Lists())
            if (l == list) return true;
        return false;
    }
};

TEST(Stage22OwnTextures, TheLoadBindsEveryOwnList) {
    StageServices services{};
    // Record takes the place of the binding, so the load only leaves list pointers behind and the
    // test can look them up afterwards.
    services.texturesLoad = Bound::Record;
    Bound::Lists().clear();
    StageServicesCurrent = &services;
    const std::uint8_t savedFog = FogOnFlag;
    const int savedMap = LandMapLoaded;
    Stage22Load();
    // Runs while the local services are still installed, so load and free see the same table.
    Stage22Free();
    FogOnFlag = savedFog;
    LandMapLoaded = savedMap;
    // The pointer must leave the local table before this function returns, or it would point at a
    // dead frame.
    StageServicesCurrent = &StageServicesDefault;
    TaskDeleteAll();
    // The panel and light box arrays are sampled by element, not walked in full. On failure the
    // first picture's name tells which list was not bound.
    for (const qzTexList* list :
         {&Stage22LeverTexList, &Stage22ArrowTexList, &Stage22PoisonTexList, &Stage22PanelTexLists[0],
          &Stage22PanelTexLists[2], &Stage22LightBoxTexLists[1], &Stage22LampTexList, &DitchTexList, &LazerTexList,
          &Stage22StripTexList, &Stage22BackdropTexList, &Stage22LightGroupTexList, &Stage22PoisonSurfaceTexList})
        EXPECT_TRUE(Bound::Has(list)) << Names(*list).front();
}

class Stage22DecorDrawTest : public textest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        TaskDeleteAll();
        // The library file has to be in place under the test directory before DataLibraryLoad is
        // called.
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        savedList_ = qzCurrentMaterial->texList;
        savedStack_ = qzMatrixStackBlock;
        // The fixture's own block becomes the matrix stack first, and only then does the init run,
        // so it sets up this block and not the saved one.
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        savedPlayer_ = PlayerEntities[0];
        PlayerEntities[0] = &player_; // keeps the objects from the distance clip
    }
    void TearDown() override {
        PlayerEntities[0] = savedPlayer_;
        // The saved block goes back before the init, so the stack no longer refers to the
        // fixture's member array once the fixture is gone.
        qzMatrixStackBlock = savedStack_;
        qzMatrixStackInit();
        qzCurrentMaterial->texList = savedList_;
        TaskDeleteAll();
        DataLibraryUnload();
        TextureTest::TearDown();
    }
    // The object placed at the origin with its first parameter, entered.
    static Task* Enter(TaskFunc entry, float p1) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, entry, "DECOR");
        if (!t) return nullptr;
        // The object reads its parameters from the entity's scale: p1 travels in x, the other two
        // are zero.
        t->entity->scale = {p1, 0.0f, 0.0f};
        // Called by hand, not by the task loop; after it the tests use the task's exec and display
        // slots directly.
        entry(t);
        return t;
    }
    // The list current after one draw of the slot.
    static const qzTexList* DrawnWith(Task* t, TaskFunc slot) {
        // Cleared first, so a draw that sets no list returns null and not the list of an earlier
        // draw. An empty slot or a failed push returns null too, which fails the caller's
        // comparison.
        qzCurrentMaterial->texList = nullptr;
        if (!slot || !qzMtxPush()) return nullptr;
        qzMtxIdentityTop();
        slot(t);
        qzMtxPop();
        return qzCurrentMaterial->texList;
    }

    EntityData player_{};
    qzTexList* savedList_ = nullptr;
    EntityData* savedPlayer_ = nullptr;
    qzMatrix* savedStack_ = nullptr;
    qzMatrix stack_[kQzMatrixStackSlots] = {};
};

TEST_F(Stage22DecorDrawTest, PanelTakesTheListOfItsPictureAndKeepsItsRadius) {
    Task* panel = Enter(ObjectLightA, 3.0f);
    ASSERT_NE(panel, nullptr);
    const auto* model = static_cast<const qzModel*>(
        static_cast<const qzObject*>(DataLibGetSymbol("draw_cg_light_a"))->model.get());
    ASSERT_NE(model, nullptr);
    // Copied by value before any draw; model points at the library's own data, so later reads
    // through it show a change that a draw left behind.
    const float radius = model->radius;
    for (int picture = 0; picture < 3; ++picture) {
        panel->entity->index = static_cast<std::uint8_t>(picture);
        EXPECT_EQ(DrawnWith(panel, panel->displaySorted), &Stage22PanelTexLists[picture]) << picture;
        EXPECT_EQ(model->radius, radius) << "restored after the draw";
    }
}

TEST_F(Stage22DecorDrawTest, LightBoxTakesItsPictureListOrTheLampsList) {
    // Parameters outside the range of kinds are covered as well: -2 still draws with a picture
    // list, and 7.5 draws with the lamps' list just as 3 does. The lamp rows set pictures 1 and 2
    // to show that the picture has no say there.
    const struct {
        float p1;
        int picture;
        const qzTexList* list;
    } rows[] = {
        {0.0f, 0, &Stage22LightBoxTexLists[0]},
        {-2.0f, 2, &Stage22LightBoxTexLists[2]},
        {3.0f, 1, &Stage22LampTexList},
        {7.5f, 2, &Stage22LampTexList},
    };
    for (const auto& r : rows) {
        Task* box = Enter(ObjectLightBcde, r.p1);
        ASSERT_NE(box, nullptr);
        box->exec(box); // takes its kind
        // Set after exec, so the draw sees the row's picture whatever exec left in the index.
        box->entity->index = static_cast<std::uint8_t>(r.picture);
        EXPECT_EQ(DrawnWith(box, box->display), r.list) << r.p1;
        TaskDelete(box);
    }
}

TEST_F(Stage22DecorDrawTest, BarsAndSignDrawWithTheirOwnLists) {
    Task* bars = Enter(ObjectDitch, 0.0f);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(DrawnWith(bars, bars->display), &DitchTexList);
    Task* sign = Enter(ObjectArrow, 0.0f);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(DrawnWith(sign, sign->display), &Stage22ArrowTexList);
}

// The uv pieces draw through a one-entry window on the uv list that lives
// only while they are drawn: the display does not leave it current (with no
// pulsing list to follow, it used to stay current, pointing at a dead frame).
TEST_F(Stage22DecorDrawTest, UvWindowDoesNotStayCurrent) {
    static qzTexName names[2] = {{"uv_a", 0, nullptr}, {"uv_b", 0, nullptr}};
    // Two entries, so the whole list can be told apart from a one-entry window on it by address.
    qzTexList uv = {names, 2};
    const Stage22BgListSet saved = Stage22BgLists;
    // The null second member means no pulsing list follows the uv pieces, so nothing later in the
    // draw would replace a window left current.
    Stage22BgLists = {&uv, nullptr};
    Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
    ASSERT_NE(bg, nullptr);
    const qzTexList* after = DrawnWith(bg, Stage22BgDisplay);
    // Put back before the check, since the global set holds the address of the local uv.
    Stage22BgLists = saved;
    // DrawnWith starts from a null list, so this address can only come from the display itself.
    EXPECT_EQ(after, &uv);
}

} // namespace stg22_texlists_test
