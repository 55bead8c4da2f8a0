// The truck crash's debris: the pick that throws a piece for only 9 of the
// 34 draws, and a piece's life cut to 22 frames by a landing after its fifth
// frame but kept by a landing before it.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stg13_citychase/o_ce_crashobj.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_crashobj_test {

TEST(CeDebris, PickComparesWithTheDebrisGroupOnly) {
    struct Row {
        float u;
        int piece;
    };
    const Row rows[] = {{0.0f, 0}, {0.089f, 8}, {0.09f, -1}, {0.335f, -1}, {0.34f, 0}, {0.429f, 8}, {0.43f, -1},
                        {0.999f, -1}};
    for (const Row& r : rows) EXPECT_EQ(CeDebrisPick(r.u), r.piece) << r.u;
    int throws = 0;
    for (int i = 0; i < 100; ++i) throws += CeDebrisPick(static_cast<float>(i) / 100.0f) >= 0;
    EXPECT_EQ(throws, 27) << "draws 0-8, 34-42 and 68-76 of 100";
}

class CeCrashPiece : public objecttest::ObjectTest {};

TEST_F(CeCrashPiece, LandingAfterTheFifthFrameCutsTheLife) {
    struct Case {
        int age; // when it meets the ground
        int life;
    };
    const Case cases[] = {{6, 22}, {5, 299}}; // the count runs first, then the cut
    for (const Case& c : cases) {
        Task* piece = ObjectCrashObjStart(nullptr, nullptr, {10.0f, 15.0f, 10.0f}, {0.0f, 100.0f, 0.0f}, {0, 0, 0},
                                          {0.0f, 0.0f, 0.0f}, 300);
        ASSERT_NE(piece, nullptr);
        auto* w = static_cast<CeCrashObjWork*>(piece->work2);
        w->probed = true;
        w->age = c.age;
        w->ground = {0.0f, 95.0f, 0.0f}; // 5 below: within its half height of 7.5
        ObjectCrashObjExec(piece);
        EXPECT_EQ(piece->spare1.i, c.life) << c.age;
        EXPECT_FLOAT_EQ(piece->entity->pos.y, 95.0f + 7.5f) << c.age;
        TaskDelete(piece);
    }
}

} // namespace o_ce_crashobj_test
