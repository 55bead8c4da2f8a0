// The event scene file and motion file: the event's scenes with their models,
// cameras and locators, the event-wide tables, and the motions they refer to
// by index. Both files are console data, converted in place after loading:
// the scene file in the event scene buffer (block B), the motion file right
// after it at the next 32-byte boundary.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstddef>
#include <cstdint>

struct qzObject;
struct qzMotion;
struct qzTexList;

// A model of a scene (44 bytes). Motion words hold an index into the motion
// file until EventMotionsRelocate makes them qzMotion addresses.
struct EventEntity {
    Ptr32<qzObject> object;      // chunk-model tree, or null
    Ptr32<qzMotion> motion;      // or null
    Ptr32<qzMotion> shapeMotion; // or null
    Ptr32<qzObject> basicObject; // basic-model tree, or null
    Ptr32<qzObject> shadowObject;
    Ptr32<void> meshAnim;        // mesh frame-animation record (not converted)
    float pos[3];                // used when the entity has no motion
    std::uint32_t drawFlags;
    std::uint32_t layer;         // 0 to 4
};
static_assert(sizeof(EventEntity) == 44);

struct EventStep {
    Ptr32<qzMotion> motion;
    Ptr32<qzMotion> shapeMotion;
};
static_assert(sizeof(EventStep) == 8);

struct EventStepList {
    Ptr32<qzObject> object;
    Ptr32<EventStep> steps;
    std::int32_t count;
    std::int32_t loop;
};
static_assert(sizeof(EventStepList) == 16);

// One scene record (32 bytes); record 0 is drawn with every scene and its
// length is the whole event's.
struct EventScene {
    Ptr32<EventEntity> entities;
    std::int32_t entityCount;
    Ptr32<Ptr32<qzMotion>> cameras;   // one motion per camera
    std::int32_t cameraCount;
    Ptr32<Ptr32<qzMotion>> locators;  // one motion per locator
    std::int32_t locatorCount;
    Ptr32<EventStepList> steps;       // null only for scene 0
    std::int32_t length;              // event frames
};
static_assert(sizeof(EventScene) == 32);

constexpr int kEventShadowPlanesMax = 4;
struct EventShadowPlanes {
    std::uint32_t count;
    std::uint32_t intensity[32];       // percent, one per plane
    Ptr32<float> corners;              // four planes x four corners x xyz
};
static_assert(sizeof(EventShadowPlanes) == 136);

constexpr int kEventAttachmentCount = 93;
constexpr int kEventUpgradeAttachCount = 18;
struct EventUpgradeAttach {
    Ptr32<qzObject> owner, nodeA, objectA, nodeB, objectB;
};
static_assert(sizeof(EventUpgradeAttach) == 20);

struct EventTexAnimItem {
    Ptr32<std::uint16_t> target; // two 16-bit values
    std::uint16_t value[2];
};
struct EventTexAnimRecord {
    std::int32_t key;
    Ptr32<std::uint16_t> textureWord;
    std::int32_t count;
    Ptr32<EventTexAnimItem> items;
};
struct EventTexAnimSet {
    Ptr32<qzObject> object;
    std::int32_t count; // 0 ends the sets
    Ptr32<Ptr32<EventTexAnimRecord>> records;
};
struct EventTexAnimPair {
    std::int32_t first;
    std::int32_t period;
};
struct EventTexAnim {
    Ptr32<EventTexAnimSet> sets;
    Ptr32<EventTexAnimPair> pairs;
    std::int32_t pairCount;
};
static_assert(sizeof(EventTexAnimRecord) == 16 && sizeof(EventTexAnimSet) == 12 && sizeof(EventTexAnim) == 12);

constexpr int kEventBlareObjectMax = 64;

// The scene file's header (eleven words at its start).
struct EventSceneHeader {
    Ptr32<EventScene> scenes;   // sceneCount + 1 records
    Ptr32<qzTexList> texList;   // the loader stores the event's list here
    std::int32_t sceneCount;
    Ptr32<std::uint16_t> texSizes;
    Ptr32<EventShadowPlanes> shadowPlanes;
    Ptr32<Ptr32<qzObject>> blareObjects; // up to 64, ended by null
    Ptr32<Ptr32<qzObject>> attachments;  // 93
    Ptr32<Ptr32<qzObject>> deformed;     // the inner pointer null when none
    Ptr32<EventUpgradeAttach> upgrades;  // 18
    Ptr32<EventTexAnim> texAnim;
    std::int32_t shadowTextureFlag;
};
static_assert(sizeof(EventSceneHeader) == 44);

// Converts the scene file at the start of the event scene buffer, `size`
// bytes long. False (logged) when a record the file leads to (object tree
// nodes and models included) lies outside the file or does not start on a
// multiple of its alignment (4, or 2 for arrays of 16-bit values); the event
// cannot be played then. A texture list is checked before it is converted.
bool EventSceneConvert(void* file, std::size_t size);
// Converts the motion file of `size` bytes at `motions` (after the scene file
// in the event scene buffer) and turns every motion index of the scene into
// its motion's address. False (logged) when a scene refers to an index the
// motion file's index does not hold, or the index runs past the file, or a
// motion lies outside it or off a 4-byte offset (then nothing is converted).
bool EventMotionsRelocate(EventSceneHeader* scene, void* motions, std::size_t size);

// The scene file of the event being played (null when none is loaded).
extern EventSceneHeader* EventSceneFile;
