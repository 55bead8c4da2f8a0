// The fire statue family, row by row: how far a hit pushes the mouth in, the
// never-burning statue, the flame interval and the phase timer that only
// runs once the mouth is open.
#include <gtest/gtest.h>

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/mine/fire_statue.h"
#include "src/stage_kit/mine/suimen.h"
#include "tests/game/object/object_fixture.h"

namespace fire_statue_test {

using objecttest::ObjectLandTest;

// Steps statues and flames by hand and compares the three stage rows in the same situations. A
// statue's mode is 1 while it burns and 2 while it is dark; its work block holds the mouth's
// opening, the push and the hold after a hit. Flames are tasks of their own, so throwing is
// measured by walking the task ring and counting them, while their ageing and drawing are tested
// on flames started directly. The stage frame counter, the time stop mask and the current material
// are globals that the tests set around the calls.
int FlameCount() {
    int n = 0;
    Task* head = TaskLevelHeads[3];
    if (!head) return 0;
    const Task* t = head;
    // The list is a ring, so the walk ends on meeting the head again. Testing at the bottom lets
    // the head itself be counted first.
    do {
        // A flame that has ended carries TaskDelete as its exec and drops out of the count.
        if (t->exec == JizooFireExec) ++n;
        t = t->next;
    } while (t != head);
    return n;
}

class FireStatueTest : public ObjectLandTest {
protected:
    void TearDown() override {
        WaterLevel = 0;
        ObjectLandTest::TearDown();
    }
    Task* Statue(const FireStatueRow& row, qzAngle3 rotation, float phase = 0.0f) {
        // The statue's settings come in through its placement: the phase as the y scale, and in
        // the rotation x = 1 for never burning and the low byte of z for the flame interval.
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f}, {0.0f, phase, 0.0f}, rotation);
        if (!t) return nullptr;
        FireStatueCreate(t, &row);
        return t;
    }
    static FireStatueWork* Work(Task* t) { return static_cast<FireStatueWork*>(t->work2); }
};

TEST(FireStatueRows, EachStageKeepsItsPushBackSoundAndFreeze) {
    struct Case {
        int stage;
        float pushBack;
        float pushFall;
        int sound;
        bool timeStop;
        bool sorted;
        bool water;
    };
    const Case cases[] = {
        {5, 3.0f, 0.3f, -1, false, false, false},
        {6, 3.5f, 7.0f / 60.0f, 3, true, true, false},
        {7, 3.0f, 0.3f, 4, false, true, true},
    };
    for (const Case& c : cases) {
        const FireStatueRow* row = FireStatueRowOf(c.stage);
        ASSERT_NE(row, nullptr) << c.stage;
        EXPECT_FLOAT_EQ(row->pushBack, c.pushBack) << c.stage;
        EXPECT_FLOAT_EQ(row->pushFall, c.pushFall) << c.stage;
        EXPECT_EQ(row->burnSound, c.sound) << c.stage;
        EXPECT_EQ(row->honoursTimeStop, c.timeStop) << c.stage;
        EXPECT_EQ(row->sortedModels, c.sorted) << c.stage;
        EXPECT_EQ(row->waterChecks, c.water) << c.stage;
    }
    // Stages 4 and 8 lie just outside the table, and the lookup answers null for them, so a caller
    // with an arbitrary stage has to check.
    EXPECT_EQ(FireStatueRowOf(4), nullptr);
    EXPECT_EQ(FireStatueRowOf(8), nullptr);
}

TEST_F(FireStatueTest, ANeverBurningStatueStaysShutWithItsMouthPushedIn) {
    for (const FireStatueRow& row : FireStatueRows) {
        Task* t = Statue(row, {1, 0, 0});
        ASSERT_NE(t, nullptr) << row.stage;
        // 400 frames are well beyond the 1 + 44 + 120 that a burning statue needs to start, open
        // and finish its phase, so a late ignition would show.
        for (int frame = 0; frame < 400; ++frame) {
            StageFrameCounter = static_cast<std::uint32_t>(frame);
            FireStatueExec(t);
        }
        EXPECT_EQ(Work(t)->mouth, 0) << row.stage;
        EXPECT_FLOAT_EQ(Work(t)->pushBack, row.pushBack) << row.stage;
        EXPECT_EQ(t->entity->mode, 2) << row.stage;
        EXPECT_EQ(FlameCount(), 0) << row.stage;
        ASSERT_NE(t->entity->colli, nullptr);
        // The mouth's collision shape moves with the push: -4.25 + 3.0 = -1.25 for stages 5 and 7,
        // -4.25 + 3.5 = -0.75 for stage 6.
        EXPECT_FLOAT_EQ(t->entity->colli->shapes[1].centre.z, -4.25f + row.pushBack) << row.stage;
        TaskDeleteAll();
    }
}

