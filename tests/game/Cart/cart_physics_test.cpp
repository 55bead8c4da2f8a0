// The kart's driving: the steering smoothing, the drive's acceleration curve,
// the drift's start, the spin's decay, the roll-in, the computer driver's
// speed cap and turn, and the course tuning of the computer's factors.
#include <gtest/gtest.h>

#include <cmath>

#include "src/Cart/ModeMain/cart_physics.h"

namespace cart_physics_test {

class CartPhysics : public ::testing::Test {
protected:
    // The parameter table and the steering histories are globals and have to be reset for each
    // test. Several tests also call SetUp themselves between cases, so it must restore everything
    // a drive frame changes.
    void SetUp() override {
        CartParamTableReset();
        CartParams = CartParamTable[4];
        CartHistoriesClear();
        work_ = {};
        entity_ = {};
        work_.place = 1;
        work_.playerNumber = 0;
        work_.onGround = 1;
    }
    // One drive frame from the current velocity; the step's horizontal length.
    float DriveStep(bool accel, bool brake, int stick = 0) {
        work_.accelHeld = accel;
        work_.brakeHeld = brake;
        // The drive moves proposed, not the entity's position, so proposed starts at the position
        // and the difference is one frame's step. The position itself stays where it was. The
        // result is a length, so it does not tell forward from backward.
        work_.proposed = entity_.pos;
        CartDrive(&work_, &entity_, {stick, CartSteerInput(0), 0});
        const float dx = work_.proposed.x - entity_.pos.x, dz = work_.proposed.z - entity_.pos.z;
        return std::sqrt(dx * dx + dz * dz);
    }
    CartCarWork work_{};
    EntityData entity_{};
};

TEST_F(CartPhysics, OneFrameOfFullStickSteersForTenFrames) {
    EXPECT_EQ(CartSteerInput(0), 0);
    CartSteerRecord(0, 127);
    // CartSteerInput looks back over ten recorded values. Each pass steers first and records a 0
    // afterwards, so in frame 10 the 127 is the oldest value still counted, and in frame 11 ten
    // zeros have pushed it out.
    for (int frame = 1; frame <= 11; ++frame) {
        const int yaw = entity_.rot.y;
        DriveStep(false, false);
        if (frame <= 10) {
            EXPECT_NE(entity_.rot.y, yaw) << "frame " << frame;
        }
        else EXPECT_EQ(entity_.rot.y, yaw) << "frame " << frame;
        CartSteerRecord(0, 0);
    }
    // The other player's history is its own.
    EXPECT_EQ(CartSteerInput(1), 0);
}

TEST_F(CartPhysics, AccelerationCurveEndsAtTheSpeedScale) {
    // Row 4: acceleration 0.12, braking -0.08, coasting -0.04, scale 12.
    struct Case {
        float v;
        bool accel, brake;
        float step; // v + a
    };
    // The acceleration shrinks in a straight line to nothing at the scale: at speed 6 it is 0.12 x
    // (12 - 6) / 12 = 0.06. Braking and coasting take a fixed amount at any speed. With both
    // pedals held the accelerator wins, so speed 8 rises by 0.04.
    const Case cases[] = {
        {0.0f, true, false, 0.12f},           {6.0f, true, false, 6.0f + 0.06f},
        {12.0f, true, false, 12.0f},          {8.0f, false, true, 8.0f - 0.08f},
        {8.0f, false, false, 8.0f - 0.04f},   {8.0f, true, true, 8.0f + (12.0f - 8.0f) / 12.0f * 0.12f},
    };
    for (const Case& c : cases) {
        SetUp();
        // A kart with yaw 0 drives towards -z, so a forward speed is entered as a negative z.
        work_.velocity = {0.0f, 0.0f, -c.v};
        EXPECT_NEAR(DriveStep(c.accel, c.brake), c.step, 1e-4f) << c.v << " " << c.accel << c.brake;
    }
}

TEST_F(CartPhysics, TwoPlayerRaceHelpsTheKartBehind) {
    CartParams = CartParamTable[4];
    work_.place = 3;
    work_.accelHeld = 1;
    work_.proposed = entity_.pos;
    // The last input is 1 here, while DriveStep passes 0. The factor is 1 for the leader, who
    // keeps the bare 0.12, and place 3 starts with 0.168.
    CartDrive(&work_, &entity_, {0, 0, 1});
    // k = 1 + 0.2 x (3 - 1) = 1.4 on the acceleration from rest.
    EXPECT_NEAR(-work_.proposed.z, 0.12f * 1.4f, 1e-5f);
}

TEST_F(CartPhysics, DriftStartsAboveThresholdWithStickAndAccelerator) {
    struct Case {
        float v;
        int stick;
        bool accel;
        int phase;
        int state;
        bool fast;
    };
    const Case cases[] = {
        {7.5f, 60, true, 5, kCartDriftEntry, true},  // stick x 0.5 = 30 > 20
        {7.5f, 40, true, 5, kCartDrive, true},       // 20 is not above 20
        {7.5f, -42, true, 5, kCartDriftEntry, true},
        {7.0f, 60, true, 5, kCartDrive, false},      // not above the threshold 7
        {7.5f, 60, false, 5, kCartDrive, true},      // coasting sets the counter to 10 first
        {7.5f, 60, true, 1, kCartDrive, false},      // the counter falls to 0 this frame
    };
    for (const Case& c : cases) {
        SetUp();
        work_.velocity = {0.0f, 0.0f, -c.v};
        // The counter is set after SetUp, which clears the whole work record.
        work_.phaseCounter = c.phase;
        DriveStep(c.accel, false, c.stick);
        EXPECT_EQ(work_.state, c.state) << c.v << " " << c.stick << " " << c.accel << " " << c.phase;
        EXPECT_EQ((work_.frameFlags & kCartFlagFast) != 0, c.fast) << c.v << " " << c.stick;
        if (c.state == kCartDriftEntry) {
            // The strength keeps the side of the stick: 60 gives 30 and -42 gives -21. The
            // threshold of 20 applies to the size, so both directions can start a drift.
            EXPECT_EQ(work_.driftStrength, c.stick / 2);
        }
    }
}

TEST_F(CartPhysics, SpinFromMaximumEndsOnTheHundredAndSecondFrame) {
    work_.state = kCartSpin;
    work_.spinSpeed = 1820;
    int frames = 0, turned = 0;
    // The spin adds its speed to the yaw offset and then loses 18 a frame. Frame 102 starts with
    // 1820 - 18 x 101 = 2, and the next loss takes it below zero, which ends the spin. The limit
    // of 200 turns an endless spin into a failure instead of a hang.
    while (work_.state == kCartSpin && frames < 200) {
        const int before = work_.yawOffset;
        work_.proposed = entity_.pos;
        CartSpin(&work_, &entity_);
        ++frames;
        if (frames <= 3) {
            EXPECT_EQ(before + 1820 - 18 * (frames - 1), work_.yawOffset) << frames;
        }
        // The last frame sets the offset back to 0, so the angle turned can only be noted while
        // the spin still runs.
        if (work_.state == kCartSpin) turned = work_.yawOffset;
    }
    EXPECT_EQ(frames, 102);
    EXPECT_GT(turned, 0);
    EXPECT_EQ(work_.yawOffset, 0);
    EXPECT_EQ(work_.state, kCartDrive);
    // A spin to the other side mirrors it.
    SetUp();
    work_.state = kCartSpin;
    work_.spinSpeed = -1820;
    frames = 0;
    while (work_.state == kCartSpin && frames < 200) {
        CartSpin(&work_, &entity_);
        ++frames;
    }
    EXPECT_EQ(frames, 102);
}

TEST_F(CartPhysics, RollInLastsItsFullLengthInEveryRace) {
    for (int race = 0; race < 2; ++race) {
        // The roll-in's progress lives outside the work record, so each race has to reset it
        // before setting the flag. CartRollIn clears the flag itself when it hands the kart over
        // to another state.
        CartRollInReset();
        CartRollInFlag = 1;
        work_.state = kCartRollIn;
        int frames = 0;
        while (work_.state == kCartRollIn && frames < 500) {
            CartRollIn(&work_, &entity_);
            ++frames;
        }
        EXPECT_EQ(frames, 121) << "race " << race;
        EXPECT_EQ(CartRollInFlag, 0);
    }
}

TEST_F(CartPhysics, ComputerSpeedCapByPlaceLapAndIndex) {
    struct Case {
        CartCourse course;
        int index, laps, place;
        float cap;
    };
    const Case cases[] = {
        {kCartCourseMini1, 5, 2, 1, 0.98f * (10.0f + 0.3f)},
        {kCartCourseMini1, 0, 0, 1, 0.98f * (10.0f + 2.5f + 0.4f + 0.3f)},
        {kCartCourseMini1, 5, 2, 2, 0.98f * (10.0f + 0.6f + 0.1f)},
        {kCartCourseMini3, 5, 2, 2, 0.9f * (10.0f + 0.6f + 0.2f)},
        {kCartCourseMini2, 3, 1, 6, 0.93f * (10.0f + 1.0f + 0.2f + 1.8f + 0.1f)},
    };
    // The rows fit 10, plus 0.5 for each index below 5, 0.2 for each lap short of 2, 0.3 x place,
    // and the course's behind value once for any place after the first, all times the overall
    // factor. The last row, index 3, lap 1, place 6, gives 0.93 x (10 + 1.0 + 0.2 + 1.8 + 0.1) =
    // 12.183.
    for (const Case& c : cases) {
        CartCourseTuning(c.course);
        work_.racerIndex = c.index;
        work_.laps = c.laps;
        work_.place = c.place;
        EXPECT_NEAR(CartComputerSpeedCap(&work_), c.cap, 1e-4f) << c.course << " " << c.place;
    }
}

TEST_F(CartPhysics, CourseTuningStartsEachRaceFromTheDefaults) {
    CartCourseTuning(kCartCourseMini3);
    EXPECT_FLOAT_EQ(CartComputer.behind, 0.2f);
    // The third mini course raised behind to 0.2. It reads 0.1 again here because the tuning
    // reloads the defaults before it applies a course's own values.
    CartCourseTuning(kCartCourseMini1);
    EXPECT_FLOAT_EQ(CartComputer.overall, 0.98f);
    EXPECT_FLOAT_EQ(CartComputer.place, 0.3f);
    EXPECT_FLOAT_EQ(CartComputer.behind, 0.1f);
    CartCourseTuning(kCartCourseKitso);
    EXPECT_FLOAT_EQ(CartComputer.overall, 0.8f);
}

// A gate ring: gate g lies at (1000, 0) turned... here simply straight ahead
// in +x at 100 per gate, every lane at z = 20 x lane.
bool LinePoint(int gate, int lane, float* x, float* z) {
    *x = 100.0f * static_cast<float>(gate);
    *z = 20.0f * static_cast<float>(lane);
    // This answers for any gate number without a range check, so the wrap after the last gate has
    // to come from the count of 10 in the course record.
    return true;
}

TEST_F(CartPhysics, ComputerTurnsAtMostSixDegreesAndBrakesWhileOff) {
    CartCourseTuning(kCartCourseMini1);
    CartParams = CartParamTable[2];
    work_.targetGate = 5;
    work_.targetLane = 0;
    work_.progress = 0;
    work_.heading = 0x8000 - 0x10000; // facing away from the target
    work_.speed = 5.0f;
    work_.place = 1;
    const CartComputerCourse course{LinePoint, 10};
    work_.proposed = {};
    CartComputerDrive(&work_, &entity_, course);
    // A full turn is 0x10000, so 0x444 = 1092 units is just under six degrees. The cast to 16 bits
    // folds the difference at the wrap, so a turn to either side gives the same size.
    EXPECT_EQ(std::abs(static_cast<std::int16_t>(work_.heading - (0x8000 - 0x10000))), 0x444);
    EXPECT_NEAR(work_.speed, 5.0f - 0.05f, 1e-5f);
    // Facing the target within two degrees it speeds up, up to its cap.
    work_.heading = 0;
    // 20 lies above the cap, so this frame must pull the speed down to it even though the kart is
    // allowed to speed up.
    work_.speed = 20.0f;
    work_.proposed = {};
    CartComputerDrive(&work_, &entity_, course);
    EXPECT_NEAR(work_.speed, CartComputerSpeedCap(&work_), 1e-5f);
    // Braking never stops it: 0.01 at least.
    work_.heading = 0x7000;
    // Taking the braking step of 0.05 from 0.02 would make the speed negative, so the floor of
    // 0.01 applies.
    work_.speed = 0.02f;
    CartComputerDrive(&work_, &entity_, course);
    EXPECT_FLOAT_EQ(work_.speed, 0.01f);
}

TEST_F(CartPhysics, ComputerMovesOnWhenItReachesItsGate) {
    CartCourseTuning(kCartCourseMini1);
    const CartComputerCourse course{LinePoint, 10};
    work_.targetGate = 9;
    work_.targetLane = 2;
    work_.proposed = {900.0f, 0.0f, 45.0f}; // 5 from the point: 25 < 400
    CartComputerDrive(&work_, &entity_, course);
    // The gate and lane just reached are kept as the last ones before the target moves on.
    EXPECT_EQ(work_.lastGate, 9);
    EXPECT_EQ(work_.lastLane, 2);
    EXPECT_EQ(work_.targetGate, 0); // wraps at the gate count
    // The next lane may differ by one to either side, so the test accepts a range around lane 2
    // rather than one value.
    EXPECT_GE(work_.targetLane, 1);
    EXPECT_LE(work_.targetLane, 3);
}

TEST_F(CartPhysics, SpecialKartsTakeTheirOwnRows) {
    // The special values are written into the table itself and stay there until
    // CartParamTableReset. Without that reset, row 7 would keep 3.0 in place of its default 1.0.
    CartSpecialParamsApply(7);
    EXPECT_FLOAT_EQ(CartParamTable[7].v[5], 3.0f);
    CartSpecialParamsApply(1); // the story karts have none
    EXPECT_FLOAT_EQ(CartParamTable[1].v[1], -0.08f);
    CartParamTableReset();
    EXPECT_FLOAT_EQ(CartParamTable[7].v[5], 1.0f);
}

} // namespace cart_physics_test
