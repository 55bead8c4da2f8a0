// Stage 05's object list and its fall lift: the rows as the stage gives them,
// the lift that stops a player below the pits' floor once, pushes up and
// re-arms only on the listed actions, and never acts in two-player play.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "src/core/game_state.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/stage_kit/mine/breakable.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_module/stage_services.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/player/player.h"
#include "graphics/texture/qz_texlist.h"
#include "src/stg05_pumpkin/o_pp_pumwall.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg05_test {

using objecttest::ObjectTest;

TEST(Stage05List, RowsAreTheStagesOwn) {
    ASSERT_EQ(Stage05ObjectList.count, 88);
    struct Case {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    const Case cases[] = {
        {0, "RING", 2, 0x11, 360000.0f},        {4, "SAVEPOINT", 14, 0x1, 360000.0f},
        {6, "ITEMBOX", 2, 0x31, 360000.0f},     {11, "E KYOKO", 2, 0x5, 360000.0f},
        {15, "EMERALD", 2, 0x85, 360000.0f},    {17, "RING_LINEAR", 2, 0x21, 360000.0f},
        {31, "SCHBOX", 2, 0x5, 360000.0f},      {33, "GWKDAI", 2, 0x1, 810000.0f},
        {34, "SSS", 3, 0x1, 360000.0f},         {35, "DRMCN", 2, 0x1, 360000.0f},
        {36, "GSTRAIN", 6, 0x2, 4000000.0f},    {37, "FIRZIZ", 2, 0x1, 360000.0f},
        {38, "PPK_SM", 2, 0x1, 360000.0f},      {39, "PPK_BG", 2, 0x1, 360000.0f},
        {40, "PPSHED", 2, 0x1, 360000.0f},      {41, "GRVSTONE", 6, 0x1, 360000.0f},
        {42, "TERMINAL", 6, 0x2, 4000000.0f},   {43, "TIM", 2, 0x1, 360000.0f},
        {44, "WOODEAD", 2, 0x1, 360000.0f},     {45, "FENCE", 2, 0x1, 1000000.0f},
        {46, "FENCES", 2, 0x1, 1000000.0f},     {48, "PUMSASI", 6, 0x1, 4000000.0f},
        {49, "PUMWALL", 6, 0x1, 4000000.0f},    {50, "KSKULL", 3, 0x1, 360000.0f},
        {51, "PUMWALL", 6, 0x1, 4000000.0f},    {52, "PICPUM1", 3, 0x1, 360000.0f},
        {53, "KAKASI", 2, 0x1, 360000.0f},      {54, "KUSA", 2, 0x1, 360000.0f},
        {58, "KDASIBA", 6, 0x1, 640000.0f},     {59, "KDWARPHOLE", 2, 0x5, 360000.0f},
        {76, "SGRING", 2, 0x11, 90000.0f},      {77, "SGITEMBOX", 2, 0x31, 90000.0f},
        {79, "EMERALD_F", 2, 0x85, 1000000.0f}, {80, "PLOK THE CAT", 2, 0x5, 360000.0f},
        {82, "E PATH", 2, 0x5, 1000000.0f},     {83, "E GOLD", 2, 0x5, 0.0f},
        {84, "GSGATE", 2, 0x1, 360000.0f},      {85, "PUMWALL_S", 6, 0x1, 640000.0f},
        {86, "FENCE_S", 2, 0x1, 360000.0f},     {87, "FENCES_S", 2, 0x1, 360000.0f},
    };
    for (const Case& c : cases) {
        const ObjectListEntry& r = Stage05ObjectRows[c.index];
        EXPECT_STREQ(r.name, c.name) << c.index;
        EXPECT_EQ(r.workFlags, c.work) << c.index;
        EXPECT_EQ(r.level, 2) << c.index;
        EXPECT_EQ(r.flags, c.flags) << c.index;
        EXPECT_FLOAT_EQ(r.rangeSq, c.range) << c.index;
        EXPECT_NE(r.exec, nullptr) << c.index;
    }
    // The two entries of the wall and the short-range rows share their objects.
    EXPECT_EQ(Stage05ObjectRows[49].exec, Stage05ObjectRows[51].exec);
    EXPECT_EQ(Stage05ObjectRows[49].exec, Stage05ObjectRows[85].exec);
    EXPECT_EQ(Stage05ObjectRows[45].exec, Stage05ObjectRows[86].exec);
    EXPECT_EQ(Stage05ObjectRows[46].exec, Stage05ObjectRows[87].exec);
}

class FallLiftTest : public ObjectTest {
protected:
    void TearDown() override {
        TwoPlayerMode = 0;
        if (Stage05ObjSetMan) TaskDelete(Stage05ObjSetMan);
        Stage05ObjSetMan = nullptr;
        ObjectTest::TearDown();
    }
};

TEST_F(FallLiftTest, APlayerBelowTheFloorIsCaughtOnceAndPushedUp) {
    Task* p = AddPlayer(0, 4, {0.0f, -1482.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    float force = -1.0f;
    // At -1482 exactly the player is not below the line.
    EXPECT_EQ(Stage05LiftStep(0, 0, &force), 0);
    EXPECT_EQ(force, 0.0f);
    p->entity->pos.y = -1482.01f;
    EXPECT_EQ(Stage05LiftStep(0, 0, &force), 2); // caught and counted in the same frame
    EXPECT_FLOAT_EQ(force, 25.0f / (-1482.01f + 1600.0f));
    // Deep down the divisor is raised to 1.
    p->entity->pos.y = -1700.0f;
    Stage05LiftStep(0, 5, &force);
    EXPECT_FLOAT_EQ(force, 25.0f);
}

TEST_F(FallLiftTest, TheLiftEndsByFallingOrTimeAndRearmsOnlyOnTheListedActions) {
    Task* p = AddPlayer(0, 4, {0.0f, -1490.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    ASSERT_NE(PlayerMoveWorks[0], nullptr);
    float force = 0.0f;
    struct Case {
        std::int8_t state;
        float vy;
        std::int8_t next;
    };
    const Case cases[] = {
        {9, -1.0f, 10},    // below 10 the state counts on whatever the fall
        {10, 0.5f, 11},
        {10, -0.01f, -1},  // from 10 on a fall ends the push
        {120, 0.5f, -1},   // past 120
        {119, 0.5f, 120},
    };
    for (const Case& c : cases) {
        PlayerMoveWorks[0]->velocity.y = c.vy;
        EXPECT_EQ(Stage05LiftStep(0, c.state, &force), c.next) << int(c.state) << " at " << c.vy;
        EXPECT_GT(force, 0.0f) << int(c.state); // the push is posted, also in the frame it ends
    }
    struct Rearm {
        std::uint8_t action;
        std::int8_t next;
    };
    const Rearm rearms[] = {{0, -1}, {1, 0}, {2, -1}, {58, -1}, {59, 0}, {77, 0}, {78, -1}};
    for (const Rearm& r : rearms) {
        p->entity->action = r.action;
        EXPECT_EQ(Stage05LiftStep(0, -1, &force), r.next) << int(r.action);
        EXPECT_EQ(force, 0.0f);
    }
}

TEST_F(FallLiftTest, TheManagerKeepsBothPlayersStatesAndIsRemadeAfterItsEnd) {
    Task* p = AddPlayer(0, 4, {0.0f, -1600.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    Stage05KeepObjSetMan();
    Task* man = Stage05ObjSetMan;
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->entity->counter & 0xff, 2u); // ran at once: caught and counted
    EXPECT_EQ(man->entity->counter >> 8, 0u);
    Stage05KeepObjSetMan(); // one at a time
    EXPECT_EQ(Stage05ObjSetMan, man);
    TaskDelete(man);
    EXPECT_EQ(Stage05ObjSetMan, nullptr);
    Stage05KeepObjSetMan();
    EXPECT_NE(Stage05ObjSetMan, nullptr);
}

TEST_F(FallLiftTest, InTwoPlayerPlayTheLiftNeverActs) {
    Task* p = AddPlayer(0, 4, {0.0f, -1600.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    TwoPlayerMode = 1;
    Stage05KeepObjSetMan();
    ASSERT_NE(Stage05ObjSetMan, nullptr);
    for (int i = 0; i < 5; ++i) Stage05ObjSetManExec(Stage05ObjSetMan);
    EXPECT_EQ(Stage05ObjSetMan->entity->counter, 0u);
}

// The cloud layers blend by the mode word with the models' blend locked; the
// control flags (with the draw-state bit 0x8 set for the layers) come back
// as they were.
TEST_F(FallLiftTest, CloudLayersDrawWithTheirBlendModeAndPutTheFlagsBack) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    const qzChunkState savedChunk = qzChunkDrawState;
    const std::uint32_t savedFlags = qzControlFlags;
    qzChunkDrawState.blend = 0x3F00;
    qzChunkDrawState.dirty = 0;
    qzControlFlags = 0x20u;
    Stage05BgDisplay(nullptr);
    EXPECT_EQ(qzChunkDrawState.blend, 0x2500u);
    EXPECT_EQ(qzChunkDrawState.dirty & 0x8u, 0x8u);
    EXPECT_EQ(qzControlFlags, 0x20u);
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
    qzChunkDrawState = savedChunk;
    qzControlFlags = savedFlags;
    qzMatrixStackBlock = savedBlock;
    qzMatrixStack = savedStack;
}

const void* g_huntHints = nullptr;
int g_huntCount = -1;

// Five places of three hints each, installed by the load with the count of
// five; the table ends after the fifth.
TEST_F(FallLiftTest, TheLoadInstallsTheHuntsFivePlacesOfThreeHints) {
    for (int k = 0; k < kStage05HuntPlaces; ++k) {
        EXPECT_EQ(Stage05HuntHints[k].kind, 0) << k;
        EXPECT_EQ(Stage05HuntHints[k].key, k) << k;
        for (int h = 0; h < 3; ++h) EXPECT_EQ(Stage05HuntHints[k].message[h], 3 * k + h) << k;
    }
    EXPECT_EQ(Stage05HuntHints[kStage05HuntPlaces].kind, -1);
    StageServices s{};
    s.huntTablesSet = [](const void* hints, const void*, int n) {
        g_huntHints = hints;
        g_huntCount = n;
    };
    StageServicesCurrent = &s;
    Stage05Load();
    Stage05Free();
    StageServicesCurrent = &StageServicesDefault;
    EXPECT_EQ(g_huntHints, static_cast<const void*>(Stage05HuntHints));
    EXPECT_EQ(g_huntCount, 5);
}

const void* g_huntCandidates = nullptr;

// The candidate table names the hint rows' five places in their order, and
// the load hands it over with the hints.
TEST_F(FallLiftTest, TheLoadHandsOverTheFiveCandidatesOfTheHintRows) {
    for (int k = 0; k < kStage05HuntPlaces; ++k) {
        EXPECT_EQ(Stage05HuntCandidates[k].kind, Stage05HuntHints[k].kind) << k;
        EXPECT_EQ(Stage05HuntCandidates[k].key, Stage05HuntHints[k].key) << k;
    }
    StageServices s{};
    s.huntTablesSet = [](const void*, const void* candidates, int n) {
        g_huntCandidates = candidates;
        g_huntCount = n;
    };
    StageServicesCurrent = &s;
    g_huntCount = -1;
    Stage05Load();
    Stage05Free();
    StageServicesCurrent = &StageServicesDefault;
    EXPECT_EQ(g_huntCandidates, static_cast<const void*>(Stage05HuntCandidates));
    EXPECT_EQ(g_huntCount, kStage05HuntPlaces);
}

// The game's services keep both tables until the release: the candidate
// table always goes (count -1), the hint table only when asked.
TEST_F(FallLiftTest, TheReleaseDropsTheCandidateTableAndTheHintsWhenAsked) {
    struct Case {
        bool hintsToo;
        bool hintsKept;
    };
    const Case cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        StageServicesDefault.huntTablesSet(Stage05HuntHints, Stage05HuntCandidates, kStage05HuntPlaces);
        EXPECT_EQ(EmeraldHintTable, Stage05HuntHints) << c.hintsToo;
        EXPECT_EQ(EmeraldCandidateTable, Stage05HuntCandidates) << c.hintsToo;
        EXPECT_EQ(EmeraldCandidateTableCount, kStage05HuntPlaces) << c.hintsToo;
        StageServicesDefault.huntTablesClear(c.hintsToo);
        EXPECT_EQ(EmeraldHintTable, c.hintsKept ? Stage05HuntHints : nullptr) << c.hintsToo;
        EXPECT_EQ(EmeraldCandidateTable, nullptr) << c.hintsToo;
        EXPECT_EQ(EmeraldCandidateTableCount, -1) << c.hintsToo;
    }
    EmeraldHintTable = nullptr;
}

qzTexList* const* const* g_boundModels = nullptr;
qzTexList* const* const* g_bgBoundModels = nullptr;

// The drum, the shed, the gravestone, the flames and the walls draw with lists of their
// own pictures, which the load binds by name from the stage's lists; the stage's
// drum row and the shed row of the breakables use them.
TEST_F(FallLiftTest, TheObjectsOwnListsHoldTheirPicturesAndTheLoadBindsThem) {
    struct Row {
        const qzTexList* list;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {&Stage05DrumTex, {"miu32_mo003", "miu64_loco004", "miu64_mo004", "miu64_mo014", "pum32_1"}},
        {&Stage05ShedTex, {"miu128_loco004", "miu32_mo004", "miu64_mo005", "miu64_mo011"}},
        {&Stage05StoneTex, {"miu128_mo001", "miu64_mo012", "pum128_7"}},
        {&Stage05FlameTex,
         {"flame01", "flame02", "flame03", "flame04", "flame05", "flame06", "flame07", "flame08", "flame09", "flame10"}},
        {&Stage05PumwallTex, {"miu32_mo004", "miu64_loco005", "pum128_10", "pum128_13", "pum64_4"}},
        {&Stage05PumsasiTex, {"pum128_12", "pum128_13", "pum128_7", "pum256_1", "pum256_2"}},
    };
    int k = 0;
    for (const Row& r : rows) {
        ASSERT_EQ(r.list->count, r.names.size()) << r.names[0];
        for (std::size_t i = 0; i < r.names.size(); ++i)
            EXPECT_STREQ(r.list->textures.get()[i].name.get(), r.names[i].c_str()) << r.names[0] << " " << i;
        EXPECT_EQ(Stage05ObjectTexLists[k++], r.list) << r.names[0];
    }
    EXPECT_EQ(Stage05ObjectTexLists[k], nullptr);
    EXPECT_EQ(BreakableRows[0].texList, &Stage05DrumTex);
    EXPECT_EQ(BreakableRows[3].texList, &Stage05ShedTex);
    EXPECT_EQ(PumwallPieceWall.texList, &Stage05PumwallTex);
    EXPECT_EQ(PumwallPieceSasi.texList, &Stage05PumsasiTex);
    EXPECT_EQ(PumwallPieceSasiChild.texList, &Stage05PumsasiTex);

    StageServices s{};
    s.texturesLoad = [](const TexlistPair* table, qzTexList* const* const* models) {
        if (table && table->name && std::string(table->name) == "bgtex05")
            g_bgBoundModels = models;
        else if (models)
            g_boundModels = models;
    };
    StageServicesCurrent = &s;
    Stage05Load();
    Stage05Free();
    StageServicesCurrent = &StageServicesDefault;
    ASSERT_NE(g_boundModels, nullptr);
    bool bound = false;
    for (qzTexList* const* const* group = g_boundModels; *group; ++group) bound = bound || *group == Stage05ObjectTexLists;
    EXPECT_TRUE(bound) << "the load does not bind the objects' lists";

    // The background's sky and cloud lists are bound from its own archive.
    ASSERT_NE(g_bgBoundModels, nullptr) << "the background archive binds no lists";
    const std::vector<std::vector<std::string>> bgLists = {{"neopum_nbg", "pum64_6", "pum8_1", "pum_nbg1"},
                                                           {"pum128_16"}};
    std::size_t seen = 0;
    for (qzTexList* const* list = g_bgBoundModels[0]; *list; ++list, ++seen) {
        ASSERT_LT(seen, bgLists.size());
        ASSERT_EQ((*list)->count, bgLists[seen].size()) << seen;
        for (std::size_t i = 0; i < bgLists[seen].size(); ++i)
            EXPECT_STREQ((*list)->textures.get()[i].name.get(), bgLists[seen][i].c_str()) << seen << " " << i;
    }
    EXPECT_EQ(seen, bgLists.size());
}

} // namespace stg05_test
