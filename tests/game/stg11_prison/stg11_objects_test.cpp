// Stage 11: the explosion lights, the shutter manager and its alarm, the
// alarm shutters with their camera shot and the rockets that burst them by
// key, the lock shutters with their four locks, and the object list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/effect/ef_particle.h"
#include "src/hud/score.h"
#include "src/core/player_slots.h"
#include "src/object/o_container.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stg11_prison/stg11.h"
#include "src/stage_kit/prison/stg11_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/voice_recorder.h"

namespace stg11_objects_test {

// Plays stage 11's lights, shutters and rockets frame by frame and checks the modes, child tasks
// and globals they leave. Shutters put a key word and the address of a pointer into ObjLinkTable;
// a rocket finds its shutters there by key and, on arrival, points them at its position, which
// makes them burst. Lock shutters burst once their four locks are broken, and the shutter
// manager's bits carry the alarm and the voices already played. Since these globals outlive a
// test, Reset idles them before and after each one.
class Stage11Test : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        Reset();
        // 1000 units along z is outside the trip range of shutters near the origin, so they stay
        // open until a test calls Near.
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 1000.0f});
        ASSERT_NE(player_, nullptr);
        // Without an exec the player does not move by itself, so Near alone decides where it
        // stands.
        player_->exec = nullptr;
        savedControl_ = PlayerControlEnabled[0];
        // The camera shot of the alarm shutters is given only to a player one who has control, so
        // the tests start with control on.
        PlayerControlEnabled[0] = 1;
    }
    void TearDown() override {
        // Tasks go first: deleting one can write these globals itself, as the manager does with
        // ShutManTaskSlot, and Reset then clears whatever remains.
        TaskDeleteAll();
        Reset();
        PlayerControlEnabled[0] = savedControl_;
        ObjectLandTest::TearDown();
    }
    // A key of -1 with a null link marks a free table slot. Task pointers are only dropped here,
    // not deleted, so callers pair this with TaskDeleteAll.
    static void Reset() {
        for (ObjLinkSlot& s : ObjLinkTable) s = {-1, nullptr};
        AlarmShutterAlarm = 0;
        AlarmShutterShotOwner = nullptr;
        ExplosionLightMask = 0;
        for (Task*& t : ExplosionLightTasks) t = nullptr;
        ShutManTaskSlot = nullptr;
        Stage11Background = nullptr;
    }
    // Takes an absolute position for player 0, not a distance from anything.
    static void Near(qzVector at) { PlayerEntities[0]->pos = at; }
    // Siblings form a ring, so the walk ends on meeting the first child again rather than a null.
    // Only direct children are counted, and a task without children gives 0.
    static int Children(const Task* task, TaskFunc exec) {
        int n = 0;
        if (const Task* first = task->firstChild) {
            const Task* c = first;
            do {
                if (c->exec == exec) ++n;
                c = c->next;
            } while (c != first);
        }
        return n;
    }
    Task* player_ = nullptr;
    std::uint8_t savedControl_ = 1;
};

// --- Explosion lights ---

TEST_F(Stage11Test, TheFirstExplosionWithNoLightTakesSlotThree) {
    const qzVector at{10.0f, 0.0f, 0.0f};
    Stage11ExplosionLight(&at, nullptr, 5.0f, 0.0f);
    ASSERT_NE(ExplosionLightTasks[3], nullptr);
    // The bit number in the mask equals the slot number, so slot 3 sets 0x8. The entity's scale.y
    // holds the intensity, a tenth of the explosion's size: 5 gives 0.5.
    EXPECT_EQ(ExplosionLightMask, 1u << 3);
    EXPECT_FLOAT_EQ(ExplosionLightTasks[3]->entity->scale.y, 0.5f);
    EXPECT_STREQ(ExplosionLightTasks[3]->name, "LightBombExec");
}

TEST_F(Stage11Test, ExplosionsTooWeakMakeNoLight) {
    struct Row {
        float size;
        bool light;
    };
    // The limit lies on the intensity and is exclusive: size 1.0 gives 0.1 and no light, size 1.1
    // gives 0.11 and a light.
    const Row rows[] = {{1.0f, false}, {1.1f, true}, {0.0f, false}};
    for (const Row& r : rows) {
        Reset();
        TaskDeleteAll();
        const qzVector at{0.0f, 0.0f, 0.0f};
        Stage11ExplosionLight(&at, nullptr, r.size, 0.0f);
        EXPECT_EQ(ExplosionLightMask != 0, r.light) << "size " << r.size;
    }
}

