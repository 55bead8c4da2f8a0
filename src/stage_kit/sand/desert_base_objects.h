// The desert base's objects as the lists of stage 23 and its versus stage 48
// place them, and what the objects share with their tests.
#pragma once
#include <cstdint>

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

// --- What the base's objects share with their tests ---

// The integer part of |p| (as the game truncates placement parameters),
// without overflow for the most negative value.
unsigned HbParamMagnitude(float p);

// A hit by a thrown object: the task's collision was touched this frame and
// the other side of its last recorded contact has entity kind byte 6.
bool HbHitByThrown(const Task* task);

// --- Crate stack ("DAI") ---

inline constexpr int kHbDaiMax = 8;
// The crates a stack holds: (integer part of |parameter 3|) mod 8, plus 1.
int HbDaiCrateCount(float parameter3);
// The two saved bits of a crate (3: flattened). The byte holds the four
// lowest crates; the crates above always read as intact.
int HbDaiSavedBits(std::uint8_t user, int crate);
// The user byte with each flattened crate among the four lowest added.
std::uint8_t HbDaiSave(std::uint8_t user, const bool* flattened, int count);
// The exec of the stack: clip by distance, then record the flattened crates.
void DaiStackExec(Task* stack);
// Crate i of a stack (null when absent).
Task* HbDaiCrate(const Task* stack, int i);

struct HbCrateWork {
    std::int32_t index;
    std::int32_t flat;
    std::int32_t bits; // bit 0 first target shot, bit 1 second
    std::int32_t mode; // 0 rest, 1 fall, 2 settle
    std::int32_t pending; // -1: none
    std::int32_t blink;
    float speed;
    float t;
    std::uint32_t colour;
    float springVelocity[3];
    float springOffset[3];
};
// One blink step of a hit crate: white to grey, then grey pulsing.
void HbCrateBlinkStep(HbCrateWork* w);

// --- Segmented pillar ("HASHIRA") ---

inline constexpr int kHbHashiraMax = 60;
// The kinds of a pillar's segments from the bottom (0 breakable, 1 solid)
// from the four counts of rotation z; returns the segment count.
int HbHashiraKinds(std::int32_t rotZ, std::uint8_t* kinds);
// Whether segment j was saved as destroyed: the byte holds the eight lowest
// segments; those above always read as standing.
bool HbHashiraSavedDestroyed(std::uint8_t user, int segment);
// Segment j of a pillar (null when absent).
Task* HbHashiraSegment(const Task* pillar, int j);
// A target's offset from its segment for the layout angle.
void HbHashiraTargetOffset(int target, std::int32_t layout, float* out);
// The pad strength of a segment's landing at distance d from player 1.
int HbHashiraVibration(float d);
// The camera shake of a segment's landing at distance d.
float HbHashiraShake(float d);
// A target's sight: its side, and the largest depth factor (1 / depth) of
// the target's centre at which it is still drawn.
inline constexpr float kHbHashiraSightSize = 30.0f;
inline constexpr float kHbHashiraSightDepthMax = 400.0f;

// --- Moving platforms ---

// The free roll of a rolling beam: the next roll angle.
std::int32_t HbKaitenRoll(std::int32_t roll, std::int32_t rotZ);
// The beam's roll eased toward the nearest quarter turn.
std::int32_t HbKaitenSettle(std::int32_t roll);
// The height of a rising platform over its home at frame t.
float HbUgokidaiRise(std::int32_t rotX, std::int32_t rotY, float halfTravel, std::uint32_t t);

// --- The spinning post ("STAFF") ---

// The turn of a frame: the pulse of counter c on speed rotZ, wound down by
// the collapse frame f (0 while standing).
std::int32_t HbStaffTurn(std::int32_t counter, std::int32_t rotZ, int f);

// --- Decorations ---

// The height of a fixed platform of kind k = (integer part of |p3|) mod 5.
float HbKoteidaiHeight(float parameter3);
// A fence's segments drawn: n = integer part of parameter 2, held to
// +-kHbFenceMax (0 draws one segment).
inline constexpr int kHbFenceMax = 32;
int HbFenceSegments(float parameter2);
struct HbFenceBox {
    float centreX;
    float halfX;
};
HbFenceBox HbFenceBoxOf(float parameter2);
// The derrick's next frame.
float HbOilStep(float frame, float parameter2);
