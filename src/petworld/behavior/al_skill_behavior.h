// The learned-skill behaviours: a creature that learned skills in the
// kindergarten performs one now and then (an instrument, a dance, drawing,
// reading a book, blowing bubbles). A skill is a knowledge bit of the record;
// a bit with no behaviour is skipped.
#pragma once
#include "src/petworld/creature/vobi_work.h"

struct Task;

inline constexpr int kLearnedSkills = 12;
// The behaviour of each knowledge bit; null where there is none.
extern const VobiBehavior AL_SkillBehaviors[kLearnedSkills];

// Sets one of the creature's learned skills, chosen evenly; 0 when it has
// none (nothing is set), else 1.
int AL_PlayLearnedSkill(Task* task);

int AL_BehaviorSkill0(Task* task);
int AL_BehaviorSkill1(Task* task);
int AL_BehaviorSkillBook(Task* task);
int AL_BehaviorSkill4(Task* task);
int AL_BehaviorSkill5(Task* task);
int AL_BehaviorSkill6(Task* task);
int AL_BehaviorSkill7(Task* task);
int AL_BehaviorSkill9(Task* task);

// The book a reading creature holds: a child task of the creature kept in its
// first side-task slot, so a change of behaviour ends it.
enum : int {
    kBookOpening = 0,
    kBookHeld = 1,
    kBookTurning = 2,
    kBookClosing = 4,
};
void BookExecutor(Task* task);
// The book's display: in the creature's hands (between its two hand points),
// turned with it, grown by the book's scale, its page turned by the page
// angle; nothing while closed or without the book's model.
void AL_BookDisplay(Task* task);
// The book's state, scale and page angle (entity action, scale x, scale y).
int AL_BookState(const Task* book);
void AL_BookSetState(Task* book, int state);
