// Stage 19's rival control "ControlUmbrix_stg19": player 2 has no pad; this
// task writes its stick and jump button every frame so that the other hero
// chases, circles, jumps at and attacks player 1 on the round platform, and it
// runs the battle's opening (title card, camera, voice, retry hint) and the
// rival's power gauge.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

enum : std::uint8_t {
    kUmbrixWait = 0,
    kUmbrixIntro = 1,
    kUmbrixChase = 2,
    kUmbrixJump = 3,
    kUmbrixSecondJump = 4,
    kUmbrixRun = 5,
    kUmbrixFall = 6,
    kUmbrixRecover = 7,
    kUmbrixChaseAgain = 8,
    kUmbrixDone = 9,
};

// The task's work 4.
struct ControlUmbrixStg19Work {
    std::uint8_t state;
    std::uint8_t hintGiven;
    std::int16_t frame;
    std::int16_t duration;
    qzVector start; // the intro camera's target
};

inline constexpr float kStg19RivalPower = 3.0f;

Task* ControlUmbrixStg19Create();
void ControlUmbrix_stg19(Task* task);
void Stg19TitleTexRelease(Task* task);
// Holds player 2 within 130 of the arena's centre and not below it; 1 when it
// was put back from the edge.
int Stg19KeepRivalInside();
