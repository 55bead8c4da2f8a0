// Stage 11's own objects: the alarm shutters "LSHELTV" / "LSHELTH" with their
// camera shot, the lock shutters "SHELTV" / "SHELTH" with their four locks,
// and the guided rocket "RMISSILE" / "MISSILE" that blows closed alarm
// shutters open through the key link table. (The moving land, the camera, the
// small objects and the gas tank are the prison family's, stage_kit/prison.)
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct ObjLinkSlot;
struct Task;

// --- Link keys shared by the shutters and the rockets ---

// One rule on both sides: the 5-bit key of a placement value, and bit 31 on a
// shutter's link while the shutter is not yet closed.
inline constexpr std::int32_t kLinkKeyMask = 0x1F;
inline constexpr std::uint32_t kLinkNotClosed = 0x80000000u;
constexpr std::int32_t PrisonLinkKey(std::int32_t value) { return value & kLinkKeyMask; }
constexpr std::int32_t PrisonLinkWord(std::int32_t key, bool notClosed) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(PrisonLinkKey(key)) | (notClosed ? kLinkNotClosed : 0u));
}
// Whether a used link of the table carries `key`.
bool PrisonLinkMatches(const ObjLinkSlot& slot, std::int32_t key);

// --- Alarm shutters ---

struct AlarmShutterWork {
    float offset;   // 50 open, 25 half, 0 closed
    float velocity; // of the settling spring
    const qzVector* link; // registered in the key link table; a rocket writes its position
};
// Entity use: mode 0 open, 1 dropping to half, 2 closing, 3 closed, 4
// destroyed; action the hit byte; command the impact countdown; counter the
// hold timer; index 0 LSHELTV, 1 LSHELTH.
void ObjectRnLShelTV(Task* task); // "LSHELTV"
void ObjectRnLShelTH(Task* task); // "LSHELTH"
void AlarmShutterExec(Task* task);
void AlarmShutterDisplay(Task* task);
void AlarmShutterDestructor(Task* task);
// The stage's alarm flag (cleared as each alarm shutter is made, set by the
// first to trip) and the alarm shutter whose camera shot runs.
extern std::uint8_t AlarmShutterAlarm;
extern Task* AlarmShutterShotOwner;
// The shot's camera path at frame t of 160 (eye, then target).
void AlarmShotCamera(int t, qzVector* eye, qzVector* target);
void AlarmShotExec(Task* task);
void AlarmShotDestructor(Task* task);

// --- Lock shutters ---

struct LockShutterWork {
    float offset;
    float velocity;
};
// Entity use: mode 0 open, 1 dropping, 2 closing, 3 closed with locks, 4
// burst; action the lock byte (bits 0-3 broken locks, 0x80 burst); counter the
// timer; index 0 SHELTV, 1 SHELTH.
void ObjectRnShelTV(Task* task); // "SHELTV"
void ObjectRnShelTH(Task* task); // "SHELTH"
void LockShutterExec(Task* task);
void LockShutterDisplay(Task* task);
void LockShutterDestructor(Task* task);
void ShutterLockExec(Task* task);
// Group (0-4) and alarm class (0-2) of a lock shutter's rotation x.
int LockShutterGroup(std::int32_t rotationX);
int LockShutterAlarmClass(std::int32_t rotationX);

// --- The guided rocket ---

struct PrisonRocketWork {
    std::int32_t roll, yaw, pitch;
    qzVector position;
    float aim;
    std::int32_t spin;
};
// Entity use: action the state (2 pad, 3 armed, 4 lifting, 5 hovering, 6
// aiming, 8 flying, 9 arrived, 7 spent); command the go byte; counter.
inline constexpr std::uint8_t kPrisonRocketOnPad = 2, kPrisonRocketArmed = 3, kPrisonRocketLifting = 4, kPrisonRocketHovering = 5,
                              kPrisonRocketAiming = 6, kPrisonRocketSpent = 7, kPrisonRocketFlying = 8, kPrisonRocketArrived = 9;
// Whether the launcher's status lamp blinks in a rocket state (1, and 4 on).
bool PrisonRocketLampBlinks(std::uint8_t state);
void ObjectRnRocketMissile(Task* task); // "RMISSILE", "MISSILE"
void PrisonRocketExec(Task* task);
void PrisonRocketDisplay(Task* task);
void PrisonRocketDestructor(Task* task);
