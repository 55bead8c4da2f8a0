// Water effects: the stage's splash colour, ripples spreading on the surface
// ("ObjectWaterripple") and water columns with their crown of drops.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzTexList;
struct qzObject;
struct qzMotion;

struct RippleWork {
    qzVector position;
    float size;
    float growth;
    float largest;
    float fade;
    std::uint8_t state; // 0 growing, 1 fading, 2 done
};
struct WaterColumnWork {
    qzVector position;
    qzAngle3 angles;
    float size;
    float height;
    float alpha;
    float frame;
    std::int16_t cycle;
};

// The ripple's and the column's models (carried with the common objects'
// models); null ones are not drawn. Both polygon lists open with their
// texture chunk: the ripple shows picture 0 of WaterRippleTexList, the column
// the picture of the splash list its display picks.
struct WaterModelSet {
    void* ripple;
    void* column;
    // The column drawn posed: a one-node tree holding `column`, and its motion
    // of kWaterColumnFrames frames (the node's scale at each frame).
    const qzObject* columnTree;
    const qzMotion* columnMotion;
};
extern WaterModelSet WaterModels;
inline constexpr int kWaterColumnFrames = 11;
// The word of the column model's polygon list that holds, in bits 0-12, the
// picture of the current texture list it shows.
constexpr int kWaterColumnTextureWord = 1;

// The splash colour of stage `stage` (SplashStart sets SplashColour from it).
std::uint32_t SplashColourForStage(int stage);
void SplashColourSet(int stage);

// The splash texture list (pasha01, pasha03, water01 to water08) from the
// stage's archive: "BSPLASHDL" in stage 18, "BSPLASHLB1" in 34, 37, 38 and 65,
// "BSPLASH" elsewhere. 1 when loaded, -1 when not.
extern qzTexList SplashTexList;
// The ripple's texture "watercolumn01", loaded by its name beside the splash
// list and released with it.
extern qzTexList WaterRippleTexList;
const char* SplashArchiveForStage(int stage);
int SplashLoadTextures();
// The splash watcher of player slot 0 or 1 (task level 1, "SplashExec"):
// splashes where the player meets water. Sets SplashColour for the stage,
// then starts the watcher unless one runs for the slot.
extern Task* SplashTasks[2];
void SplashStart(int slot);
void SplashExec(Task* task);
void SplashReleaseTextures();
// The player layer's water hooks (ripples and columns), installed by stage
// loads and cleared by stage releases.
void WaterHooksInstall();
void WaterHooksClear();
// The ripple hook alone: ObjectWaterripple in the shape of StageRippleHook.
void WaterRippleHook(const qzVector* point, const qzVector* parameters, float size);
// The splash hook alone, for stages that have splashes but no ripples: a
// column at the point.
void WaterColumnHook(const qzVector* point, int kind, float size, float strength);

// A ripple at task level 3: growth = parameters x, largest size = parameters
// z (0.025 and 1.0 without parameters). Null when no task was made.
Task* ObjectWaterripple(const qzVector* position, const qzVector* parameters, float size);
void ObjectWaterrippleExec(Task* task);
// The ripple at its position, scaled (size, 1, size), faded by its fade and
// shaded by the stage: RippleShade(stage) in each of red, green and blue.
void ObjectWaterrippleDisplay(Task* task);
float RippleShade(int stage);
// A column (size above 0), its drops (strength above 0; none when the size
// gives no whole drop) and, with the ripple hook installed, three ripples.
// The column task, or null.
Task* WaterColumnStart(const qzVector* position, const qzAngle3* angles, float size, float strength);
void WaterColumnExec(Task* task);
// The column turned by its angles and scaled (size, height, size), then a
// low wide copy of it (1.3, 0.3, 1.3 more), both posed by the column's motion
// at the work's motion frame and showing picture cycle / 4 of
// the splash list; see-through by its alpha once its cycle passes 3. Drawn in
// the task's late pass.
void WaterColumnDisplay(Task* task);
