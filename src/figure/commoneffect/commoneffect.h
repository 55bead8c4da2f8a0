// The character effects every family shares: the item auras and their
// children, the thunder flares, the hit and dizzy stars, and the breath
// bubbles; with the node points they are placed at. The creators the families
// call are declared in src/characters.h.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/effect/ef_drawservice.h"
#include "src/player/pl_points.h"

#include <cstdint>

struct Task;
struct qzTexList;
struct qzObject;

// Where effects sit on a character (PlayerBodyPoint, PlayerHeadPoint and the
// like): src/player/pl_points.h.

// A fresh random fraction 0 to 1 (the runtime generator / 32768), and the
// destructor of the effects that own nothing beyond their work slots.
float EffectRandom();
void EffectNoDestructor(Task* task);

// Fog off for an effect's draw and the stage fog back afterwards; both leave
// the fog alone while it is disabled globally.
void EffectFogOff();
void EffectFogRestore();

// A task at `level` with a zeroed block of `size` bytes of its own in its
// second work slot (freed with the task); null, and nothing left behind,
// when either cannot be had.
Task* EffectTaskCreate(int level, void (*exec)(Task*), const char* name, unsigned size, const char* source, int line);

// EffectColourOffsetBegin and EffectColourOffsetEnd: src/effect/ef_drawservice.h.

// --- Pictures and shapes ---

// The player effect pictures every stage loads (39 entries); null while not
// loaded, and then nothing textured is drawn.
extern qzTexList* PlayerEffectTexList;
inline constexpr int kPlayerEffectPictures = 39;
// Entries of the list: the barrier shells, the thunder strips and bolts, the
// sparkles, the glow and the bubble.
inline constexpr int kPicBarrierShell = 0;  // "barria_n01" .. "barria_n08"
inline constexpr int kPicThunderStrip = 8;  // "barria_t01" .. "barria_t08"
inline constexpr int kPicThunderBolt = 16;  // "barria_t09" .. "barria_t11"
inline constexpr int kPicMutekiSparkle = 19; // "muteki01" .. "muteki08"
inline constexpr int kPicMutekiGlow = 27;   // "mutekiball"
inline constexpr int kPicBubble = 28;       // "bubble"

// The effect shapes kept with the program: chunk models (shell, bolt, glow,
// sparkle) and the two star trees. Null: that part is not drawn.
extern void* BarrierShellModel;
extern void* BarrierBoltModel;
extern void* MutekiGlowModel;
extern void* MutekiSparkleModel;
// Makes the invincibility glow and spark shapes (once) and puts them in
// MutekiGlowModel and MutekiSparkleModel: a glow kMutekiGlowHalf from its
// centre each way, sparks 2 x kMutekiSparkHalf across standing
// kMutekiSparkRadius out along z.
void MutekiModelsMake();
inline constexpr float kMutekiGlowHalf = 2.5f;
inline constexpr float kMutekiSparkHalf = 0.6f;
inline constexpr float kMutekiSparkRadius = 4.0f;
extern const qzObject* CrashStarObjects[2];

// --- Bursts (ef_burst) ---

// The earthflame's flames: this many, about the point this far above the
// target against gravity, each less than kEarthflameSpread away per axis.
inline constexpr int kEarthflames = 5;
inline constexpr float kEarthflameHeight = 100.0f;
inline constexpr float kEarthflameSpread = 30.0f;

// --- Auras (ef_barrier) ---

inline constexpr int kBarrierChildLife = 30;
inline constexpr int kMutekiSparkleLife = 16;
inline constexpr int kMutekiLastCount = 1260;
void NBarrier(Task* task);
void TBarrier(Task* task);
void Muteki(Task* task);
void BarrierBubbleExec(Task* task);
void ThunderSparkExec(Task* task);
void MutekiSparkleExec(Task* task);
// The aura at the player's body (walkers: head) with scale x = the player's
// scale and scale y = 6 (walkers 13) times it.
void AuraPlaceAtPlayer(Task* task);
void AuraLateDisplay(Task* task);
void MutekiDisplay(Task* task);
void BarrierBubbleDisplay(Task* task);
void ThunderSparkDisplay(Task* task);
void MutekiSparkleDisplay(Task* task);

// One flare on a sphere of `radius` about `centre`: a child of `parent`, or a
// level-3 task without one; null when it cannot be made.
Task* CreateTProminence(Task* parent, const qzVector* centre, float radius);
void TProminence(Task* task);
void ProminenceDisplay(Task* task);

// --- Stars (ef_star) ---

// A hit star's velocity: a block of its own in the task's second work slot
// (the entity record has no room for it).
struct CrashStarWork {
    qzVector velocity;
};
inline constexpr float kCrashStarSpeed = 2.0f;
void CrashStar(Task* task);
void ConfuStar(Task* task);
void CrashStarDisplay(Task* task);

// --- Breath bubbles (ef_bubble) ---

struct BubbleRecord {
    float surface;
    qzVector position;
    qzVector velocity;
    std::int16_t wobble;
    std::int16_t wobbleStep;
    float aspect;
    float size;
    float target;
    BubbleRecord* prev;
    BubbleRecord* next;
};

struct BubbleParamRow {
    std::int32_t character;
    std::int32_t w1;
    float w2;
    std::int32_t w3;
    float guard;      // w4: head-guard offset
    float speed;      // w5: release speed along the mouth direction
    float sizeMax;    // w6
    float sizeMin;    // w7
    float aspectSpread; // w8
    float drag;       // w9
    float buoyancy;   // w10
    float spread;     // w11: velocity spread
    float chance;     // w12: release chance per frame
    float wobbleSpread; // w13: degrees
    float growth;     // w14
    float jitterChance; // w15
    float jitterSpread; // w16
};
static_assert(sizeof(BubbleParamRow) == 17 * 4);
inline constexpr int kBubbleSets = 5;
extern const BubbleParamRow BubbleParamTable[kBubbleSets][3];
// The row set of a character id, or null.
const BubbleParamRow* BubbleParamFind(int character);

