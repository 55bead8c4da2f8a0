// The guard robots' attack library: what Blazer, ZovOzez and SkyHound share
// besides their modules. The weak point (cockpit), the turrets, two boss-point
// camera settings, the quake and the voice lines; the aim and lock-on cursors;
// the machine-gun bursts; the missiles, their smoke and the jet flames; the
// energy gun with its charge, shot, beam and bombs; the typed title card and
// the take-off whine. Also the body sway and the engine-hum formulas the
// bosses' execs share.
#pragma once
#include "graphics/math/qz_matrix.h"
#include <cstdint>

struct Task;
struct qzObject;
namespace Magic::RenderCore {
class Texture;
}
struct MoveWork;
struct EntityData;

// The library's own sprite lists ("grobo_jet_tex": the jet puff;
// "grobo_beam_tex": the puff, the beam and the spark), loaded by the module
// beside the family's lists and released with them.
void GroboLibTexLoad();
void GroboLibTexFree();

// ---------------------------------------------------------------------------
// Weak point, turrets, camera, quake and voice lines
// ---------------------------------------------------------------------------

// What GroboPitCreate is given. The pointed-to pose is the boss's own
// cockpit record, followed every frame.
struct GroboPitParams {
    std::uint8_t kind; // 0, 1 or 2: one collision shape each (Blazer 1)
    const qzVector* position;
    const qzAngle3* rotation;
    float range; // farther than this from the arena centre: not vulnerable
};

// The weak point's work 4: the pose it follows.
struct GroboPitWork {
    const qzVector* position;
    const qzAngle3* rotation;
};

// The hurt bits of the damage byte that the family's shapes carry (beside
// the attack level in bits 0-1 and the defence level in bits 2-3): hurts
// players (list types 0 and 9), hurts list types 4 and 5.
inline constexpr std::uint8_t kGroboHurtsPlayers = 0x20;
inline constexpr std::uint8_t kGroboHurtsObjects = 0x80;

// Entity flags of the weak point.
inline constexpr std::uint16_t kGroboPitVulnerable = 0x100;
inline constexpr std::uint16_t kGroboPitHit = 0x4;
inline constexpr float kGroboPitRadius = 80.0f;

Task* GroboPitCreate(Task* parent, const GroboPitParams* params);
void GroboPitExec(Task* task);
void GroboPitHit(Task* pit);
void GroboPitReset(Task* pit);

// A turret: drives the angles of one node of the boss's model.
struct GroboGun {
    qzAngle3 current;
    qzAngle3 rest;
    qzAngle3 rate;
    qzAngle3 maximum;
    qzAngle3 minimum;
    const qzVector* muzzle;
    qzObject* node;
};

struct GroboGunAngleLimits {
    qzAngle3 rate;
    qzAngle3 maximum;
    qzAngle3 minimum;
};

GroboGun* GroboGunCreate(qzObject* node, const qzVector* muzzle);
void GroboGunSetLimits(const GroboGunAngleLimits* limits, GroboGun* gun);
// Turns the turret toward the target; beyond `range` it lowers the gun.
void GroboGunAim(const qzVector* target, GroboGun* gun, const Task* boss, float range);
// 1 when all three current angles are 0 afterwards.
int GroboGunRest(GroboGun* gun);
void GroboGunSetAngles(GroboGun* gun, const qzAngle3* angles);
void GroboGunSnapRest(GroboGun* gun);
void GroboGunFree(GroboGun* gun);

void GroboCameraFar();
void GroboCameraNear();
void GroboQuake(const qzVector* point);

// The voice-line table: three rows a boss kind (GroboBossTexKind order).
struct GroboAdxRow {
    std::int32_t voice;
    std::int32_t followUp;  // -1 none
    std::uint8_t trigger;   // kGroboAdxAtOnce, else the hit points that start the row
};
inline constexpr std::uint8_t kGroboAdxAtOnce = 10;
inline constexpr int kGroboAdxKinds = 3;
inline constexpr int kGroboAdxRows = 3;
extern const GroboAdxRow GroboAdxTable[kGroboAdxKinds][kGroboAdxRows];

// The voice-line task's own record (its work 2).
struct GroboAdxWork {
    const float* power;
    std::int32_t channel; // of the last line, -1 none
};

Task* GroboAdxCreate(int kind, const float* power);
void GroboAdxExec(Task* task);

// ---------------------------------------------------------------------------
// Lock-on cursors
// ---------------------------------------------------------------------------

struct GroboCursorParams {
    float range;
    std::int32_t turnRate;
    qzAngle3 maximum; // y yaw, z pitch
    qzAngle3 minimum;
    const qzVector* muzzle;
};

