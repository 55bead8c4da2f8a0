/* The rival battles' demo data (stage 42), included by data_dll.c after the
 * placeholder boxes: the platform's land template (a flat quad 300 long and
 * 100 wide, its model centre 2.5 below the origin, radius 158.29, so that
 * the platforms made every 300 meet end to end: an untouched platform ahead
 * is a step up from a sinking one, never a gap to fall through) and the
 * drawn platform (a little shorter, so that the joins show), the fireball
 * and its two pieces with their texture lists, and the stage's object and
 * backdrop texture lists. */

/* --- The platform --- */
static DemoVec stg42_dodai_land_model_vertices[4] = {{-150, 0, -50}, {-150, 0, 50}, {150, 0, -50}, {150, 0, 50}};
LAND_QUAD(stg42_dodai_land_model, 0.0f, -2.5f, 0.0f, 158.29f);
EXPORT DemoObject stg42_dodai_land = {
    0x17, &stg42_dodai_land_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0,
};
PH_MESH_BOX(stg42_dodai_box, 0xFF6070A0u, 149.0f, -12.0f, 0.0f, 50.0f);
PH_NODE(stg42_dodai, stg42_dodai_box);

/* --- The fireball and its pieces --- */
PH_BOX(stg42_fireball_model, 0xFFF08020u, 24.0f, -24.0f, 24.0f, 24.0f);
PH_BOX(stg42_fireball_piece0_model, 0xFFF0A040u, 6.0f, -6.0f, 6.0f, 6.0f);
PH_BOX(stg42_fireball_piece1_model, 0xFFD04010u, 4.0f, -4.0f, 4.0f, 4.0f);
PH_NODE(stg42_fireball, stg42_fireball_model);
PH_NODE(stg42_fireball_piece0, stg42_fireball_piece0_model);
PH_NODE(stg42_fireball_piece1, stg42_fireball_piece1_model);
PH_TEXLIST(texlist_stg42_fireball);
PH_TEXLIST(texlist_stg42_fireball_piece0);
PH_TEXLIST(texlist_stg42_fireball_piece1);

/* --- The walker battles (stages 20 and 29, and 56 on stage 29's arena) and
 * the treasure hunters' battle (stage 33): a floor each inside the arena its
 * rival control keeps the fighters in (stage 20's yard box at -150, stage
 * 29's disc at -50, stage 33's square at -340), their land texture lists,
 * stage 33's empty animated land and one colour-pulse row without an object,
 * and placeholder scenery boxes under the names the backgrounds look up. --- */
static DemoVec land0020_floor_vertices[4] = {{-175, -150, -320}, {-175, -150, 280}, {205, -150, -320}, {205, -150, 280}};
LAND_QUAD(land0020_floor, 15.0f, -150.0f, -20.0f, 355.0f);
DRAWN_QUAD(drawn0020_floor, 0xFF50606Eu, P(-175, -150, -320), P(-175, -150, 280), P(205, -150, -320), P(205, -150, 280));
EXPORT DemoLandEntry objLandTable0020_entries[2] = {
    {{15.0f, -150.0f, -20.0f}, 355.0f, &object_drawn0020_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{15.0f, -150.0f, -20.0f}, 355.0f, &object_land0020_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0020 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0020_entries, 0, "landtx20", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx20 = {texlist_landtx00_names, 2};

static DemoVec land0029_floor_vertices[4] = {{-125, -50, -160}, {-125, -50, 120}, {155, -50, -160}, {155, -50, 120}};
LAND_QUAD(land0029_floor, 15.0f, -50.0f, -20.0f, 198.0f);
DRAWN_QUAD(drawn0029_floor, 0xFF404868u, P(-125, -50, -160), P(-125, -50, 120), P(155, -50, -160), P(155, -50, 120));
EXPORT DemoLandEntry objLandTable0029_entries[2] = {
    {{15.0f, -50.0f, -20.0f}, 198.0f, &object_drawn0029_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{15.0f, -50.0f, -20.0f}, 198.0f, &object_land0029_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0029 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0029_entries, 0, "landtx29", &texlist_landtx00,
};

static DemoVec land0033_floor_vertices[4] = {{-145, -340, -145}, {-145, -340, 145}, {145, -340, -145}, {145, -340, 145}};
LAND_QUAD(land0033_floor, 0.0f, -340.0f, 0.0f, 205.1f);
DRAWN_QUAD(drawn0033_floor, 0xFF583C6Eu, P(-145, -340, -145), P(-145, -340, 145), P(145, -340, -145), P(145, -340, 145));
EXPORT DemoLandEntry objLandTable0033_entries[2] = {
    {{0.0f, -340.0f, 0.0f}, 205.1f, &object_drawn0033_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{0.0f, -340.0f, 0.0f}, 205.1f, &object_land0033_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0033 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0033_entries, 0, "landtx33", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0033_uv = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoTexList texlist_landtx33_uv = {texlist_landtx00_names, 2};
EXPORT DemoUvAnimRow uvcinfo_stg33[1] = {{1, 0, 0, 1, 0, 1, 0}};
EXPORT int32_t uvcCount_stg33 = 1;

PH_BOX(stg20_sky_model, 0xFF7090C8u, 600.0f, 0.0f, 20.0f, 600.0f);
PH_NODE(stg20_sky, stg20_sky_model);
PH_BOX(stg29_bg_sky_model, 0xFF182040u, 900.0f, 0.0f, 30.0f, 900.0f);
PH_NODE(stg29_bg_sky, stg29_bg_sky_model);
PH_BOX(stg29_bg_space1_model, 0xFF283870u, 300.0f, 2000.0f, 2100.0f, 300.0f);
PH_NODE(stg29_bg_space1, stg29_bg_space1_model);
PH_BOX(stg29_bg_space2_model, 0xFF402860u, 500.0f, 1800.0f, 1850.0f, 500.0f);
PH_NODE(stg29_bg_space2, stg29_bg_space2_model);
PH_BOX(stg33_bg_dome_model, 0xFF101830u, 1200.0f, 0.0f, 20.0f, 1200.0f);
PH_NODE(stg33_bg_dome, stg33_bg_dome_model);
PH_BOX(stg33_bg_nebula_model, 0xFF302060u, 400.0f, -400.0f, -350.0f, 400.0f);
PH_NODE(stg33_bg_nebula, stg33_bg_nebula_model);
PH_BOX(stg33_bg_nebula_outer_model, 0xFF203060u, 700.0f, -600.0f, -560.0f, 700.0f);
PH_NODE(stg33_bg_nebula_outer, stg33_bg_nebula_outer_model);
PH_BOX(stg33_bg_meteor_model, 0xFF806040u, 60.0f, -640.0f, -540.0f, 60.0f);
PH_NODE(stg33_bg_meteor, stg33_bg_meteor_model);
PH_BOX(stg33_bg_danger_model, 0xFFD02020u, 40.0f, 0.0f, 6.0f, 40.0f);
PH_NODE(stg33_bg_danger, stg33_bg_danger_model);
PH_BOX(stg33_hatch_model, 0xFF8888A0u, 65.0f, 0.0f, 1.0f, 65.0f);
PH_NODE(stg33_hatch, stg33_hatch_model);
