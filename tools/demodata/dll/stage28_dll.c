/* Stage 28's part of the demo data library: its land ("objLandTable0028",
 * the demo course's pieces again, drawn in every view) and its land texture
 * list. Included by data_dll.c after stage 26's part. */

EXPORT DemoLandEntry objLandTable0028_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0028 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0028_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx28 = {texlist_landtx00_names, 2};
