/* The hidden base battle's demo data (stage 48), included by data_dll.c: one
 * hangar floor for both walkers, with the stage's land texture list. */

static DemoVec land0048_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {600, 0, -400}, {600, 0, 400}};
LAND_QUAD(land0048_floor, 100, 0, 0, 640.4f);
DRAWN_QUAD(drawn0048_floor, 0xFF708070u, P(-400, 0, -400), P(-400, 0, 400), P(600, 0, -400), P(600, 0, 400));
EXPORT DemoLandEntry objLandTable0048_entries[2] = {
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_drawn0048_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_land0048_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0048 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0048_entries, 0, "landtx48", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx48 = {texlist_landtx00_names, 2};
