// Drawing an event's scene: the camera from the scene's camera motion, the two
// scene lights, the entities of scene 0 and of the current scene in five
// layers, shadow textures and shadows flattened onto the shadow planes,
// upgrade attachments, blares (fading after-images), the deformed model and
// the texture animation.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct EventEntity;
struct EventTexAnimSet;
struct qzMotion;
struct qzObject;
struct Task;

// Draw flags of an entity.
constexpr std::uint32_t kEventDrawNoFog = 0x2;      // static: drawn without fog
constexpr std::uint32_t kEventDrawLight2 = 0x4;     // lit by light 2 as well
constexpr std::uint32_t kEventDrawLightMask = 0x3C; // any: light selection
constexpr std::uint32_t kEventDrawHidden = 0x40;    // posed: nothing drawn
constexpr std::uint32_t kEventDrawShadow = 0x80;    // cast onto the shadow planes
constexpr std::uint32_t kEventDrawNoLights = 0x200; // posed: no light selection
constexpr int kEventLayers = 5;

// How an entity is drawn: 0 nothing, 1 static, 4 static without fog, 9 posed
// but hidden, 2 posed, 6 posed with light selection, 3 posed and morphed, 7
// posed and morphed with light selection. The attract events cull entities
// outside the camera's view.
int EventEntityKind(const EventEntity* entity);
// The position of the motion's root node at `frame` (clamped to the motion's
// last frame): 1 when the motion exists and has a node, else (0, 0, 0) and 0.
int EventLocatorEval(qzVector* out, const qzMotion* motion, float frame);

// The point 500 units ahead of the event camera (the effects read it).
extern qzVector EventCameraAhead;
// Sets the view from the current scene's camera motion at the local frame.
void EventCameraUpdate();
// Lights 1 and 2 and the ambient colour from light lanes 0 and 1.
void EventLightsSet();
// The display pass's scene drawing.
void EventSceneDraw();
// One layer of one scene; with `shadowPass` set, shadow textures instead.
void EventLayerDraw(int scene, int layer, int shadowPass);

// Prepares the scene file's shadow planes for this frame (each centre and
// unit normal): how many there are. Only four fit the corner data; a plane
// whose corners lie on one line has no normal and is left out.
int EventShadowPlanesPrepare();

// Shadow textures: fifteen 256 x 256 render textures and the count used this
// frame.
constexpr int kEventShadowTextures = 15;
extern int EventShadowTexturesUsed;
void EventShadowTexturesCreate();
void EventShadowTexturesRelease();
// The shadow pass of both scenes (the first display pass, when the scene file
// asks for shadow textures).
void EventShadowPass();

// Upgrade attachments: per record of the scene file's table, whether nodes A
// and B were seen in this frame's draw and their matrices.
struct EventAttachState {
    std::int32_t seenA, seenB;
    qzMatrix matrixA, matrixB;
};
extern EventAttachState EventAttach[18];
// The upgrade each attachment record needs (-2: always shown).
extern const std::int8_t kEventAttachUpgrades[18];
// 1 when the player owns upgrade `n` (the progress block's byte n; -2 always).
int EventUpgradeOwned(int n);
// The attachment node callback: records the matrix of each record's nodes A
// and B while their owner is drawn.
void EventAttachNodeSeen(const qzObject* node);
// Draws the attachment objects whose nodes were seen and whose upgrade is owned.
void EventAttachmentsDraw();
// Hides the attachment objects of each slot: group 2 when the slot's upgrade
// is owned, groups 0 and 1 when not.
void EventAttachmentsHide();

// Whether an entity of kind 2 or 6 is drawn with the motion draw's alternate
// (its unclipped variant): in event 207, entity 3 of scene 7 and entity 2 of
// scene 9.
bool EventMotionDrawAlternate(int event, int scene, int entity);

// Blares: after-images of entities while a blare slot is active.
struct EventBlareWork {
    const qzObject* object;
    const qzMotion* motion;
    const qzMotion* shapeMotion;
    float localFrame;
    std::int32_t kind;
    std::uint32_t drawFlags;
    std::int32_t lifetime;
    std::int32_t age;
    float fade;
};
// Per frame: one blare for each entity of `scene` targeted by an active slot.
void EventBlareSpawn(int scene);
void blareExec(Task* task);
// Deletes every blare: they draw the scene file's models, so none outlives
// its event's teardown.
void EventBlaresDelete();
void EventBlareDisplay(Task* task);

// The deformed model: two deformers over its child and the child's sibling.
void EventDeformerCreate();
void EventDeformerStep();
void EventDeformerFree();

// Replaces the low 14 bits of every texture word keyed `key` in the model
// sets (ended by a set of count 0) by `value`; how many words changed.
int EventTexAnimApply(EventTexAnimSet* sets, int key, int value);
// The scene file's texture animation at the current frame.
void EventTexAnimStep();