// The aim cursor's work 2.
struct GroboCursorWork {
    qzAngle3 maximum;
    qzAngle3 minimum;
    std::int32_t turnRate;
    float range;
    const qzVector* player;
    const qzVector* boss;
    const qzVector* muzzle;
    const qzAngle3* bossRotation;
};

// Entity byte 0 of the aim cursor, set by its owner.
inline constexpr std::uint8_t kGroboCursorRest = 0;
inline constexpr std::uint8_t kGroboCursorTrack = 1;

Task* GroboCursorCreate(const GroboCursorParams* params, Task* parent);
void GroboCursorExec(Task* task);
void GroboCursorDisplay(Task* task);
int GroboCursorOnLine(const Task* cursor);

// The lock cursor's work 2.
struct GroboCursor3D {
    qzAngle3 spin;
    qzAngle3 wobble;
    std::int32_t fireFlag; // 1 while an energy shot or bomb is on its way
    std::uint16_t frames;
    const qzVector* followed;
    float speed;
    float size;
    float growth;
    qzVector previousTarget;
};
inline constexpr std::uint16_t kGroboCursorKnockBack = 0x100;
inline constexpr std::uint16_t kGroboCursorHidden = 0x200;

// The live lock cursor, read by the energy bomb's destructor.
extern Task* GroboLockCursor;

Task* Grobo3DCursorCreate(Task* parent, const qzVector* position, float speed);
void Grobo3DCursorExec(Task* task);
void Grobo3DCursorDisplay(Task* task);
void Grobo3DCursorDestroy(Task* task);
// 0 while the cursor's fire flag is 1, else hides it and returns 1.
int Grobo3DCursorHide(Task* cursor);
// The record of a lock cursor task (its fire flag is what GroboEGunFire sets).
GroboCursor3D* Grobo3DCursorWork(Task* cursor);
// One chase step (the cursor moves toward where the target was last frame).
void Grobo3DCursorFollow(GroboCursor3D* cursor, qzVector* position);

// ---------------------------------------------------------------------------
// Machine-gun fire
// ---------------------------------------------------------------------------

// The one tracer description the bursts share.
struct GroboGunFireDesc {
    qzObject* tracer;
    std::uint8_t style;
    std::uint8_t interval; // a burst fires when its counter has reached it
    float speed;           // fraction of muzzle-to-aim a step
    float tail;            // fraction behind the head
    float driftY;
    std::int32_t angleStep;
    std::int32_t spinStep;
    float driftX;
};
extern GroboGunFireDesc GroboGunFire;

struct GroboGunFireBurstParams {
    const qzVector* muzzle;
    const qzVector* aim;
    const MoveWork* bossMove;
};

// The burst lives under the cursor; nothing when the cursor is null.
Task* GroboGunFireBurst(const GroboGunFireBurstParams* params, Task* cursor);
Task* GroboBulletCreate(Task* burst, const qzVector* muzzle, const qzVector* aim, std::int32_t angle);
Task* GroboGunFireCreate(const qzVector* point, const qzVector* direction, const qzVector* offset);
Task* GroboHitSparkCreate(Task* parent, const qzVector* point);

// ---------------------------------------------------------------------------
// Missiles and jet flames
// ---------------------------------------------------------------------------

struct GroboMissileWork {
    qzVector velocity;
    std::int32_t bend;
    const qzVector* launcher;
    const qzAngle3* launcherRotation;
    float speed;
    float t;
    float tStep;
    qzVector target;
    qzVector bezier[4];
};

// Entity byte 0 and byte 1 of a missile.
inline constexpr std::uint8_t kGroboMissileWaiting = 0;
inline constexpr std::uint8_t kGroboMissileFlying = 1;

Task* GroboMissileCreate(Task* parent, const qzVector* launcher, const qzAngle3* launcherRotation,
                         float arenaRadius);
void GroboMissileFire(Task* missile, float x, float y, float z, std::int32_t bend, float speed);
Task* GroboMissileSmokeCreate(const qzVector* from, const qzVector* to);
Task* GroboMissileBlastCreate(Task* parent, const qzVector* position, const qzVector* direction);
// The curve of the missile's third phase at t.
qzVector GroboMissileBezier(const qzVector bezier[4], float t);

Task* GroboBurnCreate(Task* parent, const qzVector* nozzle, int kind, const qzVector* direction);

// ---------------------------------------------------------------------------
// Energy gun and bombs
// ---------------------------------------------------------------------------

// The energy gun's work 4.
struct GroboEGunWork {
    const qzVector* muzzle;
    const qzAngle3* rotation;
    Task* charge;
};

