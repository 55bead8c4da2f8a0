// The two-player modes as the stage counters and result screens read them: the
// treasure stages' manager record.
#pragma once
#include <cstdint>

// A treasure piece: mark 0xFE while a player carries it, and that player.
struct TreasurePiece {
    std::uint8_t mark;
    std::uint8_t player;
};
inline constexpr std::uint8_t kTreasureCarried = 0xFE;
struct TreasureHuntRecord {
    std::uint8_t found[2];  // pieces found per player
    TreasurePiece pieces[3];
    std::uint8_t endMark;   // set by the one-player time limit
};
extern TreasureHuntRecord TreasureHuntState;

// The kart course being raced (0 to 2) and the front end's kart choice byte,
// kept with each course time.
extern std::uint8_t KartCourse;
extern std::uint8_t KartSelection;

// The two-player time-limit switch of the battle settings: 1 on.
extern std::uint8_t TwoPlayerTimeLimitSwitch;
