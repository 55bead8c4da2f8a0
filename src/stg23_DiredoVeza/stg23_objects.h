// Stage 23's objects as other stages' lists place them (stage 48 places them
// through its own list), and the stage's shared model services.
#pragma once

struct Task;

void ObjectHbTsubo(Task* task);    // "TSUBO"
void ObjectHbHata(Task* task);     // "HATA"
void ObjectHbHata2(Task* task);    // "HATA2"
void ObjectHbDai(Task* task);      // "DAI"
void ObjectHbStaff(Task* task);    // "STAFF"
void ObjectHbPillar(Task* task);   // "PILLAR"
void ObjectHbHashira(Task* task);  // "HASHIRA"
void ObjectHbKoteiDai(Task* task); // "KOTEIDAI"
void ObjectHbUgokiDai(Task* task); // "UGOKIDAI"
void ObjectHbKaiten(Task* task);   // "KAITEN"
void ObjectHbWeed(Task* task);     // "WEED"
void ObjectHbWall(Task* task);     // "WALL"
void ObjectHbBlock(Task* task);    // "BLOCK"
void ObjectHbOil(Task* task);      // "OIL"
void ObjectHbFence(Task* task);    // "FENCE"
void ObjectHbCorner(Task* task);   // "CORNER"
void ObjectHbMat(Task* task);      // "MAT"

// Lends the stage's model ids to free slots of the player motion table.
void RegisterDiredoVezaModelIds();
// Darkens the vertex colours of the stage's seven shared models (once).
void TintDiredoVezaModels();
// Gives both players their character state back and empties the slots the
// model ids took.
void ReleaseDiredoVezaShared();