inline constexpr int kDrownCommand = 27;
inline constexpr float kBubbleDepth = 500.0f;

// The emitter's own work (second work slot): the list, the row set (a
// pointer into the static table, never freed) and the counter word.
struct BubbleEmitterWork {
    BubbleRecord* head;
    const BubbleParamRow* rows;
    std::int32_t counter;
};

Task* ObjectMizuikiCreate(int player);
void ObjectMizuiki(Task* task);
void BubbleUpdate(Task* task);
void BubbleDisplay(Task* task);
void BubbleFreeAll(Task* task);

// --- Powder and muzzle flashes (ef_powder) ---

struct PowderWork {
    std::uint8_t player;
    std::int16_t life;
    std::uint32_t colour;
    qzVector position;
    qzVector velocity;
};
void PowderExecute(Task* task);
void PowderDisplay(Task* task);

// The three flash shapes (null: not drawn).
extern const qzObject* GunfireObjects[3];
// Fills GunfireObjects, WaveRingObjects, CrashStarObjects, BarrierShellModel
// and BarrierBoltModel with the shapes kept with the program
// (ef_effect_shapes); the first call builds them.
void EffectShapesMake();
void CreateGunfire(const qzVector* direction, const qzVector* position);
void CreateGunfireSmall(const qzVector* direction, const qzVector* position);
void CreateGunfireBurst(const qzVector* position);
void GunfireExecute(Task* task);
void GunfireDisplay(Task* task);

// --- Foot trails and speed lines (ef_line) ---

struct WaveWork {
    std::uint8_t state; // 0 follows the first limb, 1 the second, 2 released
    std::uint8_t player;
    std::int16_t age;
    std::uint32_t colour;
    float size;
    qzVector points[4];
};
inline constexpr int kWaveLife = 8;
// The ring shapes drawn once at a new trail's player (null: not drawn).
extern const qzObject* WaveRingObjects[3];
void WaveExecute(Task* task);
void WaveDisplay(Task* task);

struct SpeedLineWork {
    std::uint8_t player;
    std::int16_t life;
    std::uint32_t colour;
    qzVector start;
    qzVector end;
};
// count lines about `base` for a character moving by `velocity`.
void CreateLineExecuteAt(int player, int count, const qzVector* base, const qzVector* velocity);
void LineExecute(Task* task);
void SpeedLineDisplay(Task* task);

// --- Black waves (ef_blackwave) ---

// One wave; the generator's own work is the BlackWaveWork the earthquake
// manager fills (user = owner, target = player, kind = waves left), its
// timer in the task's first spare word.
struct BlackWave {
    std::uint8_t owner;
    std::uint8_t player;
    std::int16_t age;
    qzVector centre;
    float size;
    float alpha;
};
inline constexpr int kBlackWaveLastAge = 30;
Task* BlackWaveCreate(Task* parent);
void BlackWaveGeneratorExec(Task* task);
void BlackWaveExec(Task* task);
void BlackWaveDisplay(Task* task);

// --- Two-player special effects (ef_ectoplasm, ef_windcutter, ef_murakspear) ---

// Draws player-model-table model `model` at the current matrix with the
// owner's own character pictures, fog off and the material colour offset
// (alpha offset, c, c, c) for the draw only.
void OwnerModelDraw(int owner, int model, float alphaOffset, float c);

struct EctoplasmPuff {
    std::uint8_t picture; // 0 "barria_t10", 1 "barria_n08", 2 "mutekiball"
    std::int16_t life;
    float two;
    float red, green, blue;
    qzVector position;
    qzVector velocity;
};
inline constexpr int kEctoplasmFrames = 60;
Task* EctoplasmSourceCreate(int player);
void EctoplasmSourceExec(Task* task);
Task* EctoplasmPuffCreate(const qzVector* position, const qzVector* velocity);
void EctoplasmPuffExec(Task* task);
void EctoplasmPuffDisplay(Task* task);

// The model effects' common work: which fields a kind reads is the kind's.
struct SpecialModelWork {
    std::uint8_t owner;
    std::uint8_t player;
    std::int16_t age;  // negative: a start delay
    std::int32_t updates; // of the current phase
    float alphaOffset;
    qzAngle3 angles;   // y the yaw, x the pitch
    float size;
    qzVector position; // the hearts' centre
    qzVector vector;   // the spears' offset, the kiss heart's velocity
    qzVector step;     // the spears' step
    float rise;        // the hearts' rise; the generator's accumulated count
    float rate;        // the heart generator's hearts per frame
};
void WindCutterBurst(int owner, int player);
Task* WindCutterCreate(int player, int owner, std::int32_t yaw);
void WindCutterExec1(Task* task);
void WindCutterExec2(Task* task);
void SlowCutterExec(Task* task);
void WindCutterDisplay(Task* task);
Task* HeartGeneratorCreate(int owner, int player, float rate);
void HeartGeneratorExec(Task* task);
void HeartExec1(Task* task);
void HeartExec2(Task* task);
void HeartDisplay(Task* task);
Task* KissHeartCreate(int player);
void KissHeartExec1(Task* task);
void KissHeartExec2(Task* task);
void KissHeartDisplay(Task* task);
void SpearFan(int owner, int player);
Task* SpearCreate(const qzAngle3* angles, int owner, int player, int slot);
void SpearExec1(Task* task);
void SpearExec2(Task* task);
void SpearDisplay(Task* task);
