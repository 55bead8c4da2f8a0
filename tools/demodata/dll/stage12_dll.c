/* Stage 12's part of the demo data library: its land ("objLandTable0012",
 * the demo course's pieces again), its land texture list, the harbour's
 * sea and sky standing in for the yard's, and the shootable radar's whole
 * and broken bases and dish with the broken base's own texture list.
 * Included at the end of data_dll.c, after stage 10's part and the
 * placeholder boxes. */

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

/* The shootable radar: display-list boxes on object-tree nodes, and the
 * broken base's own texture list (placeholder names: the land's). */
PH_MESH_BOX(model_wb_raders, 0xFF8090A0u, 15.0f, 0.0f, 70.0f, 15.0f);
PH_MESH_BOX(model_wb_raders_broken, 0xFF606060u, 15.0f, 0.0f, 40.0f, 15.0f);
PH_MESH_BOX(model_wb_raders_dish, 0xFFC0C0C0u, 30.0f, -5.0f, 5.0f, 5.0f);
EXPORT DemoObject object_wb_raders = {0, &model_wb_raders, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_wb_raders_broken = {0, &model_wb_raders_broken, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_wb_raders_dish = {0, &model_wb_raders_dish, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoTexList texlist_wb_raders_broken = {texlist_landtx00_names, 2};