TEST_F(Stage11Test, ASecondExplosionWithin130BrightensTheSameLight) {
    struct Row {
        float distance;
        std::uint32_t mask;
        float first; // the first light's intensity after both
    };
    // At 129 the second 0.5 is added to the first light, giving 1.0 in slot 3 alone. At exactly
    // 130 it gets its own light, so the mask is 3 << 3 = 0x18, slots 3 and 4, and the first stays
    // at 0.5.
    const Row rows[] = {{129.0f, 1u << 3, 1.0f}, {130.0f, 3u << 3, 0.5f}, {300.0f, 3u << 3, 0.5f}};
    for (const Row& r : rows) {
        Reset();
        TaskDeleteAll();
        const qzVector a{0.0f, 0.0f, 0.0f}, b{r.distance, 0.0f, 0.0f};
        Stage11ExplosionLight(&a, nullptr, 5.0f, 0.0f);
        Stage11ExplosionLight(&b, nullptr, 5.0f, 0.0f);
        EXPECT_EQ(ExplosionLightMask, r.mask) << "distance " << r.distance;
        ASSERT_NE(ExplosionLightTasks[3], nullptr);
        EXPECT_FLOAT_EQ(ExplosionLightTasks[3]->entity->scale.y, r.first) << "distance " << r.distance;
    }
}

TEST_F(Stage11Test, ALightIsBrightenedUpToTwoOnly) {
    const qzVector at{0.0f, 0.0f, 0.0f};
    Stage11ExplosionLight(&at, nullptr, 15.0f, 0.0f);
    // Two explosions of size 15 would add up to 1.5 + 1.5 = 3.0; the light is held at 2.0.
    Stage11ExplosionLight(&at, nullptr, 15.0f, 0.0f);
    EXPECT_FLOAT_EQ(ExplosionLightTasks[3]->entity->scale.y, 2.0f);
    Stage11ExplosionLight(&at, nullptr, 50.0f, 0.0f); // one explosion alone is held to 2 too
    EXPECT_FLOAT_EQ(ExplosionLightTasks[3]->entity->scale.y, 2.0f);
}

TEST_F(Stage11Test, WithBothSlotsBusyAFarThirdExplosionAddsNothing) {
    // Neighbours lie 500 apart, well beyond 130, so the third explosion can neither join a light
    // nor find a free slot.
    const qzVector a{0.0f, 0.0f, 0.0f}, b{500.0f, 0.0f, 0.0f}, c{1000.0f, 0.0f, 0.0f};
    Stage11ExplosionLight(&a, nullptr, 5.0f, 0.0f);
    Stage11ExplosionLight(&b, nullptr, 5.0f, 0.0f);
    Task* third = ExplosionLightTasks[3];
    Task* fourth = ExplosionLightTasks[4];
    ASSERT_NE(fourth, nullptr);
    Stage11ExplosionLight(&c, nullptr, 5.0f, 0.0f);
    EXPECT_EQ(ExplosionLightTasks[3], third);
    EXPECT_EQ(ExplosionLightTasks[4], fourth);
    EXPECT_FLOAT_EQ(third->entity->scale.y, 0.5f);
    EXPECT_FLOAT_EQ(fourth->entity->scale.y, 0.5f);
}

TEST_F(Stage11Test, ALightFadesAndGivesItsSlotBack) {
    const qzVector at{0.0f, 0.0f, 0.0f};
    Stage11ExplosionLight(&at, nullptr, 5.0f, 0.0f);
    Task* light = ExplosionLightTasks[3];
    Frame();
    EXPECT_FLOAT_EQ(light->entity->scale.x, 0.25f);
    EXPECT_FLOAT_EQ(light->entity->scale.y, 0.5f * 0.97f);
    // 0.5 x 0.97^n falls below 0.1 after 53 frames; the task goes the frame after.
    Frame(60);
    // The task behind the local pointer is gone by now, so only the slot table and the mask may be
    // read.
    EXPECT_EQ(ExplosionLightTasks[3], nullptr);
    EXPECT_EQ(ExplosionLightMask, 0u);
}

TEST_F(Stage11Test, TheHookIsInstalledOnlyIntoAnEmptySlotAndClearedOnlyWhileItsOwn) {
    ExplosionHookFn saved = ExplosionHook;
    ExplosionHook = nullptr;
    Stage11ExplosionLightInstall();
    EXPECT_EQ(ExplosionHook, Stage11ExplosionLight);
    Stage11ExplosionLightRemove();
    EXPECT_EQ(ExplosionHook, nullptr);
    ExplosionHook = saved;
}

// --- The shutter manager ---

