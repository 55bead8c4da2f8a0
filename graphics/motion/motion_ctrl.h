// The motion controller: plays an object's static motion table row by row,
// advancing the frame once per update, applying each row's end behaviour,
// blending between rows and drawing the tree posed by the result. Game code
// only selects rows and reads the end flags.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzMotion;
struct qzObject;

// End modes of a row: what happens when the frame passes the row's end.
enum MotionEndMode : std::int32_t {
    kMotionEndLoop = 0,          // frame −= end − start
    kMotionEndLoopInclusive = 1, // the same, with the end frame played too
    kMotionEndLoopBlend = 2,     // blend from the current pose back to the start
    kMotionEndHold = 3,          // stay at the end, reporting end and held
    kMotionEndHoldBlend = 4,     // stay at the end and blend into the next row
    kMotionEndNext = 5,          // switch to the next row's start at once
    kMotionEndNextCarry = 6,     // switch to the next row keeping the overshoot
    kMotionEndPingPong = 7,      // turn round: start and end swapped, speed negated
};

// One row of a motion table, laid out as in the game's 32-bit data (tables
// point at motions of the data library and may be part of stage data).
struct MotionTableEntry {
    Ptr32<const qzMotion> motion;
    std::int16_t endMode;
    std::int16_t kind;         // copied into the controller for game code
    std::int32_t next;         // row that follows; −1 none
    std::int32_t blendFrames;  // negative: the default of 15
    float start;
    float end;
    float speed;               // frames per update; negative plays backwards (start > end)
};
static_assert(sizeof(MotionTableEntry) == 28);

// Controller flags.
constexpr std::uint16_t kMotionCtrlEnd = 0x1;        // the end was reached in the last update
constexpr std::uint16_t kMotionCtrlBlending = 0x2;
constexpr std::uint16_t kMotionCtrlBothRun = 0x4;    // both motions advance during the blend
constexpr std::uint16_t kMotionCtrlHeld = 0x8;       // held at the end in the last update
constexpr std::uint16_t kMotionCtrlLoopBlend = 0x10; // the blend of end mode 2

// One playing motion of the controller: the current one, or the next one of a blend.
struct MotionCtrlPlay {
    std::int32_t endMode;
    float frame, start, end, speed;
    const qzMotion* motion;
};

struct MotionCtrl {
    std::uint16_t flags;
    std::uint16_t kind;        // of the current row
    std::int32_t index;        // current row
    std::int32_t nextIndex;    // −1 none; the target of a blend
    float speedScale;          // multiplies one update's advance and blend step, then back to 1
    float blendStep;           // per update
    float blend;               // 0-1, the weight of the next motion
    MotionCtrlPlay current;
    MotionCtrlPlay next;
    const MotionTableEntry* table;
};

// Clears the controller, attaches the table and starts row 0. Every field is
// cleared, the speed scale too, so the first update does not advance.
void MotionCtrlInit(MotionCtrl* ctrl, const MotionTableEntry* table);
// Plays row `row` from its start at once.
void MotionCtrlSetNow(MotionCtrl* ctrl, int row);
// Blends into row `row` over its blend length; returns that length.
int MotionCtrlSet(MotionCtrl* ctrl, int row);
// Blends into row `row` over `frames` updates.
void MotionCtrlSetBlend(MotionCtrl* ctrl, int row, std::uint16_t frames);
// As MotionCtrlSet, entering the new row at the current row's phase; between
// two looping rows both keep running while they blend.
int MotionCtrlSetSync(MotionCtrl* ctrl, int row);
// Plays row `row` at once, entering it at the current row's distance from its
// start (no blend; flags cleared).
void MotionCtrlSwitchInPlace(MotionCtrl* ctrl, int row);
// One update: advance, end behaviour, blend.
void MotionCtrlUpdate(MotionCtrl* ctrl);
int MotionCtrlIsEnd(const MotionCtrl* ctrl);
int MotionCtrlIsHeld(const MotionCtrl* ctrl);
// Sets the frame, clamped into the current row's range.
void MotionCtrlFrameSet(MotionCtrl* ctrl, float frame);
// Draws the tree posed by the current motion, or by the blend in progress.
void MotionCtrlDraw(const MotionCtrl* ctrl, const qzObject* tree);
// Draws the tree posed as MotionCtrlDraw does and morphed by the shape
// motion `shape`, which runs in step with the controller's motions: at the
// current frame, or during a blend at both motions' frames mixed by the blend
// weight. The node callback is called at every node; models are drawn
// clipped. A null shape draws as MotionCtrlDraw.
void MotionCtrlDrawShape(const MotionCtrl* ctrl, const qzObject* tree, const qzMotion* shape);
// The same through the collected display-list drawing.
void MotionCtrlDrawCollected(const MotionCtrl* ctrl, const qzObject* tree);
