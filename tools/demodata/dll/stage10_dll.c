/* The harbour stage's demo data: a flat quay with its texture list, the
 * stage motion rows "header_stg10", a 3 x 3 sea, a sky, and placeholder land
 * templates and drawings of the harbour's objects (plates in a colour of
 * their own), the rocket, gulls and board as the demo cube, a cloud sheet.
 * Included at the end of data_dll.c, whose land and drawing macros it uses. */

/* --- Land --- */
static DemoVec land0010_quay_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {1400, 0, -400}, {1400, 0, 400}};
LAND_QUAD(land0010_quay, 500, 0, 0, 985.0f);
DRAWN_QUAD(drawn0010_quay, 0xFF707880u, P(-400, 0, -400), P(-400, 0, 400), P(1400, 0, -400), P(1400, 0, 400));
EXPORT DemoLandEntry objLandTable0010_entries[2] = {
    {{500.0f, 0.0f, 0.0f}, 985.0f, &object_drawn0010_quay, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{500.0f, 0.0f, 0.0f}, 985.0f, &object_land0010_quay, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0010 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0010_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx10 = {texlist_landtx00_names, 2};

/* --- Stage motion rows: {id, nodes, motion}, ended by id -1 --- */
typedef struct DemoStageMotionRow {
    int16_t id;
    int16_t nodes;
    DEMO_PTR(void) motion;
} DemoStageMotionRow;
EXPORT DemoStageMotionRow header_stg10[2] = {{299, 2, &motion_democube}, {-1, 0, 0}};

/* --- The sea: 3 x 3 positions and colours (type 35), one texture chunk and
 * two strips of six --- */
#define SEA_VTX(x, z, colour) W(x), W(0.0f), W(z), {.u = (colour)}
EXPORT DemoWord mh_sea_vlist[2 + 9 * 4 + 1] = {
    {.u = 35u | (1u + 9u * 4u) << 16}, {.u = 0u | 9u << 16},
    SEA_VTX(-3000.0f, -3000.0f, 0xFF1E4B8Cu), SEA_VTX(0.0f, -3000.0f, 0xFF285A9Bu), SEA_VTX(3000.0f, -3000.0f, 0xFF1E4B8Cu),
    SEA_VTX(-3000.0f, 0.0f, 0xFF285A9Bu),     SEA_VTX(0.0f, 0.0f, 0xFF3269AAu),     SEA_VTX(3000.0f, 0.0f, 0xFF285A9Bu),
    SEA_VTX(-3000.0f, 3000.0f, 0xFF1E4B8Cu),  SEA_VTX(0.0f, 3000.0f, 0xFF285A9Bu),  SEA_VTX(3000.0f, 3000.0f, 0xFF1E4B8Cu),
    {.u = 255u},
};
EXPORT uint16_t mh_sea_plist[] = {
    8u, 0u, 64u | 0x01u << 8, 1u + 2u * 7u, 2u, 6u, 0u, 3u, 1u, 4u, 2u, 5u, 6u, 3u, 6u, 4u, 7u, 5u, 8u, 255u,
};
EXPORT DemoChunkModel mh_sea_model = {mh_sea_vlist, mh_sea_plist, {0.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoObject mh_sky_object = {0, &model_democube, {0.0f, 2000.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
/* --- The cloud sheet: a translucent white square 3000 across (type 35),
 * picture 0 over it in one textured strip (type 65: index, u, v), and the
 * sheet's texture-coordinate offset list "mh_cloud_sheet_uv": one list of the
 * strip's four elements (words 5 + 2 + 3j and 5 + 3 + 3j), one key --- */
#define SHEET_VTX(x, z) W(x), W(0.0f), W(z), {.u = 0x80FFFFFFu}
EXPORT DemoWord mh_cloud_sheet_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    SHEET_VTX(-1500.0f, -1500.0f), SHEET_VTX(-1500.0f, 1500.0f), SHEET_VTX(1500.0f, -1500.0f), SHEET_VTX(1500.0f, 1500.0f),
    {.u = 255u},
};
EXPORT uint16_t mh_cloud_sheet_plist[] = {
    8u, 0u, 65u | 0x01u << 8, 1u + 1u * 13u, 1u, 4u, 0u, 0u, 0u, 1u, 0u, 255u, 2u, 255u, 0u, 3u, 255u, 255u, 255u,
};
EXPORT DemoChunkModel mh_cloud_sheet = {mh_cloud_sheet_vlist, mh_cloud_sheet_plist, {0.0f, 0.0f, 0.0f}, 2122.0f};
static int16_t mh_cloud_sheet_uv_keys[2 + 2 + 4 * 2] = {1, 1, 5, 4, 0, 0, 0, 255, 255, 0, 255, 255};
EXPORT DemoMeshFrameAnim mh_cloud_sheet_uv = {0u, 0u, 1u, 0, mh_cloud_sheet_uv_keys, 0, 0};

/* --- Land templates: a plate of half sizes (hx, hz) at height y whose
 * radius gives the object's land class --- */
#define MH_PLATE(name, hx, y, hz, r) \
    static DemoVec mhland_##name##_vertices[4] = {{-(hx), y, -(hz)}, {-(hx), y, hz}, {hx, y, -(hz)}, {hx, y, hz}}; \
    static DemoBasicModel mhland_##name = {mhland_##name##_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0, \
                                           {0.0f, y, 0.0f}, r}; \
    EXPORT DemoObject object_mh_##name = {0x17, &mhland_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
MH_PLATE(truck, 13, 9, 18, 27.41f);
MH_PLATE(cont, 8, 20, 8, 16.44f);
MH_PLATE(cont0, 23, 2, 8, 33.35f);
MH_PLATE(contb, 8, 2, 10, 16.49f);
MH_PLATE(msbrilong, 20, 15, 120, 122.0f);
MH_PLATE(msbrishort, 20, 15, 42, 47.0f);
MH_PLATE(msbrimini, 20, 15, 20, 29.0f);
MH_PLATE(msbrislope, 20, 15, 120, 122.0f);
MH_PLATE(slider, 40, 10, 35, 54.87f);
MH_PLATE(stopper, 12, 10, 12, 18.93f);
MH_PLATE(tank, 60, 80, 60, 97.06f);
MH_PLATE(cover, 40, 30, 40, 57.0f);

/* --- Drawings: a flat plate in the object's colour; children are the
 * parts the object draws on their own --- */
#define MH_DRAWN(name, colour, hx, y, hz) \
    static float mhdraw_##name##_positions[12] = {P(-(hx), y, -(hz)), P(-(hx), y, hz), P(hx, y, -(hz)), P(hx, y, hz)}; \
    static DemoVertexAttr mhdraw_##name##_attrs[2] = {{1, 12, 48, 0, mhdraw_##name##_positions, 0}, \
                                                      {255, 0, 0, 0, 0, 0}}; \
    static DemoMeshParam mhdraw_##name##_params[4] = {{0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, \
                                                      {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, \
                                                      {5, {0, 0, 0}, colour}}; \
    static uint8_t mhdraw_##name##_dlist[7] = {0x98, 0x00, 0x04, 0, 1, 2, 3}; \
    static DemoMesh mhdraw_##name##_meshes[1] = {{mhdraw_##name##_params, 4, mhdraw_##name##_dlist, 7}}; \
    static DemoModel mhdraw_##name = {mhdraw_##name##_attrs, 0, mhdraw_##name##_meshes, 0, 1, 0, \
                                      {0.0f, 0.0f, 0.0f}, 0.0f}
#define MH_NODE(name, model, child, sibling) \
    EXPORT DemoObject name = {0, &mhdraw_##model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, child, sibling}
MH_DRAWN(truck, 0xFFC8A020u, 13, 9, 18);
MH_DRAWN(lamp, 0xFFFF3030u, 2, 14, 2);
MH_DRAWN(wheel, 0xFF202020u, 13, 0, 3);
MH_DRAWN(cont, 0xFF3080C0u, 8, 20, 8);
MH_DRAWN(cont0, 0xFFC05030u, 23, 2, 8);
MH_DRAWN(contb, 0xFF30A060u, 8, 2, 10);
MH_DRAWN(walk, 0xFF9090A0u, 20, 15, 120);
MH_DRAWN(walkshort, 0xFF9090A0u, 20, 15, 42);
MH_DRAWN(walkmini, 0xFF9090A0u, 20, 15, 20);
MH_DRAWN(slider, 0xFF606070u, 40, 10, 35);
MH_DRAWN(stopper, 0xFFB0B040u, 12, 10, 12);
MH_DRAWN(tank, 0xFFD0D0D0u, 60, 80, 60);
MH_DRAWN(cover, 0xFF507050u, 40, 30, 40);
MH_DRAWN(post, 0xFF808080u, 3, 40, 3);
MH_DRAWN(board, 0xFFA07040u, 25, 5, 45);
MH_DRAWN(pic, 0xFFE0E0E0u, 5, 5, 5);
MH_DRAWN(dish, 0xFFE0E0F0u, 15, 30, 5);
MH_NODE(draw_mh_truck_rear, wheel, 0, 0);
MH_NODE(draw_mh_truck_front, wheel, 0, &draw_mh_truck_rear);
MH_NODE(draw_mh_truck_lamp, lamp, 0, &draw_mh_truck_front);
MH_NODE(draw_mh_truck, truck, &draw_mh_truck_lamp, 0);
MH_NODE(draw_mh_cont, cont, 0, 0);
MH_NODE(draw_mh_cont0, cont0, 0, 0);
MH_NODE(draw_mh_contb, contb, 0, 0);
MH_NODE(draw_mh_msbrilong, walk, 0, 0);
MH_NODE(draw_mh_msbrishort, walkshort, 0, 0);
MH_NODE(draw_mh_msbrimini, walkmini, 0, 0);
MH_NODE(draw_mh_msbrislope, walk, 0, 0);
MH_NODE(draw_mh_slider_lamp, lamp, 0, 0);
MH_NODE(draw_mh_slider, slider, &draw_mh_slider_lamp, 0);
MH_NODE(draw_mh_stopper_lamp, lamp, 0, 0);
MH_NODE(draw_mh_stopper, stopper, &draw_mh_stopper_lamp, 0);
MH_NODE(draw_mh_tank_top, stopper, 0, 0);
MH_NODE(draw_mh_tank, tank, &draw_mh_tank_top, 0);
MH_NODE(draw_mh_cover, cover, 0, 0);
MH_NODE(draw_mh_signal_lamp, lamp, 0, 0);
MH_NODE(draw_mh_signal, post, &draw_mh_signal_lamp, 0);
MH_NODE(draw_mh_boab, board, 0, 0);
MH_NODE(draw_mh_pic, pic, 0, 0);
EXPORT DemoObject draw_mh_rader_dish = {0, &mhdraw_dish, {0.0f, 30.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject draw_mh_rader = {0, &mhdraw_post, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                   &draw_mh_rader_dish, 0};

/* --- Trees drawn as the demo cube --- */
DEMO_CUBE_NODE(object_mh_missile);
DEMO_CUBE_NODE(object_mh_missile_fly);
/* The flying rocket's exhaust: an orange quad 40 across under the rocket,
 * picture 0 over it in one textured strip, scrolled 6 along v a frame. */
#define EXHAUST_VTX(x, y) W(x), W(y), W(0.0f), {.u = 0xC0FF8020u}
EXPORT DemoWord mh_missile_exhaust_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    EXHAUST_VTX(-20.0f, 0.0f), EXHAUST_VTX(-20.0f, -80.0f), EXHAUST_VTX(20.0f, 0.0f), EXHAUST_VTX(20.0f, -80.0f),
    {.u = 255u},
};
EXPORT uint16_t mh_missile_exhaust_plist[] = {
    8u, 0u, 65u | 0x01u << 8, 1u + 1u * 13u, 1u, 4u, 0u, 0u, 0u, 1u, 0u, 255u, 2u, 255u, 0u, 3u, 255u, 255u, 255u,
};
EXPORT DemoChunkModel mh_missile_exhaust_model = {mh_missile_exhaust_vlist, mh_missile_exhaust_plist, {0.0f, -40.0f, 0.0f}, 45.0f};
EXPORT DemoObject object_mh_missile_exhaust = {0, &mh_missile_exhaust_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoMeshFrameAnim mh_missile_exhaust_anim = {0x2u, 0u << 16 | 6u, 1u, 0, mh_cloud_sheet_uv_keys, 0, 0};
DEMO_CUBE_NODE(object_mh_kamome);
DEMO_CUBE_NODE(object_mh_board);
DEMO_CUBE_NODE(object_mh_dammy);
DEMO_CUBE_NODE(object_mh_cbri);
DEMO_CUBE_NODE(object_mh_net);
DEMO_CUBE_NODE(object_mh_island);
