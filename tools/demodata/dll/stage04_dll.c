/* Stage 04's part of the demo data library: its land ("objLandTable0004", the
 * demo course's pieces again, water included, without the moving cube) and
 * land texture list, and placeholder models under the names the stage looks
 * up: the sky dome (a large box seen from inside), the cloud layer (a wide
 * sheet high above, as a tree of two nodes), the torch (the demo cube drawn as
 * a post), the waterfall (a blue sheet standing on end) and the stone gate (a
 * slab whose top is land, with its drawn twin). Every face goes in with both
 * windings. Included at the end of data_dll.c. */

EXPORT DemoLandEntry objLandTable0004_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
/* As the demo stage's: the land's own list is the land textures', apart from
 * the list the stage's texture table takes by the stage's land list name. */
EXPORT DemoLandTable objLandTable0004 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0004_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx04 = {texlist_landtx00_names, 2};

/* --- The sky dome: the demo cube's faces at half-size FG_SKY_HALF --- */
#define FG_SKY_HALF 3000.0f
#undef H
#define H FG_SKY_HALF
EXPORT DemoWord model_fg_sky_vlist[2 + 24 * 6 + 1] = {
    {.u = 41u | (1u + 24u * 6u) << 16}, {.u = 0u | 24u << 16},
    FACE_Z(1.0f), FACE_Z(-1.0f), FACE_X(1.0f), FACE_X(-1.0f), FACE_Y(1.0f), FACE_Y(-1.0f),
    {.u = 255u},
};
#undef H
#define H DEMO_CUBE_HALF
#define FG_BOTH(face) 4u, (face)*4u, (face)*4u + 1u, (face)*4u + 2u, (face)*4u + 3u, \
                      4u, (face)*4u + 1u, (face)*4u, (face)*4u + 3u, (face)*4u + 2u
EXPORT uint16_t model_fg_sky_plist[] = {
    MATERIAL(0xFF8090A0u), 64u | 0x01u << 8, 1u + 8u * 5u, 8u, FG_BOTH(0), FG_BOTH(1), FG_BOTH(2), FG_BOTH(3),
    MATERIAL(0xFFA0B0C0u), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, FG_BOTH(4), FG_BOTH(5),
    255u,
};
EXPORT DemoChunkModel model_fg_sky = {model_fg_sky_vlist, model_fg_sky_plist, {0.0f, 0.0f, 0.0f}, 0.0f};

/* --- The cloud layer: one sheet 900 above the camera --- */
EXPORT DemoWord model_fg_cloud_vlist[2 + 4 * 6 + 1] = {
    {.u = 41u | (1u + 4u * 6u) << 16}, {.u = 0u | 4u << 16},
    VTX(-2500.0f, 900.0f, -2500.0f, 0.0f, -1.0f, 0.0f), VTX(-2500.0f, 900.0f, 2500.0f, 0.0f, -1.0f, 0.0f),
    VTX(2500.0f, 900.0f, -2500.0f, 0.0f, -1.0f, 0.0f),  VTX(2500.0f, 900.0f, 2500.0f, 0.0f, -1.0f, 0.0f),
    {.u = 255u},
};
EXPORT uint16_t model_fg_cloud_plist[] = {
    MATERIAL(0xC0D0D8E0u), 64u | 0x01u << 8, 1u + 2u * 5u, 2u, FG_BOTH(0), 255u,
};
EXPORT DemoChunkModel model_fg_cloud = {model_fg_cloud_vlist, model_fg_cloud_plist, {0.0f, 900.0f, 0.0f}, 0.0f};
EXPORT DemoObject object_fg_cloud_upper = {
    0, &model_fg_cloud, {0.0f, 200.0f, 0.0f}, {0, 0x2000, 0}, {0.8f, 1.0f, 0.8f}, 0, 0,
};
EXPORT DemoObject object_fg_cloud = {
    0, &model_fg_cloud, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_fg_cloud_upper, 0,
};

/* --- The torch: a post of the demo cube, 50 tall, with a head --- */
EXPORT DemoObject object_fg_taimatu_head = {
    0, &model_democube, {0.0f, 50.0f, 0.0f}, {0, 0x2000, 0}, {0.6f, 0.6f, 0.6f}, 0, 0,
};
EXPORT DemoObject object_fg_taimatu = {
    0, &model_democube, {0.0f, 25.0f, 0.0f}, {0, 0, 0}, {0.3f, 2.5f, 0.3f}, 0, &object_fg_taimatu_head,
};

/* --- The waterfall and the gate as drawn: one strip each, both windings --- */
#define FG_DRAWN(name, colour, cx, cy, cz, r, v0, v1, v2, v3) \
    static float name##_positions[12] = {v0, v1, v2, v3}; \
    static DemoVertexAttr name##_attrs[2] = {{1, 12, 48, 0, name##_positions, 0}, {255, 0, 0, 0, 0, 0}}; \
    static DemoMeshParam name##_params[4] = { \
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, {5, {0, 0, 0}, colour}}; \
    static uint8_t name##_dlist[14] = {0x98, 0x00, 0x04, 0, 1, 2, 3, 0x98, 0x00, 0x04, 1, 0, 3, 2}; \
    static DemoMesh name##_meshes[1] = {{name##_params, 4, name##_dlist, sizeof name##_dlist}}; \
    EXPORT DemoModel name = {name##_attrs, 0, name##_meshes, 0, 1, 0, {cx, cy, cz}, r}
FG_DRAWN(model_fg_taki, 0xFF4080E0u, 0.0f, 40.0f, 0.0f, 45.0f,
         P(-20, 80, 0), P(-20, 0, 0), P(20, 80, 0), P(20, 0, 0));
FG_DRAWN(model_fg_slgate, 0xFF808070u, 0.0f, 20.0f, 0.0f, 22.4f,
         P(-20, 20, -10), P(-20, 20, 10), P(20, 20, -10), P(20, 20, 10));

/* The gate's land: the slab's top, 20 above its foot (radius 22.4). */
static DemoVec fg_slgate_vertices[4] = {{-20, 20, -10}, {-20, 20, 10}, {20, 20, -10}, {20, 20, 10}};
LAND_QUAD(fg_slgate, 0, 20, 0, 22.4f);
