// The creature's face (eye and mouth textures swapped in its chunk models, the
// blink, the eye angles) and the head icon that springs after its head, with
// the icon's state machine, spring physics and colour.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct AlChunkCopy;
struct Task;
struct VobiRecord;

struct VobiFace {
    std::int32_t eyeTime; // frames left; -1 keeps the eye; reaching 0 restores the default
    std::uint16_t eyeKind;
    std::uint16_t eye;
    std::uint16_t defaultEye;
    std::int32_t mouthTime;
    std::uint16_t mouth;
    std::uint16_t defaultMouth;
    float blend[2];       // the eye offset (x, y) the drawing moves the eyes by
    float scale[2];
    AlChunkCopy* eyeModel[2]; // left, right; null when the tree has none
    AlChunkCopy* mouthModel;
    std::int32_t blinkState; // 0 open, 1 close, 2 wait, 3 off
    std::int32_t blinkWait;
    std::int32_t blinkAngle;
    std::int32_t blinkEnabled;
    std::int32_t eyelidAngle, eyelidTarget;
    std::int32_t eyeAngle, eyeTarget;
};

// The two phases' counters of the icon's parts: 0 start, 1 grow, 2 shrink.
struct VobiIcon {
    std::uint16_t state;       // 0..5
    std::int16_t pending;      // -1 none
    std::int32_t stateTime;
    std::int32_t pendingDuration;
    std::int32_t spin;         // breathing angle
    std::int32_t bob;          // bob angle, advanced by the drawing walk
    std::uint32_t colour;      // ARGB
    std::uint16_t frame;       // animation frame 0..15
    std::int32_t turn;         // random turn angle
    std::uint32_t ticks;       // frames of physics, for the animation
    qzVector anchor;
    float up;                  // the sign's height above the ball
    float side;                // the sign's sideways offset
    float scale[2];            // the sign's two scales
    float ballOffset;          // the ball's height above the anchor
    float ballScale;
    qzVector point, velocity;  // the sign
    qzVector ball, ballVelocity;
    std::int32_t phase[2];     // icon part, ball part
    std::int32_t texture;
};

inline constexpr int kFaceEyes = 14;
inline constexpr int kFaceMouths = 13;

// The eye kind of a record type: 0 neutral, 1 hero, 2 dark, 3..5 the three
// special types.
int AL_FaceEyeKind(int type);
// The texture id an eye shows for a type and eye kind; an eye outside the
// table shows the kind's default.
int AL_FaceEyeTexture(int type, int eyeKind, int eye);

// Sets every type-8 texture chunk of the model's polygon list to `id`,
// keeping the chunk's flag bits; the first four previous ids go to the save
// list where an entry is still unused. Null does nothing.
void AL_SetChunkModelTexId(AlChunkCopy* model, int id);
// Sets the first two type-8 texture chunks to the pair's ids.
void AL_SetChunkModelTexPair(AlChunkCopy* model, const int pair[2]);

void AL_FaceInit(Task* task);
// An eye number or mouth number outside the tables is logged and shown as 0.
void AL_FaceSetEye(Task* task, int eye, int time);
void AL_FaceSetMouth(Task* task, int time, int mouth);
void AL_FaceRestoreMouth(Task* task);
void AL_FaceUpdate(Task* task);

void AL_IconInit(Task* task);
void AL_UpdateIcon(Task* task);
void AL_IconPhysics(Task* task);
// The icon colour (ARGB) a record gives, or `previous` for types with none.
std::uint32_t AL_IconColourOf(const VobiRecord* record, std::uint32_t previous);
void AL_IconColour(Task* task);
// Shows emotion `emotion` on the head icon for `frames` frames.
void AL_IconSetEmotion(Task* task, int emotion, int frames);
// One step of the icon's state machine.
void AL_IconStateStep(VobiIcon* icon);