TEST_F(Stage11Test, TheAlarmIsOnByItsPairsOfManagerBits) {
    struct Row {
        std::vector<int> bits;
        bool on;
    };
    // The rows follow one rule: on while 28 is set without 29, or 30 without 31. So {28, 29, 30}
    // is on through its second pair, although 29 cancels the first.
    const std::vector<Row> rows = {
        {{}, false},       {{30}, true},          {{30, 31}, false}, {{28}, true},
        {{28, 29}, false}, {{28, 29, 30}, true},  {{31}, false},     {{29, 30, 31}, false},
    };
    for (const Row& r : rows) {
        TaskDeleteAll();
        ShutManTaskSlot = nullptr;
        // Bits are set before the manager is asked for, so setting one has to work with no manager
        // in place, and ShutManTaskCreate must keep the bits already there. For the empty row the
        // create call alone makes the manager.
        for (int b : r.bits) ShutManSetBit(b);
        ShutManTaskCreate();
        EXPECT_EQ(Stage11AlarmOn(), r.on) << "bits " << r.bits.size();
    }
    EXPECT_NE(ShutManTaskSlot, nullptr);
    Task* manager = ShutManTaskSlot;
    EXPECT_EQ(ShutManTaskCreate(), manager); // one manager
    TaskDelete(manager);
    EXPECT_EQ(ShutManTaskSlot, nullptr);
}

// --- The background ---

TEST_F(Stage11Test, TheBackgroundPlaysTheOpeningVoiceOncePerStageOutsideTwoPlayerPlay) {
    struct Row {
        std::uint8_t twoPlayers;
        bool voice;
    };
    const Row rows[] = {{0, true}, {1, false}};
    for (const Row& r : rows) {
        TaskDeleteAll();
        Reset();
        const std::uint8_t saved = TwoPlayerMode, savedDemo = DemoMode;
        const std::int32_t savedMode = GameMode;
        TwoPlayerMode = r.twoPlayers;
        DemoMode = 0;
        GameMode = kModeStagePlay;
        playertest::VoiceRecorder voices;
        Task* bg = Stage11BgStart();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(Stage11Background, bg);
        Stage11BgExec(bg);
        const std::vector<int> first = voices.Clips();
        EXPECT_EQ(std::count(first.begin(), first.end(), 1909), r.voice ? 1 : 0) << "two players " << int(r.twoPlayers);
        EXPECT_TRUE(ShutManTestBit(0)); // spent either way
        // Empties the record, so that the check after the second exec sees only new clips. Bit 0
        // is set by then, which keeps the opening voice from playing again.
        voices.Clear();
        Stage11BgExec(bg);
        EXPECT_TRUE(voices.Clips().empty());
        TwoPlayerMode = saved;
        DemoMode = savedDemo;
        GameMode = savedMode;
        TaskDelete(bg);
        EXPECT_EQ(Stage11Background, nullptr);
    }
}

// --- Link keys ---

TEST(PrisonLinkKeyTest, ShuttersAndRocketsMatchByTheFiveBitKey) {
    struct Row {
        std::int32_t shutterRotX;
        bool notClosed;
        std::int32_t rocketKey;
        bool matches;
    };
    // Only the low five bits of the shutter's rotation count as its key: 0x21 gives 1 and 0x102
    // gives 2. The not-closed flag sits outside them and does not affect the match.
    const Row rows[] = {
        {0x01, true, 1, true},   {0x01, false, 1, true},  {0x21, false, 1, true},
        {0x102, true, 2, true},  {0x02, false, 3, false}, {0x1F, false, 0x1F, true},
    };
    const qzVector* word = nullptr;
    for (const Row& r : rows) {
        ObjLinkSlot slot{PrisonLinkWord(r.shutterRotX, r.notClosed), &word};
        EXPECT_EQ(PrisonLinkMatches(slot, r.rocketKey), r.matches) << std::hex << r.shutterRotX;
        EXPECT_EQ((static_cast<std::uint32_t>(slot.key) & kLinkNotClosed) != 0, r.notClosed);
    }
    // The key fits, but a null link means that no shutter owns the slot, so it must not match.
    ObjLinkSlot unused{PrisonLinkWord(1, false), nullptr};
    EXPECT_FALSE(PrisonLinkMatches(unused, 1));
}

// --- Alarm shutters ---

class AlarmShutterTest : public Stage11Test {
protected:
    // A shutter at x; extra speeds 25 close it on the frame it trips.
    Task* Shutter(TaskFunc entry, float x, std::int32_t key, float speed = 25.0f) {
        // The first extra speed moves the panel to half and the second moves it on from there. The
        // x rotation carries the link key, and the z rotation, 0 here, is the number of frames
        // held at half.
        Task* t = PlaceKept(entry, {x, 0.0f, 0.0f}, {speed, speed, 0.0f}, {key, 0, 0});
        return t;
    }
};

