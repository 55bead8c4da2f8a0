/* The dark colony's demo data (stage 27), included by data_dll.c: a flat
 * floor with the stage's land texture lists (the plain list, the poison,
 * "uv" and lamp-lit ones). */

/* --- Land --- */
static DemoVec land0027_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0027_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0027_floor, 0xFF5E6470u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0027_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0027_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0027_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0027 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0027_entries, 0, "landtx27", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx27 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx27_uv = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx27_poison = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx27_light = {texlist_landtx00_names, 2};
