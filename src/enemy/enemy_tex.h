// The texture archives of the enemies, their shots and effects: each is held
// in a global slot and owned by a level-0 "ManTex" task with an empty exec,
// whose destructor releases the textures and clears the slot, so an archive is
// loaded once per stage and goes with the stage's tasks.
#pragma once

struct Task;
struct qzTexList;

struct EnemyTexSlot {
    qzTexList* list;
    Task* owner; // the "ManTex" task; null while nothing is loaded
};

// Loads the archive into the slot when the slot is empty. 1 when the slot
// holds the archive (now or from before), 0 when it could not be had.
int EnemyTexLoad(EnemyTexSlot* slot, const char* archive);
// The same for a list of one picture loaded by its own name (an in-memory
// picture, a picture archive or a console file of that name).
int EnemyTexLoadPicture(EnemyTexSlot* slot, const char* picture);
