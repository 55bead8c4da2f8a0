// Small animals: a creature that touches one turns to it, picks it up and
// takes it in (the kind is recorded, body parts may change, the form axes
// shift toward the animal's family, abilities gain), and later, when bored,
// imitates one of the animals it has taken in.
#pragma once

struct Task;

// The attribute of a small animal's shape that a creature notices.
inline constexpr int kAnimalAttribute = 135;
inline constexpr int kAnimalBitsRecord = 280;

int AL_CheckAnimal(Task* task);
int AL_BehaviorReachAnimal(Task* task);
int AL_BehaviorTakeAnimal(Task* task);
// The sparkles that swirl up around a creature taking in an animal.
void AL_SparkleSwirl(Task* swirl);
// AL_BeginAnimalImitation, which the play chooser calls, is declared with
// the creature.
// What taking in animal kind `kind` does to the record: the kind's bit, the
// body parts, the head-icon style, mood, the form axes, abilities.
void AL_TakeInAnimal(Task* task, int kind);

// The imitation behaviour of a kind, null for the kinds without one.
using AnimalImitation = int (*)(Task* task);
AnimalImitation AL_AnimalImitation(int kind);

int AL_BehaviorImitate0(Task* task);
int AL_BehaviorImitate1(Task* task);
int AL_BehaviorImitate3(Task* task);
int AL_BehaviorImitate4(Task* task);
int AL_BehaviorImitate5(Task* task);
int AL_BehaviorImitate6(Task* task);
int AL_BehaviorImitate7(Task* task);
int AL_BehaviorImitate8(Task* task);
int AL_BehaviorImitate9(Task* task);
int AL_BehaviorImitate11(Task* task);
int AL_BehaviorImitate12(Task* task);
int AL_BehaviorImitate13(Task* task);
int AL_BehaviorImitate14(Task* task);
int AL_BehaviorImitate18(Task* task);
int AL_BehaviorImitate19(Task* task);
int AL_BehaviorImitate20(Task* task);
