/* The demo data library: the test stage's land table with its object tree and
 * texture list, a name string and a zero-filled work area. The one function
 * is there only so that loaders can show they never hand out code. */
#include "data_dll.h"

#define EXPORT __declspec(dllexport)

EXPORT const char DemoLibraryName[] = DEMO_LIBRARY_NAME;

EXPORT DemoTexName texlist_landtx00_names[2] = {
    {DEMO_TEXTURE_0, 0, 0},
    {DEMO_TEXTURE_1, 0, 0},
};
EXPORT DemoTexList texlist_landtx00 = {texlist_landtx00_names, 2};

EXPORT DemoObject object_land0000_wall = {
    0x17, 0, {0.0f, 0.0f, -100.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0,
};
EXPORT DemoObject object_land0000_ground = {
    0x17, 0, {0.0f, 0.0f, 0.0f}, {0, 0x4000, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_land0000_wall,
};

EXPORT DemoLandEntry objLandTable0000_entries[1] = {
    {{0.0f, 0.0f, 0.0f}, DEMO_LAND_RADIUS, &object_land0000_ground, 0, 0xFFFFFFFFu, DEMO_LAND_FLAGS},
};
EXPORT DemoLandTable objLandTable0000 = {
    1, 0, {0, 0}, DEMO_LAND_DRAW_DISTANCE, objLandTable0000_entries, {0, 0}, &texlist_landtx00,
};

/* Uninitialised: lives beyond the section's raw data and must read as zero. */
EXPORT uint32_t DemoScratch[DEMO_SCRATCH_WORDS];

EXPORT int DemoLibraryVersion(void) { return 1; }
