// The television and the radio: the programme and track choices at their
// edges, the screen's image cycles, the one-minute switch-off and what
// restarts it, the changes by a creature, the radio's pulse, the listener's
// spot, and the toys as the garden makes them (world entity, models).
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/al_toy/al_toy_models.h"
#include "src/petworld/al_toy/alo_tv.h"
#include "src/petworld/world/alw_entity.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The draw runs from 0 up to just under 1. The television gives 0.3 to each of states 7, 9 and 11
// and the last 0.1 to state 5; the radio splits it into quarters for states 3 to 6.
TEST(ToyChoices, ProgrammesAndTracksSplitTheDrawAtTheirEdges) {
    struct Row {
        float r;
        int tv, radio;
    };
    // One set of draws serves both toys, so a row beside one toy's edge also checks that the other
    // does not change there.
    const Row rows[] = {{0.0f, 7, 3},     {0.2499f, 7, 3},  {0.25f, 7, 4},   {0.2999f, 7, 4},
                        {0.3f, 9, 4},     {0.4999f, 9, 4},  {0.5f, 9, 5},    {0.5999f, 9, 5},
                        {0.6f, 11, 5},    {0.7499f, 11, 5}, {0.75f, 11, 6},  {0.8999f, 11, 6},
                        {0.9f, 5, 6},     {0.99997f, 5, 6}};
    for (const Row& r : rows) {
        EXPECT_EQ(AL_TVProgrammeFor(r.r), r.tv) << r.r;
        EXPECT_EQ(AL_RadioTrackFor(r.r), r.radio) << r.r;
    }
}

// What one step gives back: the action bits for the caller and the tune to start, -1 for none.
// Since 0 is a real tune and tune begins at 0 here, a -1 in a test was written by the step.
struct Frame {
    unsigned act;
    int tune;
};
// Steps the state machine on a bare EntityData, with no task or collision; power and change stand
// in for the touches that a live toy would find.
Frame Tv(EntityData& e, bool power = false, bool change = false) {
    Frame f{};
    f.act = AL_TVStep(&e, power, change, &f.tune);
    return f;
}
Frame Radio(EntityData& e, bool power = false, bool change = false) {
    Frame f{};
    f.act = AL_RadicaseStep(&e, power, change, &f.tune);
    return f;
}

TEST(Television, SwitchingOnCountsDownItsFourImagesThenChoosesAProgramme) {
    platform::crt::Srand(3);
    EntityData e{};
    e.rot.x = kTvScreenOff;
    EXPECT_EQ(Tv(e).act, 0u) << "untouched it stays off";
    EXPECT_EQ(e.action, 0);
    const Frame on = Tv(e, true);
    EXPECT_EQ(on.act, kToyField);
    EXPECT_EQ(e.action, 1);
    // The odd state lasts one step: it shows the first image and passes to the even state that
    // runs the countdown.
    Tv(e);
    EXPECT_EQ(e.action, 2);
    EXPECT_EQ(e.rot.x, 15);
    // Frame by frame from here: an image every 6 frames, then the choice.
    const int images[] = {15, 15, 15, 15, 15, 14, 14, 14, 14, 14, 14, 13, 13, 13, 13, 13, 13, 12,
                          12, 12, 12, 12, 12};
    // Image 15 was already shown once above, so five more frames complete its six; 14, 13 and 12
    // then take six each, 23 steps in all before the choice.
    for (int i = 0; i < static_cast<int>(std::size(images)); ++i) {
        Tv(e);
        EXPECT_EQ(e.rot.x, images[i]) << i;
        EXPECT_EQ(e.action, 2) << i;
    }
    const Frame chosen = Tv(e);
    EXPECT_TRUE(e.action == 5 || e.action == 7 || e.action == 9 || e.action == 11);
    // Programme states 7, 9 and 11 give tunes 0, 1 and 2, reported in the same frame as the
    // choice.
    EXPECT_EQ(chosen.tune, e.action == 5 ? -1 : (e.action - 7) / 2) << "noise plays no tune";
}

