// The guard robots' weapons as a table of their collision shapes: the list
// each goes in, its contact byte, its attack and defence levels and the
// damage byte with both hurt bits (players 0x20, list types 4 and 5 0x80),
// worked by hand from each weapon's description; and what each does to a
// player it touches: those that strike above a player's guard of 0 hurt it,
// the shot and the lock-on reticle (attack 0) never do.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace grobo_weapon_damage_test {

class GroboWeaponDamageTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        boss_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
        ASSERT_NE(boss_, nullptr);
    }
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }

  public: // the table's makers reach these
    Task* boss_ = nullptr;
    qzVector point_ = {0.0f, 0.0f, 0.0f};
    qzAngle3 rotation_ = {};
    std::int32_t fireFlag_ = 0;
};

TEST_F(GroboWeaponDamageTest, EveryWeaponHurtsPlayersAsItsLevelsAllow) {
    struct Row {
        const char* weapon;
        Task* (*make)(GroboWeaponDamageTest& t);
        int list;
        std::uint8_t contact;
        int attack, defence;
        std::uint8_t damage; // attack | defence << 2 | 0x20 | 0x80
        bool hurtsAPlayer;   // attack above a guard of 0
    };
    const Row rows[] = {
        {"aim cursor (the machine gun's mark)",
         [](GroboWeaponDamageTest& t) {
             const GroboCursorParams params = {
                 40.0f, 32, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}, &t.point_};
             return GroboCursorCreate(&params, t.boss_);
         },
         3, 0x70, 3, 3, 0xAF, true},
        {"lock-on reticle",
         [](GroboWeaponDamageTest& t) { return Grobo3DCursorCreate(t.boss_, &t.point_, 2.0f); }, 4, 0x10, 0,
         3, 0xAC, false},
        {"missile",
         [](GroboWeaponDamageTest& t) {
             return GroboMissileCreate(t.boss_, &t.point_, &t.rotation_, 300.0f);
         },
         3, 0x70, 3, 1, 0xA7, true},
        {"energy shot",
         [](GroboWeaponDamageTest& t) {
             const qzVector* const ends[2] = {&t.point_, &t.point_};
             return GroboEShotCreate(t.boss_, ends, &t.fireFlag_);
         },
         3, 0x01, 0, 0, 0xA0, false},
        {"energy bomb", [](GroboWeaponDamageTest& t) { return GroboEBombCreate(&t.point_, &t.fireFlag_); }, 3,
         0x01, 3, 3, 0xAF, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.weapon);
        Task* weapon = r.make(*this);
        ASSERT_NE(weapon, nullptr);
        ASSERT_NE(weapon->entity->colli, nullptr);
        CollisionInfo& info = *weapon->entity->colli;
        ASSERT_EQ(info.shapeCount, 1);
        CollisionShape& s = info.shapes[0];
        EXPECT_EQ(info.type, r.list);
        EXPECT_EQ(s.contact, r.contact);
        EXPECT_EQ(s.damage & 0x3, r.attack) << "attack";
        EXPECT_EQ(s.damage >> 2 & 0x3, r.defence) << "defence";
        EXPECT_EQ(s.damage, r.damage);

        // A player (list 0) touching it, damageable with a guard of 0.
        Task* player = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "player");
        ASSERT_NE(player, nullptr);
        CollisionShape body{};
        body.kind = kShapeSphere;
        body.flags = kShapeDamageable;
        body.a = 5.0f;
        ASSERT_TRUE(CollisionInit(player, &body, 1, 0));
        CollisionShape& victim = player->entity->colli->shapes[0];
        CollisionApplyDamage(&victim, player, &s, weapon);
        EXPECT_EQ((player->entity->flags & 0x4) != 0, r.hurtsAPlayer) << "the player's hurt flag";
        EXPECT_EQ((player->entity->colli->flags & kColliDamaged) != 0, r.hurtsAPlayer);
        // Bit 0x10 of the damage byte: damaged this frame.
        EXPECT_EQ((victim.damage & 0x10) != 0, r.hurtsAPlayer);
        TaskDelete(player);
        TaskDelete(weapon);
    }
}

} // namespace grobo_weapon_damage_test