TEST_F(FireStatueTest, TheIntervalByteSpacesTheFlamesOfTheOpenPhase) {
    struct Case {
        std::int32_t rotZ;
        std::uint32_t startFrame;
        int flames; // thrown over the 120 frames of the open phase
    };
    // The interval is the byte plus one. From 1000 the phase covers frames 1000 to 1119, of which
    // 60 are even. From 137 it ends on 137 + 119 = 256, so the single flame comes on the very last
    // frame.
    const Case cases[] = {
        {0x000, 1000, 120},  // every frame
        {0x001, 1000, 60},   // every second frame
        {0x0ff, 137, 1},     // only frame 256
        {0x0ff, 257, 0},     // 257..376: no multiple of 256
        {0x3ff, 137, 1},     // only the low byte counts
    };
    for (const FireStatueRow& row : FireStatueRows) {
        for (const Case& c : cases) {
            Task* t = Statue(row, {0, 0, c.rotZ});
            ASSERT_NE(t, nullptr);
            FireStatueExec(t); // closed and at rest: starts burning at once
            ASSERT_EQ(t->entity->mode, 1) << row.stage;
            // The mouth opens over 44 frames; the phase timer waits.
            for (int i = 0; i < 44; ++i) FireStatueExec(t);
            EXPECT_EQ(Work(t)->mouth, kFireStatueMouthOpen) << row.stage;
            // The timer still holds its full 120 here, so the time spent opening is not taken from
            // the burning phase.
            EXPECT_EQ(t->entity->counter, 120) << row.stage;
            EXPECT_EQ(FlameCount(), 0) << row.stage;
            for (int i = 0; i < 120; ++i) {
                StageFrameCounter = c.startFrame + static_cast<std::uint32_t>(i);
                FireStatueExec(t);
                // The last of the 120 steps already turns the statue dark, so mode 1 is expected
                // for the first 119 only.
                if (i < 119) {
                    EXPECT_EQ(t->entity->mode, 1) << row.stage << " frame " << i;
                }
            }
            // The flames' own exec is not run in this test, so none ages away and the count is the
            // number thrown.
            EXPECT_EQ(FlameCount(), c.flames) << "stage " << row.stage << " rot z " << c.rotZ << " from " << c.startFrame;
            EXPECT_EQ(t->entity->mode, 2) << row.stage; // dark after the phase
            TaskDeleteAll();
        }
    }
}

TEST_F(FireStatueTest, AHitHoldsThenLetsTheMouthBackAndReignitesWithAWindUp) {
    for (const FireStatueRow& row : FireStatueRows) {
        Task* t = Statue(row, {0, 0, 0});
        ASSERT_NE(t, nullptr);
        FireStatueExec(t);
        // The hit lasts a single frame. The bit is cleared after the step so that the hold can run
        // down undisturbed.
        t->entity->flags |= 0x4;
        FireStatueExec(t);
        t->entity->flags &= static_cast<std::uint16_t>(~0x4u);
        EXPECT_FLOAT_EQ(Work(t)->pushBack, row.pushBack) << row.stage;
        EXPECT_EQ(Work(t)->hold, 300) << row.stage;
        for (int i = 0; i < 300; ++i) FireStatueExec(t);
        EXPECT_EQ(Work(t)->hold, 0) << row.stage;
        // The push is still complete when the hold reaches 0; it starts to fall only after that.
        EXPECT_FLOAT_EQ(Work(t)->pushBack, row.pushBack) << row.stage;
        int frames = 0;
        while (t->entity->mode != 1 && frames < 100) {
            FireStatueExec(t);
            ++frames;
        }
        const int expected = row.stage == 6 ? 30 : 10; // 3.5 / (7/60), 3.0 / 0.3
        // Repeated float subtraction may reach 0 a step early or late, hence the tolerance of one
        // frame.
        EXPECT_NEAR(frames, expected, 1) << row.stage;
        // The comparison is exact, so the push must land on 0 and not on a small remainder.
        EXPECT_EQ(Work(t)->pushBack, 0.0f) << row.stage;
        EXPECT_EQ(t->entity->index, 30) << row.stage;
        TaskDeleteAll();
    }
}

