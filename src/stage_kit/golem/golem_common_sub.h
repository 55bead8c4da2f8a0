// The shock wave a golem's hand sends over a platform when it slams it: a
// flat wave and a spinning magic ring, with a growing hit shape that hurts
// the player; and the scaled object draw the ring uses.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzMotion;

// The data-library names a shock wave draws with, and the source name its
// work is allocated under: each golem module has its own.
struct GolemShockWaveAssets {
    const char* waveModel;
    const char* waveTexlist;
    const char* ringObject;
    const char* ringShape;
    const char* ringMotion;
    const char* ringTexlist;
    const char* source;
};
extern const GolemShockWaveAssets GolemShockWaveAssetsStage;

// Work 4 of the shock wave.
struct GolemShockWaveWork {
    float waveGrowth; // x 0.95 each frame
    float ringGrowth; // of the ring and the hit shape; x 0.95 each frame from frame 10
    float waveAlpha;
    float ringAlpha;
    qzVector waveSize;
    qzVector ringSize;
    std::int32_t ringAngle;
    std::int32_t ringSpin;
    std::int32_t frame;
    const GolemShockWaveAssets* assets;
};

// The frames a shock wave lives, and the one its ring starts on.
inline constexpr int kShockWaveLife = 54;
inline constexpr int kShockWaveRingStart = 10;

// The shock wave of a strike at a platform level 0 to 2, drawn with `assets`.
Task* GolemShockWaveWith(Task* golem, int level, const GolemShockWaveAssets* assets);
void GolemShockWaveExec(Task* task);
void GolemShockWaveDisplay(Task* task);
void GolemShockWaveDestroy(Task* task);
// The object under the current matrix scaled by the vector, posed by the
// shape motion at the frame, its model's clip radius scaled by the largest
// component for the draw.
void GolemObjectDrawScaled(qzObject* object, const qzVector* scale, const qzMotion* shape, const qzMotion* motion,
                           float frame);
