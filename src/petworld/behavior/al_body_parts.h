// The body parts a creature takes over from small animals (ears, wings,
// horns and the like, shown as textures on eight slots of its shape tree)
// and the part motions that hang props and parts on the tree's nodes. The
// creature's own calls (AL_ApplyBodyParts, AL_StopPartMotions) are declared
// with the creature.
#pragma once
#include <cstdint>

struct Task;

inline constexpr int kBodyPartSlotCount = 8;
inline constexpr int kAnimalKinds = 21;
inline constexpr int kPartTextureIndices = 13;
inline constexpr std::uint8_t kNoBodyPart = 0xFF;

// A slot's two nodes and two texture indices (-1 none).
struct AL_PartSlot {
    std::int8_t node[2];
    std::int8_t texture[2];
};
extern const AL_PartSlot AL_PartSlots[kBodyPartSlotCount];

// The props a behaviour hangs on a node (part motion numbers).
enum : std::int32_t {
    kPropShovel = 20,
    kPropWateringCan = 21,
};

// A part motion with its data and six placement values.
struct AL_PartMotionDesc {
    std::int32_t motion;
    std::int32_t data;
    float place[6];
};

void AL_ClearBodyParts(Task* task);
// Kind 0..20 shows that kind's part; -1 or 21 and above clears the slot.
void AL_SetBodyPart(Task* task, int slot, int kind);
// The part texture animal kind `kind` shows at texture index t, from the
// child set or the adult set; 0 when the kind has no such part.
std::int32_t AL_PartTexture(bool child, int kind, int t);

void AL_SetPartMotion(Task* task, int motion, int node);
void AL_SetPartMotionDesc(Task* task, const AL_PartMotionDesc* desc, int node);
void AL_ClearPartMotions(Task* task);