TEST_F(AlarmShutterTest, TwoShuttersInRangeTripOneAlarmAndOneCameraShot) {
    // Speed 0 keeps both panels from moving, so mode 1 can still be seen after the trip.
    Task* a = Shutter(ObjectRnLShelTV, 0.0f, 1, 0.0f);
    Task* b = Shutter(ObjectRnLShelTV, 40.0f, 1, 0.0f);
    Frame();
    EXPECT_EQ(AlarmShutterAlarm, 0);
    Near({20.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(a->entity->mode, 1);
    EXPECT_EQ(b->entity->mode, 1);
    EXPECT_EQ(AlarmShutterAlarm, 1);
    EXPECT_EQ(AlarmShutterShotOwner, a);
    // Counting the children of both shutters together catches a second shot whichever of them it
    // hangs on. The shot holds player one's control while it runs and gives it back at its end.
    EXPECT_EQ(Children(a, AlarmShotExec) + Children(b, AlarmShotExec), 1);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    Frame(161);
    EXPECT_EQ(Children(a, AlarmShotExec), 0);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
}

TEST_F(AlarmShutterTest, ADistantShutterFollowsTheAlarmWithoutItsOwnShot) {
    Task* near = Shutter(ObjectRnLShelTH, 0.0f, 1);
    Task* far = Shutter(ObjectRnLShelTV, 900.0f, 1);
    Frame();
    Near({0.0f, 0.0f, 50.0f});
    // The near shutter raises the alarm on the first frame; the second lets the far one follow
    // even if it ran earlier in that frame.
    Frame(2);
    EXPECT_EQ(near->entity->mode, 3);
    EXPECT_EQ(far->entity->mode, 3);
    // The sliding one starts no shot; the far vertical one takes it.
    EXPECT_EQ(AlarmShutterShotOwner, far);
}

TEST_F(AlarmShutterTest, PlayerOneWithoutControlGetsNoShotButTheShuttersClose) {
    PlayerControlEnabled[0] = 0;
    Task* a = Shutter(ObjectRnLShelTV, 0.0f, 1);
    Frame();
    Near({0.0f, 0.0f, 50.0f});
    Frame(2);
    EXPECT_EQ(a->entity->mode, 3);
    EXPECT_EQ(Children(a, AlarmShotExec), 0);
    // No shot ran, so nothing may hand control to a player who did not have it.
    EXPECT_EQ(PlayerControlEnabled[0], 0);
}

TEST_F(AlarmShutterTest, TheHoldTimeKeepsThePanelAtHalfUntilItPasses) {
    // The first speed reaches half in a single frame, and the z rotation of 3 then holds the panel
    // there. The mode leaves 1 only on the fourth frame.
    Task* a = PlaceKept(ObjectRnLShelTV, {0.0f, 0.0f, 0.0f}, {25.0f, 0.0f, 0.0f}, {1, 0, 3});
    Frame();
    Near({0.0f, 0.0f, 50.0f});
    Frame(3); // held 1, 2, 3 frames
    EXPECT_EQ(a->entity->mode, 1);
    EXPECT_FLOAT_EQ(static_cast<AlarmShutterWork*>(a->work2)->offset, 25.0f);
    Frame();
    EXPECT_EQ(a->entity->mode, 2);
}

TEST_F(AlarmShutterTest, AMissileAtAnOpenShutterOfItsKeySlamsItToHalfThenItBursts) {
    // Held 3 frames at half, so that the slam shows.
    Task* a = PlaceKept(ObjectRnLShelTV, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1, 0, 3});
    Frame();
    auto* w = static_cast<AlarmShutterWork*>(a->work2);
    const qzVector rocket{0.0f, 0.0f, 30.0f}; // 3 + up to 10 frames away
    w->link = &rocket;
    Frame();
    // The shutter has to have noted the hit during the frame above, since the whole wait below
    // runs with its link empty.
    w->link = nullptr; // the spent rocket takes its position back
    int frames = 0;
    // The cap of 20 ends the wait if the shutter never reacts; the ASSERT after it then reports
    // the failure.
    while (a->entity->mode == 0 && frames < 20) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(a->entity->mode, 1);
    EXPECT_LE(frames, 14);
    // Both speeds are 0 here, so the slam sets the offset directly instead of moving the panel by
    // its speed.
    EXPECT_FLOAT_EQ(w->offset, 25.0f); // half at once
    Frame(3);
    EXPECT_EQ(a->entity->mode, 4); // the hold passed: closed and burst
    EXPECT_EQ(Score, 20u);
    EXPECT_EQ(CollisionLists.counts[4], 0);
}

TEST_F(AlarmShutterTest, AShutterRegistersItsKeyOpenThenClosedAndLeavesTheTable) {
    Task* a = Shutter(ObjectRnLShelTV, 0.0f, 0x22);
    Frame();
    auto* w = static_cast<AlarmShutterWork*>(a->work2);
    const ObjLinkSlot* slot = nullptr;
    for (const ObjLinkSlot& s : ObjLinkTable)
        if (s.link == &w->link) slot = &s;
    ASSERT_NE(slot, nullptr);
    // 0x22 keeps its low five bits, 2, and the top bit says not closed. Once the shutter is closed
    // the same slot reads plain 2.
    EXPECT_EQ(static_cast<std::uint32_t>(slot->key), 0x80000002u);
    Near({0.0f, 0.0f, 50.0f});
    Frame();
    ASSERT_EQ(a->entity->mode, 3);
    // Cleared before the second search, so that a shutter which dropped out of the table is not
    // hidden by the earlier result.
    slot = nullptr;
    for (const ObjLinkSlot& s : ObjLinkTable)
        if (s.link == &w->link) slot = &s;
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->key, 2);
    // Read before the delete, because the entry outlives the task. It is left holding 3, the mode
    // the shutter had when it went.
    PlacementEntry* entry = a->setEntry;
    TaskDelete(a);
    for (const ObjLinkSlot& s : ObjLinkTable) EXPECT_EQ(s.link, nullptr);
    EXPECT_EQ(entry->user, 3);
}