TEST(Television, EachProgrammeCyclesItsImagesAtItsPace) {
    struct Row {
        int state;
        int period;
        std::vector<int> images;
    };
    // Each list runs past the end of its cycle, so the wrap back to the first image is checked
    // too.
    const Row rows[] = {{5, 3, {16, 17, 16, 17}}, {7, 10, {1, 2, 3, 4, 5, 1}}, {9, 14, {6, 7, 8, 6}}};
    for (const Row& r : rows) {
        EntityData e{};
        e.action = static_cast<std::uint8_t>(r.state);
        // The step from the odd state to the even one already shows the first image, so it counts
        // as the first frame of that image's period.
        Tv(e);
        EXPECT_EQ(e.action, r.state + 1);
        for (std::size_t k = 0; k < r.images.size(); ++k) {
            EXPECT_EQ(e.rot.x, r.images[k]) << r.state << " image " << k;
            // With a period of 3, the image holds for two more steps and the third brings the next
            // one.
            for (int f = 0; f < r.period - 1; ++f) {
                Tv(e);
                EXPECT_EQ(e.rot.x, r.images[k]) << r.state << " image " << k << " frame " << f;
            }
            Tv(e);
        }
    }
}

TEST(Television, DramaPicksAnImageAtRandomEvery152Frames) {
    platform::crt::Srand(11);
    EntityData e{};
    e.action = 11;
    Tv(e);
    std::vector<int> seen;
    // A new draw may repeat the image before it, so the loop checks that an image holds for its
    // 152 frames, not that it differs from the last.
    for (int change = 0; change < 20; ++change) { // 3040 frames: within the minute
        const int image = e.rot.x;
        EXPECT_GE(image, 9);
        EXPECT_LE(image, 11);
        seen.push_back(image);
        for (int f = 0; f < 151; ++f) {
            Tv(e);
            ASSERT_EQ(e.rot.x, image) << change;
        }
        Tv(e);
    }
    // With the seed fixed, 20 draws are enough for all three images to turn up.
    for (int image : {9, 10, 11}) EXPECT_NE(std::count(seen.begin(), seen.end(), image), 0) << image;
}

TEST(Television, LeftAloneItSwitchesOffOnThe3602ndFrameWhateverPlays) {
    for (int programme : {5, 7, 9, 11}) {
        EntityData e{};
        // Switching on counts as frame 1 of the minute; the programme is then set by hand so that
        // each one runs against the same count.
        Tv(e, true); // frame 1
        e.action = static_cast<std::uint8_t>(programme);
        for (int frame = 2; frame <= 3601; ++frame) {
            Tv(e);
            // State 3 begins the switch-off. It must not come by frame 3601, whichever programme
            // is running.
            ASSERT_NE(e.action, 3) << programme << " frame " << frame;
        }
        Tv(e);
        EXPECT_EQ(e.action, 3) << programme;
        const Frame off = Tv(e);
        EXPECT_EQ(off.act, kToyMusicBack) << "the garden music comes back on switching off";
        EXPECT_EQ(e.rot.x, 12);
        // Switching off runs the four images the other way, 12 up to 15, again six frames apiece.
        for (int image : {13, 14, 15}) {
            for (int f = 0; f < 6; ++f) Tv(e);
            EXPECT_EQ(e.rot.x, image);
        }
        // Image 15 holds for five more frames in state 4, and the sixth returns the television to
        // state 0.
        for (int f = 0; f < 5; ++f) Tv(e);
        EXPECT_EQ(e.action, 4);
        Tv(e);
        EXPECT_EQ(e.action, 0) << programme;
        EXPECT_EQ(e.rot.x, 15) << "the screen keeps its last image";
    }
}

TEST(Television, ACreatureChangesTheProgrammeAndRestartsTheMinute) {
    struct Row {
        int running;
        int next;
    };
    // A change goes from 7 to 9 to 11 and back to 7, judged by the running even state; noise,
    // running as 6, goes to 9.
    for (const Row& r : {Row{6, 9}, Row{8, 9}, Row{10, 11}, Row{12, 7}}) {
        EntityData e{};
        e.action = static_cast<std::uint8_t>(r.running);
        // A count well into the minute makes the restart visible: it must come back as 1, not as
        // 3001.
        e.counter = 3000;
        const Frame f = Tv(e, false, true);
        EXPECT_EQ(e.action, r.next) << r.running;
        EXPECT_EQ(f.tune, -1) << "a change starts no tune";
        EXPECT_EQ(e.counter, 1) << r.running;
    }
    // Neither a switching television nor a programme's first frame changes.
    for (int state : {1, 2, 3, 4, 7}) {
        EntityData e{};
        e.action = static_cast<std::uint8_t>(state);
        Tv(e, false, true);
        EXPECT_EQ(e.action, state & 1 ? state + 1 : state) << state;
    }
    // A change at frame 3000 of a minute gives a whole new minute.
    EntityData e{};
    Tv(e, true);
    e.action = 8;
    for (int frame = 2; frame <= 3000; ++frame) Tv(e);
    // This step is frame 1 of the new minute, so the switch-off is again due on frame 3602 counted
    // from here.
    Tv(e, false, true);
    for (int frame = 2; frame <= 3601; ++frame) {
        Tv(e);
        ASSERT_NE(e.action, 3) << frame;
    }
    Tv(e);
    EXPECT_EQ(e.action, 3);
}

