// Game start and the PC frame: the game's three entry points for the
// application shell (start, one frame, exit) and the graphics defaults
// restored after every module.
#pragma once
#include "src/core/game_state.h"
#include "src/core/screen_draw.h"
#include <cstdint>

struct qzTexList;
struct qzSpritePart;
struct qzVector;


// Blocks game start makes for the drawing and effect code, and releases at
// exit: the display scratch (24,576 bytes), the two vertex scratch areas
// sharing 262,144 bytes (size words 4,096 and 16,384), the draw-list buffer
// (2,496 bytes: a 32-byte-aligned area, count 4, 368 zeroed bytes) and the
// effect work buffer (49,252 bytes).
extern void* DisplayScratch;
struct VertexScratchArea {
    void* data;
    std::int32_t size;
};
extern VertexScratchArea VertexScratch[2];
extern void* DrawListBuffer;
extern void* EffectWorkBuffer;

// The stage colour counter that drives the scene colour of test-stage play.
extern std::int32_t StageColourCounter;

// Once at start-up, after the render device, controllers, sound and movies
// exist: memory, graphics defaults, globals; enters game mode 0.
void QXVGameStart();
// One PC frame; 1 when the program should quit, else 0.
int QXVFrame();
// The game side's shutdown; waits for a card write in progress first.
void GameExit();

// The game's memory, tables and defaults (the first part of QXVGameStart).
void GameInit();
// Restores the screen, camera, texture tables, colours, fog and clip range that
// stages and modules may change, and reseeds the random generator.
void GraphicsDefaultsSet();

// The services the PC frame drives, in the order it drives them. The game's own
// by default; tests swap in recorders.
struct PcFrameServices {
    void (*storePoll)();          // achievements and leaderboards, once a frame
    void (*padsRead)();
    void (*soundUpdate)();
    void (*viewportBegin)();      // full-screen 2D viewport, scene begun
    void (*clear)(std::uint32_t argb);
    bool (*storeBlocking)();      // a store message stops the game
    int (*modeMachine)();
    void (*storePump)();
    void (*endScene)();
    void (*present)();
    void (*deferredReleaseTick)();
    void (*colourScaleSet)(float value);
    void (*pixelConstantSet)(int reg, float value);
};
const PcFrameServices& PcFrameDefaultServices();
// Null restores the defaults. The table must outlive its use.
void PcFrameServicesSet(const PcFrameServices* services);
