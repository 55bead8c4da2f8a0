// The paper sheets: a sheet's fall, bounce, rest and fade, the countdown
// fade in the air, the pool's one manager and its release.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/task.h"
#include "src/stage_kit/city/o_ms_paper.h"
#include "tests/game/task_fixture.h"

namespace o_ms_paper_test {

MsPaperSheet Sheet(float y, float vy, std::uint16_t flags) {
    MsPaperSheet s{};
    s.position = {0.0f, y, 0.0f};
    s.velocity = {0.0f, vy, 0.0f};
    s.countdown = 80;
    s.flags = flags;
    s.alpha = 1.0f;
    return s;
}

// Dropped from 30 above the floor: it bounces with 0.6 of its fall, comes to
// rest on the floor and fades over 15 frames.
TEST(MsPaper, FallsBouncesRestsAndFades) {
    MsPaperSheet s = Sheet(30.0f, 0.0f, 0);
    s.countdown = 1000; // not faded by its clock first
    int frames = 0, bounces = 0;
    float vy = 0.0f;
    while (MsPaperStep(s) && frames < 1000) {
        if (vy < 0.0f && s.velocity.y > 0.0f) ++bounces;
        vy = s.velocity.y;
        EXPECT_GE(s.position.y, 0.0f) << frames;
        ++frames;
    }
    EXPECT_LT(frames, 1000);
    EXPECT_GE(bounces, 1);
    EXPECT_EQ(s.position.y, 0.0f);
    EXPECT_EQ(s.alpha, 0.0f);
}

TEST(MsPaper, FadesAfterItsCountdownAndVanishesOnLanding) {
    struct Row {
        float y;
        std::uint16_t flags;
        int maxFrames; // it is gone by then
        int minFrames; // and not before
    };
    const Row rows[] = {
        {10000.0f, 0, 80 + 15 + 1, 80 + 14}, // high in the air: the countdown, then 15 frames of fade
        {5.0f, kPaperVanish, 40, 1},         // gone the frame it lands
    };
    for (const Row& r : rows) {
        MsPaperSheet s = Sheet(r.y, 0.0f, r.flags);
        int frames = 1;
        while (MsPaperStep(s) && frames < 1000) ++frames;
        EXPECT_LE(frames, r.maxFrames) << r.y;
        EXPECT_GE(frames, r.minFrames) << r.y;
    }
}

class MsPaperPool : public tasktest::TaskTest {};

TEST_F(MsPaperPool, OneManagerFreesItsSheets) {
    const qzVector at = {0.0f, 20.0f, 0.0f};
    const qzAngle3 turn = {0, 0x4000, 0};
    const qzVector v = {0.0f, 1.0f, 0.0f};
    const MsPaperDesc desc = {{0.0f, 0.0f, 10.0f}};
    for (int i = 0; i < 8; ++i) ASSERT_NE(EfMsPaper3DStart(&at, &turn, nullptr, &v, &desc, nullptr, 0.0f), nullptr);
    EXPECT_EQ(MsPaperCount(), 8);
    int managers = 0;
    for (Task* t = TaskLevelHeads[3]; t;) {
        if (t->exec == EfMsPaper3DExec) ++managers;
        t = t->next == TaskLevelHeads[3] ? nullptr : t->next;
    }
    EXPECT_EQ(managers, 1);
    for (int f = 0; f < 300 && MsPaperCount(); ++f) TaskRunLevel(3);
    EXPECT_EQ(MsPaperCount(), 0) << "every sheet fades and is freed";
    EfMsPaper3DStart(&at, &turn, nullptr, &v, &desc, nullptr, 0.0f);
    TaskDelete(TaskLevelHeads[3]);
    EXPECT_EQ(MsPaperCount(), 0) << "the manager's release frees the rest";
}

// A sheet starts at its description's offset turned as the display turns the
// sheet: about x first (the offset 10 along z swings onto y), then about z
// (onto x). Turned about z first, the offset would have stayed on y.
TEST_F(MsPaperPool, StartOffsetTurnsAsTheSheetIsDrawn) {
    const qzVector at = {5.0f, 20.0f, -3.0f};
    const qzAngle3 turn = {0x4000, 0, 0x4000};
    const qzVector v = {0.0f, 0.0f, 0.0f};
    const MsPaperDesc desc = {{0.0f, 0.0f, 10.0f}};
    const MsPaperSheet* s = EfMsPaper3DStart(&at, &turn, nullptr, &v, &desc, nullptr, 0.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(std::fabs(s->position.x - 5.0f), 10.0f, 1e-3f);
    EXPECT_NEAR(s->position.y, 20.0f, 1e-3f);
    EXPECT_NEAR(s->position.z, -3.0f, 1e-3f);
}

} // namespace o_ms_paper_test
