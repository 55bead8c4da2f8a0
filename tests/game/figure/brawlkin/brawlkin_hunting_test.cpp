// The treasure hunters in their hunting stages: what a dig brings up for a
// roll of the runtime's generator in each game kind, digs refused by the
// ground or the stage, and the playing-area test against kill-zone models.
#include "src/figure/brawlkin/brawlkin.h"

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/object/o_item.h"
#include "src/object/object_hooks.h"
#include "src/player/pl_miss.h"
#include "tests/game/land_fixture.h"
#include "tests/game/player_fixture.h"

#include <cstring>

namespace playertest {
namespace {

// Gives the digs a hunter and a BrawlkinWork held by the fixture, and puts recorders in the icon
// and skull hooks. The lambdas capture nothing, so what they see goes into static members.
// TearDown empties the hooks, which are globals and would outlast the test.
class DigFindTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        hunter_ = MakeCharacter(0, 4, 4);
        ASSERT_NE(hunter_, nullptr);
        family_ = {};
        // Far from the hunter, so the rule about digging near the last spot stays out of the way.
        // The repeated digs in these tests rely on BrawlkinDigFind leaving this position as it is.
        family_.lastDigPosition = {1000.0f, 0.0f, 0.0f};
        MissionNumber = 0;
        icons_ = -1;
        // Player and kind share one number: kind 4 reads 4 for player 0 but would read 104 for
        // player 1, so an icon sent to the wrong player fails the check.
        ItemPanelHook = [](int player, int kind) { icons_ = player * 100 + kind; };
        SkullObjectHook = [](const qzVector*, float size) { skullSize_ = size; };
    }
    void TearDown() override {
        ItemPanelHook = nullptr;
        SkullObjectHook = nullptr;
        MissionNumber = 0;
        PlayerTest::TearDown();
    }
    // Seeding before each dig makes its first draw depend on the seed alone, however many draws
    // earlier digs took.
    int Dig(std::uint32_t seed) {
        platform::crt::Srand(seed);
        return BrawlkinDigFind(hunter_->entity, WorkOf(hunter_), &family_);
    }
    Task* hunter_ = nullptr;
    BrawlkinWork family_{};
    static inline int icons_ = -1;
    static inline float skullSize_ = 0.0f;
};

TEST_F(DigFindTest, TheRollPicksTheFindByTheGamesTable) {
    // First draws: seed 0: 0.0012, 200: 0.0211, 400: 0.0410, 600: 0.0609,
    // 850: 0.0859, 1500: 0.1506, 2500: 0.2503, 3000: 0.3001, 4500: 0.4496,
    // 5800: 0.5792. One player: 9 up to 0.01, 8 to 0.03, 7 to 0.05, 6 to
    // 0.07, 5 to 0.10, 4 to 0.22, 3 to 0.27, 2 to 0.35, 1 to 0.55, else 0.
    // Two players: 8 to 0.01, 7 to 0.02, 6 to 0.03, 5 to 0.05, 4 to 0.25,
    // 3 to 0.34, 2 to 0.50, 1 to 0.60. Mission 1: as one player down to 5,
    // then 1 to 0.28: never rings.
    struct Case {
        std::uint32_t seed;
        int onePlayer, twoPlayers, mission1;
    };
    // Seed 2500 draws 0.2503: one player falls between 0.22 and 0.27 and gets 3, two players just
    // pass 0.25 and get 3 as well, and mission 1 is still under 0.28 and gets 1.
    const Case cases[] = {{0, 9, 8, 9},    {200, 8, 6, 8},  {400, 7, 5, 7},  {600, 6, 4, 6},
                          {850, 5, 4, 5},  {1500, 4, 4, 1}, {2500, 3, 3, 1}, {3000, 2, 3, 0},
                          {4500, 1, 2, 0}, {5800, 0, 1, 0}};
    for (const Case& c : cases) {
        TwoPlayerMode = 0;
        MissionNumber = 0;
        EXPECT_EQ(Dig(c.seed), c.onePlayer) << c.seed;
        TwoPlayerMode = 1;
        EXPECT_EQ(Dig(c.seed), c.twoPlayers) << c.seed;
        // TwoPlayerMode is still 1 here, so mission 1's table has to win over it: seed 850 gives 4
        // by the two-player table and must give 5 now.
        MissionNumber = 1;
        EXPECT_EQ(Dig(c.seed), c.mission1) << c.seed << " (mission 1 before two players)";
    }
}