TEST(Radio, ItPlaysATrackChangesInTurnAndSwitchesOffOnThe3602ndFrame) {
    platform::crt::Srand(5);
    EntityData e{};
    EXPECT_EQ(Radio(e, true).act, kToyField);
    EXPECT_EQ(e.action, 1);
    const Frame chosen = Radio(e);
    ASSERT_GE(e.action, 3);
    ASSERT_LE(e.action, 6);
    // States 3 to 6 are tracks 0 to 3.
    EXPECT_EQ(chosen.tune, e.action - 3);
    // Set by hand because the draw could have chosen any of the four tracks, and the order of
    // changes needs a known start.
    e.action = 3;
    for (int next : {4, 5, 6, 3}) {
        const Frame f = Radio(e, false, true);
        EXPECT_EQ(e.action, next);
        // Unlike the television, the radio starts the new track's tune at the change itself.
        EXPECT_EQ(f.tune, next - 3);
    }
    // Six steps have gone by: switching on, the choice and four changes. Counting on from 7 shows
    // that a change does not restart the radio's minute.
    for (int frame = 7; frame <= 3601; ++frame) {
        Radio(e);
        ASSERT_NE(e.action, 2) << frame;
    }
    Radio(e);
    EXPECT_EQ(e.action, 2) << "frame 3602";
    // The switch-off state lasts a single step, which brings back the garden music and returns to
    // 0.
    EXPECT_EQ(Radio(e).act, kToyMusicBack);
    EXPECT_EQ(e.action, 0);
    EXPECT_EQ(Radio(e, false, true).tune, -1) << "off, a change does nothing";
    EXPECT_EQ(e.action, 0);
}

TEST(Radio, ItPulsesWhileOnAndEasesBackWhenOff) {
    EntityData e{};
    Radio(e, true);
    // The pulse moves rot.x by 3072 a frame while the radio is on, starting with the frame that
    // switches it on.
    EXPECT_EQ(e.rot.x, 3072);
    Radio(e);
    EXPECT_EQ(e.rot.x, 6144);
    e.action = 0;
    e.rot.x = 5000;
    Radio(e);
    // When off, the same 3072 is taken away: 5000 leaves 1928, which is less than a full step and
    // so lands on 0 without passing it.
    EXPECT_EQ(e.rot.x, 1928);
    Radio(e);
    EXPECT_EQ(e.rot.x, 0);
    // From below zero it rises instead: -3073 becomes -1, and the next step must stop at 0 rather
    // than reach 3071.
    e.rot.x = -3073;
    Radio(e);
    EXPECT_EQ(e.rot.x, -1);
    Radio(e);
    EXPECT_EQ(e.rot.x, 0);
}

// The toys enter both the world's entity table and the collision lists, so both are set up before
// a toy is made.
class ToyTaskTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        CollisionListsInit();
    }
    void TearDown() override {
        CollisionListsReset();
        TaskTest::TearDown();
    }
};

