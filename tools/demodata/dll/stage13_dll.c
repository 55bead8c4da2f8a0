/* Stage 13's part of the demo data library: its land ("objLandTable0013", the
 * demo course's pieces again), its land texture list, the stage motion rows
 * "header_stg13" and the sky (the fog jungle's sky box as the city's sky).
 * Included at the end of data_dll.c, after stage 04's part. */

EXPORT DemoLandEntry objLandTable0013_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0013 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0013_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx13 = {texlist_landtx00_names, 2};

/* Stage motion rows: {slot, node count, 32-bit motion}, ended by slot -1. */
typedef struct DemoStage13MotionRow {
    int16_t id;
    int16_t nodes;
    DEMO_PTR(void) motion;
} DemoStage13MotionRow;
EXPORT DemoStage13MotionRow header_stg13[2] = {{298, 2, &motion_democube}, {-1, 0, 0}};

EXPORT DemoObject ce_sky_object = {0x14, &model_fg_sky, {0.0f, -732.0f, -10.0f}, {0, -2920, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* The truck body's two lamp texture lists (lit and unlit lamps); the demo
 * library has no truck model, so both hold the land pictures. */
EXPORT DemoTexList texlist_ce_truck_bright = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_ce_truck_dark = {texlist_landtx00_names, 1};