TEST_F(FireStatueTest, OnlyStageSixStandsStillInATimeStop) {
    for (const FireStatueRow& row : FireStatueRows) {
        Task* t = Statue(row, {0, 0, 0});
        ASSERT_NE(t, nullptr);
        FireStatueExec(t);
        // The stop begins after the first step, when the statues have already lit, so it is the
        // opening of the mouth that it holds up.
        TimeStopMask = 1;
        for (int i = 0; i < 10; ++i) FireStatueExec(t);
        TimeStopMask = 0;
        // The mouth opens by 145 a frame, which makes 1450 over ten frames.
        EXPECT_EQ(Work(t)->mouth, row.honoursTimeStop ? 0 : 1450) << row.stage;
        TaskDeleteAll();
    }
}

TEST_F(FireStatueTest, AFlameRisesGrowsAndGoesAtAgeTenOrOnContact) {
    Task* flame = FireFlameStart(&FireStatueRows[0], {0.0f, 10.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f);
    ASSERT_NE(flame, nullptr);
    auto* w = static_cast<FireFlameWork*>(flame->work2);
    // The age is set by hand so that the frames can be counted from 0; each step adds 0.5.
    w->age = 0.0f;
    JizooFireExec(flame);
    EXPECT_FLOAT_EQ(flame->entity->pos.x, 1.0f);
    // The flame keeps its velocity in the entity's scale: x has moved the position by 1.0 and is
    // then damped to 0.96, while y gains a little lift.
    EXPECT_FLOAT_EQ(flame->entity->scale.x, 0.96f);
    EXPECT_FLOAT_EQ(flame->entity->scale.y, 0.05f);
    EXPECT_FLOAT_EQ(w->size, 2.22f);
    EXPECT_GE(w->brightness, 160u);
    EXPECT_LE(w->brightness, 239u);
    // Age 9.5 after 19 frames: still alive; the 20th ends it.
    for (int i = 1; i < 19; ++i) JizooFireExec(flame);
    EXPECT_EQ(flame->exec, JizooFireExec);
    JizooFireExec(flame);
    EXPECT_EQ(flame->exec, TaskDelete);

    Task* touched = FireFlameStart(&FireStatueRows[0], {0.0f, 10.0f, 0.0f}, {}, 2.0f);
    ASSERT_NE(touched, nullptr);
    JizooFireExec(touched);
    EXPECT_EQ(touched->exec, JizooFireExec);
    // The flag is set by hand after one untouched step, which shows that contact and not age ends
    // this flame.
    touched->entity->colli->flags |= kColliTouched;
    JizooFireExec(touched);
    EXPECT_EQ(touched->exec, TaskDelete);
}

// A flame draws its age's picture from its stage's flame list, not the
// statue's list; past the list's last picture it draws nothing.
TEST_F(FireStatueTest, AFlameDrawsFromItsStagesFlameListWhileItsAgeNamesAPicture) {
    qzMaterialState* savedMaterial = qzCurrentMaterial;
    qzMaterialState material{};
    // The draw call leaves its texture list in the current material. The local one catches it, and
    // the saved pointer goes back at the end because the local dies with the test.
    qzCurrentMaterial = &material;
    struct Case {
        float age;
        bool drawn;
    };
    const Case cases[] = {{0.0f, true}, {9.5f, true}, {10.0f, false}};
    for (const FireStatueRow& row : FireStatueRows) {
        ASSERT_NE(row.flameTexList, nullptr) << row.stage;
        EXPECT_NE(row.flameTexList, row.texList) << row.stage;
        // Ten pictures are numbered 0 to 9: age 9.5 uses picture 9, and age 10.0 is the first
        // without one.
        EXPECT_EQ(row.flameTexList->count, 10u) << row.stage;
        for (const Case& c : cases) {
            Task* flame = FireFlameStart(&row, {0.0f, 10.0f, 0.0f}, {}, 2.0f);
            ASSERT_NE(flame, nullptr);
            static_cast<FireFlameWork*>(flame->work2)->age = c.age;
            // Cleared before each draw, so that a null afterwards means nothing was drawn and not
            // that an old list was left over.
            material.texList = nullptr;
            FireFlameDisplay(flame);
            EXPECT_EQ(material.texList, c.drawn ? row.flameTexList : nullptr) << row.stage << " age " << c.age;
            TaskDelete(flame);
        }
    }
    qzCurrentMaterial = savedMaterial;
}

} // namespace fire_statue_test
