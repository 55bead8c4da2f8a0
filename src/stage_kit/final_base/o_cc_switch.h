// The final base's time switch CC SWITCH: a ball on a spring above a base.
// Bumping the ball loads the shared countdown and holds it until the ball has
// settled; an attack on the ball starts it at once.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;
struct EntityData;
struct qzChunkModel;
struct qzModel;
struct qzMotion;
struct qzObject;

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

// Player 1 within 400 of the switch (squared distance up to 160000): the
// ball moves and the switch is drawn only then.
bool CcSwitchNearPlayer1(const EntityData* e);
// The models of the switch's look, by their names in the data library
// ("draw_cc_switch" the base, "draw_cc_switch_ball", "draw_cc_switch_ring_a"
// and "draw_cc_switch_ring_b", the second pass's tree "draw_cc_switch_spark"
// posed by "motion_cc_switch_spark"); a missing one is not drawn.
struct CcSwitchModels {
    const qzModel* base;
    qzChunkModel* ball;
    qzChunkModel* rings[2];
    const qzObject* spark;
    const qzMotion* sparkMotion;
};
CcSwitchModels CcSwitchModelsFind();
// The ball's colour at blink level `blink`: from 0xFFEEEEDD at 0 to
// 0xFF30304F at 255.
std::uint32_t CcSwitchBallColour(std::uint8_t blink);
// The second pass's pose at play frame `frame` for a motion of `count`
// frames (a motion without frames holds frame 0).
float CcSwitchSparkFrame(std::uint32_t frame, int count);
// The first pass at play frame `frame`: the base at the switch; then, with
// the fog off, the ball bobbing on its offset, tilted, spun and coloured by
// the blink level, and the two rings turning about it in the locked blend
// mode; the fog and the render flags put back.
void CcSwitchDraw(const EntityData* e, const CcSwitchWork* w, const CcSwitchModels& models, std::uint32_t frame,
                  std::uint8_t blink);
// The second pass: the animated tree at the ball, posed by its motion, in
// the locked blend mode.
void CcSwitchDraw2(const EntityData* e, const CcSwitchWork* w, const CcSwitchModels& models, std::uint32_t frame);

void CcSwitchExec(Task* task);
void CcSwitchAlloc(Task* task);
void CcSwitchBallUpdate(Task* task);
void CcSwitchActiveExec(Task* task);
void CcSwitchDisplay(Task* task);
void CcSwitchDisplay2(Task* task);
void CcSwitchFree(Task* task);
void CcSwitchBallInit(Task* task);
void CcSwitchBallExec(Task* task);
