// The iron bar "IRONBAR": a bar across the street that a player grabs and
// swings around; jumping inside the release window throws him along a
// ballistic arc to the bar's target with a camera of its own. Written once
// for the stages that place it, with a row of differences per stage.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// What differs between the stages' bars.
struct CeIronBarStage {
    int stage;
    const char* marker; // the release-window marker model in the data library
    bool (*frozen)();   // null: never frozen
    int windowSound;    // played inside the release window
    bool soundOnEntity; // the window sound's owner is the entity data (else the task)
    std::int32_t gripMask; // rotation z bits that widen the grab radius
    bool keepMasked;    // rotation z keeps only those bits
    float length;       // the bar shape's length; negative: 1 + rotation x
    bool endPieces;     // two solid end pieces on a child task
    bool vibrate;       // a grab and a throw shake the pad
    const char* frame;  // the frame and its spinning part, drawn always (null: none)
    const char* spinner;
    const char* texlist;
    // The thrown spin turns the swing angle by the goal speed of the frame
    // (else by the eased speed).
    bool spinByGoal = false;
    // While the game is frozen the bar stops, unless it was grabbed during
    // the freeze.
    bool freezeMark = false;
    // Once the stage is over the bar deletes itself (else it lets go).
    bool deleteWhenOver = false;
    // In two-player play the placed bar makes a copy of itself for player 2;
    // each bar then reacts only to its own player.
    bool secondPlayerCopy = false;
    // A swinging player whose action has become the let-go action is told to
    // stop (through the command request) and the bar goes idle, yet the rest
    // of that swinging frame still runs: the player is placed at the hand
    // point once more and a jump inside the window still throws him.
    bool letGoRunsOn = false;
    // The landing frame keeps the flight camera's level; it is given back
    // on the next frame (else in the landing frame itself).
    bool landingKeepsCamera = false;
    // The release-window marker is a chunk model drawn at once with every
    // material in the window's colour (else a display-list model in the
    // depth-sorted pass).
    bool markerChunk = false;
};
const CeIronBarStage* CeIronBarStageOf(int stage);

// Modes (entity byte 0).
enum : std::uint8_t { kCeBarIdle = 0, kCeBarSwinging = 1, kCeBarThrown = 2 };

struct CeIronBarWork {
    float speed;          // swing speed, degrees a frame
    std::int32_t swing;   // swing angle
    std::int32_t heading; // of the throw
    std::int32_t release; // release angle
    qzVector velocity;    // of the throw, a frame
    std::int32_t rising, falling, total;
    float grabOffset;     // along the bar
    std::int32_t cameraLevel; // -1: none held
    std::int32_t player;
    float g;              // gravity of the throw
    bool reversed;        // the swing's direction flag
    std::int32_t savedLight; // the player's light selector before the window's (-1 none)
    std::int32_t freezeMark; // the freeze byte at the grab; cleared on every unfrozen frame
    // The only player this bar reacts to (-1: either). The entity's count
    // holds the throw's frame count here, so the owner that the copy's
    // count names at its creation is kept in the work.
    std::int32_t owner;
};

// The throw from `start` to `target` with gravity g: apex, frame counts and
// velocity. Without gravity there is no arc: every count and speed is 0.
struct CeBarThrow {
    float apex;
    std::int32_t rising, falling, total;
    qzVector velocity;
};
CeBarThrow CeIronBarThrow(const qzVector& start, const qzVector& target, float g);
// Whether the swing angle lies in the release window ahead of the release
// angle in the swing's direction.
bool CeIronBarInWindow(std::int32_t release, std::int32_t swing, float speed);

// The flight point of each player's throw, read by the flight camera.
struct CeBarFlightPoint {
    qzVector point;
    float fraction;
};
extern CeBarFlightPoint CeIronBarFlight[2];

void CeIronBarExec(Task* task);
void CeIronBarDisplay(Task* task);
void CeIronBarDestroy(Task* task);
