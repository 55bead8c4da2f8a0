// The speed characters' action machine, its command handlers, the button
// checks it runs and the starters of the moves they begin; the family's
// sounds and voices that several of them share.
#pragma once
#include <cstdint>

struct EntityData;
struct qzMatrix;
struct qzVector;
struct PlayerMoveWork;
struct PlayerWork;
struct Task;
struct VexonWork;

// Entity flag bits of the speed family (besides the player layer's).
inline constexpr std::uint16_t kVexonBall = 0x0100;
inline constexpr std::uint16_t kVexonLightCharge = 0x0200;
inline constexpr std::uint16_t kVexonBallAttack = 0x0400;
inline constexpr std::uint16_t kVexonBallFlags = 0x0500;
inline constexpr std::uint16_t kVexonHitThisFrame = 0x8000;

// --- Command handling: 1 when a command was taken (or swallowed) ---
int VexonCommandControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The same while carrying an object.
int VexonCheckCommand(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// --- Button checks: 1 when the action changed ---
int VexonCheckJump(EntityData* entity, PlayerWork* work, VexonWork* vw);
// 2 for the two-player specials.
int VexonCheckContextAction(EntityData* entity, PlayerWork* work, VexonWork* vw);
int VexonCheckAttack(EntityData* entity, PlayerWork* work, VexonWork* vw);
int MetalvCheckBoost(EntityData* entity, PlayerWork* work, VexonWork* vw);

// --- Context codes the machine offers: 1 when one was pushed ---
int VexonAddLightAttackContext(EntityData* entity, PlayerWork* work);
int VexonAddTwoPlayerSpecials(EntityData* entity, PlayerWork* work);
int VexonAddLightDashContext(EntityData* entity, PlayerWork* work);
// Pushes 3 first when the list is empty.
int VexonPushContextWithBase(PlayerWork* work, int code);

// --- Starters ---
void VexonStartSpinCharge(EntityData* entity, PlayerWork* work, VexonWork* vw);
void VexonStartSlideAttack(EntityData* entity, PlayerWork* work, VexonWork* vw);
void VexonEndAttack(EntityData* entity, PlayerWork* work, VexonWork* vw);
void VexonEndAttack2(EntityData* entity, PlayerWork* work, VexonWork* vw);
int VexonAttackJump(EntityData* entity, PlayerWork* work, VexonWork* vw);
void VexonAttackFeedback(EntityData* entity, PlayerWork* work);
void MetalvStartBoost(EntityData* entity, PlayerWork* work, VexonWork* vw);
// Action 3 after its Command and Leave checks: 1 when the charge ended.
int VexonSpinChargeStep(EntityData* entity, PlayerWork* work, VexonWork* vw);
void VexonStartLightDash(EntityData* entity, PlayerWork* work, VexonWork* vw);
void VexonStartLightAttack(EntityData* entity, PlayerWork* work, VexonWork* vw);
void VexonStartCapture(EntityData* entity, PlayerWork* work, VexonWork* vw);
// The nearest capturable enemy of the player's proximity list, or null.
Task* VexonFindCaptureTarget(EntityData* entity, PlayerWork* work);

// --- Sounds and voices shared by the machine and the starters ---
int VexonJumpSound(const PlayerWork* work);
int VexonLandingSound(const PlayerWork* work);
int VexonBrakeSound(const PlayerWork* work);
// The family's jump and attack voice (0 for the robot double).
int VexonAttackVoice(const PlayerWork* work);
// A sound effect at the entity's position (volume 127).
void VexonSoundAt(int id, const EntityData* entity);
// A voice effect at the entity: nothing for id 0 or in stage 31.
void VexonVoiceAt(int id, const EntityData* entity);
// Vibration of the given power for 15 frames.
void VexonVibrate(const PlayerWork* work, int power);

// --- Small shared operations ---
// The identity rotation.
void VexonMatrixIdentity(qzMatrix* m);
// v turned by the rotation part of m.
qzVector VexonTurnVector(const qzMatrix* m, qzVector v);
// Player force := row `row` (7 words a row, the force in words 1-3) of the
// object's third work area; nothing without one.
void VexonTakeObjectForce(PlayerWork* work, Task* object, int row);