TEST_F(ToyTaskTest, TheGardenMakesEachToyAWorldEntityWithItsModels) {
    const qzVector at = {30.0f, 1.5f, -83.0f};
    EXPECT_EQ(AL_CurrentTV(), nullptr);
    Task* tv = ALO_CreateTV(&at);
    Task* radio = ALO_CreateRadicase(&at);
    ASSERT_NE(tv, nullptr);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(AL_CurrentTV(), tv);
    EXPECT_EQ(AL_CurrentRadicase(), radio);
    EXPECT_EQ(tv->entity->rot.y, 0x8000);
    EXPECT_EQ(tv->entity->rot.x, 15);
    EXPECT_EQ(radio->entity->rot.y, 4096);
    ASSERT_NE(ALW_EntryOf(tv), nullptr);
    EXPECT_EQ(ALW_EntryOf(tv)->kind, kAlwToy);
    // Both toys share one kind; the value tells them apart, 2 for the television and 3 for the
    // radio.
    EXPECT_EQ(ALW_EntryOf(tv)->value, 2);
    EXPECT_EQ(ALW_EntryOf(radio)->value, 3);
    EXPECT_EQ(tv->entity->colli->shapes[0].centre.y, 1.0f);
    EXPECT_EQ(radio->entity->colli->shapes[0].centre.y, 0.0f);
    ASSERT_NE(AL_ToyModel(ToyModel::Screen), nullptr);
    AL_ToyScreenSetImage(7);
    EXPECT_EQ(AL_ToyScreenImage(), 7);
    // Deleting the television first checks that the models are shared: they must last as long as
    // the radio and go with it.
    TaskDelete(tv);
    EXPECT_EQ(AL_CurrentTV(), nullptr);
    // Index 0 now finds the radio, so the deleted television no longer counts among the toys.
    EXPECT_EQ(ALW_GetEntityTask(kAlwToy, 0), radio) << "the television's entry is free again";
    EXPECT_NE(AL_ToyModel(ToyModel::Radio), nullptr) << "the radio still holds the models";
    TaskDelete(radio);
    EXPECT_EQ(AL_CurrentRadicase(), nullptr);
    EXPECT_EQ(AL_ToyModel(ToyModel::Radio), nullptr) << "the last toy freed them";
    EXPECT_EQ(AL_ToyScreenImage(), -1);
}

TEST_F(ToyTaskTest, TheListenersSpotLiesBehindTheRadio) {
    qzVector point = {1.0f, 2.0f, 3.0f};
    // Without a radio the call returns 0 and leaves the caller's point as it was.
    EXPECT_EQ(AL_RadicaseListenPoint(&point), 0);
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.z, 3.0f);
    const qzVector at = {10.0f, 4.0f, 20.0f};
    Task* radio = ALO_CreateRadicase(&at);
    // Replaces the angle that creation sets, so that the expected direction is simply -z.
    radio->entity->rot.y = 0; // facing +z: its back toward -z
    platform::crt::Srand(9);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(AL_RadicaseListenPoint(&point), 1);
        const float dx = point.x - at.x, dz = point.z - at.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        EXPECT_GE(d, 10.0f - 1e-3f);
        EXPECT_LE(d, 13.0f + 1e-3f);
        EXPECT_FLOAT_EQ(point.y, 4.0f);
        // Measured from -z, so 0 is straight behind the radio: a point at x 10, z 8 has dx 0 and
        // dz -12, giving distance 12 and angle 0. Spots may lie up to 40 degrees to either side.
        const float degrees = std::atan2(dx, -dz) * 180.0f / 3.14159265f;
        EXPECT_LE(std::fabs(degrees), 40.01f) << i;
    }
    TaskDelete(radio);
}

TEST_F(ToyTaskTest, ACreaturesTouchSwitchesTheTelevisionOn) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* tv = ALO_CreateTV(&at);
    Task* creature = TaskCreateWithWork(kTaskEntity, 1, nullptr, "creature");
    CollisionShape hand{};
    hand.kind = kShapeSphere;
    hand.attribute = 177; // the change shape does not switch it on
    hand.contact = 0x07;
    hand.a = 1.0f;
    ASSERT_EQ(CollisionInit(creature, &hand, 1, 5), 1);
    // The hand sits at the height of the television's shape centre, 1 above its base, so they
    // overlap and the attribute decides the outcome.
    creature->entity->pos = {0.0f, 1.0f, 0.0f};
    // Several frames are needed because a touch found by a pass is read by the exec of the next
    // frame; a single one would prove nothing.
    for (int f = 0; f < 3; ++f) {
        tv->exec(tv);
        CollisionListAdd(creature);
        CollisionPass();
    }
    EXPECT_EQ(tv->entity->action, 0);
    // Position and size stay the same; changing the attribute from 177 to 175 is what turns the
    // touch into switching on.
    creature->entity->colli->shapes[0].attribute = 175;
    CollisionListAdd(creature);
    CollisionPass();
    tv->exec(tv);
    EXPECT_EQ(tv->entity->action, 1);
    TaskDelete(creature);
    TaskDelete(tv);
}

} // namespace
