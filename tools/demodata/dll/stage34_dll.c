/* The final base's first stage's demo data (stage 34), included by
 * data_dll.c: a flat floor with the stage's land and background texture
 * lists, and one electric barrier of the eighth hall with a single column. */

/* --- Land --- */
static DemoVec land0034_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0034_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0034_floor, 0xFF50505Cu, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0034_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0034_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0034_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0034 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0034_entries, 0, "landtx34", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx34 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_bgtex34 = {texlist_landtx00_names, 2};

/* --- One barrier: a root with one column beside the run --- */
static DemoObject lvexon_denki0809_column = {0x17, 0, {150.0f, 0.0f, 200.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_lvexon_un5_denki_BK0809__un5_denki_BK0809_ = {
    0x17, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &lvexon_denki0809_column, 0};
