// The egg's timers and counters: the carry angle by character, the state by
// origin, the hatch timer's range, the shake counter's thresholds, growth and
// the collision delay, the resting egg's countdowns.
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/petworld/objects/al_egg.h"

#include <gtest/gtest.h>

namespace {

TEST(PetEgg, TheCarryAngleDependsOnTheCharacter) {
    struct Row {
        int character;
        float angle; // of the egg, size 7
    };
    const Row rows[] = {{kCharVexon, 0.0f},       {kCharUmbrix, 0.0f},  {kCharBrawlkin, 0.0f}, {kCharSorla, 0.0f},
                        {kCharKitso, -1536.0f},    {kCharGorvak, 537.6f}, {kCharKitsoWalker, 0.0f},
                        {kCharGorvakWalker, 0.0f}};
    for (const Row& r : rows)
        EXPECT_NEAR(AL_EggCarryAngleOf(r.character, 7.0f), r.angle, 1e-3) << r.character;
    // The cast drops the fraction, so 537.6 becomes 537 and not the nearer 538.
    EXPECT_EQ(static_cast<int>(AL_EggCarryAngleOf(kCharGorvak, 7.0f)), 537);
    // The size counts as well as the character: the same character has angle 0 at size 7 and -2304
    // at size 9.
    EXPECT_FLOAT_EQ(AL_EggCarryAngleOf(kCharVexon, 9.0f), -2304.0f);
}

TEST(PetEgg, TheOriginSetsSizeSpringAndCollisionDelay) {
    struct Row {
        int origin;
        float scale, squash;
        int delay;
    };
    // The last row passes 4, an origin outside the four named ones: its scale and squash are 0,
    // and it has no collision delay.
    const Row rows[] = {{kEggRestored, 1.0f, 1.0f, 0},
                        {kEggAppearing, 0.1f, 0.2f, 0},
                        {kEggReborn, 1.0f, 1.0f, 1835},
                        {kEggDelivered, 1.0f, 1.0f, 60},
                        {4, 0.0f, 0.0f, 0}};
    for (const Row& r : rows) {
        AL_EggState s;
        AL_EggStateInit(&s, r.origin);
        EXPECT_FLOAT_EQ(s.scale, r.scale) << r.origin;
        EXPECT_FLOAT_EQ(s.squash, r.squash) << r.origin;
        EXPECT_EQ(s.collisionDelay, r.delay) << r.origin;
        // The shake count does not depend on the origin; even the unnamed origin 4 starts with 8.
        EXPECT_EQ(s.shakesLeft, 8);
    }
}

TEST(PetEgg, TheHatchTimerLiesBetween6000And11340InStepsOf60) {
    // A fixed seed makes the draws repeatable, so the exact lowest and highest values can be
    // checked below.
    platform::crt::Srand(7);
    int low = 1 << 30, high = 0;
    // From 6000 to 11340 in steps of 60 there are 90 possible values, so 2000 draws are ample to
    // meet both ends.
    for (int i = 0; i < 2000; ++i) {
        AL_EggState s;
        AL_EggStateInit(&s, kEggRestored);
        EXPECT_EQ(s.hatchTimer % 60, 0);
        low = std::min(low, s.hatchTimer);
        high = std::max(high, s.hatchTimer);
    }
    EXPECT_EQ(low, 6000);
    EXPECT_EQ(high, 11340);
    for (int i = 0; i < 2000; ++i) {
        const int w = AL_EggWobbleCountdown();
        ASSERT_GE(w, 60);
        ASSERT_LE(w, 179);
    }
}

TEST(PetEgg, ShakesCountOnlyWhenTheForceCrossesBothThresholds) {
    AL_EggState s;
    AL_EggStateInit(&s, kEggRestored);
    struct Row {
        float force;
        int shakesLeft, phase;
    };
    // The rows share one state, so their order matters. In phase 0 a force must exceed 0.2 to
    // count, in phase 1 it must drop below 0.1; the exact values 0.2 and 0.1 change nothing. One
    // swing up and back therefore takes two: 0.21 gives 7, 0.09 gives 6. At 0 the phase still
    // flips while the count stays.
    const Row rows[] = {
        {0.15f, 8, 0}, {0.2f, 8, 0},  {0.21f, 7, 1}, {0.5f, 7, 1}, {0.9f, 7, 1}, // staying above counts once
        {0.1f, 7, 1},  {0.09f, 6, 0}, {0.3f, 5, 1},  {0.05f, 4, 0}, {0.3f, 3, 1}, {0.0f, 2, 0},
        {0.3f, 1, 1},  {0.0f, 0, 0},  {0.3f, 0, 1},  {0.0f, 0, 0}, // never below 0
    };
    for (const Row& r : rows) {
        AL_EggShakeStep(&s, r.force);
        EXPECT_EQ(s.shakesLeft, r.shakesLeft) << r.force;
        EXPECT_EQ(s.shakePhase, r.phase) << r.force;
    }
}

TEST(PetEgg, ALaidEggGrowsAndCollidesOnceItsScalePasses08) {
    AL_EggState s;
    AL_EggStateInit(&s, kEggAppearing);
    int frames = 0;
    // The limit of 100 ends the loop even if the egg never starts to collide.
    while (!AL_EggCollides(&s) && frames < 100) {
        AL_EggGrowStep(&s);
        ++frames;
    }
    // Growth comes before the collision test in a frame: the twelfth frame
    // takes the scale from 0.76 to 0.82.
    EXPECT_EQ(frames, 12);
    // The same step also drives the squash, which began at 0.2; 300 more frames give it time to
    // come to rest.
    for (int i = 0; i < 300; ++i)
        AL_EggGrowStep(&s);
    EXPECT_NEAR(s.squash, 1.0f, 1e-3) << "the spring settles at 1";
    AL_EggState d;
    AL_EggStateInit(&d, kEggDelivered);
    int waited = 0;
    // Nothing else in this loop touches the state, so the query itself counts the delay down: 60
    // calls answer no and the next answers yes. Calling it more than once a frame would shorten
    // the delay.
    while (!AL_EggCollides(&d))
        ++waited;
    EXPECT_EQ(waited, 60);
}

TEST(PetEgg, TheRestingEggWobblesWhenItsTimerRunsOutOrAfterFourShakes) {
    AL_EggState s;
    AL_EggStateInit(&s, kEggRestored);
    // The first and third values start at their limits, 4 and 0, while the second and
    // third-from-first have room to move, so both the shift and its clamping show at the end.
    std::uint8_t ch[4] = {4, 1, 0, 3};
    std::uint16_t countdown = 2;
    // Untouched: the timer runs down past 0 and the egg wobbles on the frame
    // it was already below 0.
    s.hatchTimer = 1;
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, false, false), kEggRestStays); // 1 -> 0
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, false, false), kEggRestStays); // 0 -> -1
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, false, false), kEggRestWobbles);
    EXPECT_EQ(countdown, 2) << "no countdown before the shakes";
    EXPECT_EQ(ch[0], 4);
    // Carried and pushed.
    s.hatchTimer = 100;
    // Both flags are set here, and being carried wins over being pushed.
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, true, true), kEggRestCarried);
    EXPECT_EQ(s.hatchTimer, 100) << "a carried egg's timer stands";
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, false, true), kEggRestMoves);
    // Shaken four times: the countdown runs, and its end moves the character.
    s.shakesLeft = 0;
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, false, false), kEggRestStays); // 2 -> 1
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, false, false), kEggRestStays); // 1 -> 0
    // The hatch timer was set to 100 and is still far above 0, so this wobble comes from the
    // countdown, on the frame that finds it already at 0.
    EXPECT_EQ(AL_EggRestStep(&s, &countdown, ch, false, false), kEggRestWobbles);
    EXPECT_EQ(ch[0], 4) << "held at 4";
    EXPECT_EQ(ch[1], 2);
    EXPECT_EQ(ch[2], 0) << "held at 0";
    EXPECT_EQ(ch[3], 2);
}

} // namespace
