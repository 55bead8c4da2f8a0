/* Stage 12's part of the demo data library: its land ("objLandTable0012",
 * the demo course's pieces again), its land texture list, and the harbour's
 * sea and sky standing in for the yard's. Included at the end of
 * data_dll.c, after stage 10's part. */

EXPORT DemoLandEntry objLandTable0012_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0012 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0012_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx12 = {texlist_landtx00_names, 2};

EXPORT DemoChunkModel wb_sea_model = {mh_sea_vlist, mh_sea_plist, {0.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoObject wb_sky_object = {0, &model_democube, {0.0f, 2000.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
