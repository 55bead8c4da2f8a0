// The press "HAMMER": moving land that rises and sinks on a timed cycle and
// carries the players standing on it. Written once for the stages that
// place it, with a row of differences per stage; and the rule that turns a
// radius into the draw-detail flags of moving land.
#pragma once
#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

// Draw-detail flags of moving land for a reach d: 0 beyond 200, 0x20000000
// beyond 100, 0x40000000 beyond 30, else 0x60000000 (each test strict).
std::uint32_t LodFlagsByDistance(float d);

// What differs between the stages' presses.
struct CePressStage {
    int stage;
    const char* landTemplate; // the press's land object in the data library
    const char* body;         // its drawn model (a chunk model)
    qzTexList* textures;      // the body's texture list
    bool (*frozen)();         // null: never frozen
    std::int32_t stepMask = 0xFFFF; // the bits of rotation z that hold the step
    // A press with a glow model (a basic model, as its body then is) draws
    // both depth-sorted, the glow pulsing; null: the body is a chunk model
    // drawn alone.
    const char* glow = nullptr;
    // The body's own texture list, made current while the streets' load has
    // it bound (null, or not bound: textures).
    const char* texList = nullptr;
};
// The press's step of a placement for its stage's row (null: all 16 bits).
std::int32_t CePressStep(std::int32_t rotationZ, const CePressStage* row);
// The row of the current stage (stage 39 takes the streets' row); null for
// a stage without a press.
const CePressStage* CePressStageOf(int stage);

// Where the cycle stands: frames into the stroke and its direction.
struct CePressPhase {
    std::int32_t count;
    std::uint8_t direction;
};
// step: angle step per frame (0 counts as a stroke of 0x8000 frames); wait:
// frames at each end; phase: the placement's phase byte; frame: the global
// frame counter.
CePressPhase CePressCycle(std::int32_t step, std::int32_t wait, std::int32_t phase, std::uint32_t frame);
// The offset on y at that point: from the full stroke length to 0 and back;
// negative for a press that strokes downward.
float CePressOffset(const CePressPhase& at, std::int32_t step, float length, bool upward);

struct CeHammerWork {
    float offset;    // current offset on y
    float radius;    // bounding radius
    qzObject* land;  // the moving-land record; null when the pool was empty
    bool ownBlock;   // made by the press (else the task's own work area 4, released with it)
};

// Sets the press up from its land template (null: no land); 0 when its work
// cannot be had. A task made with work area 4 (the streets' row) keeps its
// work there; otherwise the press makes its own block.
struct LandObjectRecord;
int CeHammerStart(Task* task, const LandObjectRecord* templ);
void CeHammerExec(Task* task);
void CeHammerDisplay(Task* task);
// The glow's colour at a frame: black to white and back every 64 frames,
// 0.5 + 0.5 |sin(frame x 512)| of the way.
std::uint32_t CePressGlowColour(std::uint32_t frame);
void CeHammerDestroy(Task* task);
