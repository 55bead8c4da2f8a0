/* Stage 25's part of the demo data library: its land ("objLandTable0025",
 * the demo course's pieces again, drawn in every room) and its land texture
 * list; stage 59 has the same under its own names. Included by data_dll.c
 * after stage 26's part. */

EXPORT DemoLandEntry objLandTable0025_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0025 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0025_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx25 = {texlist_landtx00_names, 2};

EXPORT DemoLandEntry objLandTable0059_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0059 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0059_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx59 = {texlist_landtx00_names, 2};
