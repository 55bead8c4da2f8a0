/* The prison stages' demo data (stages 09 and 11): a flat floor with the
 * stages' land lists, land templates of the elevator, lift, bridge and wall
 * panel, and drawn plates in a colour of their own for the moving land,
 * the cages and the camera. Included by data_dll.c, whose land and drawing
 * macros it uses. */

/* --- Land: one floor at 0 over x -400..700, z -400..400 --- */
static DemoVec land0009_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {700, 0, -400}, {700, 0, 400}};
LAND_QUAD(land0009_floor, 150, 0, 0, 680.0f);
DRAWN_QUAD(drawn0009_floor, 0xFF605860u, P(-400, 0, -400), P(-400, 0, 400), P(700, 0, -400), P(700, 0, 400));
EXPORT DemoLandEntry objLandTable0009_entries[2] = {
    {{150.0f, 0.0f, 0.0f}, 680.0f, &object_drawn0009_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{150.0f, 0.0f, 0.0f}, 680.0f, &object_land0009_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0009 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0009_entries, 0, "landtx09", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0011 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0009_entries, 0, "landtx11", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx09 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx11 = {texlist_landtx00_names, 2};

/* --- Land templates: a plate of half sizes (hx, hz) at height y --- */
#define PRISON_PLATE(name, hx, y, hz, r) \
    static DemoVec prland_##name##_vertices[4] = {{-(hx), y, -(hz)}, {-(hx), y, hz}, {hx, y, -(hz)}, {hx, y, hz}}; \
    static DemoBasicModel prland_##name = {prland_##name##_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0, \
                                           {0.0f, y, 0.0f}, r}; \
    EXPORT DemoObject name = {0x17, &prland_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
PRISON_PLATE(o_tp_elv_land, 40, 40, 40, 57.0f);
PRISON_PLATE(o_rn_elv_land, 40, 40, 40, 57.0f);
PRISON_PLATE(o_tp_lift_land, 19, 0, 19, 27.0f);
PRISON_PLATE(o_rn_lift_land, 19, 0, 19, 27.0f);
PRISON_PLATE(o_tp_bridge_land, 70, 2, 33, 78.0f);
PRISON_PLATE(o_rn_bridge_land, 70, 2, 33, 78.0f);
PRISON_PLATE(o_tp_panel_land, 30, 40, 5, 50.0f);

/* --- Drawings: flat plates in the object's colour --- */
#define PRISON_DRAWN(name, colour, hx, y, hz) \
    static float prdraw_##name##_positions[12] = {P(-(hx), y, -(hz)), P(-(hx), y, hz), P(hx, y, -(hz)), P(hx, y, hz)}; \
    static DemoVertexAttr prdraw_##name##_attrs[2] = {{1, 12, 48, 0, prdraw_##name##_positions, 0}, \
                                                      {255, 0, 0, 0, 0, 0}}; \
    static DemoMeshParam prdraw_##name##_params[4] = {{0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, \
                                                      {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, \
                                                      {5, {0, 0, 0}, colour}}; \
    static uint8_t prdraw_##name##_dlist[7] = {0x98, 0x00, 0x04, 0, 1, 2, 3}; \
    static DemoMesh prdraw_##name##_meshes[1] = {{prdraw_##name##_params, 4, prdraw_##name##_dlist, 7}}; \
    static DemoModel prdraw_##name = {prdraw_##name##_attrs, 0, prdraw_##name##_meshes, 0, 1, 0, \
                                      {0.0f, 0.0f, 0.0f}, 0.0f}; \
    EXPORT DemoObject name = {0, &prdraw_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
PRISON_DRAWN(o_tp_elv, 0xFF8090A0u, 40, 0, 40);
PRISON_DRAWN(o_rn_elv, 0xFF8090A0u, 40, 0, 40);
PRISON_DRAWN(o_tp_lift, 0xFFA0A040u, 19, 0, 19);
PRISON_DRAWN(o_rn_lift, 0xFFA0A040u, 19, 0, 19);
PRISON_DRAWN(o_tp_bridge, 0xFF707080u, 70, 2, 33);
PRISON_DRAWN(o_rn_bridge, 0xFF707080u, 70, 2, 33);
PRISON_DRAWN(o_tp_panel, 0xFF506070u, 30, 40, 5);
PRISON_DRAWN(o_tp_cage_bars, 0xFFB0B0B0u, 35, 26, 5);
PRISON_DRAWN(o_tp_wall_panel, 0xFF604030u, 35, 25, 5);
PRISON_DRAWN(o_tp_cam, 0xFF303030u, 8, 0, 8);
