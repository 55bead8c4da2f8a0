/* The final base's first stage's demo data (stage 34), included by
 * data_dll.c: a flat floor with the stage's land and background texture
 * lists, the floating platforms' own texture lists, and one electric
 * barrier of the eighth hall with a single column. */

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

/* --- The floating platforms' own texture lists (shared by the final-base
 * stages): STEP's nine and STEPB's ten pictures, "et64_3" first; the others
 * are placeholder names. --- */
static DemoTexName texlist_cc_step_names[9] = {
    {"et64_3", 0, 0},       {"cc_step_tex02", 0, 0}, {"cc_step_tex03", 0, 0},
    {"cc_step_tex04", 0, 0}, {"cc_step_tex05", 0, 0}, {"cc_step_tex06", 0, 0},
    {"cc_step_tex07", 0, 0}, {"cc_step_tex08", 0, 0}, {"cc_step_tex09", 0, 0}};
static DemoTexName texlist_cc_stepb_names[10] = {
    {"et64_3", 0, 0},        {"cc_stepb_tex02", 0, 0}, {"cc_stepb_tex03", 0, 0}, {"cc_stepb_tex04", 0, 0},
    {"cc_stepb_tex05", 0, 0}, {"cc_stepb_tex06", 0, 0}, {"cc_stepb_tex07", 0, 0}, {"cc_stepb_tex08", 0, 0},
    {"cc_stepb_tex09", 0, 0}, {"cc_stepb_tex10", 0, 0}};
EXPORT DemoTexList texlist_cc_step = {texlist_cc_step_names, 9};
EXPORT DemoTexList texlist_cc_stepb = {texlist_cc_stepb_names, 10};

/* --- One barrier: a root with one column beside the run --- */
static DemoObject lvexon_denki0809_column = {0x17, 0, {150.0f, 0.0f, 200.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_lvexon_un5_denki_BK0809__un5_denki_BK0809_ = {
    0x17, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &lvexon_denki0809_column, 0};

/* --- The time switch's look (shared by the final-base stages) --- */
/* Base: a flat plate of the display-list kind, one unit up. */
static float cc_switch_base_positions[12] = {P(-5, 1, -5), P(-5, 1, 5), P(5, 1, -5), P(5, 1, 5)};
static DemoVertexAttr cc_switch_base_attrs[2] = {{1, 12, 48, 0, cc_switch_base_positions, 0}, {255, 0, 0, 0, 0, 0}};
static DemoMeshParam cc_switch_base_params[4] = {
    {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, {5, {0, 0, 0}, 0xFF606070u}};
static uint8_t cc_switch_base_dlist[7] = {0x98, 0x00, 0x04, 0, 1, 2, 3};
static DemoMesh cc_switch_base_meshes[1] = {{cc_switch_base_params, 4, cc_switch_base_dlist, sizeof cc_switch_base_dlist}};
static DemoModel cc_switch_base = {cc_switch_base_attrs, 0, cc_switch_base_meshes, 0, 1, 0, {0.0f, 1.0f, 0.0f}, 7.1f};
EXPORT DemoObject draw_cc_switch = {0x17, &cc_switch_base, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* Ball and rings: position-and-colour chunks of one unlit strip (the ball
 * takes the switch's blink colour on every vertex). */
#define CC_SWITCH_VTX(x, y, z, argb) W(x), W(y), W(z), {.u = (argb)}
EXPORT DemoWord cc_switch_ball_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    CC_SWITCH_VTX(-3.0f, 9.0f, 0.0f, 0xFFFFFFFFu), CC_SWITCH_VTX(-3.0f, 3.0f, 0.0f, 0xFFFFFFFFu),
    CC_SWITCH_VTX(3.0f, 9.0f, 0.0f, 0xFFFFFFFFu), CC_SWITCH_VTX(3.0f, 3.0f, 0.0f, 0xFFFFFFFFu),
    {.u = 255u},
};
EXPORT DemoWord cc_switch_ring_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    CC_SWITCH_VTX(-4.5f, 6.0f, -4.5f, 0xFF60C0FFu), CC_SWITCH_VTX(-4.5f, 6.0f, 4.5f, 0xFF60C0FFu),
    CC_SWITCH_VTX(4.5f, 6.0f, -4.5f, 0xFF60C0FFu), CC_SWITCH_VTX(4.5f, 6.0f, 4.5f, 0xFF60C0FFu),
    {.u = 255u},
};
EXPORT uint16_t cc_switch_quad_plist[] = {64u | 0x01u << 8, 1u + 1u * 5u, 1u, 4u, 0u, 1u, 2u, 3u, 255u};
EXPORT DemoChunkModel cc_switch_ball = {cc_switch_ball_vlist, cc_switch_quad_plist, {0.0f, 6.0f, 0.0f}, 4.3f};
EXPORT DemoChunkModel cc_switch_ring = {cc_switch_ring_vlist, cc_switch_quad_plist, {0.0f, 6.0f, 0.0f}, 6.4f};
EXPORT DemoObject draw_cc_switch_ball = {0, &cc_switch_ball, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject draw_cc_switch_ring_a = {0, &cc_switch_ring, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject draw_cc_switch_ring_b = {0, &cc_switch_ring, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
