/* The retro hillside's demo data (stage 31), included by data_dll.c: a flat
 * floor with the stage's land texture lists and empty tables of animated and
 * scrolling land. */

/* --- Land --- */
static DemoVec land0031_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0031_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0031_floor, 0xFF3C8A3Cu, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0031_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0031_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0031_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0031 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0031_entries, 0, "landtx31", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0031_ani = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoLandTable objLandTable0031_uv = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoTexList texlist_landtx31 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx31_ani = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx31_uv = {texlist_landtx00_names, 2};
