// Provisional bodies of stage 23's objects and shared model services,
// standing in until that stage is built.
#include "src/stg23_DiredoVeza/stg23_objects.h"

#include "src/core/task.h"
#include "src/world/set.h"

// Each placement of an object not built yet retires itself.
void ObjectHbTsubo(Task* task) { ObjectRetire(task); }
void ObjectHbHata(Task* task) { ObjectRetire(task); }
void ObjectHbHata2(Task* task) { ObjectRetire(task); }
void ObjectHbDai(Task* task) { ObjectRetire(task); }
void ObjectHbStaff(Task* task) { ObjectRetire(task); }
void ObjectHbPillar(Task* task) { ObjectRetire(task); }
void ObjectHbHashira(Task* task) { ObjectRetire(task); }
void ObjectHbKoteiDai(Task* task) { ObjectRetire(task); }
void ObjectHbUgokiDai(Task* task) { ObjectRetire(task); }
void ObjectHbKaiten(Task* task) { ObjectRetire(task); }
void ObjectHbWeed(Task* task) { ObjectRetire(task); }
void ObjectHbWall(Task* task) { ObjectRetire(task); }
void ObjectHbBlock(Task* task) { ObjectRetire(task); }
void ObjectHbOil(Task* task) { ObjectRetire(task); }
void ObjectHbFence(Task* task) { ObjectRetire(task); }
void ObjectHbCorner(Task* task) { ObjectRetire(task); }
void ObjectHbMat(Task* task) { ObjectRetire(task); }

// The stage's models are not lent, tinted or released until it is built.
void RegisterDiredoVezaModelIds() {}
void TintDiredoVezaModels() {}
void ReleaseDiredoVezaShared() {}
