// The final base's time switch CC SWITCH: a ball on a spring above a base.
// Bumping the ball loads the shared countdown and holds it until the ball has
// settled; an attack on the ball starts it at once.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

struct CcSwitchWork {
    std::int32_t tilt[3];   // the ball's angles from its offset direction
    qzVector offset;        // from the rest point
    qzVector velocity;
    std::int32_t spare;
};

// The rest point's height above the switch.
inline constexpr float kCcSwitchRest = 8.34f;
// The settle counter after a push.
inline constexpr int kCcSwitchSettle = 10;

// One frame of the ball's spring with the push targets of the players that
// touch it (`targets` of `count`, averaged with the unpushed place for the
// others: `players` is how many players exist). Loads and releases the
// countdown through the settle counter.
void CcSwitchBallSpring(CcSwitchWork* w, std::uint8_t* settle, float length, const qzVector* targets, int touching,
                        int players);
// The push target of a player at `local` (in the switch's frame, already
// raised by 7.5) with collision radius `radius`, for the ball at offset `p`;
// false when the player does not touch.
bool CcSwitchPushTarget(const qzVector& p, const qzVector& local, float radius, qzVector* target);

void CcSwitchExec(Task* task);
void CcSwitchAlloc(Task* task);
void CcSwitchBallUpdate(Task* task);
void CcSwitchActiveExec(Task* task);
void CcSwitchDisplay(Task* task);
void CcSwitchDisplay2(Task* task);
void CcSwitchFree(Task* task);
void CcSwitchBallInit(Task* task);
void CcSwitchBallExec(Task* task);