TEST_F(DigFindTest, EachFindGivesItsItem) {
    PlayerWork* work = WorkOf(hunter_);
    struct Case {
        std::uint32_t seed;
        int find;
        int icon;   // -1 none
        int rings;
        int lives;
        std::uint16_t power;
    };
    // The seeds follow the one-player column of the test above. The icon number is not the find
    // number: finds 7, 8 and 9 show 6, 8 and 10. Rings do not rise with the find either: 2, 3 and
    // 4 give 10, 20 and 5.
    const Case cases[] = {
        {5800, 0, -1, 0, 0, 0}, {4500, 1, -1, 0, 0, 0}, {3000, 2, 0, 10, 0, 0},        {2500, 3, 1, 20, 0, 0},
        {1500, 4, 2, 5, 0, 0},  {850, 5, 3, 0, 0, kPowerBarrier}, {600, 6, 4, 0, 0, 0}, {400, 7, 6, 0, 0, kPowerThunderBarrier},
        {200, 8, 8, 0, 0, 0},   {0, 9, 10, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Reset for every row, so the totals below belong to this find alone and a barrier or icon
        // from the row before cannot pass for this one's.
        PlayerRings[0] = 0;
        PlayerLives[0] = 3;
        StageRingTotal = 0;
        work->powerUpFlags = 0;
        icons_ = -1;
        skullSize_ = 0.0f;
        // A wrong find stops the test here, as the item checks below would then be held against
        // the wrong row.
        ASSERT_EQ(Dig(c.seed), c.find);
        EXPECT_EQ(icons_, c.icon) << c.find;
        EXPECT_EQ(PlayerRings[0], c.rings) << c.find;
        EXPECT_EQ(StageRingTotal, c.rings) << c.find;
        EXPECT_EQ(PlayerLives[0], 3 + c.lives) << c.find;
        EXPECT_EQ(work->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier), c.power) << c.find;
        EXPECT_FLOAT_EQ(skullSize_, c.find == 1 ? 3.0f : 0.0f) << c.find;
    }
    // A stage without the item boxes' icon hook still gets its rings.
    ItemPanelHook = nullptr;
    // Seed 3000 brings up find 2, ten rings with an icon; with the hook empty only the icon is
    // dropped.
    PlayerRings[0] = 0;
    EXPECT_EQ(Dig(3000), 2);
    EXPECT_EQ(PlayerRings[0], 10);
}

TEST_F(DigFindTest, NothingNearTheLastDigOnHardGroundOrInStagesWithoutFinds) {
    EntityData* e = hunter_->entity;
    e->pos = {0.0f, 0.0f, 0.0f};
    // Seed 0 would bring up find 9, so the 0 comes from the distance alone. It means a dig with
    // nothing in it, unlike the -1 of a refused dig below.
    family_.lastDigPosition = {9.9f, 0.0f, 0.0f};
    EXPECT_EQ(Dig(0), 0) << "within 10 units";
    family_.lastDigPosition = {10.1f, 0.0f, 0.0f};
    EXPECT_EQ(Dig(0), 9);

    for (std::int16_t stage : {8, 63, 90}) {
        StageNumber = stage;
        EXPECT_EQ(Dig(0), -1) << stage;
    }
    // Back to a stage with finds, or the -1 results below would say nothing about the ground.
    StageNumber = 10;

    // Standing on an object: every touched shape must be diggable.
    Task* ground = TaskCreateWithWork(kTaskEntity, 2, nullptr, "Ground");
    ASSERT_NE(ground, nullptr);
    // Shape 0 has no flags and counts as hard; shape 1 carries the bit that lets it be dug.
    CollisionShape shapes[2] = {};
    shapes[1].flags = 0x2000000;
    ASSERT_EQ(CollisionInit(ground, shapes, 2, 1), 1);
    const CollisionShape body = {};
    ASSERT_EQ(CollisionInit(hunter_, &body, 1, 0), 1);
    CollisionInfo* info = e->colli;
    // Every hit record is emptied first, so only those filled in below can decide the result.
    for (CollisionHitRecord& h : info->hits) h = {0xFF, 0xFF, 0, nullptr};
    e->flags |= kEntityOnGround;
    // The second number of a record picks the touched shape of the other task, here the diggable
    // shape 1.
    info->hits[0] = {0, 1, 0, ground};
    EXPECT_EQ(Dig(0), 9) << "diggable";
    // The first record still names the diggable shape, so one hard shape among those touched is
    // enough to refuse the dig.
    info->hits[1] = {0, 0, 0, ground};
    PlayerLives[0] = 3;
    EXPECT_EQ(Dig(0), -1) << "a second, hard shape";
    // Seed 0's find would add a life; the unchanged count shows that a refused dig gives nothing.
    EXPECT_EQ(PlayerLives[0], 3);
    info->hits[1] = {0, 7, 0, ground};
    EXPECT_EQ(Dig(0), -1) << "a shape number past the other's shapes";
    // Both records stay as they were, the out-of-range one included, so clearing the ground flag
    // alone brings the find back.
    e->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
    EXPECT_EQ(Dig(0), 9) << "in the air the shapes are not asked";
}

// The land fixture supplies Object and Floor, which build the area models.
class AllowedAreaTest : public landtest::LandFixture {};

