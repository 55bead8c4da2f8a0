// The graphics library's global view state: camera, screen description, clip
// distances and the sphere clip test of models, the device projection, the
// console viewport and display ids, the background colour, fog, the four
// lights, the control-flag word's defaults and the per-frame scene colour
// factor. Game code sets these through small calls; the model drawers read them.
#pragma once
#include "graphics/shader/qxv_shader.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/draw/qz_render_state.h"

#include <cstdint>

struct qzChunkModel;
struct qzModel;

// Bits of qzControlFlags (declared with the render state).
constexpr std::uint32_t kQzFlagColorReplace = 0x10;       // colour override replaces material colours
constexpr std::uint32_t kQzFlagColorAdd = 0x20;           // colour override added to them
constexpr std::uint32_t kQzFlagSphereClip = 0x100;        // sphere clip test of models
constexpr std::uint32_t kQzFlagNearLights = 0x400;        // nearest point lights requested
constexpr std::uint32_t kQzFlagMaterialMasks = 0x800;     // material masks applied to strip flags
constexpr std::uint32_t kQzFlagBlendLocked = 0x8000;      // the models' blend chunks are ignored
constexpr std::uint32_t kQzFlagLightsOn = 0x80000;        // point lights gathered
constexpr std::uint32_t kQzFlagEnvMatrixBuilt = 0x100000; // environment matrix of this view built

// --- Start-up ---

// Start-up defaults: control flags 0, the default screen, clip distances 1 and
// 60000, the six default materials (the first current), fog and ambient.
void qzLibraryInit();
// Colour override (255, 0, 0, 0), control flags 0, material masks neutral,
// light enable bits 0, light 0 a distant point light.
void qzDrawStateReset();

// The six default material records; qzLibraryInit makes the first current.
extern qzMaterialState qzDefaultMaterials[6];

// --- Camera, screen and clipping ---

struct qzCamera {
    qzVector position;
    qzVector direction;
    std::int32_t roll;
    std::int32_t fov;  // horizontal, angle units
    float near;        // view-space z (negative)
    float far;
};

// The screen description (48 bytes): sx = aspect x × distance, sy = −aspect y × distance.
struct qzScreen {
    float sx, sy;
    float cx, cy;
    float invSx, invSy;
    float distance;
    float aspectX, aspectY, invAspectX;
    float width, height;  // in the 640 x 480 virtual screen
};
static_assert(sizeof(qzScreen) == 48);
extern qzScreen qzCurrentScreen;

// Clip distances (positive), the screen edges and the four clip edge factors
// that the sphere clip test compares against (edgeLeft and edgeTop negative).
struct qzClipState {
    float near, far;
    float left, top, right, bottom;
    float edgeRight, edgeLeft, edgeBottom, edgeTop;
};
extern qzClipState qzClip;

// Position (0, 0, 0), direction (0, 0, −1), roll 0, 60 degrees, near −1, far −60000.
void qzCameraInit(qzCamera* camera);
// The view of the camera on the stack base (and in qzViewMatrix); the
// projection follows the field of view once a projection has been set.
void qzCameraSet(const qzCamera* camera);
// Near and far as view-space z, each clamped to −65535 .. −1 and stored negated.
void qzClipRangeSet(float near, float far);
// Takes centre, distance and size of the record; recomputes scales, edges and edge factors.
void qzScreenSetup(const qzScreen* screen);

// 1 when the model's bounding sphere (centre through the stack top) lies
// entirely outside the view volume, 0 when it may be visible.
int qzModelClipTest(const qzChunkModel* model);
int qzDLModelClipTest(const qzModel* model);

// --- Projection ---

// The horizontal field of view last set (angle units).
extern std::int32_t qzProjectionFov;

struct qzProjectionState {
    std::int32_t fovY;           // derived from qzProjectionFov and the screen's height / width
    float aspect, near, far;     // last given to qzProjectionSet; all 0 before
    float device[16];            // the projection loaded into the device (column-vector layout)
    float screen[16];            // the 640 x 480 perspective (row-vector layout) for world-to-screen
    float pixelScale, pixelScaleInv;
};
extern qzProjectionState qzProjection;

void qzFovSet(std::int32_t fov);
// The device projection from the y field of view, the aspect widened by the window's aspect.
void qzProjectionSet(float aspect, float near, float far);
// Field of view and projection together, with the screen scales that match them.
void qzProjectionSetFov(std::int32_t fov, float aspect, float near, float far);
void qzProjectionMatrixBuild(float out[16], float fov, float aspect, float near, float far);
void qzMtx44PerspectiveFov(float out[16], float fov, float aspect, float near, float far);
void qzMtxFrustum(float out[16], float top, float bottom, float left, float right, float near, float far);
// A texture projection: frustum scaled by (scaleS, scaleT) and moved by (transS, transT).
void qzMtxLightFrustum(qzMatrix* out, float top, float bottom, float left, float right, float near, float scaleS,
                       float scaleT, float transS, float transT);