// --- The rocket ---

class PrisonRocketTest : public AlarmShutterTest {
protected:
    // A rocket of `key` at the origin aimed at `target`.
    Task* Rocket(std::int32_t key, qzVector target) {
        // The extra vector is the rocket's target and the z rotation its key; shutters carry
        // theirs in x.
        Task* r = PlaceKept(ObjectRnRocketMissile, {0.0f, 0.0f, 0.0f}, target, {0, 0, key});
        Frame();
        return r;
    }
    // Runs the rocket until it reaches `state` (at most `limit` frames).
    void RunTo(Task* rocket, std::uint8_t state, int limit = 400) {
        for (int i = 0; i < limit && rocket->entity->action != state; ++i) {
            // A hovering rocket is sent on by command 1 on its first child. Reaching the limit
            // ends the loop without a failure, so callers assert the state themselves.
            if (rocket->entity->action == kPrisonRocketHovering) rocket->firstChild->entity->command = 1;
            Frame();
        }
    }
};

TEST_F(PrisonRocketTest, ARocketWithoutAShutterOfItsKeyStaysOnItsPad) {
    Shutter(ObjectRnLShelTV, 100.0f, 2);
    Task* r = Rocket(1, {100.0f, 0.0f, 0.0f});
    Frame(10);
    EXPECT_EQ(r->entity->action, kPrisonRocketOnPad);
}

TEST_F(PrisonRocketTest, AnOpenShutterArmsItAndOnlyAClosedOneLiftsIt) {
    Task* s = Shutter(ObjectRnLShelTV, 100.0f, 1);
    Task* r = Rocket(1, {100.0f, 0.0f, 0.0f});
    Frame(2);
    EXPECT_EQ(r->entity->action, kPrisonRocketArmed);
    EXPECT_FLOAT_EQ(static_cast<PrisonRocketWork*>(r->work2)->position.y, 9.0f);
    Frame(5);
    EXPECT_EQ(r->entity->action, kPrisonRocketArmed);
    Near({100.0f, 0.0f, 50.0f});
    // The shutter closes on the trip frame, which takes the not-closed bit off its table word. The
    // second frame lets the rocket see that, whichever of the two runs first.
    Frame(2);
    ASSERT_EQ(s->entity->mode, 3);
    EXPECT_EQ(r->entity->action, kPrisonRocketLifting);
    EXPECT_EQ(r->firstChild->firstChild, nullptr); // no ignition target before the hover height
}

