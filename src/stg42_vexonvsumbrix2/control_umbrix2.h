// Stage 42's rival control "ControlUmbrix": player 2 has no pad; this task
// writes its stick and buttons every frame and nudges its forward speed so
// that the other hero races player 1 along the track, jumps the gaps,
// jump-attacks, homes in and, far ahead, uses its special attack. It also
// runs the battle's opening and the rival's power gauge.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct EntityData;
struct PlayerWork;
struct Task;

enum : std::uint8_t {
    kUmbrix2Wait = 0,
    kUmbrix2Opening = 1,
    kUmbrix2Chase = 2,
    kUmbrix2Jump = 3,
    kUmbrix2Rise = 4,
    kUmbrix2Cruise = 5,
    kUmbrix2AttackJump = 6,
    kUmbrix2Homing = 7,
    kUmbrix2Special = 8,
    kUmbrix2Return = 9,
    kUmbrix2SpecialApproach = 10,
    kUmbrix2Starting = 11,
    kUmbrix2ChaseAgain = 12,
    kUmbrix2Done = 13,
};

// The task's work 4.
struct ControlUmbrix2Work {
    std::uint8_t state;
    std::uint8_t messageShown;
    std::int16_t counter;
    std::int16_t limit;
    qzVector cameraPoint; // the opening camera's target
    qzVector followPoint; // what the battle camera looks at beside player 1
};

inline constexpr float kStg42RivalPower = 5.0f;

Task* ControlUmbrixCreate();
void ControlUmbrix(Task* task);
void Stg42TitleTexRelease(Task* task);

// Player 1's threat the rival answers with a jump attack: action 13 only
// while the rival's power is at most 2, actions 0, 1, 3, 4, 66 and 67
// always; then player 1 within 0x4fff of the rival's facing or nearer than 19.
int Stg42RivalCanAttack(const EntityData* player1, const EntityData* player2, const PlayerWork* rival);
// Player 1 within 0x4fff of the rival's facing, or the rival slower than its
// run speed.
int Stg42RivalCanJump(const EntityData* player1, const EntityData* player2, const PlayerWork* rival);
// How much of its forward speed the rival keeps each frame while ahead of
// player 1, by its power (more power, more held back); 1.006 while player 1
// spins (action 13).
float Stg42RivalAheadFactor(float power, int player1Action);
// Holds player 2 on the track: |z| at most 50.
void Stg42KeepRivalInside();
