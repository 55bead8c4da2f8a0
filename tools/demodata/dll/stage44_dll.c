/* The bat hunter's space stage demo data (stages 44 and 50), included by
 * data_dll.c after stage 43's (whose path point and path layouts it uses): a
 * flat floor for each stage with their land texture lists, an empty
 * background land table, one animated-land row without an object, the three
 * looping machine paths (the MadBoxes' through the start point), the fire
 * balls' circle path (its last point on the first, a segment of no length),
 * stage 50's truck path and a flat top of moving land for the machines and
 * the floating platform (a low one for the MadBoxes). */

/* --- Land --- */
static DemoVec land0044_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0044_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0044_floor, 0xFF182040u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0044_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0044_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0044_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0044 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0044_entries, 0, "landtx44", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0044_uv = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoTexList texlist_landtx44 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx44_uv = {texlist_landtx00_names, 2};
EXPORT DemoUvAnimRow uvcinfo_stg44[1] = {{1, 0, 0, 1, 0, 1, 0}};
EXPORT int32_t uvcCount_stg44 = 1;

EXPORT DemoLandEntry objLandTable0050_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0044_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0044_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0050 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0050_entries, 0, "landtx50", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx50 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx50_uv = {texlist_landtx00_names, 2};
EXPORT DemoUvAnimRow uvcinfo_stg50[1] = {{1, 0, 0, 1, 0, 1, 0}};
EXPORT int32_t uvcCount_stg50 = 1;

/* --- Paths (points of kind 1: two angles, the length to the next point and a position) --- */
static DemoRailPoint stg44_path1_points[4] = {
    {0, 0, 300.000f, {-300.000f, 0.000f, 200.000f}},
    {0, 0, 120.000f, {0.000f, 0.000f, 200.000f}},
    {0, 0, 300.000f, {0.000f, 0.000f, 320.000f}},
    {0, 0, 120.000f, {-300.000f, 0.000f, 320.000f}}};
static DemoRailPoint stg44_path2_points[4] = {
    {0, 0, 300.000f, {100.000f, 0.000f, 200.000f}},
    {0, 0, 120.000f, {400.000f, 0.000f, 200.000f}},
    {0, 0, 300.000f, {400.000f, 0.000f, 320.000f}},
    {0, 0, 120.000f, {100.000f, 0.000f, 320.000f}}};
/* The MadBoxes' loop starts at the start point: a player standing there is
 * carried round it. */
static DemoRailPoint stg44_path3_points[4] = {
    {0, 0, 200.000f, {0.000f, 0.000f, 0.000f}},
    {0, 0, 100.000f, {0.000f, 0.000f, 200.000f}},
    {0, 0, 200.000f, {-100.000f, 0.000f, 200.000f}},
    {0, 0, 100.000f, {-100.000f, 0.000f, 0.000f}}};
static DemoRailPoint stg44_fb2_path_points[13] = {
    {0, 0, 26.710f, {0.000f, 0.000f, 51.600f}},
    {0, 0, 26.710f, {25.800f, 0.000f, 44.687f}},
    {0, 0, 26.710f, {44.687f, 0.000f, 25.800f}},
    {0, 0, 26.710f, {51.600f, 0.000f, 0.000f}},
    {0, 0, 26.710f, {44.687f, 0.000f, -25.800f}},
    {0, 0, 26.710f, {25.800f, 0.000f, -44.687f}},
    {0, 0, 26.710f, {0.000f, 0.000f, -51.600f}},
    {0, 0, 26.710f, {-25.800f, 0.000f, -44.687f}},
    {0, 0, 26.710f, {-44.687f, 0.000f, -25.800f}},
    {0, 0, 26.710f, {-51.600f, 0.000f, -0.000f}},
    {0, 0, 26.710f, {-44.687f, 0.000f, 25.800f}},
    {0, 0, 26.710f, {-25.800f, 0.000f, 44.687f}},
    {0, 0, 0.000f, {-0.000f, 0.000f, 51.600f}}};
static DemoRailPoint stg50_truckpath_points[4] = {
    {0, 0, 300.000f, {-300.000f, 0.000f, 200.000f}},
    {0, 0, 120.000f, {0.000f, 0.000f, 200.000f}},
    {0, 0, 300.000f, {0.000f, 0.000f, 320.000f}},
    {0, 0, 120.000f, {-300.000f, 0.000f, 320.000f}}};
EXPORT DemoRail stg44_path1 = {1, 4, 840.00f, stg44_path1_points, 0};
EXPORT DemoRail stg44_path2 = {1, 4, 840.00f, stg44_path2_points, 0};
EXPORT DemoRail stg44_path3 = {1, 4, 600.00f, stg44_path3_points, 0};
EXPORT DemoRail stg44_fb2_path = {1, 13, 320.52f, stg44_fb2_path_points, 0};
EXPORT DemoRail stg50_truckpath = {1, 4, 840.00f, stg50_truckpath_points, 0};

/* --- Moving land of the machines and the floating platform: one flat top each --- */
static DemoVec stg44_top_vertices[4] = {{-30, 20, -30}, {-30, 20, 30}, {30, 20, -30}, {30, 20, 30}};
LAND_QUAD(stg44_top, 0, 20, 0, 42.5f);
/* The MadBox's top is low: its path crosses the start point and it picks up a
 * player standing there. */
static DemoVec stg44_low_top_vertices[4] = {{-30, 3, -30}, {-30, 3, 30}, {30, 3, -30}, {30, 3, 30}};
LAND_QUAD(stg44_low_top, 0, 3, 0, 42.5f);
EXPORT DemoObject stg44_madbox_land = {0x17, &stg44_low_top, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject stg44_truck_land = {0x17, &stg44_top, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject stg44_trailer_land = {0x17, &stg44_top, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject stg44_ashiba_land = {0x17, &stg44_top, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