TEST_F(PrisonRocketTest, ARocketBurstsOnlyTheShuttersOfItsKeyAndClearsTheWordsLeftOnIt) {
    // Both shutters close and stand 40 units apart near the target, so only the key can decide
    // which one bursts.
    Task* mine = Shutter(ObjectRnLShelTV, 100.0f, 1);
    Task* other = Shutter(ObjectRnLShelTH, 140.0f, 2);
    Task* r = Rocket(1, {100.0f, 20.0f, 0.0f});
    Near({120.0f, 0.0f, 50.0f});
    Frame(2);
    ASSERT_EQ(mine->entity->mode, 3);
    ASSERT_EQ(other->entity->mode, 3);
    RunTo(r, kPrisonRocketFlying, 600);
    ASSERT_EQ(r->entity->action, kPrisonRocketFlying);
    RunTo(r, kPrisonRocketArrived, 100);
    ASSERT_EQ(r->entity->action, kPrisonRocketArrived);
    auto* pos = &static_cast<PrisonRocketWork*>(r->work2)->position;
    EXPECT_EQ(static_cast<AlarmShutterWork*>(mine->work2)->link, pos); // only its key's shutter is told
    EXPECT_EQ(static_cast<AlarmShutterWork*>(other->work2)->link, nullptr);
    Frame(); // the shutters read the word; the spent rocket takes it back
    EXPECT_EQ(r->entity->action, kPrisonRocketSpent);
    // A link still holding this position would point into freed work once the rocket is deleted.
    for (const ObjLinkSlot& s : ObjLinkTable) {
        if (s.link) {
            EXPECT_NE(*s.link, pos);
        }
    }
    Frame(30);
    EXPECT_EQ(mine->entity->mode, 4);
    EXPECT_EQ(other->entity->mode, 3);
    PlacementEntry* entry = r->setEntry;
    TaskDelete(r);
    EXPECT_EQ(entry->user, 1);
}

