// What the three guard robots' tasks share around their state machines: the
// engine sounds, the walkers' exec frame, node capture and collision shapes,
// the pose in the air that the model, the collision list and the weak point
// take from the sway, the jets' frame, the drawing of the model with its node
// capture, the light of a hit's blink, the projected shadow and its release.
// Each robot hands in what is its own (its model's names and placement, its
// sound formulas, its heights and radii).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include <cstdint>

struct Task;
struct qzObject;
struct CollisionShape;
struct EntityData;
struct GroboBossWork;

// The shadow's light record: the render texture clamped, filtered, without
// palette ({texture, 0, 0, 1, 1, 0, -1}), handed to the light list.
struct GroboShadowRecord {
    QXVTexBinding binding;
    std::int32_t spare;
};

// The drawing's records, a block of every robot's work.
struct GroboDrawWork {
    GroboShadowRecord shadow;
    Magic::RenderCore::Texture* renderTexture; // 256 x 256
    qzMatrix shadowMatrix;
    qzMatrix inverseView; // of the drawn frame, for the node capture
    qzMatrix inverseBody; // the model's frame before its quarter turn, inverted
};

// The render texture made and the shadow record pointed at it.
void GroboDrawWorkInit(GroboDrawWork* draw);
// The render texture released (where there is one) and forgotten.
void GroboDrawWorkRelease(GroboDrawWork* draw);
// Both turrets freed and forgotten.
void GroboTurretsFree(GroboBossWork* grobo);
// The walkers' destructor: the drawing's records and the turrets released
// (where the task has its work), the boss work freed, the voice lines stopped
// and `bossTask` forgotten when it is this task.
void GroboWalkerDestroy(Task* task, GroboDrawWork* draw, Task*& bossTask);

// The formulas of a robot's engine: the hum (sound 4) at speed s, the thrust
// (sound 6) at horizontal speed h, a thrust volume at -100 or below not played.
struct GroboEngineVoice {
    int (*humVolume)(float speed);
    int (*humPitch)(float speed);
    int (*thrustVolume)(float horizontalSpeed);
    int (*thrustPitch)(float lastDistance, float distance);
};
// Silent on the ground and in the fall of state `fallState`, which also
// forgets the distance to player 1 the thrust's pitch follows.
void GroboEngineSounds(Task* task, int fallState, const GroboEngineVoice* voice);

// The walkers' exec up to their own checks: nothing with the clock stopped,
// only the motion while an event holds the clock; else the engine sounds,
// the state's handler from `states` (`stateCount` long), the motion, the
// move (not once the stage is cleared) and the floor at height 0 (but in the
// air defeat, `airDefeat`, which also silences the engine). False where the
// frame ends early.
bool GroboWalkerFrame(Task* task, int airDefeat, const GroboEngineVoice* engine, void (*const* states)(Task*),
                      int stateCount);

float GroboWobble(std::int32_t phase, float degrees);
// The pose the model and the collision list use in the air: the sway's
// wobble on pitch and roll, its lift on the height.
void GroboAirPose(const EntityData& entity, const GroboSway& sway, qzAngle3* rotation, float* lift);
// The weak point follows the body point, `raise` above it, turned with the
// boss and its wobble.
void GroboPitPose(Task* task, const qzVector& body, float raise);
// The task goes on the collision list in its air pose; its own pose stays.
void GroboCollisionAddInAir(Task* task, const GroboSway& sway);

// The boss's turn (yaw, roll, pitch) as a matrix, the frame the jets fire in.
qzMatrix GroboJetFrame(const EntityData& entity);
// The walkers' three jets at the points; scale null for their own length.
void GroboBurnWalkerJets(Task* task, const qzVector* points, const qzVector* scale);

// The walkers' model matrix (on the stack top): placed, turned, raised,
// wobbled in the air, lowered; `bodyFrame` receives the frame before the
// quarter turn, inverted.
void GroboPlaceWalker(Task* task, qzMatrix* bodyFrame);
// The boss's own frame (position and yaw), inverted, for the node captures.
void GroboBodyFrame(const EntityData& entity, qzMatrix* bodyFrame);

