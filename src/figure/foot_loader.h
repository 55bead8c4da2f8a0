// The loader and the file release of the characters on foot (the villain and
// the fox): their loaders differ only in data, so each family gives one const
// record and the steps run here in one order for all.
#pragma once
#include <cstddef>

struct CollisionShape;
struct PlayerMotionEntry;
struct Task;
struct qzTexList;
using TaskFunc = void (*)(Task*);

// Where a family's work keeps its texture list and two archives.
struct FootFileSlots {
    qzTexList** texList;
    void** modelArchive;
    void** motionArchive;
};

struct FootFamily {
    TaskFunc exec;
    const char* taskName;
    std::size_t workSize; // the family's record, which begins with the common head
    int character;
    int kind;      // the physics kind
    int livesIcon; // the lives icon list loaded with the character
    const PlayerMotionEntry* motions;
    const CollisionShape* shapes; // shape 0's radius is replaced by the physics radius
    int shapeCount;               // at most kFootShapesMax
    const char* texList;
    const char* modelFile;
    const char* motionFile;
    FootFileSlots (*files)(void* work);
    // The family's own set-up once the motion control has run (head look,
    // deformers); null for none.
    void (*setUp)(Task* task, int player);
    TaskFunc destructor;
    TaskFunc display;
    TaskFunc displayShadow;
};

inline constexpr int kFootShapesMax = 8;

// The task with its work, motion table, shapes, texture list, lives icon,
// model and motion archives, the family's set-up and the action window; the
// destructor and display slots last. Nothing when the task cannot be made.
void FootLoad(const FootFamily& family, int player);
// A destructor's common end: the texture list released, then the archives,
// slots and common blocks (CharacterRelease). Nothing without work.
void FootRelease(Task* task, const FootFamily& family);

template <class Work>
FootFileSlots FootFilesOf(void* work) {
    auto* w = static_cast<Work*>(work);
    return {&w->texList, &w->modelArchive, &w->motionArchive};
}
