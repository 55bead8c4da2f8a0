// Object interaction checks: the small questions objects, enemies and events
// ask the player layer (is the toucher attacking, may it break iron, is it a
// spin attack), pushing an object out of a player's way, walker health, the
// jump aid toward targets below, and taking a character into an event and
// drawing the models the event attaches to it.
#pragma once
#include <cstdint>

struct Task;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;
struct qzObject;
struct qzMotion;

// The models an event attaches to a character, in drawing order.
struct EventAttachmentSlot {
    qzObject* object;
    qzMotion* motion;      // null: drawn unanimated
    qzMotion* shapeMotion; // null: not morphed
};
struct EventAttachmentRecord {
    std::int32_t unused;
    EventAttachmentSlot slots[4];
};

// Power-up bit of a character that an event created.
inline constexpr std::uint16_t kPowerEventCreated = 0x2000;

// The word of a carried object's work area 2 that holds its carry angle: the
// angle the carrier's arms turn by to hold it. It sits after the velocity,
// the force, the flag word and the held yaw, as in every object move work.
inline constexpr int kCarryAngleWord = 8;

int PlayerSelectFrontTarget(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerPushObjectAway(EntityData* object, PlayerWork* work, EntityData* player);
int PlayerIsAttackingObject(Task* object, Task* toucher);
int PlayerCanBreakIron(Task* toucher);
int PlayerTaskIsAttacking(Task* task);
int PlayerTouchIsSpinAttack(Task* task);
void PlayerAddWalkerHealth(int n, float delta);
void PlayerTakeForEvent(int character, const EventAttachmentRecord* record);
void PlayerReleaseFromEvent(int character);
void PlayerHideModelParts(int n);
void PlayerDrawAttachments(int n);
