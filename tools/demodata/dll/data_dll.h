/* Records and contents of the demo data library, shared by its C source
 * (compiled for 32-bit Windows) and the tests that read the mapped DLL. In the
 * DLL a pointer field is a plain 32-bit pointer; seen from this program it is
 * a Ptr32, so both sides agree on every offset. The records follow the
 * game's layouts of land tables, object trees and texture lists. */
#ifndef ZENTHRA_DEMODATA_DATA_DLL_H
#define ZENTHRA_DEMODATA_DATA_DLL_H

#include <stdint.h>

#ifdef __cplusplus
#include "platform/arena/ptr32.h"
#define DEMO_PTR(T) Ptr32<T>
#else
#define DEMO_PTR(T) T*
#endif

/* Texture list entry and list. */
typedef struct DemoTexName {
    DEMO_PTR(const char) name;
    uint32_t attribute;
    DEMO_PTR(void) texture; /* filled when the list is loaded */
} DemoTexName;

typedef struct DemoTexList {
    DEMO_PTR(DemoTexName) textures;
    uint32_t count;
} DemoTexList;

/* Object-tree node. */
typedef struct DemoObject {
    uint32_t evalFlags;
    DEMO_PTR(void) model;
    float position[3];
    int32_t angle[3];
    float scale[3];
    DEMO_PTR(struct DemoObject) child;
    DEMO_PTR(struct DemoObject) sibling;
} DemoObject;

/* One land piece and the land table header. */
typedef struct DemoLandEntry {
    float centre[3];
    float radius;
    DEMO_PTR(DemoObject) object;
    uint32_t word;
    uint32_t viewMask;
    uint32_t flags;
} DemoLandEntry;

typedef struct DemoLandTable {
    int16_t entryCount;
    int16_t effectModelCount;
    uint32_t words[2];
    float drawDistance;
    DEMO_PTR(DemoLandEntry) entries;
    uint32_t words2[2];
    DEMO_PTR(DemoTexList) texList;
} DemoLandTable;

#ifdef __cplusplus
static_assert(sizeof(DemoTexName) == 12);
static_assert(sizeof(DemoTexList) == 8);
static_assert(sizeof(DemoObject) == 52);
static_assert(sizeof(DemoLandEntry) == 32);
static_assert(sizeof(DemoLandTable) == 32);
#endif

/* Values the DLL holds, for the tests to compare against. */
#define DEMO_LIBRARY_NAME "Zenthra demo data library"
#define DEMO_TEXTURE_0 "landtx00_ground"
#define DEMO_TEXTURE_1 "landtx00_wall"
#define DEMO_LAND_RADIUS 500.0f
#define DEMO_LAND_DRAW_DISTANCE 4000.0f
#define DEMO_LAND_FLAGS 0x80000000u
#define DEMO_SCRATCH_WORDS 64

#endif
