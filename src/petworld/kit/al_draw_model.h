// The pet model drawing: the pet world's own walker over chunk models and
// object trees, which can draw any model in a colour kind (monotone, two-tone,
// shiny or jewel) by overriding its textures and material colours while it is
// drawn, and the two environment-mapping switches.
#pragma once
#include "src/petworld/kit/al_color_kind.h"

#include <cstdint>

struct qzChunkModel;
struct qzObject;
struct qzMotion;
struct qzMotionBlend;
using qzModelCallback = int (*)(void* model);

// The colour mode in force for the model or tree being drawn.
extern AL_ColorMode AL_DrawColorMode;

// A material chunk's diffuse colour (its two words: red, green | blue,
// alpha) as ARGB, its alpha raised by the library's material alpha offset
// times 255 and held within 0..255.
std::uint32_t AL_MaterialChunkColour(const std::uint16_t* words, float alphaOffset);
// The model's own texture id (the first texture chunk of its polygon list);
// 0 when none, or when the model or its list is missing.
int AL_ChunkModelTexId(const qzChunkModel* model);
// Sets the colour mode of a kind (0 to 68) for `model`; kinds past 68 change
// nothing.
void AL_SetColorKind(const qzChunkModel* model, int kind);
// Sets the colour mode from a creature record's colour fields; nothing
// changes without a model.
void AL_SetColorByRecord(int jewel, int colour, int shiny, int monotone, const qzChunkModel* model);
// The colour mode off (mode 0).
void AL_ClearColorMode();

// The walker's model step: 0 when the model is culled or has no lists, else
// drawn and 1.
int AL_DrawChunkModel(void* model);
// The walk itself, each model handed to `step`: a node with all of flags 1, 2
// and 4 pushes no matrix, and with 0x100 its children are walked only when
// its model step gave 0 (a node without a model counts as 1); on any node
// flag 8 hides its model and 0x10 stops at it.
void AL_WalkObjectTree(const qzObject* root, qzModelCallback step);
void AL_DrawObjectTree(const qzObject* root);
// Before each draw entry: the vertex passes, the constant colour of a
// constant-colour mode, alpha test and blending.
void AL_ResetDrawState();

// The draw entries. The plain ones keep whatever colour mode a caller set;
// the coloured ones set the kind's and clear it again. All end with culling
// off.
void AL_DrawModel(const qzChunkModel* model);
void AL_DrawObject(const qzObject* root);
void AL_DrawMotion(const qzObject* root, const qzMotion* motion, float frame);
// Drawn with combine mode 1 (lit); the caller's mode is set again after.
void AL_DrawModelColored(const qzChunkModel* model, int kind);
// The tree's colour comes from its root's model; a root without a model
// draws without a colour mode.
void AL_DrawObjectColored(const qzObject* root, int kind);
// The colour from the root's model, else its first child's.
void AL_DrawMotionColored(const qzObject* root, int kind, const qzMotion* motion, float frame);

// A creature's model tree posed by one motion at a frame, or by two blended
// (`ratio` the weight of the second), drawn through the library's clipped
// model callback with the angle-key callback turning the nodes. The model
// drawing is prepared first; the cull mode is left alone.
void AL_DrawVobiMotion(const qzObject* root, const qzMotion* motion, float frame);
void AL_DrawVobiMotionBlend(const qzMotionBlend* pair, const qzObject* root, float ratio);
void AL_EnvMapOff();
void AL_EnvMapOn();
