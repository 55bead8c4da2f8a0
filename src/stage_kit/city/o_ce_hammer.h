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
    // A press with a glow model draws it depth-sorted after its body, pulsing
    // (the body then a basic model unless chunkBody says otherwise); null:
    // the body is a chunk model drawn alone.
    const char* glow = nullptr;
    // The body's own texture list, made current while the streets' load has
    // it bound (null, or not bound: textures).
    const char* texList = nullptr;
    // A chunk-model body drawn before its glow (the streets' platform).
    bool chunkBody = false;
    // The rotation z bits that ask for a shade disc on the ground below (0:
    // the stage's press draws none).
    std::int32_t shadeMask = 0;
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
    float ground;    // the ground under a press with a shade (kCePressNoGround: none found)
};
inline constexpr float kCePressNoGround = -1000000.0f;
// The shade disc's colour in its middle (translucent black).
inline constexpr std::uint32_t kCePressShadeColour = 0x70000000u;
// The shade disc's radius under a platform of width factor `width`
// (parameter 1 + 1) standing `height` above the ground: the platform's half
// width of 25, shrinking with the height to nothing at 250; 0 from 250 up
// and below the ground.
float CePressShadeRadius(float width, float height);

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
