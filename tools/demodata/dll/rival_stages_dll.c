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
/* The yard is closed: a wall 80 high on each edge of the floor (the faces of
 * the box the rival control holds the rival in), each facing inward, so that
 * a walker walked to the edge stops there instead of falling off the land
 * (stage 20 has no kill zones to end such a fall). */
static DemoVec land0020_wall_north_vertices[4] = {{-175, -150, -320}, {205, -150, -320}, {-175, -70, -320}, {205, -70, -320}};
static DemoVec land0020_wall_south_vertices[4] = {{205, -150, 280}, {-175, -150, 280}, {205, -70, 280}, {-175, -70, 280}};
static DemoVec land0020_wall_west_vertices[4] = {{-175, -150, 280}, {-175, -150, -320}, {-175, -70, 280}, {-175, -70, -320}};
static DemoVec land0020_wall_east_vertices[4] = {{205, -150, -320}, {205, -150, 280}, {205, -70, -320}, {205, -70, 280}};
LAND_QUAD(land0020_wall_north, 15.0f, -110.0f, -320.0f, 194.2f);
LAND_QUAD(land0020_wall_south, 15.0f, -110.0f, 280.0f, 194.2f);
LAND_QUAD(land0020_wall_west, -175.0f, -110.0f, -20.0f, 302.7f);
LAND_QUAD(land0020_wall_east, 205.0f, -110.0f, -20.0f, 302.7f);
DRAWN_QUAD(drawn0020_wall_north, 0xFF6E7C8Cu, P(-175, -150, -320), P(205, -150, -320), P(-175, -70, -320), P(205, -70, -320));
DRAWN_QUAD(drawn0020_wall_south, 0xFF6E7C8Cu, P(205, -150, 280), P(-175, -150, 280), P(205, -70, 280), P(-175, -70, 280));
DRAWN_QUAD(drawn0020_wall_west, 0xFF64707Eu, P(-175, -150, 280), P(-175, -150, -320), P(-175, -70, 280), P(-175, -70, -320));
DRAWN_QUAD(drawn0020_wall_east, 0xFF64707Eu, P(205, -150, -320), P(205, -150, 280), P(205, -70, -320), P(205, -70, 280));
#define YARD_PIECES(kind, flags) \
    {{15.0f, -150.0f, -20.0f}, 355.0f, &object_##kind##0020_floor, 0, 0, flags}, \
    {{15.0f, -110.0f, -320.0f}, 194.2f, &object_##kind##0020_wall_north, 0, 0, flags}, \
    {{15.0f, -110.0f, 280.0f}, 194.2f, &object_##kind##0020_wall_south, 0, 0, flags}, \
    {{-175.0f, -110.0f, -20.0f}, 302.7f, &object_##kind##0020_wall_west, 0, 0, flags}, \
    {{205.0f, -110.0f, -20.0f}, 302.7f, &object_##kind##0020_wall_east, 0, 0, flags}
EXPORT DemoLandEntry objLandTable0020_entries[10] = {
    YARD_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS),
    YARD_PIECES(land, 0x1u),
};
EXPORT DemoLandTable objLandTable0020 = {
    10, 5, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0020_entries, 0, "landtx20", &texlist_landtx00,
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
/* The danger sign: a white square 240 across facing up and down, one
 * textured strip each way after a texture chunk (word 1) whose number the
 * background sets to the sign's frame. */
#define STG33_SIGN_VTX(x, z) W(x), W(0.0f), W(z), {.u = 0xFFFFFFFFu}
static DemoWord stg33_bg_danger_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    STG33_SIGN_VTX(-120.0f, -120.0f), STG33_SIGN_VTX(-120.0f, 120.0f), STG33_SIGN_VTX(120.0f, -120.0f),
    STG33_SIGN_VTX(120.0f, 120.0f), {.u = 255u},
};
static uint16_t stg33_bg_danger_plist[] = {
    8u, 0u, 65u | 0x01u << 8, 1u + 2u * 13u, 2u,
    4u, 0u, 0u, 0u, 1u, 0u, 255u, 2u, 255u, 0u, 3u, 255u, 255u,
    4u, 1u, 0u, 255u, 0u, 0u, 0u, 3u, 255u, 255u, 2u, 255u, 0u,
    255u,
};
EXPORT DemoChunkModel stg33_bg_danger_model = {stg33_bg_danger_vlist, stg33_bg_danger_plist, {0.0f, 0.0f, 0.0f},
                                               170.0f};
PH_NODE(stg33_bg_danger, stg33_bg_danger_model);

/* The hatch: an empty root and four arms at the panels' hinges, each turned
 * so that its panel (a slab 65 long reaching back toward the centre along
 * the arm's -x, 60 wide) lies in the floor; the panels are display-list
 * models, their top translucent and their body opaque, so the hatch's draw
 * sends the tops to the depth-sorted pass. Its 20-frame motion swings each
 * panel down about its hinge, from closed (frame 0) to open (frame 19). */
#define STG33_PANEL_P(x, y, z) P(x, y, z)
static float stg33_hatch_panel_positions[24] = {
    STG33_PANEL_P(-65, -3, -30), STG33_PANEL_P(0, -3, -30), STG33_PANEL_P(-65, -3, 30), STG33_PANEL_P(0, -3, 30),
    STG33_PANEL_P(-65, 0, -30),  STG33_PANEL_P(0, 0, -30),  STG33_PANEL_P(-65, 0, 30),  STG33_PANEL_P(0, 0, 30)};
static float stg33_hatch_top_positions[24] = {
    STG33_PANEL_P(-63, 0, -28), STG33_PANEL_P(-2, 0, -28), STG33_PANEL_P(-63, 0, 28), STG33_PANEL_P(-2, 0, 28),
    STG33_PANEL_P(-63, 1, -28), STG33_PANEL_P(-2, 1, -28), STG33_PANEL_P(-63, 1, 28), STG33_PANEL_P(-2, 1, 28)};
static DemoVertexAttr stg33_hatch_panel_attrs[2] = {{1, 12, 96, 0, stg33_hatch_panel_positions, 0},
                                                    {255, 0, 0, 0, 0, 0}};
static DemoVertexAttr stg33_hatch_top_attrs[2] = {{1, 12, 96, 0, stg33_hatch_top_positions, 0}, {255, 0, 0, 0, 0, 0}};
static DemoMeshParam stg33_hatch_panel_params[4] = {
    {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0},
    {5, {0, 0, 0}, 0xFF8888A0u}};
static DemoMeshParam stg33_hatch_top_params[4] = {
    {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0},
    {5, {0, 0, 0}, 0x9060C0FFu}};
static uint8_t stg33_hatch_panel_dlist[3 + 72] = {0x90, 0x00, 72, PH_MESH_FACES(PH_MESH_TRIS),
                                                  PH_MESH_FACES(PH_MESH_TURNED)};
static DemoMesh stg33_hatch_panel_meshes[1] = {
    {stg33_hatch_panel_params, 4, stg33_hatch_panel_dlist, sizeof stg33_hatch_panel_dlist}};
static DemoMesh stg33_hatch_top_meshes[1] = {
    {stg33_hatch_top_params, 4, stg33_hatch_panel_dlist, sizeof stg33_hatch_panel_dlist}};
EXPORT DemoModel stg33_hatch_panel_model = {stg33_hatch_panel_attrs, 0, stg33_hatch_panel_meshes, 0, 1, 0,
                                            {-32.5f, -1.5f, 0.0f}, 44.0f};
EXPORT DemoModel stg33_hatch_top_model = {stg33_hatch_top_attrs, 0, 0, stg33_hatch_top_meshes, 0, 1,
                                          {-32.5f, 0.5f, 0.0f}, 42.0f};
#define STG33_HATCH_ARM(n, x, z, turn) \
    static DemoObject stg33_hatch_top##n = {0, &stg33_hatch_top_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, \
                                           {1.0f, 1.0f, 1.0f}, 0, 0}; \
    static DemoObject stg33_hatch_arm##n = {0, &stg33_hatch_panel_model, {x, -4.0f, z}, {0, turn, 0}, \
                                           {1.0f, 1.0f, 1.0f}, &stg33_hatch_top##n, STG33_HATCH_NEXT##n}
#define STG33_HATCH_NEXT3 0
#define STG33_HATCH_NEXT2 &stg33_hatch_arm3
#define STG33_HATCH_NEXT1 &stg33_hatch_arm2
#define STG33_HATCH_NEXT0 &stg33_hatch_arm1
STG33_HATCH_ARM(3, 0.0f, 97.5f, 0xC000);
STG33_HATCH_ARM(2, -97.5f, 0.0f, 0x8000);
STG33_HATCH_ARM(1, 0.0f, -97.5f, 0x4000);
STG33_HATCH_ARM(0, 97.5f, 0.0f, 0);
EXPORT DemoObject stg33_hatch = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &stg33_hatch_arm0, 0};

/* Its motion: per node (root; then each arm and the top on it) a position
 * and an angle channel; an arm keeps its place and turn and swings about its
 * own z from 0 to 0x3000 (its panel's inner edge goes down). */
typedef struct Stg33HatchKeyAng {
    uint32_t frame;
    int32_t ang[3];
} Stg33HatchKeyAng;
typedef struct Stg33HatchMotionNode {
    DEMO_PTR(void) keys[2];
    uint32_t counts[2];
} Stg33HatchMotionNode;
static DemoMotionKeyVec stg33_hatch_still_pos[1] = {{0, {0.0f, 0.0f, 0.0f}}};
static Stg33HatchKeyAng stg33_hatch_still_ang[1] = {{0, {0, 0, 0}}};
#define STG33_HATCH_ARM_KEYS(n, x, z, turn) \
    static DemoMotionKeyVec stg33_hatch_arm##n##_pos[1] = {{0, {x, -4.0f, z}}}; \
    static Stg33HatchKeyAng stg33_hatch_arm##n##_ang[2] = {{0, {0, turn, 0}}, {19, {0, turn, 0x3000}}}
STG33_HATCH_ARM_KEYS(0, 97.5f, 0.0f, 0);
STG33_HATCH_ARM_KEYS(1, 0.0f, -97.5f, 0x4000);
STG33_HATCH_ARM_KEYS(2, -97.5f, 0.0f, 0x8000);
STG33_HATCH_ARM_KEYS(3, 0.0f, 97.5f, 0xC000);
#define STG33_HATCH_STILL {{stg33_hatch_still_pos, stg33_hatch_still_ang}, {1, 1}}
#define STG33_HATCH_SWING(n) {{stg33_hatch_arm##n##_pos, stg33_hatch_arm##n##_ang}, {1, 2}}
static Stg33HatchMotionNode stg33_hatch_motion_nodes[9] = {
    STG33_HATCH_STILL,   STG33_HATCH_SWING(0), STG33_HATCH_STILL, STG33_HATCH_SWING(1), STG33_HATCH_STILL,
    STG33_HATCH_SWING(2), STG33_HATCH_STILL,   STG33_HATCH_SWING(3), STG33_HATCH_STILL,
};
EXPORT DemoMotion stg33_hatch_motion = {(DemoMotionNode*)stg33_hatch_motion_nodes, 20, 0x3, 2};
