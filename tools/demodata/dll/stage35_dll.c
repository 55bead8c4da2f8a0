/* The final base's walker stage's demo data (stage 35), included by
 * data_dll.c: a flat floor with the stage's land texture list . */

/* --- Land --- */
static DemoVec land0035_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0035_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0035_floor, 0xFF303848u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0035_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0035_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0035_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0035 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0035_entries, 0, "landtx35", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx35 = {texlist_landtx00_names, 2};
