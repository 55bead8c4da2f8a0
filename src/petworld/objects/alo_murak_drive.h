// The murak drives brought to the garden: glowing capsules that hover,
// bob and spin with a coloured trail, settle when still, can be carried and
// handed to a creature, which eats them; then they shrink away. In the save
// and the entity's item byte a drive of kind k (0 to 3) is item code k + 21.
#pragma once
#include <cstdint>

struct Task;
struct qzVector;
struct ItemSaveEntry;
struct Trail;

inline constexpr int kDriveKinds = 4;
inline constexpr int kDriveCodeFirst = 21;

enum : int {
    kDriveRest = 0,
    kDriveHover = 1,
    kDriveHeld = 2,
    kDriveWithCreature = 3,
    kDriveVanishing = 4,
};

// The drive's own words beside its entity data (in the task's third slot).
struct DriveWork {
    std::int32_t kind;
    std::int32_t bob;     // the bob phase, angle units
    std::int32_t settled; // 1 once still long enough
    Trail* trail;
    std::int32_t still;   // frames without horizontal motion
};
DriveWork* AL_DriveWork(Task* task);
// The trail's head and tail colours (ARGB) of a kind (taken as 0 out of range).
void AL_DriveTrailColours(int kind, std::uint32_t* head, std::uint32_t* tail);

Task* ALO_CreateMurakDrive(int kind, const qzVector* position, const qzVector* velocity, ItemSaveEntry* entry);
void AL_MurakDriveExec(Task* task);
void AL_MurakDriveDisplay(Task* task);
void AL_MurakDriveTrailDisplay(Task* task);
