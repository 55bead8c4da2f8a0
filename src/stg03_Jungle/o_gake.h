// "GAKE": the falling cliff of six land pieces. When a player comes near,
// the pieces start one after another, shake, then sink at their own speeds,
// carrying whoever stands on them and shedding dust and rubble, until each
// rests at its own depth. Models: "object_stg03_gake<k>_land" (the land node),
// "object_stg03_gake<k>" (the drawn node and its children) and
// "texlist_stg03_gake<k>" for piece k.
#pragma once
#include <cstdint>

#include "graphics/model/qz_object.h"

struct Task;
struct qzTexList;

inline constexpr int kGakePieces = 6;
inline constexpr int kGakeShakeFrames = 90;
inline constexpr float kGakeClipRangeSq = 25000010.0f;
inline constexpr std::uint8_t kGakeAllResting = 0x3F;

struct GakePieceRow {
    float initialDrop;
    float restingDrop;
    float maxSpeed; // negative: downwards
    int startDelay; // frames after the trigger
};
// The variants: normal, mission number 4, short (x rotation bit 0).
extern const GakePieceRow GakePieceRows[3][kGakePieces];
// The row of piece k for a cliff of this x rotation in the current mission.
const GakePieceRow& GakeRowFor(std::int32_t rotationX, int piece);

struct GakePiece {
    float drop;   // 0 at start, negative downwards
    float wobble;
    float speed;
    std::int32_t timer;
};

// The parent's work: the six land objects, then the piece records.
struct GakeWork {
    qzObject land[kGakePieces];
    GakePiece piece[kGakePieces];
    const qzObject* display[kGakePieces];
    qzTexList* texList[kGakePieces];
    std::uint8_t registered[kGakePieces];
};

GakeWork* GakeWorkOf(const Task* cliff);
// The parent's and pieces' execs (the pieces are its children).
void GakeExec(Task* task);
void GakePieceExec(Task* task);