// A robot's model as its drawing needs it.
struct GroboModel {
    const char* tree; // the data library's name of the model
    void (*place)(Task* task, qzMatrix* bodyFrame);
    void (*capture)(const qzObject* node);
    GroboDrawWork* (*draw)(Task* task); // null while the task has no work
    // The node drawn apart in the display's second pass (null: one pass).
    const char* bodyNode;
    // The data library's name of the shape motion that morphs the model in
    // step with its motions (absent: the model is drawn unmorphed).
    const char* shape;
};
// The display's two passes of a model with a body node: the first with the
// node callback and the body hidden (evaluation flag 8), the second without a
// callback, the body shown and its children skipped (flag 0x10). `pass` draws
// the model once with the callback it is handed; the body's flags are put
// back afterwards.
void GroboDrawBodyPasses(qzObject* body, void (*capture)(const qzObject* node),
                         void (*pass)(void* context, void (*callback)(const qzObject* node)), void* context);
// A hit's flash on the current material: its blending switched to the
// additive flash the family's effects use. Returns the attributes to restore.
std::uint32_t GroboFlashMaterialBegin();
void GroboFlashMaterialEnd(std::uint32_t saved);
// The model drawn in its motion; with `capture` the node points are taken.
void GroboDrawModel(Task* task, const GroboModel* model, bool capture);
// The display: the family's sprite list, the view kept for the capture, the
// model with its node capture. Lit by slot `normalLight` (-1: none) but for a
// blink's first five frames, which flash with slot 4 and the flash material;
// the stage's slot and the material after. A model with a body node is drawn
// in the two passes of GroboDrawBodyPasses.
void GroboDisplay(Task* task, const GroboModel* model, int normalLight);
// The shadow pass: the model drawn into the render texture seen from above
// `viewAt` (null: the view is left as it is), then handed to the light list
// with its radius.
void GroboShadowPass(Task* task, const GroboModel* model, const qzVector* viewAt, float radius);

// The node capture's world matrix of the node drawn now, and the pods' points.
qzMatrix GroboCapturedWorld(const GroboDrawWork* draw);
void GroboCapturePods(const qzMatrix& world, qzVector pods[2][4]);

// A walker's points as its drawing captures them each frame: in the world
// (body, the three jets, the two arms, the pods) and in the boss's own frame
// (body, arms); `captured` set once the body node has been drawn.
struct GroboWalkerPoints {
    qzVector* body;
    qzVector (*pods)[4];
    qzVector* jets;
    qzVector* arms;
    qzVector* bodyLocal;
    qzVector* armLocal;
    bool* captured;
};
// The walkers' capture of the node drawn now: `origin` its place in the
// world; the body node (`bodyNode`: pods, jets and body point) and the arm
// nodes (`armNodes`) taken into `points`, true where it was one of them.
bool GroboWalkerCapture(const qzObject* node, const GroboDrawWork* draw, const GroboWalkerPoints& points,
                        const char* bodyNode, const char* const armNodes[2], qzVector* origin);

// A walker's collision shape: contact 0x71, the attack and defence levels with
// the bit that hurts objects and, where `hurtsPlayers`, the one that hurts
// players; `turned` lays it on its side (yaw a quarter turn, roll back one).
CollisionShape GroboWalkerShape(std::uint8_t kind, float a, float b, float c, std::uint8_t attack,
                                std::uint8_t defence, bool hurtsPlayers, std::uint32_t flags = 0x600,
                                bool turned = false);
// Where a walker's shape sits: on the body (0), arm A (1) or arm B (2), at
// its offset.
struct GroboShapePlace {
    int attach;
    qzVector offset;
};
// Each of the `count` shapes' centres at its place (from the captured points
// in the boss's own frame once there are any), then moved by `adjust` (null:
// none) for the walker's own cases; the task then goes on the collision
// list, in its air pose while it flies.
void GroboWalkerShapesUpdate(Task* task, const GroboShapePlace* places, int count, const GroboWalkerPoints& points,
                             void (*adjust)(Task* task, int shape, qzVector* centre));
