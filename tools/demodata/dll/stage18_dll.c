/* The lagoon's demo data (stage 18), included by data_dll.c: one beach floor
 * drawn in every region of the stage, with the stage's land texture list. */

/* --- Land --- */
static DemoVec land0018_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {600, 0, -400}, {600, 0, 400}};
LAND_QUAD(land0018_floor, 100, 0, 0, 640.4f);
DRAWN_QUAD(drawn0018_floor, 0xFFD8C898u, P(-400, 0, -400), P(-400, 0, 400), P(600, 0, -400), P(600, 0, 400));
EXPORT DemoLandEntry objLandTable0018_entries[2] = {
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_drawn0018_floor, 0, 0x00701C02u, DEMO_STAGE_DRAWN_FLAGS},
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_land0018_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0018 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0018_entries, 0, "landtx18", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx18 = {texlist_landtx00_names, 2};
