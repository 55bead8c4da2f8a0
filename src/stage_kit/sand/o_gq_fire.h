// The tomb stages' fire objects (the villain's quarters' and the trap
// chamber's lists place them): their entries, and what their tests and the
// chests' flames share.
#pragma once

struct CollisionShape;
struct Task;
struct EntityData;
struct qzVector;

enum : int { kFirePot = 0, kFireTorch = 1, kFireTorch2 = 2 };

// The collision shapes of a fire object for its first two scale floats (the
// flame first); their count.
int FireShapes(int kind, float p1, float p2, CollisionShape* out);
// The point the crackle comes from.
qzVector FireFlamePoint(int kind, const EntityData* e);
// Player 1 is near enough to hear a flame at the point.
bool FireCrackleHeard(const qzVector& flame);
// Whether a torch light may light player n (not while in a dark zone).
bool TaimatsuLights(int player);

// --- Entries ---

void FirePotEntry(Task* task);  // "FIREPOT"
void TorchEntry(Task* task);    // "TORCH"
void Torch2Entry(Task* task);   // "TORCH2"
void TaimatsuEntry(Task* task); // "TAIMATSU"
// The light record of a torch light of colour 0 to 2 in the current stage.
struct LightSlot;
LightSlot TaimatsuLightRecord(int colour);
// The colour of a fire (0 blue, 1 green, 2 red) from its third scale float.
int FireColour(float p3);