Task* GroboEGunCreate(Task* parent, const qzVector* muzzle, const qzAngle3* rotation);
void GroboEGunReload(Task* egun);
// Marks the lock cursor's fire flag and sends a shot from the charge to the
// target. Blazer names the target; SkyHound fires at its lock cursor and
// leaves the target out: a null target is the live lock cursor's position
// (nothing is fired while there is none).
void GroboEGunFire(Task* egun, std::int32_t* fireFlag, const qzVector* target = nullptr);

Task* GroboEBombChargeCreate(Task* parent, const qzVector* position, const qzVector* offset,
                             const qzAngle3* rotation);
// endpoints[0] the start, endpoints[1] the target followed.
Task* GroboEShotCreate(Task* parent, const qzVector* const endpoints[2], std::int32_t* fireFlag);
// One step of the shot's bending: the new velocity toward the target.
qzVector GroboEShotBend(const qzVector& velocity, const qzVector& toTarget, float t);
Task* GroboEBeamCreate(const qzVector* from, const qzVector* to);
Task* GroboEBombCreate(const qzVector* position, std::int32_t* fireFlag);
Task* GroboETorusCreate(const qzVector* position, float size);
Task* GroboEHasiraCreate(const qzVector* position, float size);
Task* GroboChargeSoundCreate(Task* parent);

// ---------------------------------------------------------------------------
// Title card and take-off sound
// ---------------------------------------------------------------------------

// Letter codes: 19 a space, 20 the end of the text.
inline constexpr std::uint8_t kGroboLetterSpace = 19;
inline constexpr std::uint8_t kGroboLetterEnd = 20;
inline constexpr int kGroboLetterWidths = 20;
extern const std::uint8_t GroboLetterWidth[kGroboLetterWidths];
// A code's width in pixels; 0 for the end code and anything past the table.
int GroboLetterWidthOf(int code);

struct GroboTitlePair {
    std::uint8_t code;
    std::uint16_t wait; // frames before the letter shows
};

// The typed name of a boss kind, ending with kGroboLetterEnd.
const GroboTitlePair* GroboTitleText(int kind);

// kind: GroboBossTexKind. Null when the parent is null or a part cannot be made.
Task* GroboTitleCreate(Task* parent, const qzVector* position, int kind);

// One strip of the banner's scrolling window.
struct GroboBannerStrip {
    float y;      // screen y
    float height;
    float v0, v1; // texture rows
    float alpha;
};
// The strips the banner draws at counters t1, t2 (bottom, middle, top; the
// ones left out do not show). Returns how many were written.
int GroboBannerStrips(int t1, int t2, float y, GroboBannerStrip out[3]);

// The take-off whine's own record (its work 2).
struct GroboWhineWork {
    std::int32_t pitch;
    float volume;
};

// The one take-off whine, or null.
extern Task* GroboEngineSound;
void GroboEngineSoundStart(Task* boss);
void GroboEngineSoundRise();

// ---------------------------------------------------------------------------
// Projected shadow (the bosses' first display pass)
// ---------------------------------------------------------------------------

inline constexpr int kGroboShadowSide = 256;
// The boss's 256 x 256 render texture (release it with QXVTextureRelease).
Magic::RenderCore::Texture* GroboShadowTextureCreate();
// Draws from here on go into the texture, seen from 1700 above the boss
// looking straight down; `shadow` maps world points to the texture's
// coordinates (for LightAdd of kind 4). End with GroboShadowViewEnd.
void GroboShadowViewBegin(Magic::RenderCore::Texture* target, const qzVector* boss, qzMatrix* shadow);
void GroboShadowViewEnd();

// ---------------------------------------------------------------------------
// Body sway and engine hum (the bosses' execs)
// ---------------------------------------------------------------------------

// The spring state of the body sway, kept in the boss's own work.
struct GroboSway {
    std::int32_t phase[3];
    float yawSpeed;
    float rollSpeed;
    float pitchSpeed;
    float previousSpeedSquared;
};

// One frame of the sway: the body yaws toward the move work's target point
// and rolls and pitches on springs.
void GroboBodySway(GroboSway* sway, EntityData* entity, const MoveWork* move, float gain);
// The springs of a sway: SkyHound's are softer than the others', and its
// exec advances the phases itself.
struct GroboSwaySprings {
    bool advancePhases;
    float roll, rollDamping;
    float pitch, pitchDamping;
};
extern const GroboSwaySprings GroboSwayDefault;
void GroboBodySwayWith(GroboSway* sway, EntityData* entity, const MoveWork* move, float gain,
                       const GroboSwaySprings* springs);

// The hum (sound 4) at speed s, and the thrust (sound 6) at horizontal speed h:
// a thrust volume at -100 or below means the thrust is not played.
int GroboHumVolume(float speed);
int GroboHumPitch(float speed);
int GroboThrustVolume(float horizontalSpeed);
int GroboThrustPitch(float lastDistance, float distance);
