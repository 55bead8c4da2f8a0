// The creature task's work, as far as the garden save, the palettes and the
// parameter timer read it: the entity head, the record it lives from, its
// control flags and the change word that asks for new colours. The creature
// core fills in the rest of the work as it is built.
#pragma once
#include "src/core/task.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_shape.h"

#include <cstdint>

struct VobiRecord;

// Control flag bits the pet world core tests.
inline constexpr std::uint32_t kVobiFlagTimer = 0x20000;  // the parameter timer runs
inline constexpr std::uint32_t kVobiFlagReduced = 0x2000; // reduced behaviour control
// Bit of the change word: the colours are recomputed at the next frame.
inline constexpr std::uint32_t kVobiChangeColour = 0x2;

struct VobiWork {
    EntityData head;
    std::uint32_t frame;
    Task* ownField;
    std::uint32_t recordOwned;
    VobiRecord* record;
    std::uint32_t flags;
    std::uint32_t change;
    // Copies for display of the 8 progress bytes, 8 level bytes and 8 point
    // words (AL_SnapshotAbilities).
    std::uint8_t shownProgress[8];
    std::uint8_t shownLevels[8];
    std::uint16_t shownPoints[8];
    // The 48 computed colours (AL_AllocCreaturePalette), null before.
    std::uint16_t* palette;
    // The body, face, head icon and course state (vobi_shape.h, vobi_face.h,
    // course_move.h).
    VobiShape shape;
    VobiFace face;
    VobiIcon icon;
    VobiCourse course;
};

// The work of a creature task (its entity data), null for another task.
inline VobiWork* AL_GetVobiWork(Task* task) {
    return task ? reinterpret_cast<VobiWork*>(task->entity) : nullptr;
}