// --- Console viewport and display ids ---

struct qzViewportDesc {
    std::uint16_t width;
    std::uint16_t height1;  // scissor height
    std::uint16_t height2;  // viewport height
};

struct qzDisplayModeDesc {
    const qzViewportDesc* viewport;
    int flag;
    int id;
    int altId;
};

struct qzDisplayState {
    qzViewportDesc viewport;  // the selected description
    int flag;
    int id, altId;
    int current;              // the display id in use
    int pending;
};
extern qzDisplayState qzDisplay;

// Null selects the window's default description with flag 1.
void qzViewportSelect(const qzViewportDesc* viewport, int flag);
// Device viewport and scissor from the selected description; background colour 0.
void qzViewportApply();
void qzDisplayModeSet(const qzDisplayModeDesc* mode);
// Clears the pending flag; the current id flips between the primary and the alternate.
void qzDisplayIdSwap();

// --- Background colour ---

// 0x00RRGGBB, the clear colour of each frame, and its bytes red, green, blue.
extern std::uint32_t qzBackColor;
extern std::uint8_t qzBackColorRGB[3];
void qzBackColorSet(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// While averaging is on: the background becomes the per-channel average.
void qzBackColorAverage(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2);
void qzBackColorAverageOn();
void qzBackColorAverageOff();

// --- Fog ---

struct qzFogRecord {
    int mode;
    std::uint32_t colour;
    float near;
    float far;
};
extern qzFogRecord qzFog;
// When 0, qzFogApply sends fog mode 0.
extern std::uint8_t FogOnFlag;
// While non-zero the stored fog does not reach the renderer.
extern int FogSuppressed;
// Unless suppressed: sends the stored fog (mode 0 while FogOnFlag is 0).
void qzFogApply();
// Sets FogOnFlag and applies it: the 2D screens turn fog off around their draws.
void qzFogSwitch(int on);
// Fog off and suppressed until game code clears FogSuppressed.
void qzFogSuppress();
// While fog-colour averaging is on: the stored fog colour becomes the
// per-channel average of the three (each byte summed and divided by 3); it
// reaches the renderer with the next qzFogApply. Off at start.
void qzFogColorAverage(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2);
void qzFogAverageOn();
void qzFogAverageOff();

// --- Lights ---

struct qzLight {
    std::uint32_t kind;  // 1, 2, 4, 8, 16: device light slot 0-4; anything else: none
    QXVLightRecord record;
};
// Light 0 is the sun; lights 1-4 the lamps and flashes a stage adds.
constexpr int kQzLights = 5;
extern qzLight qzLights[kQzLights];
// Packed ambient colour (red in the lowest byte) as last set.
extern std::uint32_t qzAmbientColor;
// Light 0 stands at −direction × this scale: a distant point.
extern float qzLight0DirScale;
// Bit n enables device light n in the lighting channels.
extern std::uint32_t qzLightEnableBits;

// Colours from floats 0-1, packed 0xFF, blue, green, red from the top byte down.
void qzAmbientSet(float r, float g, float b);
void qzLightColorSet(int light, float r, float g, float b);
// Light 0: position = −(x, y, z) × the direction scale; other lights: direction.
void qzLightVectorSet(int light, float x, float y, float z);
// Uploads light n to the device slot its kind chooses.
void qzLightApply(int light);
// Lighting off on channels 0 and 2, so vertices keep their own colour.
void qzLightsNeutral();

// --- Frame state ---

// Opaque depth state and the red, green and blue channels written.
void qzColorWriteEnable();
// Start of each frame's drawing: the environment matrix is built again for
// this frame's view, and the current projection is loaded again.
void qzViewFrameReset();

// --- Scene colour factor ---

// A frame range with its colour factor.
struct qzTintRange {
    float start, end;
    float r, g, b;
};

// The factor at `frame` for ranges sorted by start: the range's colour inside
// it, fading to and from (1, 1, 1) over 30 frames around it.
void qzSceneTintFactor(const qzTintRange* ranges, int count, float frame, float rgb[3]);
// The same sent as pixel constant 70 = (r, g, b, 1).
void qzSceneTintRanges(const qzTintRange* ranges, int count, float frame);
// Look-ups by event number, by the key of an event routine, by three keys and
// by the mini-event number; an unknown key gives (1, 1, 1, 1).
void qzSceneTintEvent(int event, float frame);
void qzSceneTintCaller(int key, float frame);
void qzSceneTintKeys(int key1, int key2, int key3, float frame);
void qzSceneTintMiniEvent(int miniEvent, float frame);
