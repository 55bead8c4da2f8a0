/* The final base's walker stage's demo data (stage 36), included by
 * data_dll.c: a flat floor with the stage's land texture list
 * and the zone land piece. */

/* --- Land --- */
static DemoVec land0036_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0036_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0036_floor, 0xFF303848u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0036_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0036_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0036_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0036 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0036_entries, 0, "landtx36", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx36 = {texlist_landtx00_names, 2};

/* --- The zone land: a square placed by the stage at its own place --- */
static DemoVec stg36_zoneland_vertices[4] = {{-40, 0, -40}, {-40, 0, 40}, {40, 0, -40}, {40, 0, 40}};
LAND_QUAD(stg36_zoneland, 0, 0, 0, 56.6f);
