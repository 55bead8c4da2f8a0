// Stage 37's own tasks: the background machine ("BgExec") with its rising
// bubbles and core hum, the hurting poison surface and the wall beside it,
// the cover that opens with a camera shot once switch 4 is on, and the
// closing shot that clears the stage 721 frames after the clear switch reads
// pressed. Each reads the land view bits of Stage37BgClip (2, 4 or 8).
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct CollisionShape;
struct Task;
struct qzObject;

// --- Bubbles ---

struct Stage37Bubble {
    std::int32_t lastFrame; // the frame of the last update
    std::int32_t cell;      // animation cell, 0 to 59
    std::int32_t age;       // updates so far
    float top;              // the bubble ends once above this height
    float rise;             // per update
    float size;
};
inline constexpr int kStage37BubbleCells = 60;
enum Stage37BubbleKind { kStage37BubbleA = 0, kStage37BubbleB = 1 };

// Where a bubble of `kind` starts and its record at frame `t`, from the
// three draws after the chance draw: `side` (x sign), `depth` (z) and
// `grow` (size), each in 0..1.
void Stage37BubblePlace(int kind, float side, float depth, float grow, std::uint32_t t, qzVector* at,
                        Stage37Bubble* bubble);
// One update of a bubble at frame `t` (nothing when `t` is the recorded
// frame); true once the bubble is above its top height.
bool Stage37BubbleStep(Stage37Bubble* bubble, qzVector* at, std::uint32_t t);
// The bubble's uniform scale at its age.
float Stage37BubbleScale(const Stage37Bubble& bubble);
// One bubble task with a 1-in-20 chance per call; null when none started.
Task* BubbleSpawnA();
Task* BubbleSpawnB();
void Stage37BubbleExec(Task* task);

// --- The background task ---

// The core's hum volume for a camera at `camera`; false (no hum) when the
// camera is more than 300 beyond the core's reach.
bool Stage37CoreHum(const qzVector& camera, int* volume);
Task* Stage37BgExecCreate();
void Stage37BgExec(Task* task);
void Stage37BgDisplay(Task* task);
void Stage37BgDisplay2(Task* task);
// The frame of the background's rotor motion at play frame `t` (a motion of
// `frames` frames played forth at half speed; 0 without frames).
float Stage37RotorFrame(std::uint32_t t, int frames);
// How far the additive water surfaces have moved (up and down) at frame `t`.
float Stage37WaterRise(std::uint32_t t);

// --- Poison surface and wall ---

extern const CollisionShape kStage37PoisonBox;
extern const CollisionShape kStage37FallBox;
Task* PoisonColiCreate();
Task* FallColiCreate();
// The wall's exec: solid only while time flows.
void FallColiExec(Task* task);

// --- The cover ---

// The switch whose first bit opens the cover.
inline constexpr int kStage37CoverSwitch = 4;
inline constexpr int kStage37CoverFrames = 480;
inline constexpr int kStage37CoverMessage = 22;
inline constexpr float kStage37CoverClosedReach = 54.1f;
inline constexpr float kStage37CoverOpenReach = 80.0f;

// The cover's land templates in the stage data.
inline constexpr const char* kStage37CoverClosed = "object_cc2_cover_close";
inline constexpr const char* kStage37CoverFrame = "object_cc2_cover_frame";
inline constexpr const char* kStage37CoverOpen = "object_cc2_cover_open";

// A "BgColiExec" piece: its pooled land record copied from `tmpl` (work4;
// null when the pool was empty or there is no template) and its reach
// (spare1).
Task* BgColiCreate(const qzObject* tmpl, float reach, std::uint32_t flags);
void BgColiExec(Task* task);
void BgColiDest(Task* task);
// The land flags of a cover piece of reach `reach`.
std::uint32_t Stage37CoverLandFlags(float reach, std::uint32_t flags);

// Creates "BgCoverOpenExec" with the closed cover (work4) and the frame
// piece (work2); null when the task cannot be made.
Task* BgCoverCreate();
void BgCoverOpenExec(Task* task);
void BgCoverOpenDest(Task* task);
void BgCoverDisplay(Task* task);
void BgCoverDisplayLater(Task* task);
// The opening motion's frame at the cover's counter: 0 for the first 120
// frames, then counting up until 150, then the motion's last frame.
int Stage37CoverMotionFrame(int counter, int frames);

// --- The closing shot ---

inline constexpr int kStage37ClosingFirstShot = 120; // the first shot ends after this
inline constexpr int kStage37ClosingSecondShot = 600;
inline constexpr int kStage37ClosingVoice = 1758;
Task* BgAnimeCreate();
void BgAnimeExec(Task* task);
void BgAnimeDisplay(Task* task);
// What the closing shot's first part draws at its counter: the fixed model,
// and entries of its three tables (-1: none).
struct Stage37ClosingPieces {
    bool fixed;
    int first, second, third;
};
Stage37ClosingPieces Stage37ClosingPiecesAt(int counter);
