// Stage 28's keys, key holes and key doors: where a dropped key locks in,
// the key's snaps, the key hole's sinking with the key, and the key door's
// rise, slam and close.
#include <gtest/gtest.h>

#include <cmath>

#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_key.h"

namespace o_pc_key_test {

// A key, a key hole and a key door on stack records, the hole at
// (100, 50, -200) in pair 0, the slots pointing at them.
class KeyPuzzle : public ::testing::Test {
protected:
    // The slot tables, player pointer, camera, shake record and frame counter are globals that
    // other tests use too, so each one is saved before it is changed. TearDown must put all of
    // them back: the slots point at members of this fixture and would dangle once it is destroyed.
    void SetUp() override {
        for (int i = 0; i < kKeyPairs; ++i) {
            savedKeys_[i] = KeySlots[i];
            savedHoles_[i] = KeyholeSlots[i];
            savedDoors_[i] = KeydoorSlots[i];
            KeySlots[i] = KeyholeSlots[i] = KeydoorSlots[i] = nullptr;
        }
        savedPlayer_ = PlayerEntities[0];
        // With no player 1 the door has nobody to measure a distance to, and the rising test
        // relies on that for the full shake strength.
        PlayerEntities[0] = nullptr;
        savedCamera_ = CameraWorks[0];
        savedQuake_ = KeydoorQuakeRecord;
        savedFrame_ = FrameCounter;
        for (Task* t : {&key_, &hole_, &door_}) t->entity = nullptr;
        key_.entity = &keyEntity_;
        hole_.entity = &holeEntity_;
        door_.entity = &doorEntity_;
        key_.spare1.p = &keyWork_;
        hole_.spare1.p = &holeWork_;
        door_.spare1.p = &doorWork_;
        // The hole writes its movement into this record. The sinking test reads w[5]: zero before
        // the sinking, negative on its last frame and zero again afterwards.
        hole_.work3 = &holeMotion_;
        holeEntity_.pos = {100.0f, 50.0f, -200.0f};
        // -1 in next means that no change of state has been asked for. A step function only writes
        // its request there, so the tests check next for the request and state for what has been
        // taken over.
        keyWork_.next = holeWork_.next = doorWork_.next = -1;
        KeyholeSlots[0] = &hole_;
        KeySlots[0] = &key_;
        KeydoorSlots[0] = &door_;
    }
    void TearDown() override {
        for (int i = 0; i < kKeyPairs; ++i) {
            KeySlots[i] = savedKeys_[i];
            KeyholeSlots[i] = savedHoles_[i];
            KeydoorSlots[i] = savedDoors_[i];
        }
        PlayerEntities[0] = savedPlayer_;
        CameraWorks[0] = savedCamera_;
        KeydoorQuakeRecord = savedQuake_;
        FrameCounter = savedFrame_;
    }
    Task key_{}, hole_{}, door_{};
    EntityData keyEntity_{}, holeEntity_{}, doorEntity_{};
    KeyWork keyWork_{};
    KeyholeWork holeWork_{};
    KeydoorWork doorWork_{};
    TaskWork3 holeMotion_{};
    Task* savedKeys_[kKeyPairs]{};
    Task* savedHoles_[kKeyPairs]{};
    Task* savedDoors_[kKeyPairs]{};
    EntityData* savedPlayer_ = nullptr;
    CameraWork savedCamera_{};
    KeydoorQuakeRequest savedQuake_{};
    std::uint32_t savedFrame_ = 0;
};

// The rows close in on the limits from both sides. At 11 above the hole, 23.3 sideways still locks
// and 23.4 does not. Straight above the hole 8.1 locks, while 7.9 is too low and 12.1 too high.
// Pair 1 has no hole in its slot, so nothing can lock, while pair -2 still finds the hole in slot
// 0.
TEST_F(KeyPuzzle, DroppedKeyLocksOnlyCloseToItsOwnHole) {
    struct Row {
        float dx, dy;
        bool carried;
        float pair;
        bool locks;
    };
    const Row rows[] = {
        {23.3f, 11.0f, false, 0.0f, true},  {23.4f, 11.0f, false, 0.0f, false}, {0.0f, 12.1f, false, 0.0f, false},
        {0.0f, 8.1f, false, 0.0f, true},    {0.0f, 7.9f, false, 0.0f, false},   {0.0f, 10.0f, true, 0.0f, false},
        {0.0f, 10.0f, false, 1.0f, false},  {-16.0f, 10.0f, false, -2.0f, true},
    };
    for (const Row& r : rows) {
        // A row that locks leaves kKeySinking in next, so the record is renewed for each row.
        // Otherwise the following row would seem to lock as well.
        keyWork_ = {};
        keyWork_.next = -1;
        keyWork_.home = {100.0f, 60.0f, -200.0f};
        // The two values differ only in bit 0x8000, which marks the key as carried. The 0x240 bits
        // are set in both cases, so that a lock can be seen to clear them.
        keyEntity_.flags = r.carried ? 0x8240 : 0x0240;
        keyEntity_.scale.z = r.pair;
        keyEntity_.pos = {100.0f + r.dx, 50.0f + r.dy, -200.0f};
        KeyStep(&key_);
        EXPECT_EQ(keyWork_.next == kKeySinking, r.locks) << r.dx << ", " << r.dy << " carried " << r.carried
                                                         << " pair " << r.pair;
        if (r.locks) {
            EXPECT_EQ(keyEntity_.flags & 0x240, 0) << "no longer carriable";
        }
    }
}

// A key dropped exactly on the hole's centre has no way left to go: it snaps
// in after 900 frames of sinking; then it settles 7.1281 above the hole.
TEST_F(KeyPuzzle, BlockedKeySnapsAfterNineHundredFramesThenSettles) {
    keyWork_.state = kKeySinking;
    keyEntity_.pos = {100.0f, 60.0f, -200.0f};
    // 901 steps must pass without a request; the step after this loop is the first that may ask
    // for settling. Until then the key is held at 60, which is the hole's 50 plus 10.
    for (int f = 0; f < 901; ++f) KeyStep(&key_);
    EXPECT_EQ(keyWork_.next, -1);
    EXPECT_EQ(keyEntity_.pos.y, 60.0f) << "never below 10 above the hole";
    KeyStep(&key_);
    EXPECT_EQ(keyWork_.next, kKeySettling);
    // Settling falls 0.08, 0.16, ...: the eighth frame reaches the floor.
    for (int f = 0; f < 7; ++f) KeyStep(&key_);
    EXPECT_EQ(keyWork_.state, kKeySettling);
    EXPECT_EQ(keyWork_.next, -1);
    // The falls add up to 0.04 x n x (n + 1): 2.24 after seven frames and 2.88 after eight. The
    // way from 60 down to 57.1281 is 2.8719, so the eighth fall would overshoot and the height is
    // set to the floor exactly.
    KeyStep(&key_);
    EXPECT_EQ(keyWork_.next, kKeyLocked);
    EXPECT_EQ(keyEntity_.pos.y, 50.0f + 7.1281f);
}

// KeyStep is not called here, so it is KeyholeStep itself that carries the key down. The key
// starts at its settled height of 50 + 7.1281. The first call only requests the sinking, and the
// 375 calls after it cover 7.5, on average 0.02 a frame.
TEST_F(KeyPuzzle, HoleSinksSevenAndAHalfOverThreeHundredSeventyFiveFramesWithTheKey) {
    keyWork_.state = kKeyLocked;
    keyEntity_.pos = {100.0f, 57.1281f, -200.0f};
    KeyholeStep(&hole_);
    EXPECT_EQ(holeWork_.next, kKeyholeSinking) << "the locked key starts the sinking";
    EXPECT_EQ(holeMotion_.w[5].f, 0.0f);
    for (int f = 0; f < 375; ++f) {
        KeyholeStep(&hole_);
        if (f < 374) {
            EXPECT_NE(holeWork_.next, kKeyholeSunk) << f;
        }
    }
    EXPECT_EQ(holeWork_.next, kKeyholeSunk);
    EXPECT_EQ(holeWork_.depth, -7.5f);
    EXPECT_LT(holeMotion_.w[5].f, 0.0f);
    EXPECT_NEAR(keyEntity_.pos.y, 57.1281f - 7.5f, 1e-3f);
    // One more step after the end must stop the movement and leave the depth alone, or the hole
    // would creep on below -7.5.
    KeyholeStep(&hole_);
    EXPECT_EQ(holeMotion_.w[5].f, 0.0f);
    EXPECT_EQ(holeWork_.depth, -7.5f);
}

// A key of the other pair does not start this hole.
TEST_F(KeyPuzzle, HoleWaitsForItsOwnKey) {
    keyWork_.state = kKeyLocked;
    keyEntity_.scale.z = 1.0f;
    // The key is locked just as in the sinking test, and only its pair number and slot differ. The
    // hole must therefore look in its own slot and cope with finding it empty.
    KeySlots[0] = nullptr;
    KeySlots[1] = &key_;
    KeyholeStep(&hole_);
    EXPECT_EQ(holeWork_.next, -1);
}

// Whether the door was crossed is handed in as an argument, so the door tests need no player
// walking through it.
void StepDoor(Task* door, bool crossed) { KeydoorStep(door, crossed); }

TEST_F(KeyPuzzle, DoorRisesFiftyOnFrame375WithOneShake) {
    holeWork_.state = kKeyholeSinking;
    StepDoor(&door_, false);
    ASSERT_EQ(doorWork_.next, kDoorRising);
    // The lift grows evenly, 50 x f / 375, which is about 49.87 on frame 374. Up to then the shake
    // record must still hold its old kind, because the shake belongs to the frame on which the
    // door arrives.
    for (int f = 1; f <= 375; ++f) {
        StepDoor(&door_, false);
        if (f == 374) {
            EXPECT_EQ(doorWork_.next, -1);
            EXPECT_FLOAT_EQ(doorWork_.lift, 50.0f * 374.0f / 375.0f);
            EXPECT_EQ(KeydoorQuakeRecord.kind, savedQuake_.kind);
        }
    }
    EXPECT_EQ(doorWork_.lift, 50.0f);
    EXPECT_EQ(doorWork_.next, kDoorOpen);
    EXPECT_EQ(KeydoorQuakeRecord.kind, 1);
    EXPECT_EQ(KeydoorQuakeRecord.frames, 2);
    EXPECT_EQ(KeydoorQuakeRecord.strength, 8.0f) << "without player 1 the shake is full";
}

TEST_F(KeyPuzzle, CrossingWhileRisingDropsForGood) {
    holeWork_.state = kKeyholeSinking;
    doorWork_.state = kDoorRising;
    // Frame 100 of 375 is well inside the rise. The crossing takes the lift to 0 within that same
    // step instead of going through the thirty closing frames.
    doorWork_.counter = 100;
    StepDoor(&door_, true);
    EXPECT_EQ(doorWork_.lift, 0.0f);
    EXPECT_EQ(doorWork_.next, kDoorShut);
    // 400 steps are more than a full rise of 375, and the hole is still sinking all the while. A
    // shut door that looked at its hole again would be open by the end.
    for (int f = 0; f < 400; ++f) StepDoor(&door_, f % 2 == 0);
    EXPECT_EQ(doorWork_.state, kDoorShut);
    EXPECT_EQ(doorWork_.lift, 0.0f);
}

TEST_F(KeyPuzzle, CrossingTheOpenDoorClosesItOverThirtyFrames) {
    holeWork_.state = kKeyholeSunk;
    doorWork_.state = kDoorOpen;
    doorWork_.lift = 50.0f;
    StepDoor(&door_, false);
    EXPECT_EQ(doorWork_.next, -1) << "open until crossed";
    StepDoor(&door_, true);
    ASSERT_EQ(doorWork_.next, kDoorClosing);
    EXPECT_EQ(doorWork_.lift, 50.0f);
    // The crossing step only asks for closing, so frame 1 of this loop is the first that moves the
    // door. Half way the lift is 35.3553, which is 50 x cos 45 degrees, where an even fall would
    // give 25. The door thus starts slowly and ends fast.
    for (int f = 1; f <= 30; ++f) {
        StepDoor(&door_, false);
        if (f == 15) {
            EXPECT_NEAR(doorWork_.lift, 35.3553f, 1e-3f);
        }
        if (f == 29) {
            EXPECT_GT(doorWork_.lift, 0.0f);
        }
    }
    EXPECT_EQ(doorWork_.lift, 0.0f);
    EXPECT_EQ(doorWork_.next, kDoorShut);
}

// With the key hole gone a rising door keeps its lift.
TEST_F(KeyPuzzle, RisingDoorFreezesWithoutItsHole) {
    doorWork_.state = kDoorRising;
    doorWork_.counter = 150;
    // 20 is the lift that belongs to frame 150 (50 x 150 / 375), so the door is caught in a state
    // that a real rise passes through.
    doorWork_.lift = 20.0f;
    KeyholeSlots[0] = nullptr;
    for (int f = 0; f < 10; ++f) StepDoor(&door_, false);
    EXPECT_EQ(doorWork_.counter, 150);
    EXPECT_EQ(doorWork_.lift, 20.0f);
}

TEST_F(KeyPuzzle, LeafBlocksTheViewOnlyBetweenCameraAndPlayer) {
    doorWork_.rest = {0.0f, 0.0f, 0.0f};
    struct Row {
        qzVector camera, player;
        bool blocks;
    };
    // The leaf stands in the plane z = 0 and the line of sight has to pass through it. In the
    // first row the line drops from 20 to 10 and meets the plane at height 15. Sideways 29 blocks
    // and 30 does not; upwards 49 blocks and 50 does not. In the last row both points lie on the
    // same side.
    const Row rows[] = {
        {{0.0f, 20.0f, -50.0f}, {0.0f, 10.0f, 50.0f}, true},
        {{29.0f, 20.0f, -50.0f}, {29.0f, 10.0f, 50.0f}, true},
        {{30.0f, 20.0f, -50.0f}, {30.0f, 10.0f, 50.0f}, false},
        {{0.0f, 49.0f, -50.0f}, {0.0f, 49.0f, 50.0f}, true},
        {{0.0f, 50.0f, -50.0f}, {0.0f, 50.0f, 50.0f}, false},
        {{0.0f, 20.0f, 60.0f}, {0.0f, 10.0f, 50.0f}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(KeydoorBlocksView(&door_, r.camera, r.player), r.blocks) << r.camera.x << ", " << r.camera.y;
    // Turned a quarter, the leaf stands across x.
    doorEntity_.rot.y = 0x4000;
    EXPECT_TRUE(KeydoorBlocksView(&door_, {-50.0f, 20.0f, 0.0f}, {50.0f, 20.0f, 0.0f}));
    // This line, which the unturned leaf would block, now runs along the leaf's own plane and
    // never passes through it.
    EXPECT_FALSE(KeydoorBlocksView(&door_, {0.0f, 20.0f, -50.0f}, {0.0f, 20.0f, 50.0f}));
}

// The lamps' phase is taken off as an unsigned count: before frame 60 the
// third lamp wraps (2^32 mod 180 = 76), so at frame 30 it is at 46 of 180.
TEST(KeyPulse, LampsAndGlowOnTheirEdges) {
    struct Row {
        std::int32_t state;
        int lamp;
        std::uint32_t t, lampColour, glowColour;
    };
    // In state 0 a lamp's alpha climbs by 255 / 60 for each count of its phase, with the fraction
    // dropped. Phase 59 gives 250 (0xFA), and phase 46, the wrapped third lamp, gives 195 (0xC3).
    // The second lamp runs 30 frames behind the first, so at frame 30 it is at phase 0 and dark.
    const Row rows[] = {
        {0, 0, 0, 0x00FFFFFFu, 0x00FFFFFFu},   {0, 0, 59, 0xFAFFFFFFu, 0x7FFFFFFFu},
        {0, 0, 60, 0xFFFFFFFFu, 0x81FFFFFFu},  {0, 1, 30, 0x00FFFFFFu, 0x40FFFFFFu},
        {0, 2, 30, 0xC3FFFFFFu, 0x40FFFFFFu},  {0, 0, 89, 0xC0FFFFFFu, 0xC0FFFFFFu},
        {0, 0, 90, 0xBEFFFFFFu, 0xBDFFFFFFu},  {1, 2, 4, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {2, 0, 59, 0x00FFFFFFu, 0xFFFFFFFFu},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(KeyholeLampColour(r.state, r.lamp, r.t), r.lampColour) << r.state << " " << r.lamp << " " << r.t;
        EXPECT_EQ(KeyholeGlowColour(r.state, r.t), r.glowColour) << r.state << " " << r.t;
    }
    // The peak is checked on both sides of the joint between rise and fall, at 14 and 15, and the
    // low value at both ends, 0 and 59.
    EXPECT_FLOAT_EQ(KeyPulse(14), 1.0f);
    EXPECT_FLOAT_EQ(KeyPulse(0), 0.4f);
    EXPECT_FLOAT_EQ(KeyPulse(59), 0.4f);
    EXPECT_FLOAT_EQ(KeyPulse(15), 1.0f);
}

} // namespace o_pc_key_test
