/* Stage 23's part of the demo data library: its land ("objLandTable0023",
 * the demo course's pieces again) and its land texture list. Included by
 * data_dll.c after stage 21's part. */

EXPORT DemoLandEntry objLandTable0023_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0023 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0023_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx23 = {texlist_landtx00_names, 2};

/* Land templates of the moving pieces: a plate of half sizes (hx, hz) at
 * height y (the wall panel, the rolling beam, the three rising platforms and
 * the pillar's solid segment). */
#define HB_PLATE(name, hx, y, hz, r) \
    static DemoVec hbland_##name##_vertices[4] = {{-(hx), y, -(hz)}, {-(hx), y, hz}, {hx, y, -(hz)}, {hx, y, hz}}; \
    static DemoBasicModel hbland_##name = {hbland_##name##_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0, \
                                           {0.0f, y, 0.0f}, r}; \
    EXPORT DemoObject name = {0x17, &hbland_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
HB_PLATE(hb_wall_land, 25, 50, 7, 57.0f);
HB_PLATE(hb_kaiten_land, 100, 10, 20, 103.0f);
HB_PLATE(hb_ugokidai_land0, 40, 0, 40, 57.0f);
HB_PLATE(hb_ugokidai_land1, 50, 0, 50, 71.0f);
HB_PLATE(hb_ugokidai_land2, 60, 0, 60, 85.0f);
HB_PLATE(hb_hashira_land, 25, 50, 25, 57.0f);
