/* The meteor herd's demo data (stage 32), included by data_dll.c: a flat
 * floor, one raised slab of the upper level (solid only while the hunter is
 * above the level height), empty switched, scrolled and flipped land tables
 * with the stage's land texture lists, and one animated-land row without an
 * object, and the land of the moving-land objects. */

/* --- Land --- */
static DemoVec land0032_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0032_floor, 200, 0, 0, 721.2f);
static DemoVec land0032_upper_vertices[4] = {{600, 250, 200}, {600, 250, 300}, {700, 250, 200}, {700, 250, 300}};
LAND_QUAD(land0032_upper, 650, 250, 250, 71.0f);
DRAWN_QUAD(drawn0032_floor, 0xFF302848u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0032_entries[3] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0032_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0032_floor, 0, 0, 0x1u},
    {{650.0f, 250.0f, 250.0f}, 71.0f, &object_land0032_upper, 0, 0, 0x60000001u},
};
EXPORT DemoLandTable objLandTable0032 = {
    3, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0032_entries, 0, "landtx32", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0032_ma = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoLandTable objLandTable0032_uv = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoLandTable objLandTable0032_tani = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoTexList texlist_landtx32 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx32_ma = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx32_uv = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx32_tani = {texlist_landtx00_names, 2};

/* --- Animated land rows, in the 20-byte form of stage 30's --- */
EXPORT DemoUvAnimRow uvcinfo_stg32[1] = {{1, 0, 0, 1, 0, 1, 0}};
EXPORT int32_t uvcCount_stg32 = 1;

/* --- The moving-land objects' land: a flat top each, in the objects' frame;
 * the templates carry angles, a position and links the copies must drop.
 * Radii: the box 90 and the shutter 50 (both shapes), the floating
 * container 190. --- */
static DemoVec stg32_box_top_vertices[4] = {{-65, 40, -65}, {-65, 40, 65}, {65, 40, -65}, {65, 40, 65}};
LAND_QUAD(stg32_box_top, 0, 40, 0, 90.0f);
static DemoVec stg32_shut_top_vertices[4] = {{-30, 80, -5}, {-30, 80, 5}, {30, 80, -5}, {30, 80, 5}};
LAND_QUAD(stg32_shut_top, 0, 40, 0, 50.0f);
static DemoVec stg32_shut_open_top_vertices[4] = {{-30, 0, -5}, {-30, 0, 5}, {30, 0, -5}, {30, 0, 5}};
LAND_QUAD(stg32_shut_open_top, 0, 40, 0, 50.0f);
static DemoVec stg32_aircont_top_vertices[4] = {{-130, 60, -130}, {-130, 60, 130}, {130, 60, -130}, {130, 60, 130}};
LAND_QUAD(stg32_aircont_top, 0, 60, 0, 190.0f);
EXPORT DemoObject stg32_mdcontbox_land = {0x17, &stg32_box_top, {5.0f, 6.0f, 7.0f}, {0x100, 0x200, 0x300},
                                          {1.0f, 1.0f, 1.0f}, &object_stg32_shut_top, &object_stg32_aircont_top};
EXPORT DemoObject stg32_meteoshut_land = {0x17, &stg32_shut_top, {5.0f, 6.0f, 7.0f}, {0x100, 0x200, 0x300},
                                          {1.0f, 1.0f, 1.0f}, &object_stg32_box_top, 0};
EXPORT DemoObject stg32_meteoshut_open_land = {0x17, &stg32_shut_open_top, {0.0f, 0.0f, 0.0f}, {0, 0, 0},
                                               {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject stg32_aircont_land = {0x17, &stg32_aircont_top, {5.0f, 6.0f, 7.0f}, {0x100, 0x200, 0x300},
                                        {1.0f, 1.0f, 1.0f}, 0, &object_stg32_box_top};
