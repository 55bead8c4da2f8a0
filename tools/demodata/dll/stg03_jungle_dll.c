/* Stage 03's placeholder models in the demo data library: the dragonfly (a
 * body strip with two wing quads, display-list models), the sign (a
 * display-list board), the decorative tree (demo cubes), and the
 * background's sky (a wide blue ceiling), water surface (a wide quad with a
 * texture chunk, its picture cycled by the background) and two light shafts
 * (tall pale quads). Chunk quads go in with both windings, so they show from
 * either side. Included at the end of data_dll.c. */

/* A display-list quad of one strip over four corners, unlit, one colour. */
#define JUNGLE_DL_QUAD(name, colour, radius, v0, v1, v2, v3)                                                   \
    static float name##_positions[12] = {v0, v1, v2, v3};                                                      \
    static DemoVertexAttr name##_attrs[2] = {{1, 12, 48, 0, name##_positions, 0}, {255, 0, 0, 0, 0, 0}};       \
    static DemoMeshParam name##_params[4] = {{0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8},                    \
                                             {1, {0, 0, 0}, 2u << 2},                                          \
                                             {2, {0, 0, 0}, 0},                                                \
                                             {5, {0, 0, 0}, colour}};                                          \
    static uint8_t name##_dlist[7] = {0x98, 0x00, 0x04, 0, 1, 2, 3};                                           \
    static DemoMesh name##_meshes[1] = {{name##_params, 4, name##_dlist, sizeof name##_dlist}};                \
    EXPORT DemoModel name = {name##_attrs, 0, name##_meshes, 0, 1, 0, {0.0f, 0.0f, 0.0f}, radius}

/* The dragonfly: its body along x about the pivot, a wing to each side. */
JUNGLE_DL_QUAD(model_gf_dragonfly_body, 0xFF2080D0u, 4.0f, P(-4, 0, -0.5f), P(-4, 0, 0.5f), P(4, 0, -0.5f), P(4, 0, 0.5f));
JUNGLE_DL_QUAD(model_gf_dragonfly_wing, 0xC0D0F0FFu, 4.0f, P(-1, 0, 0), P(1, 0, 0), P(-1, 0, 3.5f), P(1, 0, 3.5f));
EXPORT DemoObject object_gf_dragonfly_wing2 = {0, &model_gf_dragonfly_wing, {1.0f, 0.3f, 0.0f}, {0, 0, 0},
                                              {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_gf_dragonfly_wing = {0, &model_gf_dragonfly_wing, {1.0f, 0.3f, 0.0f}, {0, 0, 0},
                                             {1.0f, 1.0f, 1.0f}, 0, &object_gf_dragonfly_wing2};
EXPORT DemoObject object_gf_dragonfly = {0, &model_gf_dragonfly_body, {0.0f, 0.0f, 0.0f}, {0, 0, 0},
                                        {1.0f, 1.0f, 1.0f}, &object_gf_dragonfly_wing, 0};

/* The sign: a board of 12 x 8 on a post's height. */
JUNGLE_DL_QUAD(model_gf_yaji, 0xFFA07040u, 12.0f, P(-6, 12, 0), P(-6, 4, 0), P(6, 12, 0), P(6, 4, 0));
EXPORT DemoObject object_gf_yaji = {0, &model_gf_yaji, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* The decorative tree: a trunk of the demo cube with a crown above it. */
EXPORT DemoObject object_gf_test_crown = {0, &model_democube, {0.0f, 30.0f, 0.0f}, {0, 0x2000, 0},
                                         {1.2f, 0.8f, 1.2f}, 0, 0};
EXPORT DemoObject object_gf_test = {0, &model_democube, {0.0f, 10.0f, 0.0f}, {0, 0, 0}, {0.3f, 1.0f, 0.3f},
                                   &object_gf_test_crown, 0};

/* One chunk quad: four corners at work entries 0-3, all facing +y. */
#define JUNGLE_CHUNK_VLIST(name, v0, v1, v2, v3)                                                              \
    EXPORT DemoWord name[2 + 4 * 6 + 1] = {                                                                   \
        {.u = 41u | (1u + 4u * 6u) << 16}, {.u = 0u | 4u << 16},                                              \
        VTX(v0, 0.0f, 1.0f, 0.0f), VTX(v1, 0.0f, 1.0f, 0.0f), VTX(v2, 0.0f, 1.0f, 0.0f), VTX(v3, 0.0f, 1.0f, 0.0f), \
        {.u = 255u},                                                                                          \
    }
/* The quad as two strips, the second turned the other way. */
#define JUNGLE_CHUNK_STRIPS 64u | 0x01u << 8, 1u + 2u * 5u, 2u, 4u, 0u, 1u, 2u, 3u, 4u, 1u, 0u, 3u, 2u

JUNGLE_CHUNK_VLIST(model_gf_sky_vlist, P(-8000, 800, -8000), P(-8000, 800, 8000), P(8000, 800, -8000),
                   P(8000, 800, 8000));
EXPORT uint16_t model_gf_sky_plist[] = {MATERIAL(0xFF80B8F0u), JUNGLE_CHUNK_STRIPS, 255u};
EXPORT DemoChunkModel model_gf_sky = {model_gf_sky_vlist, model_gf_sky_plist, {0.0f, 800.0f, 0.0f}, 0.0f};
EXPORT DemoObject object_gf_sky = {0, &model_gf_sky, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* The water surface lies low, under the course's pit; its texture chunk
 * takes the picture of the cycle. */
JUNGLE_CHUNK_VLIST(model_gf_suimen_vlist, P(-1500, 0, -1500), P(-1500, 0, 1500), P(1500, 0, -1500),
                   P(1500, 0, 1500));
EXPORT uint16_t model_gf_suimen_plist[] = {8u, 0u, MATERIAL(0xC02850A0u), JUNGLE_CHUNK_STRIPS, 255u};
EXPORT DemoChunkModel model_gf_suimen = {model_gf_suimen_vlist, model_gf_suimen_plist, {0.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoObject object_gf_suimen = {0, &model_gf_suimen, {0.0f, -100.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                     0, 0};

/* The light shafts: quads of 20 x 200 stood up (turned a quarter about x). */
JUNGLE_CHUNK_VLIST(model_gf_kousen_vlist, P(-10, 0, 0), P(-10, 0, 200), P(10, 0, 0), P(10, 0, 200));
EXPORT uint16_t model_gf_kousen_plist[] = {MATERIAL(0x60FFF0C0u), JUNGLE_CHUNK_STRIPS, 255u};
EXPORT DemoChunkModel model_gf_kousen = {model_gf_kousen_vlist, model_gf_kousen_plist, {0.0f, 0.0f, 100.0f},
                                        100.0f};
EXPORT DemoObject object_gf_kousen_2 = {0, &model_gf_kousen, {300.0f, 30.0f, 150.0f}, {0xC000, 0, 0},
                                       {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_gf_kousen = {0, &model_gf_kousen, {100.0f, 0.0f, -150.0f}, {0xC000, 0, 0},
                                     {1.0f, 1.0f, 1.0f}, 0, &object_gf_kousen_2};
