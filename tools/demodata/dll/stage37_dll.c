/* The final base's bat-hunter stage's demo data (stage 37), included by
 * data_dll.c: a flat floor, the stage's land texture list, the clear
 * switch's button land and the cover's three land pieces (closed cover,
 * frame and open cover) high above the run. */

/* --- Land --- */
static DemoVec land0037_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0037_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0037_floor, 0xFF283040u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0037_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0037_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0037_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0037 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0037_entries, 0, "landtx37", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx37 = {texlist_landtx00_names, 2};

/* --- The final base's moving land --- */
static DemoVec cc_clearswitch_vertices[4] = {{-20, 2, -20}, {-20, 2, 20}, {20, 2, -20}, {20, 2, 20}};
LAND_QUAD(cc_clearswitch, 0, 2, 0, 28.3f);
static DemoVec cc2_cover_close_vertices[4] = {{-340, 300, -240}, {-340, 300, -200}, {-300, 300, -240}, {-300, 300, -200}};
LAND_QUAD(cc2_cover_close, -320, 300, -220, 28.3f);
static DemoVec cc2_cover_frame_vertices[4] = {{-360, 320, -260}, {-360, 320, -180}, {-280, 320, -260}, {-280, 320, -180}};
LAND_QUAD(cc2_cover_frame, -320, 320, -220, 56.6f);
static DemoVec cc2_cover_open_vertices[4] = {{-380, 300, -240}, {-380, 300, -200}, {-340, 300, -240}, {-340, 300, -200}};
LAND_QUAD(cc2_cover_open, -360, 300, -220, 28.3f);