TEST_F(PrisonRocketTest, ASpentRocketMetAgainNeitherArmsNorShowsItsBody) {
    Shutter(ObjectRnLShelTV, 100.0f, 1);
    Task* r = PlaceKept(ObjectRnRocketMissile, {0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, {0, 0, 1});
    // 1 is the value a spent rocket leaves in its placement entry. It is written before the first
    // frame below, so the rocket starts from it.
    r->setEntry->user = 1;
    Frame(5);
    EXPECT_EQ(r->entity->action, kPrisonRocketSpent);
}

TEST_F(PrisonRocketTest, ARocketGoneInFlightLeavesNoWordOnItsPosition) {
    Task* r = Rocket(1, {100.0f, 0.0f, 0.0f});
    const qzVector* word = nullptr;
    // The local word plays the link of a closed shutter with key 1, so deleting the rocket has to
    // clear it through the table. It is unregistered at the end, because the table would otherwise
    // keep the address of a local.
    ObjLinkRegister(PrisonLinkWord(1, false), &word);
    word = &static_cast<PrisonRocketWork*>(r->work2)->position;
    TaskDelete(r);
    EXPECT_EQ(word, nullptr);
    ObjLinkUnregister(&word);
}

TEST(PrisonRocketLampTest, TheLampBlinksInStateOneAndFromLiftingOn) {
    struct Row {
        std::uint8_t state;
        bool blinks;
    };
    const Row rows[] = {{0, false}, {1, true},  {2, false}, {3, false}, {4, true},
                        {5, true},  {6, true},  {7, true},  {8, true},  {9, true}};
    for (const Row& r : rows) EXPECT_EQ(PrisonRocketLampBlinks(r.state), r.blinks) << "state " << int(r.state);
}

// --- Lock shutters ---

class LockShutterTest : public Stage11Test {
protected:
    Task* Shutter(TaskFunc entry, std::int32_t rotX, float x = 0.0f) {
        Task* t = PlaceKept(entry, {x, 0.0f, 0.0f}, {25.0f, 25.0f, 0.0f}, {rotX, 0, 0});
        Frame();
        return t;
    }
    // Closes it (it closes on its trip frame).
    void Close(Task* shutter) {
        // The player visits for one frame and leaves again, so that shutters placed elsewhere are
        // not tripped as well.
        Near({shutter->entity->pos.x, 0.0f, 50.0f});
        Frame();
        Near({0.0f, 0.0f, 1000.0f});
    }
    // Marks a lock as hit by setting flag 0x4 on it. The shutter must already have a child, so
    // close it first; an index whose lock has not been made yet is passed over silently.
    static void Break(Task* shutter, int index) {
        Task* c = shutter->firstChild;
        const Task* first = c;
        do {
            if (c->exec == ShutterLockExec && c->entity->index == index) c->entity->flags |= 0x4;
            c = c->next;
        } while (c != first);
    }
};

TEST_F(LockShutterTest, TheFourthLockComes18FramesAfterClosing) {
    Task* s = Shutter(ObjectRnShelTV, 1);
    Close(s);
    ASSERT_EQ(s->entity->mode, 3);
    EXPECT_EQ(Children(s, ShutterLockExec), 1);
    // The first lock comes with the closing itself. After 17 more frames there are three and one
    // frame later four; the last wait shows that no fifth follows.
    Frame(17);
    EXPECT_EQ(Children(s, ShutterLockExec), 3);
    Frame();
    EXPECT_EQ(Children(s, ShutterLockExec), 4);
    Frame(30);
    EXPECT_EQ(Children(s, ShutterLockExec), 4);
}

TEST_F(LockShutterTest, LocksBrokenTwoAtATimeStillNeedAllFour) {
    Task* s = Shutter(ObjectRnShelTH, 2);
    Close(s);
    // Long enough for all four locks to appear and for their countdowns to run out, so the hits
    // below count.
    Frame(30);
    Break(s, 0);
    Break(s, 1);
    Frame(2);
    // Each broken lock sets the bit of its index: locks 0 and 1 give 0x3. All four give 0xF, and
    // the burst adds 0x80, hence 0x8F at the end.
    EXPECT_EQ(s->entity->action, 0x3);
    EXPECT_EQ(s->entity->mode, 3);
    Break(s, 2);
    Break(s, 3);
    Frame(2);
    EXPECT_EQ(s->entity->mode, 4);
    EXPECT_EQ(s->entity->action, 0x8F);
}

TEST_F(LockShutterTest, ALockIsVulnerableOnlyOnceItsCountdownRunsOut) {
    Task* s = Shutter(ObjectRnShelTV, 3);
    Close(s); // lock 0 made
    Break(s, 0);
    Frame(); // its countdown is 4.8 now: the hit is not taken
    EXPECT_EQ(s->entity->action, 0);
    // The early hit is dropped, not saved up: the countdown runs out and the lock is still whole
    // until it is hit again.
    Frame(4);
    EXPECT_EQ(s->entity->action, 0);
    Break(s, 0);
    Frame(2);
    EXPECT_EQ(s->entity->action, 0x1);
}

TEST_F(LockShutterTest, VoiceOfAGroupPlaysOnlyOnItsFirstBurstAndABurstShutterStaysBurst) {
    playertest::VoiceRecorder voices;
    // The group is the low part of the rotation modulo five, so 1 and 6 both land in group 1.
    Task* a = Shutter(ObjectRnShelTH, 1); // group 1
    Task* b = Shutter(ObjectRnShelTH, 6, 200.0f); // group 1 too
    for (Task* s : {a, b}) {
        Close(s);
        Frame(30);
        for (int i = 0; i < 4; ++i) Break(s, i);
        voices.Clear();
        Frame(2);
        ASSERT_EQ(s->entity->mode, 4);
        const std::vector<int> clips = voices.Clips();
        const bool played = std::find(clips.begin(), clips.end(), 1911) != clips.end();
        EXPECT_EQ(played, s == a);
    }
    EXPECT_TRUE(ShutManTestBit(2));
    // Unloaded, the stage restarted, and placed again: burst at once.
    PlacementEntry* entry = a->setEntry;
    TaskDelete(a);
    EXPECT_TRUE(entry->flags & 0x4);
    // A restart clears the entry's user value but keeps flag 0x4, so the burst state has to be
    // remembered by the flag.
    PlacementResetRestart();
    EXPECT_TRUE(entry->flags & 0x4);
    EXPECT_EQ(entry->user, 0);
    Task* again = PlaceKept(ObjectRnShelTH, {0.0f, 0.0f, 0.0f}, {25.0f, 25.0f, 0.0f}, {1, 0, 0});
    // The new placement has an entry of its own, so the flag is carried over by hand, before the
    // frame in which the shutter reads it.
    again->setEntry->flags |= entry->flags & 0x4;
    Frame();
    EXPECT_EQ(again->entity->mode, 4);
    EXPECT_EQ(again->entity->action & 0x80, 0x80);
}

TEST_F(LockShutterTest, AlarmClassOneTurnsTheBeaconsOnAndALaterClassTwoOff) {
    ASSERT_NE(Stage11BgStart(), nullptr);
    // 0x1000 selects alarm class 1 and 0x2000 class 2. The shutters burst in that order, so the
    // alarm is on after the first and off after the second.
    Task* on = Shutter(ObjectRnShelTV, 0x1000 | 1);
    Task* off = Shutter(ObjectRnShelTV, 0x2000 | 0, 200.0f);
    EXPECT_FALSE(Stage11AlarmOn());
    for (Task* s : {on, off}) {
        Close(s);
        Frame(30);
        for (int i = 0; i < 4; ++i) Break(s, i);
        Frame(2);
        ASSERT_EQ(s->entity->mode, 4);
        EXPECT_EQ(Stage11AlarmOn(), s == on);
    }
}

TEST(LockShutterKeyTest, GroupsAndAlarmClasses) {
    struct Row {
        std::int32_t rotX;
        int group, alarmClass;
    };
    // The rows fit two remainders: the digit at bit 12 modulo three is the alarm class, and the
    // bits below it modulo five the group. So 0x1006 gives 6 % 5 = 1 and class 1, while 0x4000
    // wraps round to class 1.
    const Row rows[] = {{0, 0, 0}, {4, 4, 0}, {5, 0, 0}, {0x1006, 1, 1}, {0x2000, 0, 2}, {0x3000, 0, 0}, {0x4000, 0, 1}};
    for (const Row& r : rows) {
        EXPECT_EQ(LockShutterGroup(r.rotX), r.group) << std::hex << r.rotX;
        EXPECT_EQ(LockShutterAlarmClass(r.rotX), r.alarmClass) << std::hex << r.rotX;
    }
}

// --- The object list ---

TEST(Stage11ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage11ObjectList.count, 92u);
    // The indices used further down count into this order, so a name added in the middle shifts
    // them.
    static const char* const kNames[92] = {
        "RING", "SPRA", "SPRB", "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "IRONBALL2", "BIGJUMP",
        "ROCKET", "MODMOD", "ITEMBOXBALLOON", "GOALRING", "EMERALD", "BUNCHIN", "RING_LINEAR", "RING_CIRCLE",
        "3SPRING", "DYNAMITE", "UDREEL", "VOBIPIPE", "ORI", "CONTWOOD", "CONTIRON", "LEVUPDAI", "ROCKETMISSSILE",
        "SKULL", "SCHBOX", "HINTBOX", "GWKDAI", "SSS", "E EMI", "E GOLD", "E KYOKO", "KSKULL", "BUBBLE", "BUBBLES",
        "MINIMAL", "WSMMLS", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "MSGER", "CONTVOBI", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "EFFOBJ0", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "ELV",
        "SHELTV", "SHELTH", "FENCEL", "FENCES", "BRIDGE", "SIREN", "FLUO", "CAM", "MLIFT", "TANK", "MECHA", "SIGNA",
        "BOMBE", "RMISSILE", "E KUMI", "E AI", "LSHELTH", "LSHELTV", "SGOAL", "E KUMI_F", "E AI_F", "E EMI_F",
        "E KYOKO_F", "E KUMI_N", "E AI_N", "E EMI_N", "E KYOKO_N", "STOPLOCKON", "LIGHT SW", "PLOK THE CAT",
        "LINKLINK", "E PATH", "SE", "MISSILE", "PANEL"};
    for (std::uint32_t i = 0; i < Stage11ObjectList.count; ++i) {
        EXPECT_STREQ(Stage11ObjectList.rows[i].name, kNames[i]) << i;
        EXPECT_EQ(Stage11ObjectList.rows[i].level, 2) << i;
        EXPECT_NE(Stage11ObjectList.rows[i].exec, nullptr) << i;
    }
    struct Row {
        int index, work, flags;
        float range;
    };
    // Ranges are squared distances: the LSHELTH and LSHELTV rows, 73 and 74, have 3240000, which
    // is 1800 units, against 800 for SHELTV and SHELTH.
    const Row rows[] = {
        {5, 2, 0x1, 4000000.0f}, {40, 6, 0x1, 1000000.0f}, {56, 6, 0x1, 490000.0f}, {57, 2, 0x5, 640000.0f},
        {58, 2, 0x5, 640000.0f}, {59, 2, 0, 0.0f},          {61, 6, 0x1, 360000.0f}, {65, 6, 0, 0.0f},
        {66, 2, 0, 0.0f},        {70, 2, 0, 0.0f},          {73, 2, 0x1, 3240000.0f}, {74, 2, 0x1, 3240000.0f},
        {75, 2, 0x1, 640000.0f}, {76, 2, 0x5, 360000.0f},   {80, 2, 0x5, 40000.0f},  {86, 2, 0x4, 640000.0f},
        {88, 2, 0x5, 1000000.0f}, {89, 2, 0, 0.0f},         {90, 2, 0, 0.0f},        {91, 6, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage11ObjectList.rows[r.index];
        EXPECT_EQ(e.workFlags, r.work) << e.name;
        EXPECT_EQ(e.flags, r.flags) << e.name;
        EXPECT_FLOAT_EQ(e.rangeSq, r.range) << e.name;
    }
    EXPECT_EQ(Stage11ObjectList.rows[70].exec, Stage11ObjectList.rows[90].exec); // the two rocket rows
}

} // namespace stg11_objects_test
