// The guard robots' weak point as a table of its three kinds: the cockpit
// strikes at 1, guards at 0 and hurts players and objects; a hit guards it at
// 0/3 until the reset gives its kind's levels back, the other bits kept.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace grobo_pit_test {

class GroboPitTest : public objecttest::ObjectTest {};

TEST_F(GroboPitTest, TheCockpitStrikesHurtsPlayersAndGuardsOnlyAfterAHit) {
    Task* boss = PlaceKept(NullTaskFunc, {0, 0, 0});
    qzVector position{10.0f, 20.0f, 0.0f};
    qzAngle3 rotation{};
    const struct {
        std::uint8_t kind;
        float a, b;
    } kinds[] = {{0, 6.5f, 2.5f}, {1, 5.5f, 2.0f}, {2, 5.5f, 3.6f}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const GroboPitParams params = {k.kind, &position, &rotation, 120.0f};
        Task* pit = GroboPitCreate(boss, &params);
        ASSERT_NE(pit, nullptr);
        const CollisionShape& s = pit->entity->colli->shapes[0];
        EXPECT_EQ(s.a, k.a);
        EXPECT_EQ(s.b, k.b);
        EXPECT_EQ(s.damage & 0x3, 1) << "attack";
        EXPECT_EQ(s.damage >> 2 & 0x3, 0) << "defence";
        EXPECT_EQ(s.damage & 0xE0, 0xA0) << "hurts players (0x20) and objects (0x80), not lists 2 and 3";
        GroboPitHit(pit);
        EXPECT_EQ(s.damage & 0x0F, 3 << 2);
        EXPECT_EQ(s.damage & 0xE0, 0xA0);
        EXPECT_TRUE(pit->entity->flags & kGroboPitHit);
        GroboPitReset(pit);
        EXPECT_EQ(s.damage & 0xEF, 0xA1);
        EXPECT_FALSE(pit->entity->flags & kGroboPitHit);
        TaskDelete(pit);
    }
}

} // namespace grobo_pit_test
