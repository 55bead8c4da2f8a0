// Stage 12's moving containers: the carrier's hard stop at its ends, the
// box that stays drawn for four frames after the break, and which kinds
// sound in a two-player game.
#include <gtest/gtest.h>

#include "src/stage_kit/harbour/o_wb_cont.h"

namespace o_wb_cont_test {

// Checks three container rules from tables of cases. Each carrier case copies its starting track,
// takes one step and compares the returned moving flag and all four fields, so no case depends on
// another. The drawing test maps a break counter to shown or hidden, and the sound test maps a
// container kind and a player count to sounding or silent.
TEST(WbCarrier, StopsHardAtEachEndAndTurnsAfter31Frames) {
    struct Case {
        const char* what;
        WbTrack before;
        WbTrack after;
        bool moving;
    };
    // Half length 10, top speed 1 (cap 1.1).
    const Case cases[] = {
        {"starts forward", {0.0f, 0.0f, 0, 0}, {0.11f, 0.11f, 0, 0}, true},
        {"starts backward", {0.0f, 0.0f, 0, 2}, {-0.11f, 0.11f, 0, 2}, true},
        {"held at the cap", {0.0f, 1.05f, 0, 0}, {1.1f, 1.1f, 0, 0}, true},
        {"reaches the end exactly", {8.9f, 1.1f, 0, 0}, {10.0f, 1.1f, 0, 0}, true},
        {"passes the end", {9.5f, 1.1f, 0, 0}, {10.0f, 0.0f, 1, 0}, false},
        {"waits at the end", {10.0f, 0.0f, 30, 0}, {10.0f, 0.0f, 31, 0}, false},
        {"turns after 31 frames", {10.0f, 0.0f, 31, 0}, {10.0f, 0.0f, 0, 2}, false},
        {"turns forward again", {-10.0f, 0.0f, 31, 2}, {-10.0f, 0.0f, 0, 1}, false},
    };
    for (const Case& c : cases) {
        WbTrack t = c.before;
        EXPECT_EQ(WbCarrierStep(t, 10.0f, 1.0f), c.moving) << c.what;
        EXPECT_NEAR(t.z, c.after.z, 1e-5f) << c.what;
        // Speed has no sign here: the backward start takes z to -0.11 while speed becomes +0.11,
        // and direction 2 alone says which way the carrier goes.
        EXPECT_NEAR(t.speed, c.after.speed, 1e-5f) << c.what;
        EXPECT_EQ(t.endCounter, c.after.endCounter) << c.what;
        EXPECT_EQ(t.direction, c.after.direction) << c.what;
    }
}

TEST(WbContBox, DrawnForCounter1To4AndGoneFrom5) {
    // The neighbours 4 and 5 pin the last drawn frame, and the reload value must count as long
    // broken.
    const int counters[] = {0, 1, 4, 5, kWbContReloadedBroken, 60};
    const bool shown[] = {true, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(WbContBoxShown(counters[i]), shown[i]) << counters[i];
}

TEST(WbContSound, TheLoadedContainerMovesSilentlyInATwoPlayerGame) {
    struct Case {
        WbContKind kind;
        bool twoPlayers, sounds;
    };
    // Only kind A changes with the player count in these rows; C is checked to sound either way.
    const Case cases[] = {
        {WbContKind::A, false, true}, {WbContKind::A, true, false}, {WbContKind::B, true, true},
        {WbContKind::C, true, true},  {WbContKind::C, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WbContSounds(c.kind, c.twoPlayers), c.sounds) << static_cast<int>(c.kind) << " " << c.twoPlayers;
}

} // namespace o_wb_cont_test