TEST_F(AllowedAreaTest, OutsideEveryAreaOfTheCharacter) {
    EntityData e{};
    PlayerWork work{};
    work.characterId = 4;
    KillZoneTable = nullptr;
    EXPECT_EQ(BrawlkinAllowedAreaTest(&e, &work), 0) << "no table: never outside";
    const KillZoneEntry none[] = {{0, nullptr}};
    KillZoneTable = none;
    EXPECT_EQ(BrawlkinAllowedAreaTest(&e, &work), 0) << "a table without models: never outside";
    qzObject* area = Object({landtest::Floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f)});
    // The first field is a mask with the bit 1 << characterId for each character the area belongs
    // to; the drawn bit beside it does not keep an entry from matching. The null model ends the
    // list.
    const KillZoneEntry table[] = {{1u << 5, area}, {(1u << 4) | kKillZoneDrawn, area}, {0, nullptr}};
    KillZoneTable = table;
    e.pos = {50.0f, 10.0f, 50.0f};
    EXPECT_EQ(BrawlkinAllowedAreaTest(&e, &work), 0);
    e.pos = {150.0f, 10.0f, 50.0f};
    EXPECT_EQ(BrawlkinAllowedAreaTest(&e, &work), 1);
    // The bat's entry is not the treasure hunter's: only the drawn-only row
    // (scanned like the others) names character 4.
    const KillZoneEntry batOnly[] = {{1u << 5, area}, {0, nullptr}};
    KillZoneTable = batOnly;
    e.pos = {50.0f, 10.0f, 50.0f};
    // The point lies over the model, yet the answer is 1. Once a table holds a model, a character
    // without an entry is outside everywhere, while an empty table puts nobody outside.
    EXPECT_EQ(BrawlkinAllowedAreaTest(&e, &work), 1);
    KillZoneTable = nullptr;
}

TEST_F(AllowedAreaTest, PushedBackAlongItsHistoryAndNeverFlungWhenThatCannotHelp) {
    // Character 4's area is x, z in -100..100; the history holds the last
    // frame's position one step back along x.
    qzObject* area = Object({landtest::Floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f)});
    const KillZoneEntry mine[] = {{1u << 4, area}, {0, nullptr}};
    qzObject* far = Object({landtest::Floor(0.0f, 4000.0f, 4200.0f, -100.0f, 100.0f)});
    const KillZoneEntry elsewhere[] = {{1u << 4, far}, {0, nullptr}};
    const KillZoneEntry batOnly[] = {{1u << 5, area}, {0, nullptr}};
    static PlayerPositionRing history[2];
    PlayerPositionRing* const savedHistory = PlayerPositionHistory;
    const std::uint8_t savedIndex = PlayerHistoryIndex[0];
    PlayerPositionHistory = history;
    // With the index at 7 the last frame's position is in slot 6, the one slot the rows fill in.
    PlayerHistoryIndex[0] = 7;
    struct Row {
        const char* what;
        const KillZoneEntry* table;
        float x, lastX, endX;
    };
    // The step is the last position minus the present one. In the second row it is -10, and 155
    // goes through 145, 135, 125, 115 and 105 to 95, the first point inside the edge at 100. In
    // the fourth row the steps lead away from the area at 4000, so none can reach it and the
    // hunter is back at 300.
    const Row rows[] = {
        {"one step back is inside", mine, 110.0f, 90.0f, 90.0f},
        {"further steps of the same length", mine, 155.0f, 145.0f, 95.0f},
        {"inside: left alone", mine, 60.0f, 40.0f, 60.0f},
        {"its area is beyond reach: the push is undone", elsewhere, 300.0f, 290.0f, 300.0f},
        {"no area of its own: the push is undone", batOnly, 50.0f, 40.0f, 50.0f},
    };
    for (const Row& row : rows) {
        KillZoneTable = row.table;
        EntityData e{};
        PlayerWork work{};
        work.characterId = 4;
        work.playerIndex = 0;
        e.pos = {row.x, 10.0f, 20.0f};
        history[0][6] = {row.lastX, 10.0f, 20.0f};
        // Played on from there, frame after frame, the hunter stays where
        // the push leaves it, never flung off.
        for (int frame = 0; frame < 3; ++frame) {
            BrawlkinPushBackIntoArea(&e, &work);
            // The next frame finds the present position in its history, so its step is zero. In
            // the two undone rows the hunter is still outside then, and a zero step has to leave
            // it where it is.
            history[0][6] = e.pos;
        }
        EXPECT_FLOAT_EQ(e.pos.x, row.endX) << row.what;
        EXPECT_FLOAT_EQ(e.pos.z, 20.0f) << row.what;
    }
    KillZoneTable = nullptr;
    PlayerPositionHistory = savedHistory;
    PlayerHistoryIndex[0] = savedIndex;
}

} // namespace
} // namespace playertest
