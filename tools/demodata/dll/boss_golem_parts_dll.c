/* The golem arena's moving parts in the demo data library, under the names the
 * parts look up (included by data_dll.c after the golem's own part): the
 * twelve platforms (a slab drawn plainly and as a one-node tree for the still
 * sinking motion, even and odd in two colours, their land and their
 * follower's land, the broken platform's six pieces), the reel lift (body,
 * rope of 20 units that the reel scales, handle, land), the bobbing platform's
 * six kinds with three land plates and the rest-height marker, the six steps
 * (land, model and glow overlay each; the head's three a staircase from the
 * platform in front of the golem up toward its head) and the shock wave's
 * wave and ring. */

/* A land plate: one quad of half sizes (hx, hz) at height y. */
#define GOLEM_PLATE(name, hx, y, hz, r) \
    static DemoVec gplate_##name##_vertices[4] = {{-(hx), y, -(hz)}, {-(hx), y, hz}, {hx, y, -(hz)}, {hx, y, hz}}; \
    static DemoBasicModel gplate_##name = {gplate_##name##_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0, \
                                           {0.0f, y, 0.0f}, r}; \
    EXPORT DemoObject name = {0x17, &gplate_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}

/* --- Platforms: slabs 84 across, their tops at the platform's height --- */
PH_MESH_BOX(golem_ashiba0, 0xFF9A8A70u, 42.0f, -12.0f, 0.0f, 42.0f);
PH_MESH_BOX(golem_ashiba1, 0xFF7E705Cu, 42.0f, -12.0f, 0.0f, 42.0f);
EXPORT DemoObject object_golem_ashiba0 = {0, &golem_ashiba0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_golem_ashiba1 = {0, &golem_ashiba1, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_KEYS(golem_ashiba_sink, 60, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
PH_MOTION(motion_golem_ashiba_sink, golem_ashiba_sink, 60);
PH_TEXLIST(texlist_golem_ashiba0);
PH_TEXLIST(texlist_golem_ashiba1);
GOLEM_PLATE(golem_ashiba_land, 42, 0, 42, 60.0f);
GOLEM_PLATE(golem_ashiba_land_follow, 36, 0, 36, 51.0f);

/* The broken platform: six pieces, a chain of sibling nodes about its centre. */
PH_BOX(golem_ashiba_piece, 0xFF9A8A70u, 12.0f, -10.0f, 0.0f, 12.0f);
#define GOLEM_PIECE(name, x, z, ay, next) \
    EXPORT DemoObject name = {0, &golem_ashiba_piece, {x, -4.0f, z}, {0, ay, 0}, {1.0f, 1.0f, 1.0f}, 0, next}
GOLEM_PIECE(golem_ashiba_piece5, 26.0f, 26.0f, 0x3000, 0);
GOLEM_PIECE(golem_ashiba_piece4, -26.0f, 26.0f, 0x1000, &golem_ashiba_piece5);
GOLEM_PIECE(golem_ashiba_piece3, 26.0f, -26.0f, 0x5000, &golem_ashiba_piece4);
GOLEM_PIECE(golem_ashiba_piece2, -26.0f, -26.0f, 0x2000, &golem_ashiba_piece3);
GOLEM_PIECE(golem_ashiba_piece1, 0.0f, 20.0f, 0x0800, &golem_ashiba_piece2);
GOLEM_PIECE(object_golem_ashiba_broken, 0.0f, -20.0f, 0, &golem_ashiba_piece1);
PH_TEXLIST(texlist_golem_ashiba_broken);

/* --- The reel lift: a winch box at the top, a rope 20 long down from it
 * (scaled by the reel to its length) and a handle bar --- */
PH_BOX(golem_udreel_body, 0xFF705840u, 10.0f, -4.0f, 8.0f, 10.0f);
PH_BOX(golem_udreel_rope, 0xFFD0C090u, 0.6f, -20.0f, 0.0f, 0.6f);
PH_BOX(golem_udreel_handle, 0xFFE0A020u, 7.0f, -1.5f, 1.5f, 1.5f);
PH_TEXLIST(texlist_golem_udreel);
GOLEM_PLATE(golem_udreel_land, 10, 8, 10, 15.0f);

/* --- The bobbing platform: six kinds (two sizes a third kind larger), three
 * land plates, and the marker of its rest height --- */
PH_MESH_BOX(golem_ugokidai0, 0xFF8C7C60u, 28.0f, -8.0f, 10.0f, 28.0f);
PH_MESH_BOX(golem_ugokidai1, 0xFF7C8C60u, 28.0f, -8.0f, 10.0f, 28.0f);
PH_MESH_BOX(golem_ugokidai2, 0xFF7C6C8Cu, 34.0f, -8.0f, 10.0f, 34.0f);
PH_MESH_BOX(golem_ugokidai3, 0xFF8C7C60u, 28.0f, -8.0f, 10.0f, 28.0f);
PH_MESH_BOX(golem_ugokidai4, 0xFF7C8C60u, 28.0f, -8.0f, 10.0f, 28.0f);
PH_MESH_BOX(golem_ugokidai5, 0xFF7C6C8Cu, 34.0f, -8.0f, 10.0f, 34.0f);
PH_TEXLIST(texlist_golem_ugokidai0);
PH_TEXLIST(texlist_golem_ugokidai1);
PH_TEXLIST(texlist_golem_ugokidai2);
PH_TEXLIST(texlist_golem_ugokidai3);
PH_TEXLIST(texlist_golem_ugokidai4);
PH_TEXLIST(texlist_golem_ugokidai5);
GOLEM_PLATE(golem_ugokidai_land0, 28, 10, 28, 40.0f);
GOLEM_PLATE(golem_ugokidai_land1, 28, 10, 28, 40.0f);
GOLEM_PLATE(golem_ugokidai_land2, 34, 10, 34, 48.0f);
PH_BOX(golem_ugokidai_marker, 0xFFE0D040u, 6.0f, -0.5f, 0.5f, 6.0f);
PH_TEXLIST(texlist_golem_ugokidai_marker);

/* --- The steps: a slab each, its top at the node, slid along the node's z --- */
#define GOLEM_STEP(n, hx, hz, argb) \
    PH_BOX(golem_step##n##_box, argb, hx, -6.0f, 0.0f, hz); \
    PH_BOX(golem_step##n##_glow, 0xFF60E0FFu, 2.0f, 0.0f, 1.0f, 2.0f); \
    EXPORT DemoObject object_kihon2_stairs##n##_stairs##n = {0, &golem_step##n##_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, \
                                                            {1.0f, 1.0f, 1.0f}, 0, 0}; \
    EXPORT DemoObject object_kihon2_stairs##n##__stairs##n##_ = {0, &golem_step##n##_glow, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, \
                                                                {1.0f, 1.0f, 1.0f}, 0, 0}; \
    GOLEM_PLATE(object_kihon2_cl_stairs##n##_cl_stairs##n, hx, 0, hz, (hx) + (hz)); \
    PH_TEXLIST(texlist_kihon2_stairs##n)
/* The head's steps (0 to 2) ride the head node. Each is a slab of half sizes
 * (hx, hz) whose top lies (x, y, z) off the step's point, in front of the
 * golem: a staircase from the platforms' height (200) by 11 to 222, under the
 * head's top (240) and its weak point. */
#define GOLEM_FACE_Z_AT(hx, y0, y1, hz, s, cx, cz) \
    VTX((cx) - (hx), y1, (cz) + (s) * (hz), 0.0f, 0.0f, (s)), VTX((cx) - (hx), y0, (cz) + (s) * (hz), 0.0f, 0.0f, (s)), \
    VTX((cx) + (hx), y1, (cz) + (s) * (hz), 0.0f, 0.0f, (s)), VTX((cx) + (hx), y0, (cz) + (s) * (hz), 0.0f, 0.0f, (s))
#define GOLEM_FACE_X_AT(hx, y0, y1, hz, s, cx, cz) \
    VTX((cx) + (s) * (hx), y0, (cz) + (hz), (s), 0.0f, 0.0f), VTX((cx) + (s) * (hx), y0, (cz) - (hz), (s), 0.0f, 0.0f), \
    VTX((cx) + (s) * (hx), y1, (cz) + (hz), (s), 0.0f, 0.0f), VTX((cx) + (s) * (hx), y1, (cz) - (hz), (s), 0.0f, 0.0f)
#define GOLEM_FACE_Y_AT(hx, y, hz, s, cx, cz) \
    VTX((cx) + (hx), y, (cz) - (hz), 0.0f, (s), 0.0f), VTX((cx) - (hx), y, (cz) - (hz), 0.0f, (s), 0.0f), \
    VTX((cx) + (hx), y, (cz) + (hz), 0.0f, (s), 0.0f), VTX((cx) - (hx), y, (cz) + (hz), 0.0f, (s), 0.0f)
#define GOLEM_BOX_AT(name, argb, hx, y0, y1, hz, cx, cz) \
    static DemoWord name##_vlist[2 + 24 * 6 + 1] = { \
        {.u = 41u | (1u + 24u * 6u) << 16}, {.u = 0u | 24u << 16}, \
        GOLEM_FACE_Z_AT(hx, y0, y1, hz, 1.0f, cx, cz), GOLEM_FACE_Z_AT(hx, y0, y1, hz, -1.0f, cx, cz), \
        GOLEM_FACE_X_AT(hx, y0, y1, hz, 1.0f, cx, cz), GOLEM_FACE_X_AT(hx, y0, y1, hz, -1.0f, cx, cz), \
        GOLEM_FACE_Y_AT(hx, y1, hz, 1.0f, cx, cz), GOLEM_FACE_Y_AT(hx, y0, hz, -1.0f, cx, cz), \
        {.u = 255u}, \
    }; \
    static uint16_t name##_plist[] = { \
        MATERIAL(argb), 64u | 0x01u << 8, 1u + 8u * 5u, 8u, PH_STRIPS(0), PH_STRIPS(1), PH_STRIPS(2), PH_STRIPS(3), \
        MATERIAL(PH_LIGHTER(argb)), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, PH_STRIPS(4), PH_STRIPS(5), \
        255u, \
    }; \
    EXPORT DemoChunkModel name = {name##_vlist, name##_plist, {cx, ((y0) + (y1)) * 0.5f, cz}, \
                                  (hx) + (hz) + ((y1) - (y0)) * 0.5f}
#define GOLEM_HEAD_STEP(n, hx, hz, x, y, z, argb) \
    GOLEM_BOX_AT(golem_step##n##_box, argb, hx, (y) - 10.0f, y, hz, x, z); \
    PH_BOX(golem_step##n##_glow, 0xFF60E0FFu, 2.0f, 0.0f, 1.0f, 2.0f); \
    EXPORT DemoObject object_kihon2_stairs##n##_stairs##n = {0, &golem_step##n##_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, \
                                                            {1.0f, 1.0f, 1.0f}, 0, 0}; \
    EXPORT DemoObject object_kihon2_stairs##n##__stairs##n##_ = {0, &golem_step##n##_glow, {x, y, z}, {0, 0, 0}, \
                                                                {1.0f, 1.0f, 1.0f}, 0, 0}; \
    static DemoVec golem_step##n##_land_vertices[4] = { \
        {(x) - (hx), y, (z) - (hz)}, {(x) - (hx), y, (z) + (hz)}, {(x) + (hx), y, (z) - (hz)}, {(x) + (hx), y, (z) + (hz)}}; \
    static DemoBasicModel golem_step##n##_land = {golem_step##n##_land_vertices, {0, 0}, &land0003_quads, \
                                                  &land0003_material, 1, 0, {x, y, z}, (hx) + (hz)}; \
    EXPORT DemoObject object_kihon2_cl_stairs##n##_cl_stairs##n = {0x17, &golem_step##n##_land, {0.0f, 0.0f, 0.0f}, \
                                                                 {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}; \
    PH_TEXLIST(texlist_kihon2_stairs##n)
/* Slid out (the steps' points 23, 24 and 12.5 behind the head's point, which
 * is 140 up the golem's axis) their tops span 165 to 120, 120 to 80 and 80 to
 * 35 in front of the axis; a sinking step slides back toward the platforms by
 * as much. */
GOLEM_HEAD_STEP(0, 20.0f, 22.5f, 10.0f, 60.0f, 165.5f, 0xFF8A7A66u);
GOLEM_HEAD_STEP(1, 20.0f, 20.0f, 0.0f, 71.0f, 124.0f, 0xFF968672u);
GOLEM_HEAD_STEP(2, 20.0f, 22.5f, -5.0f, 82.0f, 70.0f, 0xFF8A7A66u);
GOLEM_STEP(3, 20.0f, 14.0f, 0xFF8A7A66u);
GOLEM_STEP(4, 20.0f, 14.0f, 0xFF8A7A66u);
GOLEM_STEP(5, 20.0f, 14.0f, 0xFF8A7A66u);

/* --- The shock wave: a flat wave and the magic ring (a one-node tree with a
 * still motion, and a shape motion that widens and flattens the ring and
 * lets it go again over its eight frames) --- */
PH_BOX(model_wave01_wave01_golem, 0xC0F0E0A0u, 20.0f, 0.0f, 1.0f, 20.0f);
PH_TEXLIST(texlist_wave01_boss_golem);
PH_BOX(golem_magic_ring_box, 0xC0FFD040u, 25.0f, -0.5f, 0.5f, 25.0f);
PH_NODE(object_magic_ring03_magic_ring03_boss_golem, golem_magic_ring_box);
PH_KEYS(golem_magic_ring, 8, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
PH_MOTION(motion_magic_ring03_boss_golem, golem_magic_ring, 8);
PH_SHAPE_KEYS(golem_magic_ring_shape, 8, 25.0f, -0.5f, 0.5f, 25.0f, 30.0f, -0.25f, 0.25f, 30.0f);
static DemoShapeNode golem_magic_ring_shape_nodes[1] = {{golem_magic_ring_shape_keys, 3}};
EXPORT DemoShapeMotion shape_magic_ring03_boss_golem = {golem_magic_ring_shape_nodes, 8, 0x10u, 1u};
PH_TEXLIST(texlist_magic_ring03_boss_golem);
