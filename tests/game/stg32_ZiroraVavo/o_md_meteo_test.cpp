// Stage 32's floating meteor: its size bit, its spin and its shattering.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_md_meteo_test {

class Stage32MeteoTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        // Tasks are deleted while the base fixture is still set up.
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
};

// The fraction is dropped before the bit is read: 3.2 becomes 3, which is odd and gives 1, while
// 2.0 gives 0.
TEST(Stage32Meteo, SizeIsBitZeroOfTheWholePart) {
    const struct {
        float p1;
        int size;
    } cases[] = {{0.0f, 0}, {0.9f, 0}, {1.0f, 1}, {1.7f, 1}, {2.0f, 0}, {3.2f, 1}};
    for (const auto& c : cases) EXPECT_EQ(MeteoSizeOf(c.p1), c.size) << c.p1;
}

TEST_F(Stage32MeteoTest, MeteoSpinsUntilAPlayerTouchesItThenShatters) {
    // The player starts 500 away, so the meteor spins untouched at first.
    Task* player = AddPlayer(0, 0, {500.0f, 0.0f, 0.0f});
    Task* t = PlaceKept(ObjectMeteo, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Frame();
    ASSERT_EQ(t->exec, ObjectMeteoExec);
    const std::int32_t x = t->entity->rot.x, y = t->entity->rot.y;
    Frame();
    // There are 65536 angle units to a turn, about 182.04 a degree. The product is cut to a whole
    // number, so 1.36 degrees add 247 units and 0.45 add 81.
    EXPECT_EQ(t->entity->rot.x - x, static_cast<std::int32_t>(1.36f * 182.04444f));
    EXPECT_EQ(t->entity->rot.y - y, static_cast<std::int32_t>(0.45f * 182.04444f));
    Touch(t, player);
    Frame();
    EXPECT_EQ(t->exec, TaskDelete) << "shattered and retired";
}

} // namespace o_md_meteo_test
