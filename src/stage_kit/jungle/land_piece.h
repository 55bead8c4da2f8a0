// The jungle's placed pieces, shared by stages 03 and 04: scenery registered
// as moving land (JO, JO2, TOBOKU and their far rows), the up-and-down
// platforms (SHOUKOU, SHOUKOUK, BOXSHOUKOU), plants (JP, JP_FAR, TESTWOOD),
// the fence (SAKU) and the carryable object (PIC). One implementation; the
// member table below holds what differs between rows and stages. Models and
// texture lists are read from the data library by the names the member
// table's stems make ("object_<stem>", its land node "object_<stem>_land",
// "texlist_<stem>", the fence's and plants' shapes "colli_<stem>").
#pragma once
#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

// The members whose behaviour differs by row.
enum class JunglePieceKind : std::uint8_t { Jo, Toboku, Shoukou, Jp, TestWood, Saku, Pic };

// One row of the member table: a stage's entry function for an object row.
struct JunglePieceMember {
    const char* row;
    int stage;            // 3 or 4
    const char* stem;     // the data names' stem; "%d" takes the kind or entry
    JunglePieceKind kind;
    float clipRangeSq;    // 0: the placement's range
    float nearMargin;     // player-near margin (land members)
    std::uint8_t kindByte; // entity byte 1: the platform's model, TOBOKU's far mark
    bool kindFromParameter; // JO rows: the kind from parameter 1 (else kind 0)
    std::uint8_t bitsMask;  // kinds drawn with the draw-option bits (bit k: kind k)
};

inline constexpr int kJunglePieceMembers = 24;
extern const JunglePieceMember JunglePieceMembers[kJunglePieceMembers];

// Land size class of a land model's radius: 0 above 20, 0x20000000 above 10,
// 0x40000000 above 3, else 0x60000000.
std::uint32_t JungleLandSizeClass(float r);
// A JO row's kind from parameter 1: the nearest whole number held to 0..2
// (NaN gives 0).
int JungleJoKind(float parameter);
// A plant's table entry from parameter 1: the nearest whole number taken
// modulo `count`, never negative (stage 03: 18 entries; stage 04: & 15).
int JungleJpEntry(float parameter, int count);

// A platform's starting state from the stage frame counter, so that platforms
// with the same timing move together whatever their creation time: the state
// the exec reaches after `frame` frames from (phase 0, state 0, pause 0). Its
// half round is pause + h + 1 frames, h = 0x8000 / (z rotation's low 16 bits).
// A half round of pause + h would leave an older platform one frame behind a
// newer one for every half round it has run.
struct ShoukouStart {
    int halfPeriod; // h
    int phase;
    int state;      // 0 from the top down, 1 from the bottom up
    int pause;      // frames left in the pause
};
ShoukouStart ShoukouStartFromFrame(int stage, std::int32_t rotationZ, float parameter1, std::uint32_t frame);

// The name look-up of the pieces' models (the data library's by default).
extern void* (*JunglePieceSymbol)(const char* name);

// The work of every member but PIC, in the task's second work slot.
struct JunglePieceWork {
    const JunglePieceMember* member;
    qzObject* land;           // the pooled moving-land record; null when none
    const qzObject* display;  // the drawn node; null when the data has none
    qzTexList* texList;
    float radius;             // the land model's radius
    float lift;               // the platforms' height above their placed y
    int kind;                 // JO kind, JP entry, platform model
};
JunglePieceWork* JunglePieceWorkOf(const Task* task);
// The land-piece destructor every land member shares: the moving-land entry
// is removed and the record given back to the pool, then the work is freed.
void JunglePieceRelease(Task* task);
// The shared execs (exposed for the placement tests).
void JungleJoExec(Task* task);
void JungleTobokuExec(Task* task);
void ShoukouExec(Task* task);

// The entries of stage 03's rows.
void ObjectShoukou(Task* task);     // "SHOUKOU": up-and-down platforms
void ObjectShoukouK(Task* task);    // "SHOUKOUK"
void ObjectBoxShoukou(Task* task);  // "BOXSHOUKOU"
void ObjectToboku(Task* task);      // "TOBOKU"
void ObjectTobokuFar(Task* task);   // "TOBOKU_FAR"
void ObjectJp(Task* task);          // "JP": plants
void ObjectJpFar(Task* task);       // "JP_FAR"
void ObjectJo(Task* task);          // "JO": scenery pieces as land
void ObjectJoFar(Task* task);       // "JO_FAR"
void ObjectTestWood(Task* task);    // "TESTWOOD"
void ObjectSaku(Task* task);        // "SAKU": the fence (stage 04 places it too)
void ObjectPic(Task* task);         // "PIC": the carryable object

// The entries of stage 04's rows, with stage 04's models and its differences.
void ObjectFgShoukou(Task* task);    // "SHOUKOU"
void ObjectFgShoukouK(Task* task);   // "SHOUKOUK"
void ObjectFgBoxShoukou(Task* task); // "BOXSHOUKOU"
void ObjectFgToboku(Task* task);     // "TOBOKU"
void ObjectFgTobokuFar(Task* task);  // "TOBOKU_FAR"
void ObjectFgJp(Task* task);         // "JP"
void ObjectFgJpFar(Task* task);      // "JP_FAR"
void ObjectFgJo(Task* task);         // "JO"
void ObjectFgJoFar(Task* task);      // "JO_FAR"
void ObjectFgJo2(Task* task);        // "JO2"
void ObjectFgJo2Far(Task* task);     // "JO2_FAR"
void ObjectFgPic(Task* task);        // "PIC"
