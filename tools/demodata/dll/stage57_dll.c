/* The harbour battle's demo data (stage 57), included by data_dll.c: one
 * quay floor for both players, with the stage's land texture list. */

static DemoVec land0057_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {600, 0, -400}, {600, 0, 400}};
LAND_QUAD(land0057_floor, 100, 0, 0, 640.4f);
DRAWN_QUAD(drawn0057_floor, 0xFF8890A0u, P(-400, 0, -400), P(-400, 0, 400), P(600, 0, -400), P(600, 0, 400));
EXPORT DemoLandEntry objLandTable0057_entries[2] = {
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_drawn0057_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_land0057_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0057 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0057_entries, 0, "landtx57", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx57 = {texlist_landtx00_names, 2};
