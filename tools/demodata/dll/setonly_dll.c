/* The demo data of the stages that place other stages' objects (15, 19, 51
 * and 55), included by data_dll.c after stage 12's part: their land (the demo
 * course's pieces again; stage 19 a wide floor of its own) and land texture
 * lists, stage 15's own sky and sea
 * (the yard's stand-ins again), stage 55's background hall. */

EXPORT DemoLandEntry objLandTable0015_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0015 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0015_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx15 = {texlist_landtx00_names, 2};
EXPORT DemoChunkModel wb15_sea_model = {mh_sea_vlist, mh_sea_plist, {0.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoObject wb15_sky_object = {0, &model_democube, {0.0f, 2000.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* Stage 19: one flat floor at 0 over x -250..400, z -250..250, drawn and as
 * land. The rival keeps within 130 of a point 45 under the origin, some 122
 * across at the floor's height: the floor reaches well past that on every
 * side, so that neither hero runs off it while they fight, and past the
 * placed objects' lines beside the run. */
static DemoVec rival19_floor_vertices[4] = {{-250, 0, -250}, {-250, 0, 250}, {400, 0, -250}, {400, 0, 250}};
LAND_QUAD(rival19_floor, 75, 0, 0, 410.0f);
DRAWN_QUAD(drawnrival19_floor, 0xFF5AA050u, P(-250, 0, -250), P(-250, 0, 250), P(400, 0, -250), P(400, 0, 250));
EXPORT DemoLandEntry objLandTable0019_entries[2] = {
    {{75.0f, 0.0f, 0.0f}, 410.0f, &object_drawnrival19_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{75.0f, 0.0f, 0.0f}, 410.0f, &object_rival19_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0019 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0019_entries, 0, "landtx00", &texlist_landtx00,
};

EXPORT DemoLandEntry objLandTable0051_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0051 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0051_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx51 = {texlist_landtx00_names, 2};

EXPORT DemoLandEntry objLandTable0055_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0055 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0055_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx55 = {texlist_landtx00_names, 2};
/* Stage 55's background stands where the stage places it: the colony's hall
 * as a two-sided box around the whole course (3000 across, from 600 below the
 * floor to 900 above), so the players and the camera stay inside its walls. */
PH_BOX(lc55_bg_hall, 0xFF302848u, 1500.0f, -600.0f, 900.0f, 1500.0f);
EXPORT DemoObject lc55_bg_object = {0, &lc55_bg_hall, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* Stage 39 (the two-player streets): its land goes whole to the land
 * manager, which draws the drawn entries as chunk models: one floor of its
 * own (positions and colours, one unlit strip over x -100..460,
 * z -200..200), then the demo course's colliding pieces; and its land
 * texture list. */
#define FLOOR39_VTX(x, z) W(x), W(0.0f), W(z), {.u = 0xFF505A6Eu}
EXPORT DemoWord drawn0039_floor_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    FLOOR39_VTX(-100.0f, -200.0f), FLOOR39_VTX(-100.0f, 200.0f), FLOOR39_VTX(460.0f, -200.0f), FLOOR39_VTX(460.0f, 200.0f),
    {.u = 255u},
};
#undef FLOOR39_VTX
EXPORT uint16_t drawn0039_floor_plist[] = {64u | 0x01u << 8, 1u + 1u * 5u, 1u, 4u, 0u, 1u, 2u, 3u, 255u};
EXPORT DemoChunkModel drawn0039_floor = {drawn0039_floor_vlist, drawn0039_floor_plist, {180.0f, 0.0f, 0.0f}, 344.0f};
EXPORT DemoObject object_drawn0039_floor = {0x17, &drawn0039_floor, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoLandEntry objLandTable0039_entries[1 + DEMO_STAGE_DRAWN_ENTRIES] = {
    {{180.0f, 0.0f, 0.0f}, 344.0f, &object_drawn0039_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0039 = {
    1 + DEMO_STAGE_DRAWN_ENTRIES, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0039_entries, 0, "landtx39", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx39 = {texlist_landtx00_names, 2};
